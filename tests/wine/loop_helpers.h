// Tests that run the library's own main-loop waits in this process: pumping
// them, and a folder's file watched through the platform as the window
// watches the game's.
#pragma once
#include <functional>

#include "driver.h"
#include "vcl/win32/platform_win.h"

namespace wt {

// Runs the main loop's waits, and the messages, until done says so or about
// ms milliseconds have passed; done's last answer. What waits keeps its
// timing: a thread timer wakes the loop, no call of the waits is replaced.
bool PumpUntil(const std::function<bool()>& done, unsigned ms = 3000);
// Runs them for ms milliseconds.
void Pump(unsigned ms);

// Appends a line to a log as a running game does: opened, written, closed.
void AppendLine(const fs::path& log);

// A file watched through the platform, counting what its watch reports;
// unwatched at the end.
struct WatchedFile {
    explicit WatchedFile(const fs::path& file) : file(file) {}
    ~WatchedFile();
    // Watches the file; false where its folder cannot be watched now.
    bool Watch();
    vcl::win32::Win32Platform platform;
    fs::path file;
    int changes = 0, lost = 0, back = 0;
};

} // namespace wt
