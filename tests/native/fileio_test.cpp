#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scratch_dir.h"
#include "system_fake.h"
#include "config/system_answers.h"
#include "files/fileio.h"
#include "files/inifile.h"
#include "config/save_words.h"
#include "lang/texts.h"
#include "vcl/sysutils.h"

namespace {

namespace fs = std::filesystem;
using files::fileio::WriteResult;

std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

mode_t Mode(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(FileIo, ExistsAndReadAllSeeOnlyFiles) {
    scratch::Dir dir;
    scratch::Put(dir / "data.ini", AllBytes());
    scratch::Put(dir / "empty.ini", "");
    fs::create_directory(dir / "folder.ini");
    const struct {
        const char* name;
        bool exists;
        std::optional<std::string> bytes;
    } cases[] = {
        {"data.ini", true, AllBytes()},
        {"empty.ini", true, ""},
        {"folder.ini", false, std::nullopt},
        {"missing.ini", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files::fileio::FileExists(dir / c.name), c.exists);
        EXPECT_EQ(files::fileio::ReadAll(dir / c.name), c.bytes);
    }
}

TEST(FileIo, ReplaceAllCreatesAndReplacesInOneStep) {
    scratch::Dir dir;
    const fs::path path = dir / "setting.ini";
    ASSERT_EQ(files::fileio::ReplaceAll(path, "[A]\r\n"), WriteResult::Ok);
    EXPECT_EQ(scratch::Bytes(path), "[A]\r\n");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Mode(path), 0666 & ~mask);

    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::ifstream reader(path, std::ios::binary); // a reader that opened the old file
    ASSERT_EQ(files::fileio::ReplaceAll(path, AllBytes()), WriteResult::Ok);
    EXPECT_EQ(scratch::Bytes(path), AllBytes());
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "[A]\r\n")
        << "the old file must be replaced, not rewritten in place";
    EXPECT_EQ(scratch::Names(dir.path()), std::vector<std::string>{"setting.ini"});
}

