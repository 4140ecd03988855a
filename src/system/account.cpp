#include "system/account.h"

namespace sys {

bool OtherThanSignedIn(AccountAnswers& answers) {
    const std::optional<AccountAnswers::SessionUser> signedIn = answers.SignedIn();
    if (!signedIn || signedIn->user.empty()) return true;
    const std::string name = signedIn->domain.empty() ? signedIn->user : signedIn->domain + "\\" + signedIn->user;
    return !answers.IsProcessAccount(name).value_or(false);
}

} // namespace sys
