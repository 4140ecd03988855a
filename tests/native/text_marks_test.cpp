// Filling a text's marks, the marks of the text table's rows, and the words of what a save or a load met.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/marks.h"
#include "config/save_words.h"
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

// One outcome is worded by the stage that met it: a save cut short earlier
// stops a save but only tells a load. It is said in the window's language
// alone, but at start, before the language is known, in both. The commonest
// fault keeps the framework's German words alone.
TEST(SaveWords, EachOutcomeSaysWhatItMeansForTheLoadOrSaveThatMetIt) {
    using files::Outcome;
    using save_words::Stage;
    const struct {
        Outcome outcome;
        Stage stage;
        const char* said; // in German, in full
    } rows[] = {
        {Outcome::NotWritten, Stage::Save, "In F kann nicht geschrieben werden"},
        {Outcome::KeptAside, Stage::Save, "In F kann nicht geschrieben werden; die bisherigen Optionen liegen in K."},
        {Outcome::KeptAside, Stage::Load,
         "F kann nicht wiederhergestellt werden; die bisherigen Optionen liegen in K."},
        {Outcome::Unreadable, Stage::Save,
         "K kann gerade nicht gelesen werden, so kann ein unterbrochenes Speichern in F nicht abgeschlossen werden; "
         "die Optionen wurden nicht gespeichert. Bitte versuchen Sie es gleich noch einmal."},
        {Outcome::Unreadable, Stage::Load,
         "K kann gerade nicht gelesen werden, so kann ein unterbrochenes Speichern in F nicht abgeschlossen werden; "
         "die Optionen wurden nicht geladen. Bitte laden Sie sie gleich noch einmal (F5)."},
        {Outcome::KeptOther, Stage::Save,
         "F wurde nach einem unterbrochenen Speichern von einem anderen Programm geschrieben und bleibt so; die "
         "Optionen von vor diesem Speichern liegen in K. Die Optionen wurden noch nicht gespeichert; bitte speichern "
         "Sie erneut."},
        {Outcome::KeptOther, Stage::Load,
         "F wurde nach einem unterbrochenen Speichern von einem anderen Programm geschrieben und bleibt so; die "
         "Optionen von vor diesem Speichern liegen in K."},
        {Outcome::TooLargeCopy, Stage::Load,
         "K ist größer als jede Sicherungskopie dieses Programms und bleibt unberührt; Sie können sie löschen, wenn "
         "Sie sie nicht brauchen."},
        {Outcome::CopyNotMade, Stage::Save,
         "F kann nicht angelegt werden; die Optionen wurden nicht gespeichert, K bleibt unverändert."},
    };
    const auto in = [](int lang, const files::Report& report, Stage stage) {
        Lang = lang;
        std::string said = save_words::Of(report, stage);
        Lang = 0;
        return said;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.said);
        const files::Report report{row.outcome, "F", "K"};
        const std::string german = in(0, report, row.stage), english = in(1, report, row.stage);
        EXPECT_EQ(german, row.said);
        // Every outcome but the framework's own is said in English in an English window.
        EXPECT_EQ(english == german, row.outcome == Outcome::NotWritten) << english;
        EXPECT_EQ(english.find("\n\n"), std::string::npos) << english;
        if (row.stage != Stage::Load) continue;
        for (int lang : {0, 1}) EXPECT_EQ(in(lang, report, Stage::Start), german + "\n\n" + english) << lang;
    }
}

} // namespace
