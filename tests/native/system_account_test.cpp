// Telling whether the tool runs under the signed-in player's account: only
// answers that show it for sure count as the same account.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "system/account.h"

namespace {

class Answers : public sys::AccountAnswers {
public:
    std::optional<SessionUser> signedIn;
    std::optional<std::string> processAccount; // the name the process's account answers to
    bool lookupFails = false;                  // the name cannot be looked up
    std::vector<std::string> asked;

    std::optional<SessionUser> SignedIn() override { return signedIn; }
    std::optional<bool> IsProcessAccount(const std::string& name) override {
        asked.push_back(name);
        if (lookupFails) return std::nullopt;
        return processAccount && *processAccount == name;
    }
};

TEST(Account, OnlyTheSignedInPlayersOwnAccountReadsAsTheSame) {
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
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Answers answers;
        answers.signedIn = r.signedIn;
        answers.processAccount = r.processAccount;
        answers.lookupFails = r.lookupFails;
        EXPECT_EQ(sys::OtherThanSignedIn(answers), r.other);
        EXPECT_EQ(answers.asked, r.asked);
    }
}

} // namespace