TEST(FileIo, ReplaceAllThroughALinkKeepsTheLink) {
    scratch::Dir dir;
    scratch::Put(dir / "real.ini", "old");
    fs::create_symlink("real.ini", dir / "link.ini");
    ASSERT_EQ(files::fileio::ReplaceAll(dir / "link.ini", "new"), WriteResult::Ok);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(scratch::Bytes(dir / "real.ini"), "new");

    // A link that leads nowhere is never replaced by a file, and a save
    // through it names the link.
    fs::remove(dir / "real.ini");
    EXPECT_EQ(files::fileio::ReplaceAll(dir / "link.ini", "new"), WriteResult::BrokenLink);
    try {
        files::TIniFile(dir / "link.ini").WriteStrings({{"A", "X", "1"}});
        ADD_FAILURE() << "the save through a link that leads nowhere went through";
    } catch (const files::WriteFault& e) {
        EXPECT_EQ(e.report().outcome, files::Outcome::BrokenLink);
        EXPECT_EQ(save_words::Of(e.report(), save_words::Stage::Save),
                  TextIn(0, TextId::BrokenLink, {{'s', (dir / "link.ini").string()}}));
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(scratch::Names(dir.path()), std::vector<std::string>{"link.ini"});
}

// Each refusal leaves the folder as it was: the old file, no temporary copy.
void ExpectFailedAndUnchanged(const scratch::Dir& dir, const fs::path& target) {
    const auto before = scratch::Names(dir.path());
    const auto old = files::fileio::ReadAll(target);
    EXPECT_EQ(files::fileio::ReplaceAll(target, "new bytes"), WriteResult::Failed);
    EXPECT_EQ(files::fileio::ReadAll(target), old);
    EXPECT_EQ(scratch::Names(dir.path()), before);
}

TEST(FileIo, ReplaceAllRefusesFoldersAndMissingFolders) {
    scratch::Dir dir;
    fs::create_directory(dir / "setting.ini");
    {
        SCOPED_TRACE("folder in place of the file");
        ExpectFailedAndUnchanged(dir, dir / "setting.ini");
        EXPECT_TRUE(fs::is_empty(dir / "setting.ini"));
    }
    {
        SCOPED_TRACE("missing folder");
        ExpectFailedAndUnchanged(dir, dir / "missing" / "setting.ini");
    }
}

TEST(FileIo, ReplaceAllOnAFullDiskKeepsTheOldFile) {
    scratch::Dir dir;
    const fs::path path = dir / "setting.ini";
    scratch::Put(path, "[Visual]\r\nTEXTURELOD=2\r\n");
    // A file-size limit makes writes fail the way a full disk does.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = files::fileio::ReplaceAll(path, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, WriteResult::Failed);
    EXPECT_EQ(scratch::Bytes(path), "[Visual]\r\nTEXTURELOD=2\r\n");
    EXPECT_EQ(scratch::Names(dir.path()), std::vector<std::string>{"setting.ini"});
}

TEST(FileIo, ReplaceAllRefusesWithoutPermission) {
    if (scratch::Root()) GTEST_SKIP() << "permissions do not bind root";
    scratch::Dir dir;
    const fs::path path = dir / "setting.ini";
    scratch::Put(path, "old");
    {
        SCOPED_TRACE("read-only file in a writable folder");
        fs::permissions(path, fs::perms::owner_read);
        ExpectFailedAndUnchanged(dir, path);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }
    {
        SCOPED_TRACE("writable file in a read-only folder");
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        ExpectFailedAndUnchanged(dir, path);
    }
}

// What a save cut short while writing a file in place leaves, and what the
// next start makes of it: the file whole, nothing of ours beside it but the
// content from before the save where another program wrote the file since
// (kept under a name of its own), and the copies of an instance that still
// writes untouched.
TEST(FileIo, RecoverPutsBackAWholeStateAndClearsUp) {
    using files::fileio::RecoverResult;
    const std::string a = "[Visual]\r\nTEXTURELOD=2\r\n", b = "[Visual]\r\nTEXTURELOD=0\r\nSHADOW=1\r\n";
    const std::string torn = b.substr(0, b.size() - 6);
    const std::string tag = files::fileio::InstanceTag();
    const struct {
        const char* name;
        std::optional<std::string> file, oldCopy, newCopy, temp;
        RecoverResult result;
        std::optional<std::string> after;
        std::vector<std::string> left;
        std::string copiesTag = files::fileio::InstanceTag(); // whose copies they are
        bool ownerWrites = false;                             // that instance holds its lock
        std::optional<std::string> kept = std::nullopt;       // what .vyr-kept holds
        bool aside = false; // the copies lie in the tool's own folder (the game folder took none)
    } cases[] = {
        {"whole, left-overs", a, std::nullopt, b, "x", RecoverResult::Nothing, a, {"setting.ini"}},
        {"saved, copies not yet removed", b, a, b, std::nullopt, RecoverResult::Nothing, b, {"setting.ini"}},
        {"not yet written", a, a, b, std::nullopt, RecoverResult::Nothing, a, {"setting.ini"}},
        {"new cut short", torn, a, b, "x", RecoverResult::RestoredOld, a, {"setting.ini"}},
        {"torn, old copy only", torn, a, std::nullopt, std::nullopt, RecoverResult::RestoredOld, a, {"setting.ini"}},
        {"cut short", "", a, std::nullopt, std::nullopt, RecoverResult::RestoredOld, a, {"setting.ini"}},
        {"file gone: the new copy is kept",
         std::nullopt,
         std::nullopt,
         b,
         std::nullopt,
         RecoverResult::Nothing,
         std::nullopt,
         {"setting.ini.vyr-new" + tag}},
        {"new written over old, cut short",
         b.substr(0, 22) + a.substr(22),
         a,
         b,
         std::nullopt,
         RecoverResult::RestoredOld,
         a,
         {"setting.ini"}},
        {"new cut short, the rest of its length zeros (an extension never written)",
         b.substr(0, 12) + std::string(b.size() - 12, '\0'),
         a,
         b,
         std::nullopt,
         RecoverResult::RestoredOld,
         a,
         {"setting.ini"}},
        {"a third whole state: it stays, and the old content is kept",
         "[Visual]\r\nTEXTURELOD=1\r\n",
         a,
         b,
         "x",
         RecoverResult::KeptOther,
         "[Visual]\r\nTEXTURELOD=1\r\n",
         {"setting.ini", "setting.ini.vyr-kept"},
         tag,
         false,
         a},
        {"emptied by someone else",
         "",
         a,
         b,
         std::nullopt,
         RecoverResult::KeptOther,
         "",
         {"setting.ini", "setting.ini.vyr-kept"},
         tag,
         false,
         a},
        {"an ended instance's copies, or an older version's",
         torn,
         a,
         b,
         std::nullopt,
         RecoverResult::RestoredOld,
         a,
         {"setting.ini"},
         ""},
        {"the copies of an instance that is writing are its own",
         torn,
         a,
         b,
         "x",
         RecoverResult::Nothing,
         torn,
         {"setting.ini", "setting.ini.vyr-lock-1", "setting.ini.vyr-new-1", "setting.ini.vyr-old-1",
          "setting.ini.vyr-tmp-1"},
         "-1",
         true},
        {"an ended instance's left-overs beside a whole file, its lock left by a power loss",
         a,
         std::nullopt,
         b,
         "x",
         RecoverResult::Nothing,
         a,
         {"setting.ini"},
         "-1",
         false},
        {"an old copy too large to be ours: left alone with its new copy",
         torn,
         std::string(files::fileio::kMaxFile + 1, 'x'),
         b,
         std::nullopt,
         RecoverResult::TooLarge,
         torn,
         {"setting.ini", "setting.ini.vyr-new" + tag, "setting.ini.vyr-old" + tag}},
        {"a third whole state, the copies in the tool's own folder: the old content is kept there",
         "[Visual]\r\nTEXTURELOD=1\r\n",
         a,
         b,
         std::nullopt,
         RecoverResult::KeptOther,
         "[Visual]\r\nTEXTURELOD=1\r\n",
         {"setting.ini"},
         tag,
         false,
         a,
         true},
    };
    // The tool's own folder in each row's folder, as the system names it.
    FakeSystem system;
    const struct Using {
        explicit Using(sys::System* s) {
            sys::SetSystem(s);
            system_answers::HandToFiles();
        }
        ~Using() { sys::SetSystem(nullptr); }
    } using_(&system);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch::Dir dir;
        system.knownFolders.LocalAppData = dir / "data";
        const fs::path path = dir / "setting.ini";
        const fs::path aside = files::fileio::CopiesFolder(path);
        const fs::path place = c.aside ? aside / "setting.ini" : path;
        if (c.aside) fs::create_directories(aside);
        const std::pair<fs::path, const std::optional<std::string>*> files[] = {
            {path, &c.file},
            {files::fileio::RecoveryCopy(place, c.copiesTag), &c.oldCopy},
            {files::fileio::NewCopy(place, c.copiesTag), &c.newCopy},
            {files::fileio::TempCopy(place, 0, c.copiesTag), &c.temp},
        };
        for (const auto& [p, bytes] : files)
            if (*bytes) scratch::Put(p, **bytes);
        // The other instance's lock: held open, or left behind.
        const fs::path lock = files::fileio::LockName(path, c.copiesTag);
        int held = -1;
        if (c.copiesTag == "-1") {
            scratch::Put(lock, "");
            if (c.ownerWrites) {
                held = ::open(lock.c_str(), O_RDWR);
                ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
            }
        }
        fs::path kept;
        EXPECT_EQ(files::fileio::Recover(path, &kept), c.result);
        if (held >= 0) ::close(held);
        EXPECT_EQ(files::fileio::ReadAll(path), c.after);
        auto left = scratch::Names(dir.path());
        left.erase(std::remove(left.begin(), left.end(), "data"), left.end());
        EXPECT_EQ(left, c.left);
        if (c.kept) {
            EXPECT_EQ(kept, place.string() + ".vyr-kept");
            EXPECT_EQ(files::fileio::ReadAll(kept), c.kept);
        }
        if (c.result == RecoverResult::TooLarge) EXPECT_EQ(kept, files::fileio::RecoveryCopy(place, c.copiesTag));
        if (c.aside) EXPECT_EQ(scratch::Names(aside), std::vector<std::string>{"setting.ini.vyr-kept"});
    }
}

