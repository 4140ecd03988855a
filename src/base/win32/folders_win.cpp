/*
 * Reads a folder's raw text from the registry, then expands its variables in a second step; a
 * failure in either gives an empty name.
 */
#include "base/win32/folders_win.h"

#include <cwchar>

namespace base::win32 {

std::wstring RegistryFolder(HKEY root, const wchar_t* key, const wchar_t* value) {
    std::wstring raw(32768, L'\0');
    DWORD size = static_cast<DWORD>(raw.size() * sizeof(wchar_t));
    if (RegGetValueW(root, key, value, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, raw.data(),
                     &size) != ERROR_SUCCESS)
        return {};
    // Cuts at the first null, so the unused rest of the buffer does not reach the name.
    raw.resize(wcsnlen(raw.c_str(), raw.size()));
    std::wstring expanded(32768, L'\0');
    const DWORD n = ExpandEnvironmentStringsW(raw.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
    if (n == 0 || n > expanded.size()) return {};
    // n counts the terminator, which the string must not hold.
    expanded.resize(n - 1);
    return expanded;
}

const std::wstring& LocalAppDataFolder() {
    // An empty result is kept as well: a failed first read is not tried again.
    static const std::wstring folder =
        RegistryFolder(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                       L"Local AppData");
    return folder;
}

} // namespace base::win32
