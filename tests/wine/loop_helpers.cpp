/*
 * Pumps this thread's messages and the main loop's waits until a condition holds or time runs out;
 * Pump is the same loop with a condition that never holds.
 */
#include "loop_helpers.h"

#include <windows.h>

#include <chrono>

#include "vcl/win32/loop_waits_win.h"

namespace wt {

bool PumpUntil(const std::function<bool()>& done, unsigned ms) {
    // With no window, WM_TIMER comes to this thread, so a wait with no other news still ends and
    // the deadline is looked at.
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        vcl::win32::MainLoopWaits().WaitForMessage();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    KillTimer(nullptr, tick);
    // Asked once more, so what the last messages brought about still counts.
    return done();
}

void AppendLine(const fs::path& log) {
    HANDLE h = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(h, "line\r\n", 6, &wrote, nullptr);
    CloseHandle(h);
}

void Pump(unsigned ms) {
    PumpUntil([] { return false; }, ms);
}

WatchedFile::~WatchedFile() { platform.WatchFiles({}, nullptr); }

bool WatchedFile::Watch() {
    return platform.WatchFiles({file.wstring()}, [this](vcl::WatchNews news) {
        ++(news == vcl::WatchNews::Changed ? changes : news == vcl::WatchNews::Lost ? lost : back);
    });
}

} // namespace wt
