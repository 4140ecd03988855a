/*
 * Asks the system for a monitor's current size and its list of modes; what cannot be read stays as
 * ScreenModes initialises it.
 */
#include "vcl/win32/display_modes_win.h"

namespace vcl::win32 {

ScreenModes ScreenModesOf(HWND window) {
    ScreenModes result;
    HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    // The monitor's own device: another monitor may offer other sizes.
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return result;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsExW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode, 0))
        result.Current = {static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)};
    // The index counts up until the system has no further mode. Entries are kept in its order and
    // not merged, so sizes that differ just in colour depth or refresh rate repeat.
    for (DWORD i = 0;; ++i) {
        mode = DEVMODEW{};
        mode.dmSize = sizeof mode;
        if (!EnumDisplaySettingsExW(info.szDevice, i, &mode, 0)) break;
        result.Modes.push_back({static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)});
    }
    return result;
}

} // namespace vcl::win32
