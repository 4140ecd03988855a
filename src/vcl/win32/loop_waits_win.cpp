#include "vcl/win32/loop_waits_win.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "vcl/application.h"

namespace vcl::win32 {
namespace {

// A callback's error is shown as any handler's is, and the loop runs on.
void RunSafely(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        if (Application) Application->HandleException(e);
    }
}

} // namespace

void LoopWaits::Add(HANDLE handle, std::function<void()> fn) {
    Remove(handle);
    handles_.push_back(handle);
    onSignal_.push_back(std::move(fn));
}

void LoopWaits::Remove(HANDLE handle) {
    const auto at = std::find(handles_.begin(), handles_.end(), handle);
    if (at == handles_.end()) return;
    onSignal_.erase(onSignal_.begin() + (at - handles_.begin()));
    handles_.erase(at);
}

void LoopWaits::CallLater(unsigned ms, std::function<void()> fn) {
    due_ = GetTickCount64() + ms;
    later_ = std::move(fn);
}

void LoopWaits::WhenIdle(std::function<void()> fn) { idle_.push_back(std::move(fn)); }

void LoopWaits::RunIdle() {
    // Taken out first: a call may ask for another.
    for (const auto& fn : std::exchange(idle_, {})) RunSafely(fn);
}

void LoopWaits::WaitForMessage() {
    // The queue is empty: the window has been drawn.
    if (!idle_.empty()) return RunIdle();
    // Each callback is followed by the messages: a handle that is signalled
    // again and again (a busy folder) never keeps the window from answering.
    DWORD timeout = INFINITE;
    if (later_) {
        const ULONGLONG now = GetTickCount64();
        if (now >= due_) {
            // Taken out first: the callback may ask for the next one.
            const auto fn = std::exchange(later_, nullptr);
            RunSafely(fn);
            return;
        }
        timeout = static_cast<DWORD>(due_ - now);
    }
    const DWORD count = static_cast<DWORD>(handles_.size());
    const DWORD got = MsgWaitForMultipleObjectsEx(count, handles_.data(), timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (got < WAIT_OBJECT_0 + count) {
        const std::size_t at = got - WAIT_OBJECT_0;
        // A copy: the callback may change what is waited for.
        const auto fn = onSignal_[at];
        // The handle served goes last, so that the wait, which reports the
        // first handle signalled, serves the others too.
        std::rotate(handles_.begin() + at, handles_.begin() + at + 1, handles_.end());
        std::rotate(onSignal_.begin() + at, onSignal_.begin() + at + 1, onSignal_.end());
        RunSafely(fn);
        return;
    }
    // A failed wait must not turn the loop into a busy one: wait for a
    // message alone.
    if (got == WAIT_FAILED) WaitMessage();
}

LoopWaits& MainLoopWaits() {
    static LoopWaits waits;
    return waits;
}

} // namespace vcl::win32
