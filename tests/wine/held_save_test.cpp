// The player saves with Ctrl+S while the game holds setting.ini open, and
// starts the tool after a save of a held file was cut short.
#include <windows.h>

#include "save_helpers.h"
#include "exe_fixture.h"
#include "files/fileio.h"

namespace wt {
namespace {

// The player saves with Ctrl+S while the game holds setting.ini open.
class HeldSave : public ExeTest {};

TEST_F(HeldSave, CtrlSSavesAFileTheGameHoldsOpenAndLeavesNothingBehind) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const auto files = Listing(game->Dir());
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Holder holder(game->File(L"setting.ini"));
    ASSERT_TRUE(holder.Holds());
    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    const std::string mode = IsChecked((*w)["CheckBox2"]) ? "1" : "0";
    // The Tab after Ctrl+S reaches the window only once the save is done;
    // a box would have come up by then and taken it, and the focus with it.
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(GetAncestor(tool->Focused(), GA_ROOT), w->main) << "the focus went to another window";
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0))) << "a message box came up";
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "WINDOWMODE"), mode);
    EXPECT_EQ(Listing(game->Dir()), files);
}

TEST_F(HeldSave, AFileHeldWithoutSharingGivesTheWriteErrorAndStaysAsItWas) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const auto files = Listing(game->Dir());
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Holder holder(game->File(L"setting.ini"), 0);
    ASSERT_TRUE(holder.Holds());
    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    PressCtrlS();
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, L"In " + game->File(L"setting.ini").wstring() + L" kann nicht geschrieben werden.");
    if (box) tool->PressOk(*box);
    holder.Release();
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
    EXPECT_EQ(Listing(game->Dir()), files);
}

// A save of a held file cut short while it wrote in place: the next start
// puts the options back, says so once, and shows them.
TEST_F(HeldSave, TheNextStartRestoresAFileASaveLeftTorn) {
    const std::string whole = SampleSettingIni();
    MakeGame(whole.substr(0, whole.size() / 2), SampleSystemIni("LANG=0"));
    const auto files = Listing(game->Dir());
    WriteBytes(files::fileio::RecoveryCopy(game->File(L"setting.ini")).native(), whole);
    Start();
    auto box = tool->WaitMessageBox();
    ASSERT_TRUE(box);
    const std::wstring file = game->File(L"setting.ini").wstring();
    ExpectPlainBox(box, L"Das Speichern in " + file +
                            L" wurde unterbrochen; die Optionen wurden wiederhergestellt.\n\n"
                            L"Saving to " +
                            file + L" was interrupted; the options have been restored.");
    ASSERT_TRUE(tool->PressOk(*box));
    Window* w = FindWindow();
    ASSERT_TRUE(w);
    ExpectShowsValues(*w, expect::German, whole);
    EXPECT_EQ(game->Read(L"setting.ini"), whole);
    EXPECT_EQ(Listing(game->Dir()), files);
}

} // namespace
} // namespace wt
