// Folders that the system keeps in the registry, read there rather than
// through the shell's known-folder functions, whose library costs every
// start-up a megabyte.
#pragma once
#include <windows.h>

#include <string>

namespace base::win32 {

// A folder as the system keeps it under root\key\value, with its variables
// expanded; empty when it has none (a 32-bit Windows has no Program Files
// (x86)).
std::wstring RegistryFolder(HKEY root, const wchar_t* key, const wchar_t* value);

// The user's local application data folder. It does not change while the
// program runs: read once, on first use.
const std::wstring& LocalAppDataFolder();

} // namespace base::win32
