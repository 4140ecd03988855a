// The display modes of one monitor, as the system reports them.
#pragma once
#include <windows.h>

#include "vcl/display_modes.h"

namespace vcl::win32 {

// The modes of the monitor that shows window (the nearest monitor, or the
// primary one for no window), and the size it shows now.
ScreenModes ScreenModesOf(HWND window);

} // namespace vcl::win32
