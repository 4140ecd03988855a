// The owners whose files are this process's own, as its token names them.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include <vector>

#include "base/win32/handles_win.h"

namespace sys::win32 {

namespace {

// A security id the token gives (its user's, or the owner of the files it
// makes), in the system's binary form; empty where it cannot be had.
std::string TokenSid(HANDLE token, TOKEN_INFORMATION_CLASS what) {
    DWORD need = 0;
    GetTokenInformation(token, what, nullptr, 0, &need);
    std::vector<unsigned char> info(need);
    if (need == 0 || !GetTokenInformation(token, what, info.data(), need, &need)) return {};
    PSID sid = what == TokenUser ? reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid
                                 : reinterpret_cast<TOKEN_OWNER*>(info.data())->Owner;
    std::string out(GetLengthSid(sid), '\0');
    if (!CopySid(static_cast<DWORD>(out.size()), out.data(), sid)) return {};
    return out;
}

} // namespace

std::vector<std::string> WindowsSystem::OwnerIds() {
    HANDLE t = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t)) return {};
    const base::win32::UniqueKernelHandle token(t);
    std::vector<std::string> ids;
    for (TOKEN_INFORMATION_CLASS what : {TokenUser, TokenOwner})
        if (std::string sid = TokenSid(t, what); !sid.empty()) ids.push_back(std::move(sid));
    return ids;
}

} // namespace sys::win32
