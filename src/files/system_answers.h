// What the file layer needs to know of the system and does not ask it: the
// system's services stand beside this layer, never below it, so the layer
// above answers (config/system_answers.h hands in sys::System's answers).
// Until answers are handed in there are none: no local data folder, and no
// file counts as this process's own.
#pragma once
#include <string>
#include <vector>

#include "base/path.h"

namespace files {

class SystemAnswers {
public:
    virtual ~SystemAnswers() = default;
    // The user's local application data folder; empty for none.
    virtual base::Path LocalDataFolder() { return {}; }
    // The owners whose files are this process's own, as security ids in the
    // system's binary form (its account's, and the owner its new files get).
    virtual std::vector<std::string> OwnerIds() { return {}; }
};

// Hands in the answers (null for none); they are asked each time they are
// needed, never kept.
void SetSystemAnswers(SystemAnswers* answers);
SystemAnswers& Answers();

} // namespace files
