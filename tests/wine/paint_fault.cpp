// Linked into a test build of the program only: painting the start button
// fails, every time.
#include <windows.h>

#include <stdexcept>

#include "vcl/win32/control_win.h"

namespace {

void FailOnStartButton(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (lstrcmpW(name, L"VYR.SpeedButton") == 0) throw std::runtime_error("Zeichnen fehlgeschlagen");
}

const bool installed = (vcl::win32::PaintHookForTests() = FailOnStartButton, true);

} // namespace
