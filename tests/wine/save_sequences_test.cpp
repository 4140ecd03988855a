// Random sequences of saves, faults, kills, starts and other writers on one
// file, checked against a model of the states the file may rightly hold.
// ./dev fuzz runs many more of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <random>
#include <set>

#include "save_helpers.h"
#include "files/fileio.h"
#include "files/inifile.h"
#include "vcl/sysutils.h"
#include "files/win32/fileio_seam_win.h"
#include "config/options_model.h"

namespace wt {
namespace {

using files::fileio::seam::Call;

// The keys that a save where the player closes the brightness list on its
// item and leaves the special effects' box leaves to the window's rule.
bool LeftToTheRule(const std::string& key) { return key == "GAMMA" || key == "HIGH_EFFECT" || key == "HIGH_EFFECT2"; }

// Such a save's edits, decided on the file as the write reads it by the window's rule:
// the list's row after the player's Return on the item it showed (base), the
// box's row untouched, its companion key with its own base.
files::TIniFile::Edits EditsBesides(const std::string& value, const std::map<std::string, std::string>& bases) {
    return [value, bases](const std::string& current) {
        using options::KeyState;
        using options::SetBy;
        std::vector<files::IniEntry> entries;
        const auto theirs = [&](const char* key) { return files::ini::Read(current, "Visual", key); };
        for (const auto& e : SaveEntries(value)) {
            const std::string key = e.key;
            if (!LeftToTheRule(key)) {
                entries.push_back(e);
                continue;
            }
            const KeyState loaded{SetBy::Load, bases.at(key)};
            std::optional<std::string> write;
            if (key == "GAMMA") {
                options::Model list(1);
                list.Shown(0, bases.at(key), true, bases.at(key));
                list.Changed(0, SetBy::Player, bases.at(key), std::nullopt, {});
                write = options::ToWrite(list[0].Shown, theirs("GAMMA"), bases.at(key));
            } else if (key == "HIGH_EFFECT") {
                write = options::ToWrite(loaded, theirs("HIGH_EFFECT"), bases.at(key));
            } else {
                const KeyState box{SetBy::Load, bases.at("HIGH_EFFECT")};
                write = options::CompanionToWrite(box, loaded, theirs("HIGH_EFFECT2"), bases.at("HIGH_EFFECT"),
                                                  bases.at(key));
            }
            if (write) entries.push_back({e.section, e.key, *write});
        }
        return entries;
    };
}

// A save after the player picked the brightness the window had read (picked)
// again, once the game had written its own (games): the row's "same value" is
// the file's at the pick, so the pick is the player's and written, whatever
// the file holds at the save.
files::TIniFile::Edits EditsAfterRePick(const std::string& value, const std::string& picked, const std::string& games) {
    return [value, picked, games](const std::string& current) {
        using options::SetBy;
        options::Model list(1);
        list.Shown(0, picked, true, picked);                            // the window read it
        list.Changed(0, SetBy::Player, picked + "0", std::nullopt, {}); // the player's other pick
        list.Changed(0, SetBy::Player, picked, std::optional<std::optional<std::string>>(games), {true, games});
        const options::KeyState row = list[0].Shown;
        std::vector<files::IniEntry> entries;
        for (const auto& e : SaveEntries(value)) {
            if (std::string(e.key) != "GAMMA") entries.push_back(e);
            else if (const auto write = options::ToWrite(row, files::ini::Read(current, "Visual", "GAMMA"), picked))
                entries.push_back({e.section, e.key, *write});
        }
        return entries;
    };
}

// One save's faults: a call that fails, and another program that writes a
// value of its own at one call (once).
// The writer is a program that writes the file in place, a second instance
// of the tool saving SOUNDVOLUME, or a program that deleted the file before
// the save and renames its own into its place.
enum class Writer { InPlace, SecondInstance, DeleteThenRename };

struct SequenceFaults {
    std::set<Call> failing;
    DWORD error = 0;
    std::optional<Call> writerAt;
    Writer writer = Writer::InPlace;
    std::string volume, theirs;
    fs::path file;
    bool wrote = false;
};
SequenceFaults g_sequence;

unsigned long SequenceHook(Call call) {
    if (g_sequence.writerAt == call && !g_sequence.wrote) {
        g_sequence.wrote = true;
        switch (g_sequence.writer) {
        case Writer::InPlace:
            WriteBytes(g_sequence.file, WithVolume(ReadBytes(g_sequence.file), g_sequence.volume));
            break;
        case Writer::SecondInstance:
            g_sequence.wrote = RunWorker(g_sequence.file, L"volume " + Widen(g_sequence.volume)) == 0;
            break;
        case Writer::DeleteThenRename:
            ReplaceByRename(g_sequence.file, g_sequence.theirs);
            break;
        }
    }
    return g_sequence.failing.count(call) ? g_sequence.error : 0;
}

// Calls at which another program's write is seen before the save writes.
constexpr Call kWriterCalls[] = {Call::OpenOld,        Call::CreateTemp,    Call::SetSecurity,   Call::ReadAgain,
                                 Call::OpenInPlace,    Call::ReadInPlace,   Call::CreateNewCopy, Call::RenameNewCopy,
                                 Call::CreateRecovery, Call::RenameRecovery};

// One random sequence of steps on one file, with the model of the states the
// file may rightly hold. Each step says whether the file is checked after it.
class Sequence {
public:
    Sequence(unsigned seed, HANDLE ready, const std::wstring& eventName)
        : seed_(seed), random_(seed), ready_(ready), eventName_(eventName) {}

