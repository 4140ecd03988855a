// The file layer's questions to the system, answered through sys::System,
// the one door to it: a fake system answers them as it answers the rest.
#pragma once

namespace system_answers {

// Hands the answers to the file layer, once, before the first file is
// written or recovered. They follow whichever system is set at the time
// each is asked.
void HandToFiles();

} // namespace system_answers
