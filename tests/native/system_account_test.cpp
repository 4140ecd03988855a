// Telling whether the tool runs under the signed-in player's account, elevated
// or not: only answers that show it for sure count as the same account.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "system_fake.h"

namespace {

TEST(Account, OnlyTheSignedInPlayersOwnAccountReadsAsTheSameElevatedOrNot) {
    struct Row {
        const char* what;
        std::optional<sys::AccountAnswers::SessionUser> signedIn;
        std::optional<std::string> processAccount;
        bool lookupFails;
        bool other;
        std::vector<std::string> asked;
    };
    using User = sys::AccountAnswers::SessionUser;
    const Row rows[] = {
        {"the player's own account", User{"anna", "PC"}, "PC\\anna", false, false, {"PC\\anna"}},
        {"a domain account", User{"anna", "OFFICE"}, "OFFICE\\anna", false, false, {"OFFICE\\anna"}},
        {"no domain: the name alone", User{"anna", ""}, "anna", false, false, {"anna"}},
        {"an administrator's account", User{"anna", "PC"}, "PC\\admin", false, true, {"PC\\anna"}},
        {"the same name in another domain", User{"anna", "OFFICE"}, "PC\\anna", false, true, {"OFFICE\\anna"}},
        {"the session cannot be asked", std::nullopt, "PC\\anna", false, true, {}},
        {"no one signed in to the session", User{"", "PC"}, "PC\\", false, true, {}},
        {"the name cannot be looked up", User{"anna", "PC"}, "PC\\anna", true, true, {"PC\\anna"}},
        {"the process's account cannot be had", User{"anna", "PC"}, std::nullopt, false, true, {"PC\\anna"}},
    };
    // "Run as administrator" and "Run as different user" (not elevated) alike.
    for (const bool elevated : {true, false})
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (elevated ? ", elevated" : ", not elevated"));
            FakeSystem system;
            system.account.elevated = elevated;
            system.account.signedIn = r.signedIn;
            system.account.processAccount = r.processAccount;
            system.account.lookupFails = r.lookupFails;
            const sys::UacState uac = system.GetUacState();
            EXPECT_EQ(uac.Elevated, elevated);
            EXPECT_EQ(uac.OtherAccount, r.other);
            EXPECT_EQ(system.account.asked, r.asked);
        }
}

// A token whose elevation cannot be read tells nothing for sure: another
// account, whatever the session says, and not elevated.
TEST(Account, ATokenThatCannotBeReadIsAnotherAccount) {
    FakeSystem system;
    system.account.elevated = std::nullopt;
    const sys::UacState uac = system.GetUacState();
    EXPECT_FALSE(uac.Elevated);
    EXPECT_TRUE(uac.OtherAccount);
}

} // namespace
