// The save of the shipped Windows code under faults: every system call of a
// save failing, a file held open by another program, the copies of a save
// cut short settled by the next start, and the file's access list. Runs the
// INI layer of the program itself.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "save_helpers.h"
#include "exe_fixture.h"
#include "files/fileio.h"
#include "files/inifile.h"
#include "files/system_answers.h"
#include "config/save_words.h"
#include "vcl/sysutils.h"
#include "files/win32/fileio_seam_win.h"

namespace wt {
namespace {

// The message a save reads of what stopped its write of file.
std::string SaveWords(files::Outcome outcome, const std::string& file, const std::string& other) {
    return save_words::Of({outcome, file, other}, save_words::Stage::Save);
}

using files::fileio::seam::Call;

// The host's name of a file, where Wine runs the test; empty on Windows.
std::wstring UnixName(const fs::path& path) {
    using ToUnix = char* (*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    char* name = toUnix ? toUnix(path.c_str()) : nullptr;
    if (!name) return {};
    std::wstring wide = Widen(name);
    HeapFree(GetProcessHeap(), 0, name);
    return wide;
}

// Runs a program of the host (Wine runs them) and waits for it.
bool RunHost(const std::wstring& exe, const std::wstring& args) {
    PROCESS_INFORMATION pi{};
    if (StartProcess(exe, L"\"" + exe + L"\" " + args, {}, &pi) != 0) return false;
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// Makes link a symbolic link to target: through the system where it can
// (Windows), else through the host's ln (Wine, which runs it).
bool MakeLink(const fs::path& link, const fs::path& target) {
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const std::wstring unixTarget = UnixName(target), unixLink = UnixName(link);
    if (unixTarget.empty() || unixLink.empty() ||
        !RunHost(L"Z:\\bin\\ln", L"-s \"" + unixTarget + L"\" \"" + unixLink + L"\""))
        return false;
    // Wine may report a host program ended before its work shows: wait for the link.
    if (!WaitUntil([&] { return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; })) return false;
    return fs::is_symlink(link) || ReadBytes(link) == ReadBytes(target);
}

// Removes a folder that holds a host link. Wine deletes a link's target, not
// the link, and a link left without its target cannot be removed through it.
void RemoveLinkFolder(const fs::path& dir) {
    const std::wstring unixDir = UnixName(dir);
    if (unixDir.empty()) return; // Windows: the folder goes as any other
    EXPECT_TRUE(RunHost(L"Z:\\bin\\rm", L"-rf \"" + unixDir + L"\""));
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(dir); })) << "the folder with the link stays";
}

// The calls a hook makes fail, and the ones it was asked about.
std::set<Call> g_failing;
std::set<Call> g_reached;
DWORD g_error = ERROR_DISK_FULL;

unsigned long FailingHook(Call call) {
    g_reached.insert(call);
    return g_failing.count(call) ? g_error : 0;
}

struct HookScope {
    HookScope(std::set<Call> failing, DWORD error) {
        g_failing = std::move(failing);
        g_error = error;
        files::fileio::seam::SetHook(FailingHook);
    }
    ~HookScope() { files::fileio::seam::SetHook(nullptr); }
};

// What a save ends in under a fault: the new options saved; the write error
// with the file as it was; or the write error naming the recovery copy, with
// the file at the old or the new options once the next start has run.
enum class Outcome { Saved, Refused, KeptOld, KeptNew, CopiesFolder };

const char* OutcomeName(Outcome o) {
    switch (o) {
    case Outcome::Saved:
        return "saved";
    case Outcome::Refused:
        return "refused";
    case Outcome::KeptOld:
        return "kept aside, old restored";
    case Outcome::KeptNew:
        return "kept aside, new whole";
    case Outcome::CopiesFolder:
        return "refused, naming the tool's folder for copies";
    }
    return "?";
}

// Every failure point of a save, with the file free and with the file held
// (the game's fopen sharing), with a full disk and with access denied: the
// outcome each must have, and nothing of ours left anywhere.
TEST(SaveFaults, EveryFailingSystemCallEndsAsItsRowSays) {
    using O = Outcome;
    constexpr O S = O::Saved, R = O::Refused;
    const struct {
        std::set<Call> failing;
        // free/disk full, free/access denied, held/disk full, held/access denied
        Outcome outcome[4];
    } rows[] = {
        {{Call::OpenOld}, {R, R, R, R}},
        // Without the access list the file is written in place, keeping its own.
        {{Call::GetSecurity}, {S, S, S, S}},
        // A folder that refuses new files: in place, the copies in the tool's folder.
        {{Call::CreateTemp}, {R, S, R, S}},
        {{Call::WriteTemp}, {R, R, R, R}},
        {{Call::FlushTemp}, {R, R, R, R}},
        {{Call::CloseTemp}, {R, R, R, R}},
        {{Call::SetAttributes}, {S, S, S, S}},
        {{Call::SetSecurity}, {S, S, S, S}},
        // Unable to tell whether another program wrote the file meanwhile.
        {{Call::ReadAgain}, {R, R, R, R}},
        // A rename refused for access is tried in place.
        {{Call::Rename}, {R, S, R, S}},
        {{Call::OpenInPlace}, {S, S, R, R}},
        {{Call::ReadInPlace}, {S, S, R, R}},
        {{Call::CreateNewCopy}, {S, S, R, R}},
        {{Call::WriteNewCopy}, {S, S, R, R}},
        {{Call::FlushNewCopy}, {S, S, R, R}},
        {{Call::RenameNewCopy}, {S, S, R, R}},
        {{Call::CreateRecovery}, {S, S, R, R}},
        {{Call::WriteRecovery}, {S, S, R, R}},
        {{Call::FlushRecovery}, {S, S, R, R}},
        {{Call::CloseRecovery}, {S, S, R, R}},
        {{Call::RenameRecovery}, {S, S, R, R}},
        // The old content is written back.
        {{Call::WriteInPlace}, {S, S, R, R}},
        {{Call::TruncateInPlace}, {S, S, R, R}},
        {{Call::FlushInPlace}, {S, S, R, R}},
        {{Call::RestoreInPlace}, {S, S, S, S}},
        // Nothing written, and nothing written back: the copies stay.
        {{Call::WriteInPlace, Call::RestoreInPlace}, {S, S, O::KeptOld, O::KeptOld}},
        // All written but not flushed, and not written back: the file holds
        // the new options whole, which the recovery leaves as they are.
        {{Call::FlushInPlace, Call::RestoreInPlace}, {S, S, O::KeptNew, O::KeptNew}},
        // A folder that refuses new files, and the tool's own folder refuses
        // the copies too.
        {{Call::CreateTemp, Call::CreateNewCopy}, {R, O::CopiesFolder, R, O::CopiesFolder}},
    };
    g_reached.clear();
    const std::string before = SavedState("1"), after = SavedState("2");
    for (const auto& row : rows) {
        int column = 0;
        for (bool held : {false, true})
            for (DWORD error : {DWORD(ERROR_DISK_FULL), DWORD(ERROR_ACCESS_DENIED)}) {
                const Outcome want = row.outcome[column++];
                SCOPED_TRACE(Names(row.failing) + (held ? ", held" : ", free") + ", error " + std::to_string(error) +
                             ": " + OutcomeName(want));
                SaveFolder f;
                Holder holder(f.file);
                if (!held) holder.Release();
                std::string message;
                {
                    HookScope hook(row.failing, error);
                    try {
                        files::TIniFile(f.file).WriteStrings(SaveEntries("2"));
                    } catch (const files::WriteFault& e) {
                        message = save_words::Of(e.report(), save_words::Stage::Save);
                    }
                }
                const std::string error0 = "In " + Narrow(f.file.wstring()) + " kann nicht geschrieben werden";
                const fs::path copy = files::fileio::RecoveryCopy(f.file).native();
                switch (want) {
                case Outcome::Saved:
                    EXPECT_EQ(message, "");
                    EXPECT_EQ(ReadBytes(f.file), after);
                    break;
                case Outcome::Refused:
                    EXPECT_EQ(message, error0);
                    EXPECT_EQ(ReadBytes(f.file), before);
                    break;
                case Outcome::CopiesFolder:
                    EXPECT_EQ(message,
                              save_words::Of(
                                  {files::Outcome::CopiesFolderUnusable, Narrow(f.file.wstring()),
                                   Narrow(fs::path(files::fileio::CopiesFolder(f.file.wstring()).native()).wstring())},
                                  save_words::Stage::Save));
                    EXPECT_EQ(ReadBytes(f.file), before);
                    break;
                case Outcome::KeptOld:
                case Outcome::KeptNew:
                    EXPECT_EQ(message, error0 + "; die bisherigen Optionen liegen in " + Narrow(copy.wstring()) + ".");
                    EXPECT_EQ(ReadBytes(copy), before);
                    EXPECT_NE(files::fileio::Recover(f.file), files::fileio::RecoverResult::Failed);
                    EXPECT_EQ(ReadBytes(f.file), want == Outcome::KeptOld ? before : after);
                    break;
                }
                EXPECT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
                EXPECT_EQ(CopiesLeft(f.file), std::vector<std::wstring>{});
            }
    }
    for (int c = 0; c < static_cast<int>(Call::Count); ++c)
        EXPECT_TRUE(g_reached.count(static_cast<Call>(c))) << files::fileio::seam::CallName(static_cast<Call>(c));
}

// What the hook of a row does: fails calls (only once the file was opened for
// a write so many times, so that the recovery before a save runs unhurt); at
// one call, has a scanner open the recovery copy without sharing its
// deletion, or another program write a value of its own into the file (once).
struct Meanwhile {
    std::set<Call> failing{};
    int opensBeforeFailing = 0;
    std::optional<Call> holdOldCopyAt{}, secondWriterAt{};
    // Another program puts state "3" in place by a rename (after it deleted
    // the file); a second instance of the tool saves SOUNDVOLUME=55.
    std::optional<Call> replaceAt{}, otherSavesAt{};
    // The second writer writes at every such call, a new value each time.
    bool writerEveryTime = false;
    // Another program writes state "1+55" where there was no file, after the
    // save read none and before it replaces.
    bool appearsAfterRead = false;
    int opens = 0, writes = 0;
    fs::path file{}, oldCopy{};
    HANDLE scanner = INVALID_HANDLE_VALUE;
};
Meanwhile g_meanwhile;

unsigned long MeanwhileHook(Call call) {
    Meanwhile& m = g_meanwhile;
    if (m.holdOldCopyAt == call && m.scanner == INVALID_HANDLE_VALUE)
        m.scanner = CreateFileW(m.oldCopy.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (m.secondWriterAt == call) {
        if (!m.writerEveryTime) m.secondWriterAt.reset();
        WriteBytes(m.file, WithVolume(ReadBytes(m.file), std::to_string(m.writerEveryTime ? 51 + m.writes++ : 55)));
    }
    if (m.replaceAt == call) {
        m.replaceAt.reset();
        ReplaceByRename(m.file, SavedState("3"));
    }
    if (m.otherSavesAt == call) {
        m.otherSavesAt.reset();
        EXPECT_EQ(RunWorker(m.file, L"volume 55"), 0u) << "the second instance's save failed";
    }
    if (call == Call::OpenOld) ++m.opens;
    return m.opens > m.opensBeforeFailing && m.failing.count(call) ? ERROR_DISK_FULL : 0;
}

// The save of a row that a worker makes and that is killed in its write in
// place: where the folder refuses new files, or while another instance starts.
void RunKilledSave(const fs::path& named, bool whileAnotherStarts) {
    const std::wstring eventName = L"vyr-save-killed-" + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    std::wstring cmd =
        L"\"" + WorkerExe().wstring() + L"\" \"" + named.wstring() + L"\" " + eventName +
        (!whileAnotherStarts ? L" refused-kill"
                             : L" once 2 " + std::to_wstring(static_cast<int>(Call::WriteInPlace)) + L" 500 other");
    PROCESS_INFORMATION pi{};
    ASSERT_EQ(StartProcess(WorkerExe(), cmd, {}, &pi), 0u) << "the worker did not start";
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 9u) << "the save was not killed in its write in place";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(ready);
}

// This process's save of state "2" into named, with what meanwhile does
// around it; the message it ends with (empty when it saved).
std::string SaveWithMeanwhile(const fs::path& named, const fs::path& file, const Meanwhile& meanwhile) {
    g_meanwhile = meanwhile;
    g_meanwhile.file = file;
    g_meanwhile.oldCopy = files::fileio::RecoveryCopy(file.wstring()).native();
    files::fileio::seam::SetHook(MeanwhileHook);
    std::string message;
    try {
        if (meanwhile.appearsAfterRead) {
            bool appeared = false;
            files::TIniFile(named).WriteStrings([&](const std::string&) {
                if (!std::exchange(appeared, true)) WriteBytes(file, WithVolume(SavedState("1"), "55"));
                return SaveEntries("2");
            });
        } else {
            files::TIniFile(named).WriteStrings(SaveEntries("2"));
        }
    } catch (const files::WriteFault& e) {
        message = save_words::Of(e.report(), save_words::Stage::Save);
    }
    files::fileio::seam::SetHook(nullptr);
    if (g_meanwhile.scanner != INVALID_HANDLE_VALUE) CloseHandle(g_meanwhile.scanner);
    return message;
}

// The faults around a save's copies, a row each: the state the file and its
// copies are in, what happens during the save of state "2", and what the
// save and the next start must make of it. States: "1" and "2" are the
// player's, "3" another program's whole state, "torn" a write of "2" over
// "1" cut short, "zeros" the same cut with zeros in the rest of its length,
// "1+gamma" state "1" with GAMMA at the value the save writes (another
// program's whole write, which only a judgement front to back tells from a
// cut one), "2+55" state "2" with another program's change kept, "none" no
// file. Where the start keeps the options from before a save cut short
// (another program wrote the file since), .vyr-kept holds them and the folder
// holds it too.
TEST(SaveFaults, CopiesOfASaveCutShortAreSettledRightRowByRow) {
    enum class Save {
        None,
        Ok,
        Refused,
        NamesCopy,
        Killed,
        KilledWhileAnotherStarts,
        Unreadable,
        KeptOther,
        ChangedMeanwhile
    };
    const struct {
        const char* name;
        const char* file = "1";       // the state in the file at first
        bool copies = false;          // an earlier save left copies of "1" (old) and "2" (new)
        bool aside = false;           // they lie in the tool\'s own folder (the game folder took none)
        bool held = false;            // the game holds the file (fopen sharing)
        bool linked = false;          // setting.ini is a link to the file the game writes
        bool tempHeld = false;        // a left-over temporary copy, held open without delete sharing
        bool tempLinked = false;      // a link under a left-over temporary copy's name, to the player's other file
        bool oldCopyTooLarge = false; // the old copy is larger than any file a save writes
        Meanwhile meanwhile = {};
        Save save = Save::None;
        const char* afterSave = nullptr;  // the file after the save (nullptr: not checked)
        const char* afterStart = nullptr; // the file after the next start
        const char* kept = nullptr;       // what .vyr-kept holds after the start
        bool newCopyHeld = false;         // the new copy is held sharing nothing during the save, or the first start
    } rows[] = {
        {.name = "a cut write with a zero tail", .file = "zeros", .copies = true, .afterStart = "1"},
        {.name = "another program's whole write that differs in one key",
         .file = "1+gamma",
         .copies = true,
         .afterStart = "1+gamma",
         .kept = "1"},
        {.name = "another program's whole write that differs in one key, then a save",
         .file = "1+gamma",
         .copies = true,
         .save = Save::KeptOther,
         .afterSave = "1+gamma",
         .afterStart = "1+gamma",
         .kept = "1"},
        {.name = "an unreadable new copy at the start",
         .file = "torn",
         .copies = true,
         .afterStart = "1",
         .newCopyHeld = true},
        {.name = "an unreadable new copy during a save",
         .file = "torn",
         .copies = true,
         .save = Save::Unreadable,
         .afterSave = "torn",
         .afterStart = "1",
         .newCopyHeld = true},
        {.name = "another program replaces the missing file by delete-then-rename while the save makes it",
         .file = "none",
         .meanwhile = {.replaceAt = Call::Rename},
         .save = Save::Ok,
         .afterSave = "2",
         .afterStart = "2"},
        {.name = "a file appears between the read that found none and the replace",
         .file = "none",
         .meanwhile = {.appearsAfterRead = true},
         .save = Save::Ok,
         .afterSave = "2+55",
         .afterStart = "2+55"},
        {.name = "a second instance saves at the same time",
         .meanwhile = {.otherSavesAt = Call::ReadAgain},
         .save = Save::Ok,
         .afterSave = "2+55",
         .afterStart = "2+55"},
        {.name = "a second instance saves while this one writes in place",
         .held = true,
         .meanwhile = {.otherSavesAt = Call::RenameRecovery},
         .save = Save::Ok,
         .afterSave = "2+55",
         .afterStart = "2+55"},
        {.name = "a second instance starts while a save writes in place, and the save is killed",
         .held = true,
         .save = Save::KilledWhileAnotherStarts,
         .afterSave = "torn",
         .afterStart = "1"},
        {.name = "another program changes the file before every try",
         .meanwhile = {.secondWriterAt = Call::ReadAgain, .writerEveryTime = true},
         .save = Save::ChangedMeanwhile,
         .afterSave = "1+55",
         .afterStart = "1+55"},
        {.name = "torn, its copies, held by the game; the write in place and the write-back fail",
         .file = "torn",
         .copies = true,
         .held = true,
         .meanwhile = {.failing = {Call::WriteInPlace}},
         .save = Save::NamesCopy,
         .afterSave = "torn",
         .afterStart = "1"},
        {.name = "torn, its copies, held by the game; the write in place fails, its write-back works",
         .file = "torn",
         .copies = true,
         .held = true,
         .meanwhile = {.failing = {Call::FlushInPlace}, .opensBeforeFailing = 1},
         .save = Save::Refused,
         .afterSave = "1",
         .afterStart = "1"},
        {.name = "the folder refuses new files, the save killed in its write in place",
         .save = Save::Killed,
         .afterSave = "torn",
         .afterStart = "1"},
        {.name = "the recovery copy held without delete sharing while a save succeeds in place",
         .held = true,
         .meanwhile = {.holdOldCopyAt = Call::FlushInPlace},
         .save = Save::Ok,
         .afterSave = "2",
         .afterStart = "2"},
        {.name = "copies beside a third whole state", .file = "3", .copies = true, .afterStart = "3", .kept = "1"},
        {.name = "copies in the tool's own folder beside a third whole state: the old options are kept there",
         .file = "3",
         .copies = true,
         .aside = true,
         .afterStart = "3",
         .kept = "1"},
        {.name = "a torn file behind a link, its copies beside the file",
         .file = "torn",
         .copies = true,
         .linked = true,
         .afterStart = "1"},
        {.name = "a left-over temporary copy held open",
         .tempHeld = true,
         .save = Save::Ok,
         .afterSave = "2",
         .afterStart = "2"},
        {.name = "a link under a left-over temporary copy's name: the file it leads to is never touched",
         .tempLinked = true,
         .save = Save::Ok,
         .afterSave = "2",
         .afterStart = "2"},
        {.name = "an ended instance's old copy too large to be ours: it stays, the save goes on",
         .oldCopyTooLarge = true,
         .save = Save::Ok,
         .afterSave = "2",
         .afterStart = "2"},
        {.name = "a second writer before the replace",
         .meanwhile = {.secondWriterAt = Call::CreateTemp},
         .save = Save::Ok,
         .afterSave = "2+55",
         .afterStart = "2+55"},
        {.name = "a second writer before the write in place",
         .held = true,
         .meanwhile = {.secondWriterAt = Call::RenameRecovery},
         .save = Save::Ok,
         .afterSave = "2+55",
         .afterStart = "2+55"},
    };
    const auto state = [](const std::string& name) {
        if (name == "torn") return TornState();
        if (name == "zeros") {
            const std::string b = SavedState("2");
            return b.substr(0, b.size() / 2) + std::string(b.size() - b.size() / 2, '\0');
        }
        if (name == "1+gamma") return *files::ini::Write(SavedState("1"), "Visual", "GAMMA", "2");
        if (name == "2+55") return WithVolume(SavedState("2"), "55");
        if (name == "1+55") return WithVolume(SavedState("1"), "55");
        return SavedState(name);
    };
    // The file's bytes, "none" where there is none.
    const auto bytesOf = [&](const fs::path& p) { return TryReadBytes(p).value_or("none"); };
    const auto expected = [&](const char* name) {
        return std::string(name) == "none" ? std::string("none") : state(name);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const fs::path named = dir.Dir() / L"setting.ini";
        const bool none = std::string(row.file) == "none";
        fs::path file = named;
        if (row.linked) {
            // The game's file elsewhere, and setting.ini a link to it.
            file = dir.Dir() / L"store" / L"setting.ini";
            fs::create_directories(file.parent_path());
            WriteBytes(file, state(row.file));
            ASSERT_TRUE(MakeLink(named, file));
        } else if (!none) {
            WriteBytes(file, state(row.file));
        }
        const fs::path temp = files::fileio::TempCopy(file.wstring()).native();
        // What the folder holds after the start: what it held at first, the
        // file, and a left-over that is still held open.
        auto before = Listing(dir.Dir());
        if (none) before = {L"setting.ini"};
        if (row.kept && !row.aside) {
            before.push_back(L"setting.ini.vyr-kept");
            std::sort(before.begin(), before.end());
        }
        Holder tempHolder(temp, FILE_SHARE_READ);
        if (row.tempHeld) {
            WriteBytes(temp, "x");
            tempHolder = Holder(temp, FILE_SHARE_READ);
            ASSERT_TRUE(tempHolder.Holds());
            before = Listing(dir.Dir());
        }
        // The player's other file, where a link under a left-over's name leads.
        const fs::path other = dir.Dir() / L"other.ini";
        if (row.tempLinked) {
            WriteBytes(other, "the player's own");
            ASSERT_TRUE(MakeLink(temp, other));
            before = Listing(dir.Dir());
        }
        const fs::path newCopy = files::fileio::NewCopy(file.wstring()).native();
        const fs::path oldCopy = files::fileio::RecoveryCopy(file.wstring()).native();
        // Where the copies lie: beside the file, or in the tool's own folder.
        const fs::path asideFolder = files::fileio::CopiesFolder(file.wstring()).native();
        const fs::path place = row.aside ? asideFolder / L"setting.ini" : file;
        if (row.aside) fs::create_directories(asideFolder);
        const fs::path keptCopy = place.wstring() + L".vyr-kept";
        if (row.copies && row.aside) {
            WriteBytes(files::fileio::RecoveryCopy(place.wstring()).native(), SavedState("1"));
            WriteBytes(files::fileio::NewCopy(place.wstring()).native(), SavedState("2"));
        } else if (row.copies) {
            WriteBytes(oldCopy, SavedState("1"));
            WriteBytes(newCopy, SavedState("2"));
        }
        const fs::path largeCopy = files::fileio::RecoveryCopy(file.wstring(), "-7").native();
        if (row.oldCopyTooLarge) {
            // Not ours: it stays, and with it its save's other copy.
            WriteBytes(files::fileio::NewCopy(file.wstring(), "-7").native(), SavedState("2"));
            WriteBytes(largeCopy, "");
            fs::resize_file(largeCopy, files::fileio::kMaxFile + 1);
            before = Listing(dir.Dir());
        }
        Holder game(file);
        if (!row.held) game.Release();
        Holder newHolder(newCopy, 0);
        if (!row.newCopyHeld) newHolder.Release();

        if (row.save == Save::Killed || row.save == Save::KilledWhileAnotherStarts) {
            RunKilledSave(named, row.save == Save::KilledWhileAnotherStarts);
        } else if (row.save != Save::None) {
            const std::string message = SaveWithMeanwhile(named, file, row.meanwhile);
            const std::string path = Narrow(named.wstring());
            const std::string error0 = "In " + path + " kann nicht geschrieben werden";
            const std::string oldCopy = Narrow(files::fileio::RecoveryCopy(file.wstring()).native());
            const std::map<Save, std::string> messages = {
                {Save::Ok, ""},
                {Save::Refused, error0},
                {Save::NamesCopy, error0 + "; die bisherigen Optionen liegen in " + oldCopy + "."},
                {Save::Unreadable, SaveWords(files::Outcome::Unreadable, path, Narrow(newCopy.wstring()))},
                {Save::KeptOther, SaveWords(files::Outcome::KeptOther, path, path + ".vyr-kept")},
                {Save::ChangedMeanwhile, SaveWords(files::Outcome::ChangedMeanwhile, path, "")},
            };
            EXPECT_EQ(message, messages.at(row.save));
            if (row.save == Save::Unreadable) {
                EXPECT_EQ(bytesOf(files::fileio::RecoveryCopy(file.wstring()).native()), SavedState("1"));
            }
        }
        if (row.afterSave) {
            EXPECT_EQ(bytesOf(file), expected(row.afterSave)) << "after the save";
        }
        game.Release();
        if (row.newCopyHeld && row.save == Save::None) {
            // The first start can settle nothing while the copy cannot be
            // read, and changes nothing.
            base::Path unreadable;
            EXPECT_EQ(files::fileio::Recover(named, &unreadable), files::fileio::RecoverResult::Unreadable);
            EXPECT_EQ(fs::path(unreadable.native()), newCopy);
            EXPECT_EQ(bytesOf(file), expected(row.file)) << "after a start that could not read the copy";
            EXPECT_EQ(bytesOf(files::fileio::RecoveryCopy(file.wstring()).native()), SavedState("1"));
        }
        newHolder.Release();
        // The next start.
        EXPECT_NE(files::fileio::Recover(named), files::fileio::RecoverResult::Failed);
        EXPECT_EQ(bytesOf(file), expected(row.afterStart)) << "after the next start";
        if (row.kept) {
            EXPECT_EQ(bytesOf(keptCopy), expected(row.kept));
        }
        EXPECT_EQ(Listing(dir.Dir()), before);
        if (row.linked) {
            EXPECT_EQ(Listing(file.parent_path()), std::vector<std::wstring>{L"setting.ini"});
        }
        if (row.tempLinked) {
            EXPECT_EQ(bytesOf(other), "the player's own");
        }
        if (row.oldCopyTooLarge) {
            EXPECT_EQ(fs::file_size(largeCopy), files::fileio::kMaxFile + 1);
        }
        EXPECT_EQ(CopiesLeft(file), row.aside && row.kept ? std::vector<std::wstring>{L"setting.ini.vyr-kept"}
                                                          : std::vector<std::wstring>{});
        if (row.aside) fs::remove_all(asideFolder);
        if (row.linked || row.tempLinked) RemoveLinkFolder(dir.Dir());
    }
}

// The access list of a file as text: its DACL part only.
std::wstring DaclText(const fs::path& file) {
    DWORD need = 0;
    GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &need);
    std::vector<unsigned char> sd(need);
    wchar_t* text = nullptr;
    if (need == 0 || !GetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, sd.data(), need, &need) ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorW(sd.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr))
        return L"?";
    std::wstring out = text;
    LocalFree(text);
    return out;
}

