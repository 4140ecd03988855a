// The file layer asks the system through the one door, as in the program: a
// test program that saves or recovers files itself sets Windows' services
// and hands their answers to the file layer first.
#pragma once
#include "config/system_answers.h"
#include "system/win32/windows_system_win.h"

namespace wt {

inline void UseWindowsSystem() {
    static sys::win32::WindowsSystem system;
    sys::SetSystem(&system);
    system_answers::HandToFiles();
}

} // namespace wt
