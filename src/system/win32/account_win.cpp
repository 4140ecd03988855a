// The process's account: its elevation, whether it is the account signed in
// to the session, and the system's policy of virtualizing writes.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include <wtsapi32.h>

#include <vector>

#include "system/account.h"
#include "base/win32/handles_win.h"
#include "base/win32/system_function_win.h"
#include "base/win32/text_win.h"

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

// The session's functions are not imported: their library is not one that
// the system always loads from its own folder, so a copy planted in the game
// folder could load in its place.
template <class Fn> Fn SessionFunction(const char* name) {
    return base::win32::SystemFunction<Fn>(L"wtsapi32.dll", name);
}

// One piece of the session's information as text; nullopt where it cannot be had.
std::optional<std::string> SessionText(WTS_INFO_CLASS what) {
    static const auto query =
        SessionFunction<BOOL(WINAPI*)(HANDLE, DWORD, WTS_INFO_CLASS, LPWSTR*, DWORD*)>("WTSQuerySessionInformationW");
    static const auto release = SessionFunction<void(WINAPI*)(PVOID)>("WTSFreeMemory");
    LPWSTR text = nullptr;
    DWORD bytes = 0;
    if (!query || !release || !query(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, what, &text, &bytes) || !text)
        return std::nullopt;
    std::string narrow = base::win32::Narrow(text);
    release(text);
    return narrow;
}

// The system's answers about the account of the process's token; a token
// that cannot be opened answers nothing.
class TokenAnswers final : public AccountAnswers {
public:
    explicit TokenAnswers(HANDLE token) : token_(token) {}

    std::optional<bool> Elevated() override {
        TOKEN_ELEVATION elevation{};
        DWORD size = 0;
        if (!token_ || !GetTokenInformation(token_, TokenElevation, &elevation, sizeof elevation, &size))
            return std::nullopt;
        return elevation.TokenIsElevated != 0;
    }

    std::optional<SessionUser> SignedIn() override {
        const std::optional<std::string> user = SessionText(WTSUserName), domain = SessionText(WTSDomainName);
        if (!user || !domain) return std::nullopt;
        return SessionUser{*user, *domain};
    }

    std::optional<bool> IsProcessAccount(const std::string& name) override {
        const std::vector<BYTE> mine = token_ ? TokenUser(token_) : std::vector<BYTE>{};
        if (mine.empty()) return std::nullopt;
        const std::wstring wide = base::win32::Widen(name);
        DWORD sidSize = 0, domainSize = 0;
        SID_NAME_USE use{};
        LookupAccountNameW(nullptr, wide.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || sidSize == 0) return std::nullopt;
        std::vector<BYTE> sid(sidSize);
        std::wstring domain(domainSize + 1, L'\0');
        if (!LookupAccountNameW(nullptr, wide.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use))
            return std::nullopt;
        return EqualSid(reinterpret_cast<const TOKEN_USER*>(mine.data())->User.Sid, sid.data()) != FALSE;
    }

private:
    HANDLE token_;
};

} // namespace

UacState WindowsSystem::GetUacState() {
    // They do not change while the tool runs.
    static const UacState state = [] {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) token = nullptr;
        const UniqueKernelHandle owned(token);
        TokenAnswers answers(token);
        UacState u = AccountOf(answers);
        u.EnableLua = PolicyValue(L"EnableLUA");
        u.EnableVirtualization = PolicyValue(L"EnableVirtualization");
        return u;
    }();
    return state;
}

} // namespace sys::win32
