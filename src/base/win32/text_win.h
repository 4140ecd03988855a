// Text at the boundary to Windows: the program speaks UTF-8, Windows UTF-16.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace base::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The system's description of an error code, in the user's language, without
// the trailing line break; a plain "Fehler N" when the system has none.
std::string SystemErrorText(DWORD code);

// Two names of files as the file system compares them: ordinal, case-blind.
bool SameFileName(const wchar_t* a, const wchar_t* b);

} // namespace base::win32
