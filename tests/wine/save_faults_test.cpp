// The save of the shipped Windows code under faults: every system call of a
// save failing, a file held open by another program, saves killed at random
// moments, and the file's access list. Runs the INI layer of the program
// itself, and drives the tool with real keys where a player saves.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <map>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "save_states.h"
#include "exe_fixture.h"
#include "files/fileio.h"
#include "files/inifile.h"
#include "config/save_words.h"
#include "vcl/sysutils.h"
#include "files/win32/fileio_seam_win.h"
#include "config/option_rule.h"

namespace wt {
namespace {

// The message a save reads of what stopped its write of file.
std::string SaveWords(files::Outcome outcome, const std::string& file, const std::string& other) {
    return save_words::Of({outcome, file, other}, save_words::Stage::Save);
}

using files::fileio::seam::Call;

// The names in a folder, sorted.
std::vector<std::wstring> Listing(const fs::path& dir) {
    std::vector<std::wstring> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

// A file held open as a C runtime's fopen holds it: reads and writes shared,
// deletion not.
class Holder {
public:
    Holder(const fs::path& file, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE)
        : h_(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Holder() { Release(); }
    Holder& operator=(Holder&& other) noexcept {
        Release();
        std::swap(h_, other.h_);
        return *this;
    }
    bool Holds() const { return h_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (Holds()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

fs::path WorkerExe() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / L"save_worker.exe";
}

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

// A folder of its own with setting.ini in state "1".
class SaveFolder {
public:
    SaveFolder() : file(dir.Dir() / L"setting.ini") { WriteBytes(file, SavedState("1")); }
    TempDir dir;
    fs::path file;
};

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

std::string Names(const std::set<Call>& calls) {
    std::string s;
    for (Call c : calls) s += std::string(s.empty() ? "" : "+") + files::fileio::seam::CallName(c);
    return s;
}

// What a save of every option at value makes of the file's content base.
std::string Saved(std::string base, const std::string& value) {
    for (const auto& e : SaveEntries(value)) base = *files::ini::Write(base, e.section, e.key, e.value);
    return base;
}

// The keys that a save where the player closes the brightness list on its
// item and leaves the special effects' box leaves to the window's rule.
bool LeftToTheRule(const std::string& key) { return key == "GAMMA" || key == "HIGH_EFFECT" || key == "HIGH_EFFECT2"; }

// Such a save of every other option at value: the file keeps its values of
// those keys, whatever the window last read of them.
std::string SavedBesides(std::string base, const std::string& value) {
    for (const auto& e : SaveEntries(value))
        if (!LeftToTheRule(e.key)) base = *files::ini::Write(base, e.section, e.key, e.value);
    return base;
}

// Its edits, decided on the file as the write reads it by the window's rule:
// the list's row after the player's Return on the item it showed (base), the
// box's row untouched, its companion key with its own base.
files::TIniFile::Edits EditsBesides(const std::string& value, const std::map<std::string, std::string>& bases) {
    return [value, bases](const std::string& current) {
        using options::RowState;
        using options::SetBy;
        std::vector<files::IniEntry> entries;
        const auto theirs = [&](const char* key) { return files::ini::Read(current, "Visual", key); };
        for (const auto& e : SaveEntries(value)) {
            const std::string key = e.key;
            if (!LeftToTheRule(key)) {
                entries.push_back(e);
                continue;
            }
            const RowState loaded{SetBy::Load, bases.at(key)};
            std::optional<std::string> write;
            if (key == "GAMMA") {
                const RowState row{options::SetByChange(loaded, SetBy::Player, bases.at(key), bases.at(key)),
                                   bases.at(key)};
                write = options::ToWrite(row, theirs("GAMMA"), bases.at(key));
            } else if (key == "HIGH_EFFECT") {
                write = options::ToWrite(loaded, theirs("HIGH_EFFECT"), bases.at(key));
            } else {
                const RowState box{SetBy::Load, bases.at("HIGH_EFFECT")};
                write = options::CompanionToWrite(box, loaded, theirs("HIGH_EFFECT2"), bases.at("HIGH_EFFECT"),
                                                  bases.at(key));
            }
            if (write) entries.push_back({e.section, e.key, *write});
        }
        return entries;
    };
}

// A number from the environment, for the runs that ./dev fuzz makes longer.
unsigned EnvNumber(const char* name, unsigned fallback) {
    char text[32];
    const DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
    return n > 0 && n < sizeof text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

// The files of ours that a save may leave in the tool's own folder for copies.
std::vector<std::wstring> CopiesLeft(const fs::path& file) {
    const fs::path folder = files::fileio::CopiesFolder(file.wstring()).native();
    std::error_code ec;
    if (!fs::exists(folder, ec)) return {};
    return Listing(folder);
}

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
                    EXPECT_EQ(message, error0 + "; die bisherigen Optionen liegen in " + Narrow(copy.wstring()) +
                                           ".\n\n" + Narrow(f.file.wstring()) +
                                           " cannot be written; the previous options are in " + Narrow(copy.wstring()) +
                                           ".");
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

// Runs the save worker on file with the arguments given and waits for it;
// its exit code.
DWORD RunWorker(const fs::path& file, const std::wstring& args) {
    PROCESS_INFORMATION pi{};
    const std::wstring cmd = L"\"" + WorkerExe().wstring() + L"\" \"" + file.wstring() + L"\" none " + args;
    if (StartProcess(WorkerExe(), cmd, {}, &pi) != 0) return 255;
    WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 254;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// Another program's replace: its new file written beside and renamed over
// the file, or into its place where it deleted it first.
void ReplaceByRename(const fs::path& file, const std::string& bytes) {
    const fs::path theirs = file.wstring() + L".theirs";
    WriteBytes(theirs, bytes);
    EXPECT_TRUE(MoveFileExW(theirs.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
}

// The files of ours of a kind (".vyr-old", ".vyr-new", ".vyr-kept") that lie
// beside the file or in the tool's own folder for its copies, of any instance.
std::vector<fs::path> OurFiles(const fs::path& file, const std::wstring& kind) {
    std::vector<fs::path> found;
    const fs::path folders[] = {file.parent_path(), fs::path(files::fileio::CopiesFolder(file.wstring()).native())};
    for (const fs::path& dir : folders) {
        std::error_code ec;
        if (!fs::exists(dir, ec)) continue;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().wstring().rfind(file.filename().wstring() + kind, 0) == 0)
                found.push_back(e.path());
    }
    return found;
}

// What the hook of a row does: fails calls (only once the file was opened for
// a write so many times, so that the recovery before a save runs unhurt); at
// one call, has a scanner open the recovery copy without sharing its
// deletion, or another program write a value of its own into the file (once).
struct Meanwhile {
    std::set<Call> failing;
    int opensBeforeFailing = 0;
    std::optional<Call> holdOldCopyAt, secondWriterAt;
    // Another program puts state "3" in place by a rename (after it deleted
    // the file); a second instance of the tool saves SOUNDVOLUME=55.
    std::optional<Call> replaceAt, otherSavesAt;
    // The second writer writes at every such call, a new value each time.
    bool writerEveryTime = false;
    // Another program writes state "1+55" where there was no file, after the
    // save read none and before it replaces.
    bool appearsAfterRead = false;
    int opens = 0, writes = 0;
    fs::path file, oldCopy;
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
                {Save::NamesCopy, error0 + "; die bisherigen Optionen liegen in " + oldCopy + ".\n\n" + path +
                                      " cannot be written; the previous options are in " + oldCopy + "."},
                {Save::Unreadable, SaveWords(files::Outcome::Unreadable, path, Narrow(newCopy.wstring()))},
                {Save::KeptOther, SaveWords(files::Outcome::KeptOther, path, path + ".vyr-kept")},
                {Save::ChangedMeanwhile, SaveWords(files::Outcome::ChangedMeanwhile, path, "")},
            };
            EXPECT_EQ(message, messages.at(row.save));
            if (row.save == Save::Unreadable)
                EXPECT_EQ(bytesOf(files::fileio::RecoveryCopy(file.wstring()).native()), SavedState("1"));
        }
        if (row.afterSave) EXPECT_EQ(bytesOf(file), expected(row.afterSave)) << "after the save";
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
        if (row.kept) EXPECT_EQ(bytesOf(keptCopy), expected(row.kept));
        EXPECT_EQ(Listing(dir.Dir()), before);
        if (row.linked) EXPECT_EQ(Listing(file.parent_path()), std::vector<std::wstring>{L"setting.ini"});
        if (row.tempLinked) EXPECT_EQ(bytesOf(other), "the player's own");
        if (row.oldCopyTooLarge) EXPECT_EQ(fs::file_size(largeCopy), files::fileio::kMaxFile + 1);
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
    EXPECT_THROW(files::TIniFile(f.file).WriteStrings(SaveEntries("2")), vcl::EIniFileException);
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
    if (!held) EXPECT_EQ(torn, 0);
    EXPECT_EQ(restored, torn);
    std::printf("    %s, %zu bytes: of %d kills, %d came while the copies of a write in place were there, %d left "
                "a torn file that the recovery put right\n",
                held ? "held" : "free", a.size(), figures.rounds, figures.inPlace, restored);
}

TEST(SaveFaults, SavesKilledAtRandomMomentsLeaveAWholeFile) { KillDuringSaves(false); }

TEST(SaveFaults, SavesOfAHeldFileKilledAtRandomMomentsAreRecoveredWhole) { KillDuringSaves(true); }

// A file of a few megabytes, held by the game: a write in place takes long
// enough that kills land inside it, and every start after one finds the
// options whole again.
TEST(SaveFaults, SavesOfALargeHeldFileKilledInTheirWriteInPlaceAreRecoveredWhole) {
    KillDuringSaves(true, 3 << 20, static_cast<int>(EnvNumber("VYR_LARGE_KILLS", 25)), 6000, true);
}

// ---- Random sequences of saves, faults, kills, starts and other writers.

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
        const bool besides = Chance(30);
        static const char* const writerNames[] = {" writer", " second instance", " delete-then-rename"};
        trail_ += std::string(" save ") + value + (besides ? " list closed on its item" : "") +
                  (held && game.Holds() ? " held" : "") +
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
            else files::TIniFile(f_.file).WriteStrings(SaveEntries(value));
        } catch (const vcl::EIniFileException&) {
            saved = false;
        }
        files::fileio::seam::SetHook(nullptr);
        if (saved && !besides) windowRead_ = {{"GAMMA", value}, {"HIGH_EFFECT", value}, {"HIGH_EFFECT2", value}};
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
        for (const auto& b : bases) results.insert(besides ? SavedBesides(b, value) : Saved(b, value));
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
    // recovery copy is there too, nothing can be settled, and nothing changes.
    bool StartWithANewCopyHeld() {
        const auto news = OurFiles(f_.file, L".vyr-new");
        if (news.empty()) return false;
        trail_ += " start, a new copy held;";
        std::vector<fs::path> ours = OurFiles(f_.file, L".vyr-");
        std::sort(ours.begin(), ours.end());
        const std::string before = ReadBytes(f_.file);
        Holder scanner(news.front(), 0);
        const auto result = files::fileio::Recover(f_.file);
        std::wstring old = news.front().wstring();
        old.replace(old.rfind(L".vyr-new"), 8, L".vyr-old");
        if (fs::exists(old)) {
            EXPECT_EQ(result, files::fileio::RecoverResult::Unreadable) << Where();
            EXPECT_EQ(ReadBytes(f_.file), before) << Where();
            std::vector<fs::path> after = OurFiles(f_.file, L".vyr-");
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, ours) << Where();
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
        possible_ = {hand};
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
// of its own meanwhile), saves of a worker killed at a random moment, starts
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

// The player saves with Ctrl+S while the game holds setting.ini open.
class HeldSave : public ExeTest {};

TEST_F(HeldSave, CtrlSSavesAFileTheGameHoldsOpenAndLeavesNothingBehind) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const auto files = Listing(game->Dir());
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Holder holder(game->File(L"setting.ini"));
    ASSERT_TRUE(holder.Holds());
    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    const std::string mode = IsChecked((*w)["CheckBox2"]) ? "1" : "0";
    // The Tab after Ctrl+S reaches the window only once the save is done;
    // a box would have come up by then and taken it, and the focus with it.
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(GetAncestor(tool->Focused(), GA_ROOT), w->main) << "the focus went to another window";
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0))) << "a message box came up";
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "WINDOWMODE"), mode);
    EXPECT_EQ(Listing(game->Dir()), files);
}

TEST_F(HeldSave, AFileHeldWithoutSharingGivesTheWriteErrorAndStaysAsItWas) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const auto files = Listing(game->Dir());
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Holder holder(game->File(L"setting.ini"), 0);
    ASSERT_TRUE(holder.Holds());
    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    PressCtrlS();
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, L"In " + game->File(L"setting.ini").wstring() + L" kann nicht geschrieben werden.");
    if (box) tool->PressOk(*box);
    holder.Release();
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
    EXPECT_EQ(Listing(game->Dir()), files);
}

// A save of a held file cut short while it wrote in place: the next start
// puts the options back, says so once, and shows them.
TEST_F(HeldSave, TheNextStartRestoresAFileASaveLeftTorn) {
    const std::string whole = SampleSettingIni();
    MakeGame(whole.substr(0, whole.size() / 2), SampleSystemIni("LANG=0"));
    const auto files = Listing(game->Dir());
    WriteBytes(files::fileio::RecoveryCopy(game->File(L"setting.ini")).native(), whole);
    Start();
    auto box = tool->WaitMessageBox();
    ASSERT_TRUE(box);
    const std::wstring file = game->File(L"setting.ini").wstring();
    ExpectPlainBox(box, L"Das Speichern in " + file +
                            L" wurde unterbrochen; die Optionen wurden wiederhergestellt.\n\n"
                            L"Saving to " +
                            file + L" was interrupted; the options have been restored.");
    ASSERT_TRUE(tool->PressOk(*box));
    Window* w = FindWindow();
    ASSERT_TRUE(w);
    ExpectShowsValues(*w, expect::German, whole);
    EXPECT_EQ(game->Read(L"setting.ini"), whole);
    EXPECT_EQ(Listing(game->Dir()), files);
}

} // namespace
} // namespace wt