// A later kept state never takes the name of an earlier one.
TEST(FileIo, KeptStatesOfTwoRecoveriesBothStay) {
    scratch::Dir dir;
    const fs::path path = dir / "setting.ini";
    for (const char* other : {"[A]\r\nX=1\r\n", "[A]\r\nX=2\r\n"}) {
        scratch::Put(path, other);
        scratch::Put(files::fileio::RecoveryCopy(path), std::string("[B]\r\nold=") + other);
        scratch::Put(files::fileio::NewCopy(path), "[B]\r\nnew\r\n");
        EXPECT_EQ(files::fileio::Recover(path), files::fileio::RecoverResult::KeptOther);
    }
    EXPECT_EQ(scratch::Names(dir.path()),
              (std::vector<std::string>{"setting.ini", "setting.ini.vyr-kept", "setting.ini.vyr-kept-2"}));
    EXPECT_EQ(scratch::Bytes(dir / "setting.ini.vyr-kept"), "[B]\r\nold=[A]\r\nX=1\r\n");
    EXPECT_EQ(scratch::Bytes(dir / "setting.ini.vyr-kept-2"), "[B]\r\nold=[A]\r\nX=2\r\n");
}

// What a write of one content over another in place can leave when it stops
// anywhere (also a write-back of the old over a part of the new), and what
// it cannot: a content of its own. A write runs front to back, so a file
// whose every byte is the one or the other's in its place is no cut write
// where the two alternate more than once.
TEST(FileIo, IsCutWriteTellsAWriteCutShortFromAnotherState) {
    const std::string a = "GAMMA=1\r\nX=1\r\nY=1\r\n", b = "GAMMA=2\r\nX=22\r\nY=2\r\n";
    const struct {
        std::string current;
        bool cut;
    } cases[] = {
        {a, true},
        {b, true},
        {b.substr(0, 7) + a.substr(7), true},                           // the first bytes new, the rest old
        {b.substr(0, a.size() + 1), true},                              // the new, longer, cut short past the old end
        {a.substr(0, 7) + b.substr(7), true},                           // the old written back over the new, cut short
        {b.substr(0, 10) + std::string(a.size() - 10, '\0'), true},     // the rest zeros
        {b.substr(0, 10) + a.substr(10) + std::string(1, '\0'), true},  // old, then an extension of zeros
        {"GAMMA=3\r\nX=1\r\nY=1\r\n", false},                           // someone else's value
        {"GAMMA=1\r\nX=2\r\nY=1\r\n", false},                           // only the middle key new: a whole write
        {b.substr(0, 10) + std::string(3, '\0') + a.substr(13), false}, // zeros, then old again
        {a.substr(0, a.size() - 1), false},                             // shorter than both
        {b + "\r\n", false},                                            // longer than both
        {b + std::string(1, '\0'), false},                              // zeros past the longer one's end
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.current));
        EXPECT_EQ(files::fileio::IsCutWrite(c.current, b, a), c.cut);
    }
}

