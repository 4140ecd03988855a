// The screen's resolution as the system gives it to a program that declares
// its own.
#pragma once
#include <windows.h>

namespace base::win32 {

// The system's resolution, and a window's own where the system keeps one per
// monitor (the system's for no window).
int SystemDpi();
int WindowDpi(HWND hwnd);

} // namespace base::win32
