// The single-instance guard: the named mutex "VYR-Edit-Tool" marks a running
// instance. It is held from start to shut-down; its handle is closed when the
// guard goes, and with the last handle the mutex ceases to exist.
#pragma once
#include "base/win32/handles_win.h"

class TInstanceGuard {
public:
    TInstanceGuard();
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // Another instance holds the mutex: this one must end at once, silently.
    bool AnotherInstanceRuns() const { return anotherInstance_; }

private:
    // Null when the mutex could be neither created nor opened; the tool then
    // runs without the guard.
    base::win32::UniqueKernelHandle InstanceMutex;
    bool anotherInstance_ = false;
};
