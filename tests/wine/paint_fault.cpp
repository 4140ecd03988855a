// Linked into a test build of the program only: painting the start button
// fails, every time. The button counts its failed paints in the window
// property "VYR.PaintFailures", so that a test sees each one happen.
#include <windows.h>

#include <stdexcept>

#include "vcl/win32/control_win.h"

namespace {

void FailOnStartButton(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (lstrcmpW(name, L"VYR.SpeedButton") != 0) return;
    const auto failures = reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"VYR.PaintFailures"));
    SetPropW(hwnd, L"VYR.PaintFailures", reinterpret_cast<HANDLE>(failures + 1));
    throw std::runtime_error("Zeichnen fehlgeschlagen");
}

const bool installed = (vcl::win32::PaintHookForTests() = FailOnStartButton, true);

} // namespace
