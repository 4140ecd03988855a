// The platform's watch of files by name in their folders: what it reports
// for changes of the names watched and of others, and how a watch that the
// system no longer arms is replaced or tried again (the strict calls' hooks).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "loop_helpers.h"
#include "save_helpers.h"
#include "base/win32/strict_calls_win.h"

namespace wt {
namespace {

// The hooks of the watch, off again at the end whatever the test met.
class FolderWatch : public ::testing::Test {
protected:
    void TearDown() override {
        base::win32::SetWatchRearmFails(false);
        base::win32::SetWatchArmFails(false);
    }
};

// setting.ini is watched in its folder; each case acts on the folder, and
// the watch reports a change only where it touched the name watched. Every
// case then writes setting.ini, which must be seen: a watch that reports
// nothing at all passes no case.
TEST_F(FolderWatch, ReportsChangesOfTheNameWatchedAndNoOthers) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> act;
        bool reported;
    };
    const Case cases[] = {
        {"a log beside it, appended to 20 times",
         [](const fs::path& dir) {
             for (int i = 0; i < 20; ++i) {
                 AppendLine(dir / L"game.log");
                 Sleep(10);
             }
         },
         false},
        {"another file made, renamed and removed",
         [](const fs::path& dir) {
             WriteBytes(dir / L"other.ini", "x");
             MoveFileExW((dir / L"other.ini").c_str(), (dir / L"other2.ini").c_str(), 0);
             DeleteFileW((dir / L"other2.ini").c_str());
         },
         false},
        {"setting.ini written in place", [](const fs::path& dir) { WriteBytes(dir / L"setting.ini", "[A]\r\n"); },
         true},
        {"a new file renamed over setting.ini",
         [](const fs::path& dir) { ReplaceByRename(dir / L"setting.ini", SavedState("2")); }, true},
        {"setting.ini removed", [](const fs::path& dir) { DeleteFileW((dir / L"setting.ini").c_str()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolder f;
        WatchedFile watched(f.file);
        ASSERT_TRUE(watched.Watch());
        c.act(f.dir.Dir());
        if (c.reported) EXPECT_TRUE(PumpUntil([&] { return watched.changes > 0; }));
        else {
            Pump(300);
            EXPECT_EQ(watched.changes, 0);
        }
        const int before = watched.changes;
        WriteBytes(f.file, SavedState("1"));
        EXPECT_TRUE(PumpUntil([&] { return watched.changes > before; })) << "a write of setting.ini was not seen";
    }
}

// While a log beside setting.ini grows every 10 ms, setting.ini written in
// place, again and again, is still seen each time: the watch of the files'
// contents that the log keeps busy is held back for moments, never dropped.
TEST_F(FolderWatch, WritesInPlaceAreSeenWhileALogBesideGrows) {
    SaveFolder f;
    WatchedFile watched(f.file);
    ASSERT_TRUE(watched.Watch());
    std::atomic<bool> stop{false};
    std::thread log([&] {
        while (!stop) {
            AppendLine(f.dir.Dir() / L"game.log");
            Sleep(10);
        }
    });
    Pump(300);
    int seen = 0;
    for (int i = 0; i < 3; ++i) {
        const int before = watched.changes;
        WriteBytes(f.file, SavedState(i % 2 ? "1" : "2"));
        seen += PumpUntil([&] { return watched.changes > before; }, 1500);
        Pump(300);
    }
    stop = true;
    log.join();
    EXPECT_EQ(seen, 3);
}

// A folder on the way to a file watched that is not there yet: its making
// is reported in the folder above.
TEST_F(FolderWatch, ReportsTheFolderOfTheNameWatchedMade) {
    TempDir dir;
    WatchedFile watched(dir.Dir() / L"VirtualStore");
    ASSERT_TRUE(watched.Watch());
    fs::create_directories(dir.Dir() / L"VirtualStore" / L"Program Files (x86)");
    EXPECT_TRUE(PumpUntil([&] { return watched.changes > 0; }));
}

// Each change finds a watch that cannot be armed again: it is reported, and
// a new watch on the folder sees the next one, without a word of a loss.
TEST_F(FolderWatch, AWatchThatCannotBeArmedAgainIsReplacedAtOnce) {
    SaveFolder f;
    WatchedFile watched(f.file);
    ASSERT_TRUE(watched.Watch());
    base::win32::SetWatchRearmFails(true);
    for (int i = 1; i <= 3; ++i) {
        WriteBytes(f.file, SavedState(i % 2 ? "2" : "1"));
        EXPECT_TRUE(PumpUntil([&] { return watched.changes >= i; })) << "change " << i << " was not seen";
        // Its notices may come apart; none runs on without a change.
        Pump(200);
    }
    base::win32::SetWatchRearmFails(false);
    const int seen = watched.changes;
    Pump(300);
    EXPECT_EQ(watched.changes, seen) << "a watch ran on without a change";
    EXPECT_EQ(watched.lost, 0);
}

// A folder that is there and cannot be watched at all: the watch says so,
// is tried again on a timer, and reports that it is back once it holds.
TEST_F(FolderWatch, AFolderThatCannotBeWatchedIsTriedAgainUntilItIs) {
    SaveFolder f;
    WatchedFile watched(f.file);
    base::win32::SetWatchArmFails(true);
    EXPECT_FALSE(watched.Watch());
    Pump(1500);
    EXPECT_EQ(watched.back, 0);
    base::win32::SetWatchArmFails(false);
    EXPECT_TRUE(PumpUntil([&] { return watched.back > 0; })) << "the watch was not tried again";
    WriteBytes(f.file, SavedState("2"));
    EXPECT_TRUE(PumpUntil([&] { return watched.changes > 0; }));
    EXPECT_EQ(watched.back, 1);
    EXPECT_EQ(watched.lost, 0);
}

} // namespace
} // namespace wt
