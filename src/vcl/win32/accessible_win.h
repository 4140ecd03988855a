// Names for screen readers: a control answers WM_GETOBJECT with the system's
// own accessible object for it, with the name replaced.
#pragma once
#include <windows.h>

#include <string>

namespace vcl::win32 {

// The answer to WM_GETOBJECT (wParam, lParam) for hwnd's client area named
// name; false when the system's way applies (another object asked for, no
// name, or the accessibility library is missing).
bool AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam, const std::wstring& name, LRESULT& result);

} // namespace vcl::win32
