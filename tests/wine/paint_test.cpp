// A control whose painting fails: the error is shown once, the window is
// still drawn and answers the keyboard.
#include "tool_fixture.h"

namespace wt {
namespace {

class PaintFailure : public ToolTest {};

TEST_F(PaintFailure, IsShownOnceAndTheWindowStaysUsable) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    // The test build of the program whose start button cannot paint.
    fs::path faulty = StubExe().parent_path() / L"PaintFaultTool.exe";
    ASSERT_TRUE(CopyFileW(faulty.c_str(), game->Tool().c_str(), FALSE)) << "no " << faulty.string();
    Start();
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, L"Zeichnen fehlgeschlagen.");
    ASSERT_TRUE(box);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd); })) << "Enter did not close the box";

    HWND main = tool->WaitMainWindow();
    ASSERT_TRUE(main);
    // Every later paint of the button fails the same way: none brings a new box.
    for (int i = 0; i < 3; ++i) {
        RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        auto again = tool->WaitMessageBox(Ms(1000));
        EXPECT_FALSE(again) << "another box: " << (again ? Narrow(again->text) : "");
        if (again) tool->PressOk(*again);
    }
    ASSERT_TRUE(FindWindow());
    EXPECT_TRUE(RefreshByKeyboard()) << "the window answers the keyboard";
}

} // namespace
} // namespace wt
