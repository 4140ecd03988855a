// Game files that are broken, huge or strange: the tool comes up, shows what
// the rules say, and a save changes nothing it should not.
#include <random>

#include "../common/utf16.h"
#include "form_fixture.h"

namespace {

// Bytes that a save must leave alone, placed in front of the game's sections.
struct Case {
    const char* name;
    std::string (*prefix)();
};

std::string TenMegabytes() {
    std::string s;
    for (int i = 0; s.size() < 10 * 1024 * 1024; ++i)
        s += "[Other" + std::to_string(i) + "]\r\nA=1\r\nB=some longer text that fills the file\r\n";
    return s;
}

std::string BinaryGarbage() {
    std::mt19937 random(7);
    std::string s;
    for (int i = 0; i < 4096; ++i) {
        char c = static_cast<char>(random() & 0xFF);
        // Keep the garbage from forming a section header of its own.
        s += c == '[' || c == '\n' ? '\0' : c;
    }
    return s + "\r\n";
}

std::string LongLines() {
    return "; " + std::string(100000, 'x') + "\r\n[Long]\r\nKEY=" + std::string(100000, 'y') + "\r\n";
}

std::string ManySections() {
    std::string s;
    for (int i = 0; i < 10000; ++i) s += "[S" + std::to_string(i) + "]\r\nK=" + std::to_string(i) + "\r\n";
    return s;
}

const Case Cases[] = {
    {"ten_megabytes", TenMegabytes},
    {"binary_garbage", BinaryGarbage},
    {"long_lines", LongLines},
    {"ten_thousand_sections", ManySections},
};

class BadInputTest : public ToolTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BadInputTest, ComesUpAndSaveKeepsEverythingElse) {
    std::string settings = GetParam().prefix() + FullSettings;
    MakeGame(settings);
    Start();
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(Form1->ComboBox1->Text(), "Niedrig");
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    Form1->ComboBox1->SetItemIndex(1);
    Form1->Spei->Click();
    EXPECT_TRUE(platform.errors.empty());
    std::string expected = settings;
    expected.replace(expected.rfind("TEXTURELOD=2"), 12, "TEXTURELOD=1");
    EXPECT_TRUE(Settings() == expected) << "the save changed more than TEXTURELOD";
}

INSTANTIATE_TEST_SUITE_P(Files, BadInputTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value the field cannot show whole is not shown cut, nor written back cut.
TEST_F(ToolTest, OverlongResolutionIsNotShownAndNothingChanges) {
    std::string settings = FullSettings;
    settings.replace(settings.find("RESOLUTIONWIDTH=1024"), 20, "RESOLUTIONWIDTH=" + std::string(100000, '9'));
    MakeGame(settings);
    Start();
    EXPECT_EQ(Form1->MaskEdit1->Text(), "    ");
    Form1->Spei->Click();
    EXPECT_EQ(Settings(), settings);
}

// The same text as UTF-16 (the text here is ASCII).
std::string Utf16Of(const std::string& ascii) { return Utf16(std::u16string(ascii.begin(), ascii.end())); }

TEST_F(ToolTest, Utf16SettingsAreReadAndStayUtf16) {
    MakeGame(Utf16Of(FullSettings));
    Start();
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(Form1->ComboBox1->Text(), "Niedrig");
    Form1->ComboBox1->SetItemIndex(0);
    Form1->Spei->Click();
    std::string expected = FullSettings;
    expected.replace(expected.find("TEXTURELOD=2"), 12, "TEXTURELOD=0");
    EXPECT_EQ(Settings(), Utf16Of(expected));
}

TEST_F(ToolTest, NoValueConvertsAndNothingIsLost) {
    std::string settings;
    for (std::string line : {"[Visual]", "[ETC]"}) settings += line + "\r\n";
    for (const char* key : {"TEXTURELOD", "GAMMA", "HIGH_EFFECT", "WINDOWMODE", "GUIDE", "BATTLEINDICATOR"})
        settings.insert(settings.find("[ETC]"), std::string(key) + "=nope\r\n");
    MakeGame(settings);
    Start();
    EXPECT_EQ(platform.errors, std::vector<std::string>{"'nope' ist kein gültiger Integerwert."});
    Form1->Spei->Click();
    EXPECT_EQ(Settings(), settings);
}

} // namespace
