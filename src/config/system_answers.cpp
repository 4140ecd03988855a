/*
 * Forwards the file layer's questions through one stateless object, which looks the system up
 * afresh each time.
 */
#include "config/system_answers.h"

#include "files/system_answers.h"
#include "system/system.h"

namespace system_answers {

namespace {

class FromSystem final : public files::SystemAnswers {
public:
    base::Path LocalDataFolder() override { return sys::GetSystem().GetKnownFolders().LocalAppData; }
    std::vector<std::string> OwnerIds() override { return sys::GetSystem().OwnerIds(); }
};

} // namespace

// The object is static, so the address handed over stays valid after the return.
void HandToFiles() {
    static FromSystem answers;
    files::SetSystemAnswers(&answers);
}

} // namespace system_answers
