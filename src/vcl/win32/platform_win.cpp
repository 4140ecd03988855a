#include "vcl/win32/platform_win.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <vector>

#include "vcl/win32/folder_watch_win.h"
#include "vcl/win32/form_win.h"
#include "vcl/win32/gdi_win.h"
#include "vcl/win32/loop_waits_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::Widen;
namespace {

std::wstring Title() { return Application ? Widen(Application->Title) : std::wstring(); }

// Owned by the main window once it is on screen, so that closing the box
// activates the window again and the focus returns to the control that had
// it; before that (at start-up) modal for the whole task. Either way the
// system centres the box on the screen.
void Box(const std::string& text, UINT icon) {
    HWND owner = nullptr;
    if (Application && Application->MainForm) owner = static_cast<HWND>(Application->MainForm->Handle());
    if (owner && !IsWindowVisible(owner)) owner = nullptr;
    UINT modality = owner ? MB_APPLMODAL : MB_TASKMODAL;
    MessageBoxW(owner, Widen(text).c_str(), Title().c_str(), MB_OK | modality | MB_SETFOREGROUND | icon);
}

} // namespace

Win32Platform::Win32Platform() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
}

void Win32Platform::ShowMessage(const std::string& text) { Box(text, 0); }

void Win32Platform::ShowErrorBox(const std::string& text) { Box(text, MB_ICONSTOP); }

void Win32Platform::CreateWindowFor(TForm& form) {
    auto window = std::make_unique<FormWindow>(form);
    FormWindow& built = *window;
    form.AttachPeer(std::move(window));
    built.Build();
}

void Win32Platform::Run(TForm& form) {
    FormWindow* window = FormWindow::Of(form);
    if (!window || !window->Hwnd()) return;
    form.DoShow();
    // A form closed by its show handler is never seen: the close is already
    // on its way through the message queue.
    if (!form.Closed()) window->Show();

    // Between messages the loop waits for them and for what else it was
    // asked to wait for (files watched, a call later), and uses no CPU
    // while nothing comes.
    MSG msg;
    for (;;) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MainLoopWaits().WaitForMessage();
            continue;
        }
        if (msg.message == WM_QUIT) break;
        HWND main = window->Hwnd();
        if (main && (msg.hwnd == main || IsChild(main, msg.hwnd))) {
            // Shortcut keys work wherever the focus is; then Tab and arrow keys move it.
            HACCEL keys = window->Accelerators();
            if (keys && TranslateAcceleratorW(main, keys, &msg)) continue;
            if (IsDialogMessageW(main, &msg)) continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Win32Platform::CloseWindow(TForm& form) {
    if (FormWindow* window = FormWindow::Of(form)) window->RequestClose();
}

std::string Win32Platform::DateTimeText(std::int64_t seconds) {
    // FILETIME counts 100 ns steps since 1601, up to the largest signed
    // 64-bit number; a time beyond (a crafted state file) is shown by the
    // plain calendar, which takes any.
    constexpr std::int64_t kFrom1601 = 11644473600ll, kLast = INT64_MAX / 10000000 - kFrom1601;
    if (seconds < -kFrom1601 || seconds > kLast) return Platform::DateTimeText(seconds);
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + 11644473600ll) * 10000000ull;
    const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal, local;
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return Platform::DateTimeText(seconds);
    wchar_t date[128], time[128];
    if (!GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 128, nullptr) ||
        !GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, 128))
        return Platform::DateTimeText(seconds);
    return base::win32::Narrow(date) + " " + base::win32::Narrow(time);
}

bool Win32Platform::WatchFiles(const std::vector<base::Path>& files, std::function<void(WatchNews)> onNews) {
    return win32::WatchFiles(files, std::move(onNews));
}

void Win32Platform::CallLater(unsigned ms, std::function<void()> fn) { MainLoopWaits().CallLater(ms, std::move(fn)); }

void Win32Platform::WhenIdle(std::function<void()> fn) { MainLoopWaits().WhenIdle(std::move(fn)); }

} // namespace vcl::win32
