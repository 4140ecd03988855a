// The window follows the game's files while the tool runs: a change that
// another program makes to setting.ini shows on every control the player has
// not changed, without a box; the player's changes stay as they are.
#include "Unit1.h"
#include "files/fileio.h"

namespace {

// How long the file must be left alone before it is read, and the time
// between the two reads that must agree, so that the values of a file still
// being written are never shown.
constexpr unsigned QuietMs = 50;

} // namespace

void TForm1::WatchGameFiles() {
    vcl::GetPlatform().WatchFolders(GameFiles(GameDir).WatchedFolders(), [this] { FollowSoon(); });
}

void TForm1::FollowSoon() {
    // Each change starts the quiet time anew, and asks for two fresh reads.
    FollowRead.reset();
    vcl::GetPlatform().CallLater(QuietMs, [this] { FollowGameFiles(); });
}

void TForm1::FollowGameFiles() {
    const auto bytes = vcl::fileio::ReadAll(GameFiles(GameDir).GameReads("setting.ini"));
    // A file gone, unreadable or emptied (a writer that has only begun)
    // changes nothing on screen; its next change is followed again.
    if (!bytes || bytes->empty()) {
        FollowRead.reset();
        return;
    }
    if (FollowRead != bytes) {
        FollowRead = bytes;
        vcl::GetPlatform().CallLater(QuietMs, [this] { FollowGameFiles(); });
        return;
    }
    FollowRead.reset();
    ShowFileValues(*bytes);
}