bool SetDacl(const fs::path& file, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr)) return false;
    const bool set = SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, sd);
    LocalFree(sd);
    return set;
}

// A second name of the player's own file planted under the name of a
// left-over of ours, the file marked read-only with an access list of its
// own: the clean-up never clears its mark nor gives it another access list;
// the save goes on under another name.
TEST(SaveFaults, ALeftoverWithASecondNameKeepsThePlayersFileAsItIs) {
    SaveFolder f;
    const fs::path other = f.dir.Dir() / L"other.ini", temp = files::fileio::TempCopy(f.file.wstring()).native();
    WriteBytes(other, "the player's own");
    ASSERT_TRUE(SetDacl(other, L"D:P(D;;SD;;;WD)(A;;FA;;;WD)"));
    ASSERT_TRUE(SetFileAttributesW(other.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::wstring dacl = DaclText(other);
    ASSERT_TRUE(CreateHardLinkW(temp.c_str(), other.c_str(), nullptr)) << GetLastError();
    files::TIniFile(f.file).WriteStrings(SaveEntries("2"));
    EXPECT_EQ(ReadBytes(f.file), SavedState("2"));
    EXPECT_EQ(ReadBytes(other), "the player's own");
    EXPECT_TRUE(GetFileAttributesW(other.c_str()) & FILE_ATTRIBUTE_READONLY) << "the read-only mark was cleared";
    EXPECT_EQ(DaclText(other), dacl);
    SetFileAttributesW(other.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(SetDacl(other, L"D:(A;;FA;;;WD)"));
}

// A file this process makes is owned by one of the owners the file layer is
// told are its own (by the system, through config): the clean-up of a
// left-over of ours that refuses its deletion takes only such a file.
TEST(SaveFaults, AFileTheToolMakesHasAnOwnerTheFileLayerKnowsAsItsOwn) {
    SaveFolder f;
    DWORD need = 0;
    GetFileSecurityW(f.file.c_str(), OWNER_SECURITY_INFORMATION, nullptr, 0, &need);
    std::vector<unsigned char> sd(need);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(need > 0 && GetFileSecurityW(f.file.c_str(), OWNER_SECURITY_INFORMATION, sd.data(), need, &need) &&
                GetSecurityDescriptorOwner(sd.data(), &owner, &defaulted) && owner);
    std::vector<std::string> ids = files::Answers().OwnerIds();
    EXPECT_TRUE(std::any_of(ids.begin(), ids.end(),
                            [&](std::string& id) {
                                return IsValidSid(id.data()) && GetLengthSid(id.data()) == id.size() &&
                                       EqualSid(owner, id.data());
                            }))
        << ids.size() << " owners told";
}

TEST(SaveFaults, AFileHeldOpenIsSavedInPlaceAndOneHeldWithoutSharingIsRefused) {
    {
        SaveFolder f;
        Holder holder(f.file);
        ASSERT_TRUE(holder.Holds());
        files::TIniFile(f.file).WriteStrings(SaveEntries("2"));
        EXPECT_EQ(ReadBytes(f.file), SavedState("2"));
        EXPECT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
    }
    SaveFolder f;
    Holder holder(f.file, 0);
    ASSERT_TRUE(holder.Holds());
    EXPECT_THROW(files::TIniFile(f.file).WriteStrings(SaveEntries("2")), files::WriteFault);
    holder.Release();
    EXPECT_EQ(ReadBytes(f.file), SavedState("1"));
    EXPECT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
}

// The file's access list as text, and its attributes.
std::wstring Dacl(const fs::path& file) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &sd) != ERROR_SUCCESS)
        return L"(none)";
    wchar_t* text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text,
                                                         nullptr);
    std::wstring out = text ? text : L"(none)";
    LocalFree(text);
    LocalFree(sd);
    return out;
}

