// The process's account: its elevation, whether it is the account signed in
// to the desktop, and the system's policy of virtualizing writes.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include <vector>

#include "base/win32/handles_win.h"

namespace sys::win32 {

using base::win32::UniqueKernelHandle;

namespace {

// A value under the system's UAC policy key, in the 64-bit view of the
// registry that the system itself reads; nullopt where it is not set.
std::optional<unsigned long> PolicyValue(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0, size = sizeof value;
    const LSTATUS status = RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

// The account of a token, or empty where it cannot be had.
std::vector<BYTE> TokenUser(HANDLE token) {
    std::vector<BYTE> user(256);
    DWORD size = 0;
    if (!GetTokenInformation(token, ::TokenUser, user.data(), static_cast<DWORD>(user.size()), &size)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        user.resize(size);
        if (!GetTokenInformation(token, ::TokenUser, user.data(), size, &size)) return {};
    }
    return user;
}

// True when the account of token is not the account of the desktop's shell,
// the one signed in. Where the shell or its account cannot be had, the tool
// takes the accounts as the same.
bool OtherThanDesktop(HANDLE token) {
    DWORD shellPid = 0;
    if (HWND shell = GetShellWindow()) GetWindowThreadProcessId(shell, &shellPid);
    if (!shellPid) return false;
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, shellPid));
    HANDLE shellToken = nullptr;
    if (!process || !OpenProcessToken(process.Get(), TOKEN_QUERY, &shellToken)) return false;
    UniqueKernelHandle owned(shellToken);
    const std::vector<BYTE> mine = TokenUser(token), desktop = TokenUser(shellToken);
    if (mine.empty() || desktop.empty()) return false;
    return !EqualSid(reinterpret_cast<const TOKEN_USER*>(mine.data())->User.Sid,
                     reinterpret_cast<const TOKEN_USER*>(desktop.data())->User.Sid);
}

} // namespace

UacState WindowsSystem::GetUacState() {
    // They do not change while the tool runs.
    static const UacState state = [] {
        UacState u;
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            UniqueKernelHandle owned(token);
            TOKEN_ELEVATION elevation{};
            DWORD size = 0;
            if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
                u.Elevated = elevation.TokenIsElevated != 0;
            if (u.Elevated) u.OtherAccount = OtherThanDesktop(token);
        }
        u.EnableLua = PolicyValue(L"EnableLUA");
        u.EnableVirtualization = PolicyValue(L"EnableVirtualization");
        return u;
    }();
    return state;
}

} // namespace sys::win32
