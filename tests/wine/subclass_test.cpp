// A standard control that one of our objects subclasses: every message
// reaches the object, what it does not take reaches the control, and the
// control keeps working once the object has let go, also under another
// subclass of the common controls, as a tooltip puts on the controls it
// describes.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "vcl/win32/window_win.h"

namespace {

using vcl::win32::Window;

// Takes over an edit field and counts the texts set on it.
class TextSpy : public Window {
public:
    explicit TextSpy(HWND edit) { Subclass(edit); }
    int texts = 0;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_SETTEXT) ++texts;
        return Default(msg, wParam, lParam);
    }
};

std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[64] = {};
    GetWindowTextW(hwnd, buffer, 64);
    return buffer;
}

LRESULT CALLBACK CountingSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (msg == WM_SETTEXT) ++*reinterpret_cast<int*>(data);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

struct Edit {
    HWND hwnd = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ~Edit() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
};

TEST(Subclass, TheObjectSeesEveryMessageAndTheControlStillDoesItsWork) {
    Edit edit;
    ASSERT_TRUE(edit.hwnd);
    TextSpy spy(edit.hwnd);
    EXPECT_EQ(Window::FromHandle(edit.hwnd), &spy);
    SetWindowTextW(edit.hwnd, L"1920");
    EXPECT_EQ(spy.texts, 1);
    EXPECT_EQ(TextOf(edit.hwnd), L"1920");
}

TEST(Subclass, AControlOutlivesItsObjectAndIsDestroyedCleanly) {
    Edit edit;
    auto spy = std::make_unique<TextSpy>(edit.hwnd);
    spy.reset();
    EXPECT_EQ(Window::FromHandle(edit.hwnd), nullptr);
    // The edit's own messages, which no default procedure knows, still work.
    SendMessageW(edit.hwnd, EM_SETLIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessageW(edit.hwnd, EM_GETLIMITTEXT, 0, 0), 4);
    // Destroyed with no object behind it: its last messages reach the control
    // alone, and the handle is forgotten.
    const HWND old = edit.hwnd;
    EXPECT_TRUE(DestroyWindow(edit.hwnd));
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(Window::FromHandle(old), nullptr);
}

TEST(Subclass, ASubclassOfTheCommonControlsOnTopKeepsTheChainWhole) {
    Edit edit;
    int seenOnTop = 0;
    auto spy = std::make_unique<TextSpy>(edit.hwnd);
    ASSERT_TRUE(SetWindowSubclass(edit.hwnd, CountingSubclass, 7, reinterpret_cast<DWORD_PTR>(&seenOnTop)));
    SetWindowTextW(edit.hwnd, L"1");
    EXPECT_EQ(seenOnTop, 1);
    EXPECT_EQ(spy->texts, 1);
    // Our object lets go beneath the other subclass: both the other subclass
    // and the control itself still get their messages.
    spy.reset();
    SetWindowTextW(edit.hwnd, L"2");
    EXPECT_EQ(seenOnTop, 2);
    SendMessageW(edit.hwnd, EM_SETLIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessageW(edit.hwnd, EM_GETLIMITTEXT, 0, 0), 4);
    EXPECT_TRUE(RemoveWindowSubclass(edit.hwnd, CountingSubclass, 7));
    SetWindowTextW(edit.hwnd, L"3");
    EXPECT_EQ(TextOf(edit.hwnd), L"3");
}

} // namespace
