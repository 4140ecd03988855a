// After a message box the window is ready for the keyboard at once: the box
// belongs to the window, and closing it brings the focus back to the control
// that had it. Worked with real keys only.
#include "exe_fixture.h"

namespace wt {
namespace {

const std::string kSystemWithoutMode = "[CLIENTVERSION]\r\nVERSION=1041\r\n\r\n[EDITTOOL]\r\nLANG=0\r\n";

class AfterABox : public ExeTest {
protected:
    void SetUp() override {
        // Without MODE_WINDOW: a save adds it, which shows that Ctrl+S saved.
        MakeGame(SampleSettingIni(), kSystemWithoutMode);
        ASSERT_TRUE(StartWindow());
    }

    bool FocusIn(const std::string& name) const {
        HWND focus = tool->Focused(), control = (*win)[name];
        return focus && (focus == control || IsChild(control, focus));
    }

    // The box is the window's, shows in the middle of the screen, and the
    // Enter key closes it.
    void CloseWithEnter(const MessageBoxInfo& box) {
        EXPECT_EQ(GetWindow(box.hwnd, GW_OWNER), win->main) << "the box belongs to the window";
        int width = box.rect.right - box.rect.left, height = box.rect.bottom - box.rect.top;
        EXPECT_NEAR(box.rect.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, 1) << "centred";
        EXPECT_NEAR(box.rect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 40) << "centred";
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box.hwnd); })) << "Enter did not close the box";
    }

    // Tab, Ctrl+S and F5 act at once, without a click on the window first.
    void ExpectKeysAct(const std::string& had, const std::string& next) {
        ASSERT_TRUE(WaitUntil([&] { return FocusIn(had); }))
            << "the focus is not back on " << had << " but on "
            << (tool->Focused() ? Narrow(Describe(tool->Focused())) : "nothing");

        PressKey(VK_TAB);
        EXPECT_TRUE(WaitUntil([&] { return FocusIn(next); })) << "Tab did not move on to " << next;

        game->Write(L"system.ini", kSystemWithoutMode);
        PressKey('S', true);
        auto saved = [&] { return IniRaw(game->Read(L"system.ini"), "CLIENTVERSION", "MODE_WINDOW").has_value(); };
        EXPECT_TRUE(WaitUntil(saved)) << "Ctrl+S did not save";

        HWND effect = (*win)["ComboBox10"];
        int value = (ComboSelection(effect) + 1) % 3;
        game->Write(L"setting.ini", IniReplace(SampleSettingIni(), "EFFECT", std::to_string(value)));
        PressKey(VK_F5);
        EXPECT_TRUE(WaitUntil([&] { return ComboSelection(effect) == value; })) << "F5 did not refresh";
    }
};

TEST_F(AfterABox, InfoClosedWithEnterLeavesTheKeysWorking) {
    FocusControl(*tool, (*win)["ComboBox3"]);
    PressKey('I', false, false, true); // Alt+I: Info in the menu bar
    auto box = tool->WaitMessageBox();
    ASSERT_TRUE(box) << "Alt+I showed no box";
    CloseWithEnter(*box);
    ExpectKeysAct("ComboBox3", "ComboBox4");
}

TEST_F(AfterABox, ErrorBoxOfAFailedSaveClosedWithEnterLeavesTheKeysWorking) {
    game->SetReadOnly(L"setting.ini", true);
    ChooseItem((*win)["ComboBox3"], 1); // a save with nothing to change writes nothing, and cannot fail
    FocusControl(*tool, (*win)["MaskEdit1"]);
    PressKey('S', true);
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, L"In " + game->File(L"setting.ini").wstring() + L" kann nicht geschrieben werden.");
    ASSERT_TRUE(box);
    game->SetReadOnly(L"setting.ini", false);
    CloseWithEnter(*box);
    ExpectKeysAct("MaskEdit1", "MaskEdit2");
}

} // namespace
} // namespace wt