    int kills = 0, torn = 0, steps = 0;

    void Run() {
        const int length = 4 + Pick(6);
        for (int step = 0; step < length && !::testing::Test::HasFailure(); ++step, ++steps) {
            const std::string value = std::to_string(1 + Pick(6));
            const int kind = Pick(100);
            const bool check = kind < 45   ? Save(value)
                               : kind < 65 ? KilledSave(value)
                               : kind < 78 ? Start()
                               : kind < 84 ? StartWithANewCopyHeld()
                               : kind < 92 ? WholeWriteOfOneKey(value)
                                           : HandEdit();
            if (check) Check(false);
        }
        // The start that ends every sequence.
        if (!::testing::Test::HasFatalFailure()) Start();
    }

private:
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string Where() const { return "seed " + std::to_string(seed_) + ", steps" + trail_; }

    // A recovery copy holds a state the file may rightly hold.
    bool CopiesHold() const {
        for (const fs::path& copy : OurFiles(f_.file, L".vyr-old")) {
            const auto bytes = TryReadBytes(copy);
            if (bytes && possible_.count(*bytes)) return true;
        }
        return false;
    }

    void Check(bool afterStart) {
        const std::string now = ReadBytes(f_.file);
        if (afterStart) {
            EXPECT_TRUE(possible_.count(now)) << Where() << ":\n" << now;
            // The options kept beside another program's write: a state that
            // was on disk, told to the player; it goes, as a player who read
            // the message would remove it.
            for (const fs::path& kept : OurFiles(f_.file, L".vyr-kept")) {
                EXPECT_TRUE(ever_.count(ReadBytes(kept))) << Where();
                fs::remove(kept);
            }
            EXPECT_EQ(Listing(f_.dir.Dir()), std::vector<std::wstring>{L"setting.ini"}) << Where();
            EXPECT_EQ(CopiesLeft(f_.file), std::vector<std::wstring>{}) << Where();
            possible_ = {now};
        } else {
            EXPECT_TRUE(possible_.count(now) || CopiesHold()) << Where() << ":\n" << now;
        }
        ever_.insert(possible_.begin(), possible_.end());
    }

