// The monitor that shows a window: its scale, its work area and its modes.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include "base/win32/dpi_win.h"

namespace sys::win32 {

namespace {

// The monitor that shows the window: the nearest one, or the main one for no window.
HMONITOR MonitorOf(HWND window) {
    return window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                  : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

ScreenSize SizeOf(const DEVMODEW& mode) {
    return {static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)};
}

} // namespace

MonitorScale WindowsSystem::GetMonitorScale(Window handle) {
    HWND window = static_cast<HWND>(handle);
    MonitorScale scale;
    scale.Dpi = base::win32::WindowDpi(window);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorOf(window);
    // The tool has its own resolution, so the system gives it the work area in pixels.
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        scale.WorkWidth = info.rcWork.right - info.rcWork.left;
        scale.WorkHeight = info.rcWork.bottom - info.rcWork.top;
    }
    return scale;
}

ScreenModes WindowsSystem::GetScreenModes(Window handle) {
    ScreenModes result;
    HMONITOR monitor = MonitorOf(static_cast<HWND>(handle));
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    // The monitor's own device: another monitor may offer other sizes.
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return result;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsExW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode, 0)) result.Current = SizeOf(mode);
    for (DWORD i = 0;; ++i) {
        mode = DEVMODEW{};
        mode.dmSize = sizeof mode;
        if (!EnumDisplaySettingsExW(info.szDevice, i, &mode, 0)) break;
        result.Modes.push_back(SizeOf(mode));
    }
    return result;
}

} // namespace sys::win32
