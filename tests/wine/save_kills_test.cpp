// Saves of another process killed at random moments: the file then holds
// one whole state, at once or after the recovery that the next start runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>

#include "save_helpers.h"
#include "files/fileio.h"

namespace wt {
namespace {

// How the kills of a run landed: while the copies of a write in place were
// there, and how many left a torn file (which the start must always restore).
struct KillFigures {
    int rounds = 0, inPlace = 0, torn = 0, restored = 0;
};

// A process that saves over and over, killed at a random moment of a save,
// 200 times: the file then holds one whole state, at once, or, when another
// program held it open and the save wrote it in place, after the recovery
// that the next start runs. padding is a block of keys of the game's own
// before the options, to make the file large; maxDelay the longest wait
// before the kill, in ms, or with aim in microseconds after the recovery copy
// of a write in place appeared.
void KillDuringSaves(bool held, std::size_t padding = 0, int rounds = 200, int maxDelay = 12, bool aim = false) {
    SaveFolder f;
    std::string base = "; VYR-Online options\r\n[Cache]\r\n";
    for (std::size_t i = 0; base.size() < padding; ++i) base += "ENTRY" + std::to_string(i) + "=0123456789abcdef\r\n";
    if (padding) WriteBytes(f.file, Saved(base + SavedState("1"), "1"));
    const std::string a = ReadBytes(f.file), b = Saved(a, "2");
    std::mt19937 random(held ? 7 : 11);
    KillFigures figures;
    const std::wstring eventName = L"vyr-save-worker-" + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    EXPECT_TRUE(ready);
    int& restored = figures.restored;
    int& torn = figures.torn;
    for (int round = 0; round < rounds && !::testing::Test::HasFatalFailure(); ++round, ++figures.rounds) {
        SCOPED_TRACE("round " + std::to_string(round));
        Holder holder(f.file);
        if (held) {
            EXPECT_TRUE(holder.Holds());
        } else {
            holder.Release();
        }
        ResetEvent(ready);
        std::wstring cmd = L"\"" + WorkerExe().wstring() + L"\" \"" + f.file.wstring() + L"\" " + eventName;
        PROCESS_INFORMATION pi{};
        if (StartProcess(WorkerExe(), cmd, {}, &pi) != 0) {
            ADD_FAILURE() << "the worker did not start";
            break;
        }
        const bool started = WaitForSingleObject(ready, 10000) == WAIT_OBJECT_0;
        if (aim) {
            // The write in place follows its recovery copy within moments.
            const fs::path copy = files::fileio::RecoveryCopy(f.file, "-" + std::to_string(pi.dwProcessId)).native();
            WaitUntil([&] { return GetFileAttributesW(copy.c_str()) != INVALID_FILE_ATTRIBUTES; }, Ms(3000));
            LARGE_INTEGER now{}, until{}, perSecond{};
            QueryPerformanceFrequency(&perSecond);
            QueryPerformanceCounter(&until);
            until.QuadPart += perSecond.QuadPart * std::uniform_int_distribution<int>(0, maxDelay)(random) / 1000000;
            do QueryPerformanceCounter(&now);
            while (now.QuadPart < until.QuadPart);
        } else {
            Sleep(std::uniform_int_distribution<int>(0, maxDelay)(random));
        }
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        TerminateProcess(pi.hProcess, 9);
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        EXPECT_TRUE(started) << "the worker did not save";
        EXPECT_EQ(code, STILL_ACTIVE) << "the worker ended by itself";
        const std::string killed = ReadBytes(f.file);
        if (killed != a && killed != b) ++torn;
        if (!OurFiles(f.file, L".vyr-old").empty()) ++figures.inPlace;
        const auto recovery = files::fileio::Recover(f.file);
        EXPECT_NE(recovery, files::fileio::RecoverResult::Failed);
        if (recovery != files::fileio::RecoverResult::Nothing) ++restored;
        const std::string now = ReadBytes(f.file);
        EXPECT_TRUE(now == a || now == b) << now.size() << " bytes";
        EXPECT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
        if (::testing::Test::HasFailure()) break;
    }
    CloseHandle(ready);
    // A rename never tears the file; a torn file is always restored, and a
    // whole one never is.
    if (!held) {
        EXPECT_EQ(torn, 0);
    }
    EXPECT_EQ(restored, torn);
    std::printf("    %s, %zu bytes: of %d kills, %d came while the copies of a write in place were there, %d left "
                "a torn file that the recovery put right\n",
                held ? "held" : "free", a.size(), figures.rounds, figures.inPlace, restored);
}

TEST(SaveKills, SavesKilledAtRandomMomentsLeaveAWholeFile) { KillDuringSaves(false); }

TEST(SaveKills, SavesOfAHeldFileKilledAtRandomMomentsAreRecoveredWhole) { KillDuringSaves(true); }

// A file of a few megabytes, held by the game: a write in place takes long
// enough that kills land inside it, and every start after one finds the
// options whole again.
TEST(SaveKills, SavesOfALargeHeldFileKilledInTheirWriteInPlaceAreRecoveredWhole) {
    KillDuringSaves(true, 3 << 20, static_cast<int>(EnvNumber("VYR_LARGE_KILLS", 25)), 6000, true);
}

} // namespace
} // namespace wt