    // The faults of a save in this process: one call failing, sometimes with
    // the write-back too; another program writing meanwhile.
    void PickFaults(Holder& game) {
        g_sequence = SequenceFaults{};
        g_sequence.file = f_.file;
        if (Chance(50)) g_sequence.failing.insert(static_cast<Call>(Pick(static_cast<int>(Call::Count))));
        if (!g_sequence.failing.empty() && Chance(30)) g_sequence.failing.insert(Call::RestoreInPlace);
        if (!g_sequence.failing.empty()) {
            const DWORD errors[] = {ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION};
            g_sequence.error = errors[Pick(3)];
        }
        if (!cut_ && Chance(40)) {
            g_sequence.writer = static_cast<Writer>(Pick(3));
            g_sequence.writerAt = kWriterCalls[Pick(static_cast<int>(std::size(kWriterCalls)))];
            g_sequence.volume = std::to_string(10 + Pick(90));
        }
        if (g_sequence.writerAt && g_sequence.writer == Writer::DeleteThenRename) {
            // The other program has deleted the file; its rename lands while
            // the save makes the file anew.
            const Call renameCalls[] = {Call::CreateTemp, Call::WriteTemp, Call::FlushTemp, Call::CloseTemp,
                                        Call::Rename};
            g_sequence.writerAt = renameCalls[Pick(static_cast<int>(std::size(renameCalls)))];
            g_sequence.theirs = WithVolume(ReadBytes(f_.file), g_sequence.volume);
            game.Release();
            EXPECT_TRUE(DeleteFileW(f_.file.c_str()));
        }
    }

    // A save in this process.
    bool Save(const std::string& value) {
        Holder game(f_.file);
        const bool held = Chance(40);
        if (!held) game.Release();
        PickFaults(game);
        // The player closes the brightness list on its item and leaves the
        // special effects' box.
        // Or the player picks another brightness, the game writes one of its
        // own, and the player picks the list's first value again: a choice
        // other than the file's now, so it is the player's and written.
        const int how = Pick(100);
        const bool besides = how < 30;
        const auto before = TryReadBytes(f_.file); // none after a save that failed half-way
        const bool rePick = !besides && !cut_ && how < 45 && before;
        const std::string picked = windowRead_.at("GAMMA"), games = picked == "0" ? "1" : "0";
        if (rePick) {
            const std::string theirs = *files::ini::Write(*before, "Visual", "GAMMA", games);
            WriteBytes(f_.file, theirs);
            possible_ = {theirs};
            ever_.insert(theirs);
        }
        static const char* const writerNames[] = {" writer", " second instance", " delete-then-rename"};
        trail_ += std::string(" save ") + value + (besides ? " list closed on its item" : "") +
                  (rePick ? " re-pick after the game wrote " + games : "") + (held && game.Holds() ? " held" : "") +
                  (g_sequence.failing.empty()
                       ? ""
                       : " failing " + Names(g_sequence.failing) + " " + std::to_string(g_sequence.error)) +
                  (g_sequence.writerAt ? std::string(writerNames[static_cast<int>(g_sequence.writer)]) + " at " +
                                             files::fileio::seam::CallName(*g_sequence.writerAt)
                                       : "") +
                  ";";
        bool saved = true;
        files::fileio::seam::SetHook(SequenceHook);
        try {
            if (besides) files::TIniFile(f_.file).WriteStrings(EditsBesides(value, windowRead_));
            else if (rePick) files::TIniFile(f_.file).WriteStrings(EditsAfterRePick(value, picked, games));
            else files::TIniFile(f_.file).WriteStrings(SaveEntries(value));
        } catch (const base::EIniFileException&) {
            saved = false;
        }
        files::fileio::seam::SetHook(nullptr);
        if (saved && !besides)
            windowRead_ = {{"GAMMA", rePick ? picked : value}, {"HIGH_EFFECT", value}, {"HIGH_EFFECT2", value}};
        std::set<std::string> bases = possible_;
        if (g_sequence.writerAt && g_sequence.writer == Writer::DeleteThenRename) {
            if (!g_sequence.wrote) {
                // The save ended before the rename landed: it lands now, and
                // the other program's state is the file's.
                ReplaceByRename(f_.file, g_sequence.theirs);
                possible_ = {g_sequence.theirs};
                return true;
            }
            bases = {g_sequence.theirs};
        } else if (g_sequence.wrote) {
            bases.clear();
            for (const auto& b : possible_) bases.insert(WithVolume(b, g_sequence.volume));
        }
        std::set<std::string> results;
        // A save left to the rule writes what the rule decides on the file it
        // reads: the file's own values of those keys, or a key the file
        // lacks (after a hand edit of a torn file) added.
        for (const auto& b : bases)
            results.insert(besides  ? *files::ini::WriteMany(b, EditsBesides(value, windowRead_)(b))
                           : rePick ? *files::ini::Write(Saved(b, value), "Visual", "GAMMA", picked)
                                    : Saved(b, value));
        if (saved) {
            const std::string now = ReadBytes(f_.file);
            EXPECT_TRUE(results.count(now)) << Where() << ":\n" << now;
            possible_ = {now};
            cut_ = false;
        } else {
            possible_ = bases;
            possible_.insert(results.begin(), results.end());
        }
        return true;
    }

