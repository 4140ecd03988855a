// The files the window follows, watched by name in their folders: each
// folder has reads of its changes pending, which the main loop waits for; a
// change of another name in the folder costs the loop one look at the list
// the system gives, and nothing more. No thread.
#pragma once
#include <functional>
#include <vector>

#include "vcl/application.h"

namespace vcl::win32 {

// Platform::WatchFiles, in the main loop's waits.
bool WatchFiles(const std::vector<base::Path>& files, std::function<void(WatchNews)> onNews);

} // namespace vcl::win32
