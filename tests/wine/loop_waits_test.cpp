// What the message loop waits for besides messages, on the Windows code
// itself: a handle that stays signalled never keeps the loop from the
// window's messages.
#include <windows.h>

#include <gtest/gtest.h>

#include "vcl/win32/loop_waits_win.h"

namespace {

using vcl::win32::LoopWaits;

// A message for this thread, as the loop's pump takes it.
bool TakeMessage(UINT message) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == message) return true;
    return false;
}

// Two handles that stay signalled (a watch of a share that dropped): the
// loop looks at the messages after each callback and serves both in turn.
TEST(LoopWaits, HandlesThatStaySignalledLeaveTheMessagesAndEachOtherServed) {
    LoopWaits waits;
    HANDLE stuck = CreateEventW(nullptr, TRUE, TRUE, nullptr), other = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    int stuckRuns = 0, otherRuns = 0;
    // The loop of old never came back from a handle that stays signalled:
    // the handle lets go after 1000 runs, so that such a loop ends.
    waits.Add(stuck, [&] {
        if (++stuckRuns == 1000) waits.Remove(stuck);
    });
    waits.Add(other, [&] {
        if (++otherRuns == 1000) waits.Remove(other);
    });
    const UINT message = WM_APP + 7;
    PostThreadMessageW(GetCurrentThreadId(), message, 0, 0);
    bool taken = false;
    for (int i = 0; i < 10 && !taken; ++i) {
        waits.WaitForMessage();
        taken = TakeMessage(message);
    }
    EXPECT_TRUE(taken);
    // Two waits more, each bounded by a call due soon: one callback each,
    // one for each handle.
    for (int i = 0; i < 2; ++i) {
        waits.CallLater(10, [] {});
        waits.WaitForMessage();
    }
    EXPECT_GE(stuckRuns, 1);
    EXPECT_GE(otherRuns, 1);
    EXPECT_LT(stuckRuns + otherRuns, 10);
    waits.Remove(stuck);
    waits.Remove(other);
    CloseHandle(stuck);
    CloseHandle(other);
}

} // namespace