// A replace that was told what the file held gives way when another program
// changed it meanwhile, and leaves its change and nothing of ours.
// The tool's own folders for a file (its copies, its kept states) are named
// from its real path as Windows compares names, so every spelling of one file
// gives one folder, and files that differ give two.
TEST(FileIo, FolderNamesFollowWindowsNameComparison) {
    using files::fileio::FolderNameFor;
    using files::fileio::PathFromUtf8;
    const struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"C:\\Spiele\\VYR\\setting.ini", "c:/spiele/vyr/SETTING.INI", true},
        {"C:\\Spiele\\Öl\\setting.ini", "C:\\spiele\\öl\\setting.ini", true},
        {"C:\\Игры\\setting.ini", "C:\\ИГРЫ\\setting.ini", true},
        {"C:\\Spiele\\VYR\\setting.ini", "C:\\Spiele\\VYR2\\setting.ini", false},
        {"C:\\Spiele\\\xff\\setting.ini", "C:\\Spiele\\\xfe\\setting.ini", false},
    };
    for (const auto& c : cases) {
        const std::string a = FolderNameFor(PathFromUtf8(c.a)), b = FolderNameFor(PathFromUtf8(c.b));
        EXPECT_EQ(a.size(), 16u) << c.a;
        EXPECT_EQ(a == b, c.same) << c.a << " / " << c.b;
    }
    // Names of ASCII letters give the folder they gave before the fold took
    // in other letters, so copies left by an earlier version are found.
    EXPECT_EQ(FolderNameFor(PathFromUtf8("C:\\Games\\VYR\\setting.ini")), "bb1da2095e2c2582");
}

TEST(FileIo, ReplaceAllGivesWayToAChangeMadeMeanwhile) {
    using files::fileio::Expected;
    const std::string read = "mine before", theirs = "theirs";
    const struct {
        const char* name;
        std::optional<std::string> there; // the file when the replace comes (nullopt: none)
        Expected expected;
        WriteResult result;
    } cases[] = {
        {"changed since the read", theirs, Expected(&read), WriteResult::Changed},
        {"as read", theirs, Expected(&theirs), WriteResult::Ok},
        {"appeared where the read found none", theirs, Expected::NoFile(), WriteResult::Changed},
        {"still none", std::nullopt, Expected::NoFile(), WriteResult::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch::Dir dir;
        const fs::path path = dir / "setting.ini";
        if (c.there) scratch::Put(path, *c.there);
        EXPECT_EQ(files::fileio::ReplaceAll(path, "mine after", nullptr, c.expected), c.result);
        EXPECT_EQ(scratch::Bytes(path), c.result == WriteResult::Ok ? "mine after" : *c.there);
        EXPECT_EQ(scratch::Names(dir.path()), std::vector<std::string>{"setting.ini"});
    }
}

// A file that another program puts in place after the save found none is
// never replaced blind: the edits go onto what it wrote.
TEST(FileIo, AFileThatAppearsBetweenTheReadAndTheReplaceKeepsItsLines) {
    scratch::Dir dir;
    const fs::path path = dir / "setting.ini";
    int decided = 0;
    files::TIniFile(path).WriteStrings([&](const std::string& current) {
        if (decided++ == 0) {
            EXPECT_EQ(current, "");
            scratch::Put(path, "[Visual]\r\nGAMMA=0\r\n[ETC]\r\nGUIDE=1\r\n");
        }
        return std::vector<files::IniEntry>{{"Visual", "SHADOW", "2"}};
    });
    EXPECT_EQ(decided, 2);
    EXPECT_EQ(scratch::Bytes(path), "[Visual]\r\nGAMMA=0\r\nSHADOW=2\r\n[ETC]\r\nGUIDE=1\r\n");
}

} // namespace