    // A save of another process, killed at a random moment.
    bool KilledSave(const std::string& value) {
        const bool held = Chance(70);
        trail_ += " killed save " + value + (held ? " held" : "") + ";";
        Holder game(f_.file);
        if (!held) game.Release();
        ResetEvent(ready_);
        std::wstring cmd = L"\"" + WorkerExe().wstring() + L"\" \"" + f_.file.wstring() + L"\" " + eventName_ +
                           L" once " + Widen(value);
        // Mostly a kill at a call of the seam (inside the write in place, a
        // part of it written), else at a random moment.
        const bool atCall = !cut_ && Chance(70);
        if (atCall) {
            const Call call = Chance(40) ? Call::WriteInPlace : static_cast<Call>(Pick(static_cast<int>(Call::Count)));
            const int perMille = Pick(1000);
            // Zeros after the cut, or a second instance that starts (its
            // recovery) while the copies are in use.
            const char* extra = call == Call::WriteInPlace && Chance(40) ? "zeros" : Chance(25) ? "other" : "";
            cmd +=
                L" " + std::to_wstring(static_cast<int>(call)) + L" " + std::to_wstring(perMille) + L" " + Widen(extra);
            trail_ += std::string(" at ") + files::fileio::seam::CallName(call) + " (" + std::to_string(perMille) +
                      "/1000) " + extra;
        }
        PROCESS_INFORMATION pi{};
        [&] { ASSERT_EQ(StartProcess(WorkerExe(), cmd, {}, &pi), 0u) << "the worker did not start"; }();
        if (::testing::Test::HasFatalFailure()) return false;
        EXPECT_EQ(WaitForSingleObject(ready_, 10000), WAIT_OBJECT_0);
        if (atCall) WaitForSingleObject(pi.hProcess, 10000);
        else Sleep(Pick(held ? 130 : 12));
        TerminateProcess(pi.hProcess, 9);
        WaitForSingleObject(pi.hProcess, 10000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        std::set<std::string> results;
        for (const auto& b : possible_) results.insert(Saved(b, value));
        if (code == 0) {
            const std::string now = ReadBytes(f_.file);
            EXPECT_TRUE(results.count(now)) << Where() << ":\n" << now;
            possible_ = {now};
            cut_ = false;
        } else {
            ++kills;
            if (!possible_.count(ReadBytes(f_.file)) && !results.count(ReadBytes(f_.file))) ++torn;
            possible_.insert(results.begin(), results.end());
            cut_ = true;
        }
        return true;
    }

    // A start: the recovery, after which the file holds a rightful state.
    bool Start() {
        trail_ += " start;";
        EXPECT_NE(files::fileio::Recover(f_.file), files::fileio::RecoverResult::Failed) << Where();
        Check(true);
        cut_ = false;
        return false;
    }

    // A start while a scanner holds a new copy sharing nothing: where its
    // recovery copy is there too, nothing can be settled, and nothing changes
    // but a temporary file of a save that died, which may go.
    bool StartWithANewCopyHeld() {
        const auto news = OurFiles(f_.file, L".vyr-new");
        if (news.empty()) return false;
        trail_ += " start, a new copy held;";
        const auto copies = [&] {
            std::vector<fs::path> found = OurFiles(f_.file, L".vyr-new"), olds = OurFiles(f_.file, L".vyr-old");
            found.insert(found.end(), olds.begin(), olds.end());
            std::sort(found.begin(), found.end());
            return found;
        };
        const std::vector<fs::path> ours = copies();
        const std::string before = ReadBytes(f_.file);
        Holder scanner(news.front(), 0);
        const auto result = files::fileio::Recover(f_.file);
        std::wstring old = news.front().wstring();
        old.replace(old.rfind(L".vyr-new"), 8, L".vyr-old");
        if (fs::exists(old)) {
            EXPECT_EQ(result, files::fileio::RecoverResult::Unreadable) << Where();
            EXPECT_EQ(ReadBytes(f_.file), before) << Where();
            EXPECT_EQ(copies(), ours) << Where();
        }
        return false;
    }

    // Another program writes the state from before a save cut short (or the
    // file's) whole, with one key at a value a save writes: a whole state
    // that no recovery may undo. Or a launcher writes the key the special
    // effects' box sets besides its own, alone.
    bool WholeWriteOfOneKey(const std::string& value) {
        const auto olds = OurFiles(f_.file, L".vyr-old");
        const char* key = Chance(50) ? "GAMMA" : "HIGH_EFFECT2";
        trail_ += std::string(" whole write, ") + key + ";";
        const std::string theirs =
            *files::ini::Write(ReadBytes(olds.empty() ? f_.file : olds.front()), "Visual", key, value);
        WriteBytes(f_.file, theirs);
        possible_ = {theirs};
        ever_.insert(theirs);
        return false;
    }

    // The player edits the file by hand: a whole state of its own.
    bool HandEdit() {
        trail_ += " hand edit;";
        const std::string hand = *files::ini::Write(ReadBytes(f_.file), "Visual", "GAMMA", "7");
        WriteBytes(f_.file, hand);
        // Over a file a kill may have torn, the next recovery may still put
        // back the state its copies hold, the edit with it.
        if (cut_) possible_.insert(hand);
        else possible_ = {hand};
        ever_.insert(hand);
        return false;
    }

    unsigned seed_;
    std::mt19937 random_;
    HANDLE ready_;
    std::wstring eventName_;
    SaveFolder f_;
    std::set<std::string> possible_{SavedState("1")};
    std::set<std::string> ever_ = possible_; // every state the file may rightly have held
    bool cut_ = false;                       // a kill may have left a torn file and its copies
    std::string trail_;
    // What the window last read of the keys left to its rule.
    std::map<std::string, std::string> windowRead_{{"GAMMA", "1"}, {"HIGH_EFFECT", "1"}, {"HIGH_EFFECT2", "1"}};
};

// Short random sequences of steps on one file: saves (the file free or held
// by the game, a call of the seam failing, another program writing a value
// of its own meanwhile; or the game writes the brightness between the
// player's two picks of it, the second back to the value read, which the
// save writes), saves of a worker killed at a random moment, starts
// (the recovery), and hand edits. The other writers: a program writing in
// place, a second instance of the tool saving at the same time, a program
// that replaces the file by delete-then-rename. The killed saves: some leave
// zeros after the cut, some see a second instance start meanwhile. Starts:
// some with a new copy that cannot be read. Another program's whole write
// that differs in one key from the state before a cut save. The model is the
// set of states the file may rightly hold: a save told "saved" fixes it to
// its result; a save that failed or was killed adds its result to the old.
// After every step the file, or a recovery copy that the next start puts
// back, holds one of them; after a start the file does, and nothing of ours
// is left but the options the start kept beside another program's write,
// which it named (they hold a state that was on disk). A hand edit is a whole
// state of its own that no recovery may undo. VYR_SEQUENCES sets how many
// sequences run, VYR_SEED the first seed (printed with each failure).
TEST(SaveSequences, RandomStepsKeepTheLastSavedStateOnDisk) {
    const unsigned count = EnvNumber("VYR_SEQUENCES", 40);
    const unsigned firstSeed = EnvNumber("VYR_SEED", GetTickCount() % 100000);
    std::printf("    %u sequences from seed %u\n", count, firstSeed);
    const std::wstring eventName = L"vyr-sequence-" + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_TRUE(ready);
    int kills = 0, torn = 0, steps = 0;
    for (unsigned seed = firstSeed; seed < firstSeed + count && !HasFatalFailure(); ++seed) {
        Sequence sequence(seed, ready, eventName);
        sequence.Run();
        kills += sequence.kills;
        torn += sequence.torn;
        steps += sequence.steps;
    }
    CloseHandle(ready);
    std::printf("    %d steps, %d kills, %d of them left a torn file\n", steps, kills, torn);
}

} // namespace
} // namespace wt
