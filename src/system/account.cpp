/*
 * Boils the system's answers down to two flags, with each doubt counted as another account.
 */
#include "system/account.h"

namespace sys {

bool OtherThanSignedIn(AccountAnswers& answers) {
    const std::optional<AccountAnswers::SessionUser> signedIn = answers.SignedIn();
    if (!signedIn || signedIn->user.empty()) return true;
    const std::string name = signedIn->domain.empty() ? signedIn->user : signedIn->domain + "\\" + signedIn->user;
    return !answers.IsProcessAccount(name).value_or(false);
}

UacState AccountOf(AccountAnswers& answers) {
    UacState state;
    const std::optional<bool> elevated = answers.Elevated();
    state.Elevated = elevated.value_or(false);
    // An unreadable elevation settles this at once, and the signed-in user is then not asked for.
    state.OtherAccount = !elevated || OtherThanSignedIn(answers);
    return state;
}

} // namespace sys
