// Whether the tool runs under the account of the player signed in to the
// session, told for sure or not at all.
#pragma once
#include <optional>
#include <string>

namespace sys {

// What the system answers on the way; nullopt where it cannot say.
class AccountAnswers {
public:
    virtual ~AccountAnswers() = default;
    // The user signed in to the session the tool runs in, and the domain (or
    // the computer) of that account.
    struct SessionUser {
        std::string user, domain;
    };
    virtual std::optional<SessionUser> SignedIn() = 0;
    // Whether the account of that name ("domain\user", or the user alone) is
    // the account the tool's process runs under.
    virtual std::optional<bool> IsProcessAccount(const std::string& name) = 0;
};

// True unless the answers show the tool's account to be the signed-in
// player's: an answer missing, a session without a user, or a name that
// cannot be looked up all count as another account.
bool OtherThanSignedIn(AccountAnswers& answers);

} // namespace sys
