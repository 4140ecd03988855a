/*
 * Measures each mark from the creation time the system keeps for the process, so loading before
 * main counts too. A mark whose times or file cannot be had is dropped silently.
 */
#include "vcl/win32/trace_win.h"

#ifdef VYR_STARTUP_TRACE
#include <windows.h>

#include <cstdio>

namespace vcl::win32 {

void TraceMark(const char* what) {
    FILETIME created, exited, kernel, user, now;
    GetSystemTimePreciseAsFileTime(&now);
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
    auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    char line[160];
    // FILETIME counts 100 ns ticks, 10000 to the millisecond: a difference of 1234567 prints as
    // 123.5.
    int n = std::snprintf(line, sizeof line, "%8.1f %s\r\n", (ticks(now) - ticks(created)) / 10000.0, what);
    HANDLE file = CreateFileW(L"startup-trace.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}

} // namespace vcl::win32
#endif