TEST(SaveFaults, TheSavedFileKeepsItsAccessListAndAttributes) {
    SaveFolder f;
    // A list of this file's own: everyone may read and write it, which the
    // folder's defaults do not allow. (Wine keeps a file's list as its Unix
    // permissions, so under Wine this is what a renamed new copy would lose.)
    const wchar_t* sddl = L"D:P(A;;FRFW;;;WD)(A;;FA;;;BA)";
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
    ASSERT_EQ(SetNamedSecurityInfoW(const_cast<wchar_t*>(f.file.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    dacl, nullptr),
              DWORD(ERROR_SUCCESS));
    LocalFree(sd);
    ASSERT_TRUE(SetFileAttributesW(f.file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    const std::wstring list = Dacl(f.file);
    const DWORD attributes = GetFileAttributesW(f.file.c_str());
    const fs::path fresh = f.dir.Dir() / L"fresh.ini";
    WriteBytes(fresh, "x");
    ASSERT_NE(Narrow(Dacl(fresh)), Narrow(list)) << "a new file gets the same list: the test would prove nothing";
    DeleteFileW(fresh.c_str());

    files::TIniFile(f.file).WriteStrings(SaveEntries("2"));
    EXPECT_EQ(ReadBytes(f.file), SavedState("2"));
    EXPECT_EQ(Narrow(Dacl(f.file)), Narrow(list));
    EXPECT_EQ(GetFileAttributesW(f.file.c_str()), attributes);
}

// A reader that opens, reads and closes the file again and again, as a game
// reads its options, never finds it missing or short. (A save that a reader
// keeps waiting longer than a moment writes in place, as for a held file; a
// read then may see part of each state, but never less than a whole file.)
// Each save waits for a read that began after the one before, so that the
// reader is at work throughout.
TEST(SaveFaults, AReaderNeverFindsTheFileMissingOrShortDuring100Saves) {
    SaveFolder f;
    const std::string a = SavedState("1"), b = SavedState("2");
    ASSERT_EQ(a.size(), b.size());
    std::atomic<bool> stop{false}, gaveUp{false};
    std::atomic<int> reads{0};
    std::vector<std::string> problems;
    int mixed = 0;
    std::thread reader([&] {
        while (!stop && problems.size() < 10) {
            DWORD error = 0;
            const auto bytes = TryReadBytes(f.file, &error);
            if (!bytes) problems.push_back("cannot read it, error " + std::to_string(error));
            else if (bytes->size() < a.size()) problems.push_back("short: " + std::to_string(bytes->size()) + " bytes");
            else if (*bytes != a && *bytes != b) ++mixed;
            ++reads;
        }
        gaveUp = true;
    });
    int unread = 0;
    for (int i = 0; i < 100 && !gaveUp; ++i) {
        const int seen = reads;
        if (!WaitUntil([&] { return reads > seen + 1 || gaveUp; })) ++unread;
        files::TIniFile(f.file).WriteStrings(SaveEntries(i % 2 ? "1" : "2"));
    }
    stop = true;
    reader.join();
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(unread, 0) << "saves that the reader did not keep up with";
    EXPECT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
    std::printf("    %d reads, %d of them during a write in place\n", reads.load(), mixed);
}

} // namespace
} // namespace wt
