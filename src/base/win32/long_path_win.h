// Names beyond the old limit of 260 characters: the system takes them in the
// long form (\\?\ in front of the full name) only.
#pragma once
#include <string>

namespace base::win32 {

// The name as every call of the system takes it: unchanged where it is short
// enough or long already, else its full, normalised name in the long form.
std::wstring LongPath(std::wstring name);

} // namespace base::win32
