// The current user's per-program compatibility settings in the registry, and
// the scaling tokens the tool keeps beside them.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include <vector>

#include "base/win32/text_win.h"

namespace sys::win32 {

using base::win32::SystemErrorText;

namespace {

// The key of a store under HKEY_CURRENT_USER: one value per program, named by
// its full path. HKCU\Software is the same in both views of the registry.
const wchar_t* KeyOf(CompatStore store) {
    return store == CompatStore::Layers ? L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers"
                                        : L"Software\\VYR-Edit-Tool\\Scaling";
}

} // namespace

CompatValue WindowsSystem::ReadCompatValue(CompatStore store, const base::Path& program) {
    for (DWORD size = 512;;) {
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
        DWORD type = 0;
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, KeyOf(store), program.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                                            &type, text.data(), &size);
        // size now says how much it takes.
        if (status == ERROR_MORE_DATA) continue;
        // Neither the key nor the value there: the program has none.
        if (status == ERROR_FILE_NOT_FOUND) return {};
        if (status != ERROR_SUCCESS) return {CompatValue::Kind::Unreadable, SystemErrorText(status)};
        if (type != REG_SZ) return {CompatValue::Kind::Other, {}};
        // The string comes with its terminating zero, perhaps more than one.
        std::size_t n = size / sizeof(wchar_t);
        while (n > 0 && text[n - 1] == L'\0') --n;
        return {CompatValue::Kind::Text, base::win32::Narrow({text.data(), n})};
    }
}

// A write makes the key where it is not there.
std::string WindowsSystem::WriteCompatValue(CompatStore store, const base::Path& program,
                                            const std::optional<std::string>& text) {
    LSTATUS status = ERROR_SUCCESS;
    if (text) {
        const std::wstring wide = base::win32::Widen(*text);
        status = RegSetKeyValueW(HKEY_CURRENT_USER, KeyOf(store), program.c_str(), REG_SZ, wide.c_str(),
                                 static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    } else {
        status = RegDeleteKeyValueW(HKEY_CURRENT_USER, KeyOf(store), program.c_str());
        // Nothing to delete where the key or the value is not there.
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    }
    return status == ERROR_SUCCESS ? std::string() : SystemErrorText(status);
}

} // namespace sys::win32
