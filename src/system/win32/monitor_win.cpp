// The scale and work area of a monitor.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include "base/win32/dpi_win.h"

namespace sys::win32 {

MonitorScale WindowsSystem::GetMonitorScale(Window handle) {
    HWND window = static_cast<HWND>(handle);
    MonitorScale scale;
    scale.Dpi = base::win32::WindowDpi(window);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // The tool has its own resolution, so the system gives it the work area in pixels.
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        scale.WorkWidth = info.rcWork.right - info.rcWork.left;
        scale.WorkHeight = info.rcWork.bottom - info.rcWork.top;
    }
    return scale;
}

} // namespace sys::win32
