// Whether the tool runs under the account of the player signed in to the
// session, told for sure or not at all, elevated or not.
#pragma once
#include <optional>
#include <string>

#include "system/system.h"

namespace sys {

// What the system answers on the way; nullopt where it cannot say.
class AccountAnswers {
public:
    virtual ~AccountAnswers() = default;
    // Whether the process's token is elevated.
    virtual std::optional<bool> Elevated() = 0;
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

// The process's elevation and account as the answers tell them (the policy
// values left unset). The account is told whether elevated or not: "Run as
// different user" runs the tool as another account without elevating it. A
// token whose elevation cannot be read is not elevated and another account.
UacState AccountOf(AccountAnswers& answers);

} // namespace sys
