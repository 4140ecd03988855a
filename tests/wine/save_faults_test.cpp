// The save of the shipped Windows code under faults: every system call of a
// save failing, a file held open by another program, saves killed at random
// moments, and the file's access list. Runs the INI layer of the program
// itself, and drives the tool with real keys where a player saves.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "save_states.h"
#include "tool_fixture.h"
#include "vcl/fileio.h"
#include "vcl/inifile.h"
#include "vcl/sysutils.h"
#include "vcl/win32/fileio_seam.h"

namespace wt {
namespace {

using vcl::fileio::seam::Call;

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
    bool Holds() const { return h_ != INVALID_HANDLE_VALUE; }
    void Release() {
        if (Holds()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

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
        vcl::fileio::seam::SetHook(FailingHook);
    }
    ~HookScope() { vcl::fileio::seam::SetHook(nullptr); }
};

std::string Names(const std::set<Call>& calls) {
    std::string s;
    for (Call c : calls) s += std::string(s.empty() ? "" : "+") + vcl::fileio::seam::CallName(c);
    return s;
}

// Every failure point of a save, with the file free and with the file held:
// the options are on disk afterwards, in the file (the old ones or the new
// ones) or, where the file itself is torn, in the recovery copy the message
// names, which the next start puts back; and nothing else is left beside it.
TEST(SaveFaults, EveryFailingSystemCallLeavesTheOptionsOnDisk) {
    std::vector<std::set<Call>> cases;
    for (int c = 0; c < static_cast<int>(Call::Count); ++c) cases.push_back({static_cast<Call>(c)});
    cases.push_back({Call::WriteInPlace, Call::RestoreInPlace});
    cases.push_back({Call::FlushInPlace, Call::RestoreInPlace});
    g_reached.clear();
    const std::string before = SavedState("1"), after = SavedState("2");
    int keptAside = 0;
    for (bool held : {false, true})
        for (DWORD error : {DWORD(ERROR_DISK_FULL), DWORD(ERROR_ACCESS_DENIED)})
            for (const auto& failing : cases) {
                SCOPED_TRACE(Names(failing) + (held ? ", held" : ", free") + ", error " + std::to_string(error));
                SaveFolder f;
                Holder holder(f.file);
                if (!held) holder.Release();
                std::string message;
                {
                    HookScope hook(failing, error);
                    try {
                        vcl::TIniFile(f.file).WriteStrings(SaveEntries("2"));
                    } catch (const vcl::EIniFileException& e) {
                        message = e.what();
                    }
                }
                const std::string now = ReadBytes(f.file);
                const std::string error0 = "In " + Narrow(f.file.wstring()) + " kann nicht geschrieben werden";
                if (message.empty()) {
                    EXPECT_EQ(now, after);
                } else if (message == error0) {
                    EXPECT_EQ(now, before);
                } else {
                    // The file may be torn; the old options wait in the copy the
                    // message names, and the next start puts them back.
                    ++keptAside;
                    const fs::path copy = vcl::fileio::RecoveryCopy(f.file).native();
                    EXPECT_EQ(message, error0 + "; die bisherigen Optionen liegen in " + Narrow(copy.wstring()));
                    EXPECT_EQ(ReadBytes(copy), before);
                    EXPECT_NE(vcl::fileio::Recover(f.file), vcl::fileio::RecoverResult::Failed);
                    EXPECT_EQ(ReadBytes(f.file), before);
                }
                EXPECT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
            }
    EXPECT_GT(keptAside, 0) << "no case tore the file";
    for (int c = 0; c < static_cast<int>(Call::Count); ++c)
        EXPECT_TRUE(g_reached.count(static_cast<Call>(c))) << vcl::fileio::seam::CallName(static_cast<Call>(c));
}

TEST(SaveFaults, AFileHeldOpenIsSavedInPlaceAndOneHeldWithoutSharingIsRefused) {
    {
        SaveFolder f;
        Holder holder(f.file);
        ASSERT_TRUE(holder.Holds());
        vcl::TIniFile(f.file).WriteStrings(SaveEntries("2"));
        EXPECT_EQ(ReadBytes(f.file), SavedState("2"));
        EXPECT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
    }
    SaveFolder f;
    Holder holder(f.file, 0);
    ASSERT_TRUE(holder.Holds());
    EXPECT_THROW(vcl::TIniFile(f.file).WriteStrings(SaveEntries("2")), vcl::EIniFileException);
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

    vcl::TIniFile(f.file).WriteStrings(SaveEntries("2"));
    EXPECT_EQ(ReadBytes(f.file), SavedState("2"));
    EXPECT_EQ(Narrow(Dacl(f.file)), Narrow(list));
    EXPECT_EQ(GetFileAttributesW(f.file.c_str()), attributes);
}

// A reader that opens, reads and closes the file again and again, as a game
// reads its options, never finds it missing or short. (A save that a reader
// keeps waiting longer than a moment writes in place, as for a held file; a
// read then may see part of each state, but never less than a whole file.)
TEST(SaveFaults, AReaderNeverFindsTheFileMissingOrShortDuring100Saves) {
    SaveFolder f;
    const std::string a = SavedState("1"), b = SavedState("2");
    ASSERT_EQ(a.size(), b.size());
    std::atomic<bool> stop{false};
    std::vector<std::string> problems;
    int reads = 0, mixed = 0;
    std::thread reader([&] {
        while (!stop && problems.size() < 10) {
            DWORD error = 0;
            const auto bytes = TryReadBytes(f.file, &error);
            ++reads;
            if (!bytes)
                problems.push_back("cannot read it, error " + std::to_string(error));
            else if (bytes->size() < a.size())
                problems.push_back("short: " + std::to_string(bytes->size()) + " bytes");
            else if (*bytes != a && *bytes != b)
                ++mixed;
        }
    });
    for (int i = 0; i < 100; ++i) vcl::TIniFile(f.file).WriteStrings(SaveEntries(i % 2 ? "1" : "2"));
    stop = true;
    reader.join();
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_GT(reads, 100);
    EXPECT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
    std::printf("    %d reads, %d of them during a write in place\n", reads, mixed);
}

fs::path WorkerExe() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / L"save_worker.exe";
}

// A process that saves over and over, killed at a random moment of a save,
// 200 times: the file then holds one whole state, at once, or, when another
// program held it open and the save wrote it in place, after the recovery
// that the next start runs.
void KillDuringSaves(bool held) {
    SaveFolder f;
    const std::string a = SavedState("1"), b = SavedState("2");
    std::mt19937 random(held ? 7 : 11);
    const std::wstring eventName = L"vyr-save-worker-" + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_TRUE(ready);
    int restored = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Holder holder(f.file);
        if (held) {
            ASSERT_TRUE(holder.Holds());
        } else {
            holder.Release();
        }
        ResetEvent(ready);
        std::wstring cmd = L"\"" + WorkerExe().wstring() + L"\" \"" + f.file.wstring() + L"\" " + eventName;
        PROCESS_INFORMATION pi{};
        ASSERT_EQ(StartProcess(WorkerExe(), cmd, {}, &pi), 0u) << "the worker did not start";
        const bool started = WaitForSingleObject(ready, 10000) == WAIT_OBJECT_0;
        Sleep(std::uniform_int_distribution<int>(0, 12)(random));
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        TerminateProcess(pi.hProcess, 9);
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        ASSERT_TRUE(started) << "the worker did not save";
        ASSERT_EQ(code, STILL_ACTIVE) << "the worker ended by itself";
        const std::string killed = ReadBytes(f.file);
        const auto recovery = vcl::fileio::Recover(f.file);
        ASSERT_NE(recovery, vcl::fileio::RecoverResult::Failed);
        if (recovery != vcl::fileio::RecoverResult::Nothing) {
            ++restored;
            EXPECT_TRUE(held) << "a save that could rename wrote in place";
        } else {
            EXPECT_TRUE(killed == a || killed == b) << killed.size() << " bytes";
        }
        const std::string now = ReadBytes(f.file);
        ASSERT_TRUE(now == a || now == b) << now.size() << " bytes:\n" << now;
        ASSERT_EQ(Listing(f.dir.Dir()), std::vector<std::wstring>{L"setting.ini"});
    }
    CloseHandle(ready);
    std::printf("    %s: %d of 200 kills left a torn file that the recovery put right\n", held ? "held" : "free",
                restored);
}

