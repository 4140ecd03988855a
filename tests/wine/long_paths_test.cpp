// The Windows code where names pass 260 characters, in the strict mode in
// which every file, folder-watch and lock call given such a raw name fails,
// as on Windows (Wine takes such names): a save, a save of a held file, the
// next start's recovery, the kept states and the folder watch of a game
// folder that deep. And a folder watch that cannot be armed again, as when a
// share drops or a disk is pulled out.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <functional>

#include "save_helpers.h"
#include "base/win32/strict_calls_win.h"
#include "files/fileio.h"
#include "files/inifile.h"
#include "files/kept_states.h"
#include "vcl/win32/loop_waits_win.h"
#include "vcl/win32/platform_win.h"

namespace wt {
namespace {

// Runs the main loop's waits until done says so or about three seconds have
// passed; done's last answer.
bool PumpUntil(const std::function<bool()>& done, int rounds = 60) {
    for (int i = 0; i < rounds && !done(); ++i) {
        vcl::win32::MainLoopWaits().CallLater(50, [] {});
        vcl::win32::MainLoopWaits().WaitForMessage();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return done();
}

// A folder watched through the platform as the window watches the game's,
// counting the changes it reports; unwatched at the end.
struct Watched {
    explicit Watched(const fs::path& dir) : folder(dir) { Watch(); }
    ~Watched() {
        platform.WatchFolders({}, [] {});
    }
    void Watch() {
        platform.WatchFolders({folder.wstring()}, [this] { ++changes; });
    }
    vcl::win32::Win32Platform platform;
    fs::path folder;
    int changes = 0;
};

// The name in the long form, for the test's own calls: the C runtime's
// calls under the test's files refuse a raw name this long.
fs::path Long(const fs::path& name) { return L"\\\\?\\" + name.wstring(); }

// The names in a folder of any depth, sorted.
std::vector<std::wstring> LongListing(const fs::path& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Long(dir / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    do
        if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0)
            names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// A folder deeper than the old limit allows, under a folder of its own.
struct DeepFolder {
    DeepFolder() {
        for (int i = 0; dir.wstring().size() < 270; ++i) dir /= L"a-folder-with-a-long-name-" + std::to_wstring(i);
        fs::create_directories(Long(dir));
    }
    ~DeepFolder() { RemoveDeep(top.Dir() / L"a-folder-with-a-long-name-0"); }
    // Removes a folder of any depth and what it holds.
    static void RemoveDeep(const fs::path& folder) {
        for (const std::wstring& name : LongListing(folder)) {
            const fs::path item = folder / name;
            if (GetFileAttributesW(Long(item).c_str()) & FILE_ATTRIBUTE_DIRECTORY) RemoveDeep(item);
            else DeleteFileW(Long(item).c_str());
        }
        RemoveDirectoryW(Long(folder).c_str());
    }
    TempDir top;
    fs::path dir = top.Dir();
};

// True when the system names an open file of a name this long (Wine 8 does
// not: ERROR_MORE_DATA whatever the buffer), which a save's clean-up and the
// recovery need to tell a plain file from a link.
bool NamesLongOpenFiles(const fs::path& file) {
    HANDLE h = CreateFileW(Long(file).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    std::wstring name(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
    CloseHandle(h);
    return n > 0 && n < name.size();
}

// A game folder whose setting.ini has a full name of more than 280
// characters, in the strict mode.
class LongPaths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(file.wstring().size(), 280u);
        WriteBytes(Long(file), SavedState("1"));
        base::win32::SetStrictLength(true);
    }
    void TearDown() override { base::win32::SetStrictLength(false); }
    DeepFolder deep;
    const fs::path dir = deep.dir, file = dir / L"setting.ini";
};

TEST_F(LongPaths, AGameFolderPastTheOldLimitIsSavedItsStatesKeptAndWatched) {
    EXPECT_NO_THROW(files::TIniFile(file).WriteStrings(SaveEntries("2")));
    EXPECT_EQ(ReadBytes(Long(file)), SavedState("2"));
    EXPECT_EQ(LongListing(dir), std::vector<std::wstring>{L"setting.ini"});
    // A save of the file the game holds writes it in place.
    {
        Holder game(Long(file));
        ASSERT_TRUE(game.Holds());
        EXPECT_NO_THROW(files::TIniFile(file).WriteStrings(SaveEntries("1")));
    }
    EXPECT_EQ(ReadBytes(Long(file)), SavedState("1"));

    // The kept states, in a folder as deep.
    std::vector<files::IniKey> keys;
    for (const auto& e : SaveEntries("")) keys.push_back({e.section, e.key});
    const fs::path states = dir / L"states";
    const std::string before = SavedState("1");
    const auto failure =
        files::states::Keep(states.wstring(), Narrow(file.wstring()), &before, SavedState("2"), 1, keys);
    EXPECT_FALSE(failure) << (failure ? Narrow(failure->place.native()) + ": " + failure->reason : "");
    EXPECT_EQ(files::states::List(states.wstring(), Narrow(file.wstring()), keys).states.size(), 2u);

    // Another program's write shows through the folder's watch.
    Watched watched(dir);
    WriteBytes(Long(file), SavedState("3"));
    EXPECT_TRUE(PumpUntil([&] { return watched.changes > 0; })) << "the change was not seen";
}

// The copies of a write in place are cleared after it, and the next start
// puts back a file that one left torn. Where the system cannot name an open
// file of a name this long (Wine 8), the copies beside it cannot be told
// from links, and a link is never deleted as a copy of ours: they stay, and
// nothing is lost. The write lands whole, the old content stays in its copy,
// a recovery leaves the whole file as it is, and a write cut short is still
// put back from the copies.
TEST_F(LongPaths, AWriteInPlaceLeavesNothingAndACutOneIsRecovered) {
    const bool systemNames = NamesLongOpenFiles(file);
    {
        Holder game(Long(file));
        ASSERT_TRUE(game.Holds());
        EXPECT_NO_THROW(files::TIniFile(file).WriteStrings(SaveEntries("2")));
    }
    EXPECT_EQ(ReadBytes(Long(file)), SavedState("2"));
    EXPECT_EQ(CopiesLeft(file), std::vector<std::wstring>{});
    const fs::path oldCopy = files::fileio::RecoveryCopy(file.wstring()).native();
    const fs::path newCopy = files::fileio::NewCopy(file.wstring()).native();
    if (systemNames) {
        EXPECT_EQ(LongListing(dir), std::vector<std::wstring>{L"setting.ini"});
        WriteBytes(Long(file), SavedState("1").substr(0, SavedState("1").size() / 2));
        WriteBytes(Long(oldCopy), SavedState("1"));
    } else {
        std::vector<std::wstring> listing = LongListing(dir);
        ASSERT_FALSE(listing.empty());
        EXPECT_EQ(listing.front(), L"setting.ini");
        EXPECT_GE(listing.size(), 3u) << "the copies, which cannot be told from links, were deleted";
        EXPECT_EQ(ReadBytes(Long(oldCopy)), SavedState("1")) << "the old content is lost";
        EXPECT_EQ(ReadBytes(Long(newCopy)), SavedState("2"));
        base::Path told;
        EXPECT_EQ(files::fileio::Recover(file.wstring(), &told), files::fileio::RecoverResult::Nothing)
            << Narrow(told.native());
        EXPECT_EQ(ReadBytes(Long(file)), SavedState("2")) << "the whole file was not left as it is";
        // The same write cut short half-way: the copies left are just what it
        // leaves.
        const std::size_t half = SavedState("2").size() / 2;
        WriteBytes(Long(file), SavedState("2").substr(0, half) + SavedState("1").substr(half));
    }
    base::Path named;
    EXPECT_EQ(files::fileio::Recover(file.wstring(), &named), files::fileio::RecoverResult::RestoredOld)
        << Narrow(named.native());
    EXPECT_EQ(ReadBytes(Long(file)), SavedState("1"));
}

// A watch that cannot be armed again reports the change that came, is
// dropped rather than left signalled (which would run it without end), and
// the next load's watch sees the next change.
TEST(FolderWatch, AWatchThatCannotBeArmedAgainIsDroppedAndTheNextWatchSeesChanges) {
    SaveFolder f;
    Watched watched(f.dir.Dir());
    base::win32::SetWatchRearmFails(true);
    WriteBytes(f.file, SavedState("2"));
    EXPECT_TRUE(PumpUntil([&] { return watched.changes > 0; })) << "the change was not seen";
    base::win32::SetWatchRearmFails(false);
    PumpUntil([] { return false; }, 10);
    EXPECT_EQ(watched.changes, 1) << "a watch that could not be armed again ran on";
    WriteBytes(f.file, SavedState("1"));
    PumpUntil([] { return false; }, 10);
    EXPECT_EQ(watched.changes, 1) << "the dropped watch still reports";

    watched.Watch();
    WriteBytes(f.file, SavedState("2"));
    EXPECT_TRUE(PumpUntil([&] { return watched.changes > 1; })) << "the next watch does not see the change";
}

} // namespace
} // namespace wt
