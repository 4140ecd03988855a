// A system.ini that the player made read-only, on the shipped tool with real
// input: with nothing in it to change it costs nothing; a save that must
// change it writes setting.ini, says which file was saved and which was not,
// and the window goes on following setting.ini.
#include "exe_fixture.h"

namespace wt {
namespace {

class ReadOnlySystemIni : public ExeTest {
protected:
    // The game's files, system.ini read-only, and the tool started on them.
    Window* StartReadOnly() {
        MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
        game->SetReadOnly(L"system.ini", true);
        return StartWindow();
    }
    void TearDown() override {
        if (game) game->SetReadOnly(L"system.ini", false);
        ExeTest::TearDown();
    }
    // Another program writes setting.ini with the values given; true once
    // the window shows them (within a second and a half).
    bool GameWrites(std::initializer_list<std::pair<const char*, const char*>> values,
                    const std::function<bool()>& shown) {
        std::string bytes = game->Read(L"setting.ini");
        for (auto [key, value] : values) bytes = IniReplace(bytes, key, value);
        game->Write(L"setting.ini", bytes);
        return WaitUntil(shown, Ms(1500));
    }
};

TEST_F(ReadOnlySystemIni, WithNothingToChangeTheToolStartsShowsFollowsAndSavesWithoutABox) {
    Window* w = StartReadOnly();
    ASSERT_TRUE(w);
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value()) << "a box at start";
    ExpectShowsValues(*w, expect::German, SampleShown());
    EXPECT_TRUE(GameWrites({{"GAMMA", "0"}}, [&] { return ComboSelection((*w)["ComboBox6"]) == 0; }))
        << "setting.ini is not followed";

    const std::string before = game->Read(L"setting.ini");
    ChooseItem((*w)["ComboBox3"], 1);
    ASSERT_TRUE(SaveByKeyboard()) << "the save ended in a box";
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(before, "SHADOW", "1"));
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni("LANG=0"));
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value());
}

// A language command that system.ini refuses says so, and the window keeps
// its language and its marks.
TEST_F(ReadOnlySystemIni, ARefusedLanguageWriteSaysSoAndLeavesTheMarks) {
    Window* w = StartReadOnly();
    ASSERT_TRUE(w);
    ASSERT_TRUE(ChooseByKeys(expect::MenuPath({expect::kData, expect::kSprache, expect::kEnglish}, expect::German)));
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, L"In " + game->File(L"system.ini").wstring() + L" kann nicht geschrieben werden.");
    ASSERT_TRUE(box);
    ASSERT_TRUE(tool->PressOk(*box));
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni("LANG=0"));
    ExpectMenu(TheProbe().Menu(w->main), expect::German, true, false);
    ExpectTexts(*w, TheProbe(), expect::German);
}

// What the save wrote and what it did not is said in the window's language
// alone; the reason keeps the framework's German words.
class ReadOnlySave : public ReadOnlySystemIni, public ::testing::WithParamInterface<int> {};

TEST_P(ReadOnlySave, ASaveThatMustChangeItSaysWhichFileWasSavedAndFollowsWhatItWrote) {
    const int lang = GetParam();
    const std::string langLine = lang == expect::English ? "LANG=1" : "LANG=0";
    MakeGame(SampleSettingIni(), SampleSystemIni(langLine));
    game->SetReadOnly(L"system.ini", true);
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    ChooseItem((*w)["ComboBox3"], 1);
    ASSERT_TRUE(ToggleCheck("CheckBox2")); // the window mode is written into both files

    PressCtrlS();
    auto box = tool->WaitMessageBox();
    const std::wstring setting = game->File(L"setting.ini").wstring(), system = game->File(L"system.ini").wstring();
    const std::wstring saved =
        lang == expect::English
            ? L"The options have been saved to " + setting + L", but not to " + system + L"."
            : L"Die Optionen wurden in " + setting + L" gespeichert, in " + system + L" aber nicht.";
    ExpectErrorBox(box, saved + L"\n\nIn " + system + L" kann nicht geschrieben werden.");
    ASSERT_TRUE(box);
    ASSERT_TRUE(tool->PressOk(*box));
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(IniReplace(SampleSettingIni(), "SHADOW", "1"), "WINDOWMODE", "1"));
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni(langLine));

    // The shadows are setting.ini's own now: the game's later value shows. The
    // window mode is not in system.ini yet: it stays the player's.
    EXPECT_TRUE(
        GameWrites({{"SHADOW", "2"}, {"WINDOWMODE", "0"}}, [&] { return ComboSelection((*w)["ComboBox3"]) == 2; }))
        << "the saved shadows stay the player's: " << ComboSelection((*w)["ComboBox3"]);
    EXPECT_TRUE(IsChecked((*w)["CheckBox2"])) << "a follow took the window mode that system.ini lacks";

    // system.ini writable again: the next save writes the rest, with nothing else changed.
    game->SetReadOnly(L"system.ini", false);
    ASSERT_TRUE(SaveByKeyboard()) << "the save ended in a box";
    EXPECT_EQ(IniRaw(game->Read(L"system.ini"), "CLIENTVERSION", "MODE_WINDOW"), "1");
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "WINDOWMODE"), "1");
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "SHADOW"), "2");
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadOnlySave, ::testing::Values(expect::German, expect::English),
                         [](const auto& info) { return std::string(expect::LangName(info.param)); });

} // namespace
} // namespace wt
