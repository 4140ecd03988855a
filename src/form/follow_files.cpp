// The window follows the game's files while the tool runs: a change that
// another program makes to setting.ini shows on every control the player has
// not changed, without a box; the player's changes stay as they are.

#include "Unit1.h"
#include "files/fileio.h"

namespace {

// How long the file must be left alone, and read the same at its end as when
// its last change was noticed, before its values are shown: a writer that
// pauses for less than this between two parts never has its first part shown.
constexpr unsigned QuietMs = 50;
// How often a file that cannot be read is tried again while options wait
// for their first values from it (a load that could not read it).
constexpr unsigned RetryMs = 500;

} // namespace

void TForm1::WatchGameFiles(const GameFiles& files) {
    Followed = files;
    Watched = files.WatchedFolders();
    vcl::GetPlatform().WatchFolders(Watched, [this] { FollowSoon(); });
}

// The file the game reads now: its VirtualStore copy once one exists.
std::optional<std::string> TForm1::ReadFollowed() const {
    return Followed ? files::fileio::ReadAll(Followed->GameReads("setting.ini")) : std::nullopt;
}

void TForm1::FollowSoon() {
    // The file the game reads may be another one now (a VirtualStore copy
    // made, a folder on its way made, a link): its folders are watched.
    if (Followed) {
        std::vector<base::Path> folders = Followed->WatchedFolders();
        if (folders != Watched) {
            Watched = std::move(folders);
            vcl::GetPlatform().WatchFolders(Watched, [this] { FollowSoon(); });
        }
    }
    // Read at once. The quiet time starts anew only where setting.ini's bytes
    // differ from its last read: a change of another file in its folder (a
    // log the game writes) costs a read, and never holds the follow back.
    std::optional<std::string> bytes = ReadFollowed();
    if (FollowPending && bytes == FollowRead) return;
    FollowRead = std::move(bytes);
    FollowPending = true;
    vcl::GetPlatform().CallLater(QuietMs, [this] { FollowGameFiles(); });
}

void TForm1::FollowGameFiles() {
    FollowPending = false;
    const auto bytes = ReadFollowed();
    // A file gone, unreadable or emptied (a writer that has only begun)
    // changes nothing on screen; its next change is followed again.
    if (!bytes || bytes->empty()) {
        FollowRead.reset();
        if (OptionModel.AnyNotReached()) vcl::GetPlatform().CallLater(RetryMs, [this] { FollowSoon(); });
        return;
    }
    // Changed since the last read without a notice yet: the quiet time
    // starts anew from this read.
    if (FollowRead != bytes) {
        FollowRead = bytes;
        FollowPending = true;
        vcl::GetPlatform().CallLater(QuietMs, [this] { FollowGameFiles(); });
        return;
    }
    FollowRead.reset();
    ShowFileValues(*bytes);
}
