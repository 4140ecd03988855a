// What the message loop waits for besides messages: kernel handles that get
// signalled (a folder's change notification, a process that ends) and one
// timer. Their callbacks run on the loop's thread between two messages, never
// inside the loop of a modal box or a menu, and nothing runs while nothing is due.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

namespace vcl::win32 {

class LoopWaits {
public:
    // fn runs each time handle is signalled, until Remove; the caller keeps
    // the handle and resets it (or it stays signalled).
    void Add(HANDLE handle, std::function<void()> fn);
    void Remove(HANDLE handle);
    // fn runs once, ms milliseconds from now; a pending one is replaced.
    void CallLater(unsigned ms, std::function<void()> fn);
    // fn runs once, when the queue is next found empty or RunIdle is called.
    void WhenIdle(std::function<void()> fn);
    // Runs every call waiting for the loop to be idle, now: before a menu
    // takes over the loop, or a command that may need their work.
    void RunIdle();
    // Waits for a message, a handle or the call due; returns once a message
    // is in the queue or after running one callback, so that the messages
    // are looked at between any two callbacks.
    void WaitForMessage();

private:
    std::vector<HANDLE> handles_;
    std::vector<std::function<void()>> onSignal_;
    ULONGLONG due_ = 0;
    std::function<void()> later_;
    std::vector<std::function<void()>> idle_;
};

// The main loop's waits.
LoopWaits& MainLoopWaits();

} // namespace vcl::win32
