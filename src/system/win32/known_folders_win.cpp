// The folders the system names, and the long names of files.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include "base/win32/extended_path_win.h"
#include "base/win32/folders_win.h"

namespace sys::win32 {

using base::win32::RegistryFolder;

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
        f.LocalAppData = base::Path(base::win32::LocalAppDataFolder());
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
