// The current user's per-program compatibility settings in the registry, and
// the scaling tokens the tool keeps beside them.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include <vector>

#include "base/win32/handles_win.h"
#include "base/win32/text_win.h"

namespace sys::win32 {

using base::win32::SystemErrorText;
using base::win32::UniqueKey;

namespace {

// One value per program named by its full path. HKCU\Software is the same in
// both views of the registry.
const wchar_t* const kLayersKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
// The tool's own: the tokens the scaling override replaced, by the same names.
const wchar_t* const kKeptKey = L"Software\\VYR-Edit-Tool\\Scaling";

// A program's string value in a key of the current user's.
CompatValue ReadValue(const wchar_t* keyName, const base::Path& program) {
    HKEY opened = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_QUERY_VALUE, &opened);
    if (status == ERROR_FILE_NOT_FOUND) return {};
    if (status != ERROR_SUCCESS) return {CompatValue::Kind::Unreadable, SystemErrorText(status)};
    UniqueKey key(opened);
    std::vector<BYTE> data(512);
    for (;;) {
        DWORD type = 0, size = static_cast<DWORD>(data.size());
        status = RegQueryValueExW(key.Get(), program.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size + sizeof(wchar_t));
            continue;
        }
        if (status == ERROR_FILE_NOT_FOUND) return {};
        if (status != ERROR_SUCCESS) return {CompatValue::Kind::Unreadable, SystemErrorText(status)};
        if (type != REG_SZ) return {CompatValue::Kind::Other, {}};
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        // The stored string may or may not end with its terminating zeros.
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return {CompatValue::Kind::Text, base::win32::Narrow(text)};
    }
}

// Writes or deletes (nullopt) a program's string value in a key of the current user's.
std::string WriteValue(const wchar_t* keyName, const base::Path& program, const std::optional<std::string>& text) {
    HKEY opened = nullptr;
    LSTATUS status =
        text ? RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr)
             : RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_SET_VALUE, &opened);
    // Nothing to delete where the key is not there.
    if (!text && status == ERROR_FILE_NOT_FOUND) return {};
    if (status != ERROR_SUCCESS) return SystemErrorText(status);
    UniqueKey key(opened);
    if (!text) {
        status = RegDeleteValueW(key.Get(), program.c_str());
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? std::string() : SystemErrorText(status);
    }
    const std::wstring wide = base::win32::Widen(*text);
    status = RegSetValueExW(key.Get(), program.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                            static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    return status == ERROR_SUCCESS ? std::string() : SystemErrorText(status);
}

} // namespace

CompatValue WindowsSystem::ReadCompatLayers(const base::Path& program) { return ReadValue(kLayersKey, program); }

std::string WindowsSystem::WriteCompatLayers(const base::Path& program, const std::optional<std::string>& text) {
    return WriteValue(kLayersKey, program, text);
}

CompatValue WindowsSystem::ReadKeptScaling(const base::Path& program) { return ReadValue(kKeptKey, program); }

std::string WindowsSystem::WriteKeptScaling(const base::Path& program, const std::optional<std::string>& text) {
    return WriteValue(kKeptKey, program, text);
}

} // namespace sys::win32
