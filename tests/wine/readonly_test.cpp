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

TEST_F(ReadOnlySystemIni, ASaveThatMustChangeItSaysWhichFileWasSavedAndFollowsWhatItWrote) {
    Window* w = StartReadOnly();
    ASSERT_TRUE(w);
    ChooseItem((*w)["ComboBox3"], 1);
    ASSERT_TRUE(ToggleCheck("CheckBox2")); // the window mode is written into both files

    PressCtrlS();
    auto box = tool->WaitMessageBox();
    const std::wstring setting = game->File(L"setting.ini").wstring(), system = game->File(L"system.ini").wstring();
    ExpectErrorBox(box, L"Die Optionen wurden in " + setting + L" gespeichert, in " + system +
                            L" aber nicht.\n\nThe options have been saved to " + setting + L", but not to " + system +
                            L".\n\nIn " + system + L" kann nicht geschrieben werden.");
    ASSERT_TRUE(box);
    ASSERT_TRUE(tool->PressOk(*box));
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(IniReplace(SampleSettingIni(), "SHADOW", "1"), "WINDOWMODE", "1"));
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni("LANG=0"));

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

} // namespace
} // namespace wt
