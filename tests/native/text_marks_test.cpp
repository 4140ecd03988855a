// Filling a text's marks, and the marks of the text table's rows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/marks.h"
#include "lang/texts.h"

namespace {

std::set<std::string> MarksOf(const std::string& text) {
    std::set<std::string> marks;
    for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 2))
        marks.insert(text.substr(at, 2));
    return marks;
}

TEST(FillMarks, FillsEachMarkAndNeverFailsOnAMissingOne) {
    struct Row {
        const char* name;
        const char* text;
        std::string want;
    } rows[] = {
        {"one mark", "In %s kann nicht", "In C:\\a.ini kann nicht"},
        {"no mark: the text whole", "Keine Marke hier.", "Keine Marke hier."},
        {"empty text", "", ""},
        {"a mark twice", "%s und %s", "C:\\a.ini und C:\\a.ini"},
        {"two marks, other order", "%k vor %s", "D:\\k vor C:\\a.ini"},
        {"a mark without a value stays", "%s: %d Optionen", "C:\\a.ini: %d Optionen"},
        {"a lone % at the end", "100%", "100%"},
        {"%% is not a mark", "50%% %s", "50%% C:\\a.ini"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(base::FillMarks(r.text, {{'s', "C:\\a.ini"}, {'k', "D:\\k"}}), r.want) << r.name;
}

TEST(FillMarks, AValueIsNeverFilledAgain) {
    // A file name that holds a mark is written as it is.
    EXPECT_EQ(base::FillMarks("%s: %r", {{'s', "C:\\100%r.ini"}, {'r', "Zugriff verweigert"}}),
              "C:\\100%r.ini: Zugriff verweigert");
}

TEST(TextTable, BothRowsOfEveryTextHaveTheSameMarks) {
    for (int i = 0; i < TextCount; ++i) {
        const auto id = static_cast<TextId>(i);
        EXPECT_EQ(MarksOf(TextIn(0, id)), MarksOf(TextIn(1, id))) << "text " << i;
    }
}

TEST(TextTable, MessagesOfTheFileLayerSayBothLanguages) {
    // Without the window's table filled: the file layer may speak first.
    Texts = {};
    EXPECT_EQ(TextInBoth(TextId::RestoredAfterCut, {{'s', "C:\\Spiel\\setting.ini"}}),
              "Das Speichern in C:\\Spiel\\setting.ini wurde unterbrochen; die Optionen wurden wiederhergestellt.\n\n"
              "Saving to C:\\Spiel\\setting.ini was interrupted; the options have been restored.");
    FillTexts();
}

} // namespace
