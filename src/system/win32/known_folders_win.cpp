// The folders the system names, and the long names of files.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include <cwchar>

#include "base/win32/extended_path_win.h"

namespace sys::win32 {

namespace {

// A folder as the system keeps it under root\key\value, with its variables
// expanded; empty when it has none (a 32-bit Windows has no Program Files
// (x86)). Read in the registry rather than through the shell's known-folder
// functions, whose library costs every start-up a megabyte.
std::wstring RegistryFolder(HKEY root, const wchar_t* key, const wchar_t* value) {
    std::wstring raw(32768, L'\0');
    DWORD size = static_cast<DWORD>(raw.size() * sizeof(wchar_t));
    if (RegGetValueW(root, key, value, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, raw.data(),
                     &size) != ERROR_SUCCESS)
        return {};
    raw.resize(wcsnlen(raw.c_str(), raw.size()));
    std::wstring expanded(32768, L'\0');
    const DWORD n = ExpandEnvironmentStringsW(raw.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
    if (n == 0 || n > expanded.size()) return {};
    expanded.resize(n - 1);
    return expanded;
}

} // namespace

KnownFolders WindowsSystem::GetKnownFolders() {
    // They do not change while the tool runs.
    static const KnownFolders folders = [] {
        const wchar_t* const current = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
        KnownFolders f;
        for (std::wstring p :
             {RegistryFolder(HKEY_LOCAL_MACHINE, current, L"ProgramFilesDir"),
              RegistryFolder(HKEY_LOCAL_MACHINE, current, L"ProgramFilesDir (x86)"),
              RegistryFolder(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
                             L"ProgramData")})
            if (!p.empty()) f.Redirected.push_back(base::Path(std::move(p)));
        wchar_t windows[MAX_PATH];
        UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
        if (n > 0 && n < MAX_PATH) f.Redirected.push_back(base::Path(std::wstring(windows, n)));
        f.LocalAppData = base::Path(RegistryFolder(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
            L"Local AppData"));
        return f;
    }();
    return folders;
}

base::Path WindowsSystem::LongName(const base::Path& path) {
    // A name of any length: the system takes one beyond the old limit only in
    // the extended form, and answers in the form it was given; the answer is
    // given in the plain form, as the compatibility settings name programs.
    const std::wstring asked = base::win32::ExtendedPath(path.native());
    std::wstring buffer(MAX_PATH, L'\0');
    for (int tries = 0; tries < 3; ++tries) {
        const DWORD n = GetLongPathNameW(asked.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return path;
        if (n < buffer.size()) {
            buffer.resize(n);
            return base::Path(base::win32::PlainPath(buffer));
        }
        buffer.resize(n);
    }
    return path;
}

} // namespace sys::win32
