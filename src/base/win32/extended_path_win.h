// Names beyond the old limit of 260 characters: the system takes them in the
// extended form (\\?\ in front of the full name) only. (Not the long name of
// a short 8.3 name: that is sys::System::LongName.)
#pragma once
#include <string>

namespace base::win32 {

// The name as every call of the system takes it: unchanged where it is short
// enough or extended already, else its full, normalised name in the extended form.
std::wstring ExtendedPath(std::wstring name);
// The plain form of a name in the extended form, as the player reads it.
std::wstring PlainPath(std::wstring name);

} // namespace base::win32
