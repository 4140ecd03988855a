// A control whose painting fails: the error is shown once, the window is
// still drawn and answers the keyboard.
#include "exe_fixture.h"

namespace wt {
namespace {

// The process's dialog windows, shown or not.
int DialogsOf(DWORD pid) {
    struct Search {
        DWORD pid;
        int found = 0;
    } search{pid};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s->pid && ClassOf(hwnd) == L"#32770") ++s->found;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class PaintFailure : public ExeTest {};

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

    Window* w = FindWindow();
    ASSERT_TRUE(w);
    HWND button = (*w)["SpeedButton1"];
    const auto failures = [&] { return reinterpret_cast<UINT_PTR>(GetPropW(button, L"VYR.PaintFailures")); };
    // Every later paint of the button fails the same way: none brings a new box.
    for (int i = 0; i < 3; ++i) {
        const UINT_PTR before = failures();
        RedrawWindow(w->main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ASSERT_TRUE(WaitUntil([&] { return failures() > before; })) << "the button was not painted again";
        // Once the tool answers a message sent after that paint, a box that
        // paint opened exists, shown or not yet.
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(w->main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
        EXPECT_EQ(DialogsOf(tool->Pid()), 0) << "another box after paint " << failures();
    }
    EXPECT_TRUE(RefreshByKeyboard()) << "the window answers the keyboard";
}

} // namespace
} // namespace wt
