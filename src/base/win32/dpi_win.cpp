/*
 * Finds the resolution through user32 functions looked up once, falling back step by step: from
 * the window's value to the system's, then to the screen's device context, then to 96.
 */
#include "base/win32/dpi_win.h"

#include "base/win32/system_function_win.h"

namespace base::win32 {

int SystemDpi() {
    constexpr int kPlainDpi = 96;
    static const auto getDpiForSystem = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
    if (getDpiForSystem) return static_cast<int>(getDpiForSystem());
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kPlainDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kPlainDpi;
}

int WindowDpi(HWND hwnd) {
    static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    UINT dpi = getDpiForWindow && hwnd ? getDpiForWindow(hwnd) : 0;
    // A null or invalid window gives 0 and so takes the system's value.
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

} // namespace base::win32