TEST(SaveFaults, SavesKilledAtRandomMomentsLeaveAWholeFile) { KillDuringSaves(false); }

TEST(SaveFaults, SavesOfAHeldFileKilledAtRandomMomentsAreRecoveredWhole) { KillDuringSaves(true); }

// The player saves with Ctrl+S while the game holds setting.ini open.
class HeldSave : public ToolTest {};

TEST_F(HeldSave, CtrlSSavesAFileTheGameHoldsOpenAndLeavesNothingBehind) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const auto files = Listing(game->Dir());
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Holder holder(game->File(L"setting.ini"));
    ASSERT_TRUE(holder.Holds());
    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    const std::string mode = IsChecked((*w)["CheckBox2"]) ? "1" : "0";
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_FALSE(tool->WaitMessageBox(Ms(300))) << "a message box came up";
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
    WriteBytes(vcl::fileio::RecoveryCopy(game->File(L"setting.ini")).native(), whole);
    Start();
    auto box = tool->WaitMessageBox();
    ASSERT_TRUE(box);
    const std::wstring file = game->File(L"setting.ini").wstring();
    ExpectPlainBox(box, L"Das Speichern in " + file + L" wurde unterbrochen; die Optionen wurden wiederhergestellt.\n\n"
                        L"Saving to " + file + L" was interrupted; the options have been restored.");
    ASSERT_TRUE(tool->PressOk(*box));
    Window* w = FindWindow();
    ASSERT_TRUE(w);
    ExpectShowsValues(*w, expect::German, whole);
    EXPECT_EQ(game->Read(L"setting.ini"), whole);
    EXPECT_EQ(Listing(game->Dir()), files);
}

} // namespace
} // namespace wt
