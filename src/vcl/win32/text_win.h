// Text at the boundary to Windows: the framework speaks UTF-8, Windows UTF-16.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace vcl::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The window's text, whatever its length.
std::wstring WindowText(HWND hwnd);

// The system's description of an error code, in the user's language, without
// the trailing line break; a plain "Fehler N" when the system has none.
std::string SystemErrorText(DWORD code);

} // namespace vcl::win32
