// Saves a file over and over, as the tool's save does, until it is killed:
// alternately every option at "1" and every option at "2", each save one edit
// of the file. Signals the named event given once its first save is done.
// With "refused-kill", the file's folder refuses new files and the one save
// it makes is killed halfway through its write in place. With "once V", it
// signals first and then makes one save of every option at V; "once V K P"
// kills it at its first call K of the seam (the number of a seam::Call), and
// a kill at the write in place
// first writes P per mille of the new content, as a write cut short leaves;
// "once V K P zeros" then fills the rest of the new content's length with
// zeros (an extension the disk never got), and "once V K P other" first has
// a second instance of the tool start (its recovery) at that call. With
// "volume V", it saves SOUNDVOLUME=V, as a second instance whose player
// changed one value; with "recover", it runs the recovery of a start.
#include <windows.h>

#include <string>

#include "save_states.h"
#include "windows_system.h"
#include "files/fileio.h"
#include "files/inifile.h"
#include "files/win32/fileio_seam_win.h"

namespace {

base::Path g_file;

unsigned long RefusedAndKilled(files::fileio::seam::Call call) {
    using files::fileio::seam::Call;
    if (call == Call::CreateTemp) return ERROR_ACCESS_DENIED;
    if (call == Call::WriteInPlace) {
        // Half of the new content on disk, then the end, as a kill lands.
        const std::string half = wt::SavedState("2").substr(0, wt::SavedState("2").size() / 2);
        HANDLE f = CreateFileW(g_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        DWORD written = 0;
        WriteFile(f, half.data(), static_cast<DWORD>(half.size()), &written, nullptr);
        FlushFileBuffers(f);
        TerminateProcess(GetCurrentProcess(), 9);
    }
    return 0;
}

int g_killAt = -1, g_perMille = 0;
bool g_zeros = false, g_otherStarts = false;
std::wstring g_self;

// Runs this program as a second instance of the tool that starts.
void OtherStarts() {
    std::wstring cmd = L"\"" + g_self + L"\" \"" + g_file.native() + L"\" none recover";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

unsigned long KilledAtCall(files::fileio::seam::Call call) {
    using files::fileio::seam::Call;
    if (static_cast<int>(call) != g_killAt) return 0;
    if (g_otherStarts) OtherStarts();
    if (call == Call::WriteInPlace) {
        // The new content is whole in the save's new copy, beside the file or
        // in the tool's own folder.
        std::optional<std::string> next = files::fileio::ReadAll(files::fileio::NewCopy(g_file));
        if (!next)
            next =
                files::fileio::ReadAll(files::fileio::NewCopy(files::fileio::CopiesFolder(g_file) / g_file.filename()));
        if (next) {
            const std::string part = next->substr(0, next->size() * g_perMille / 1000);
            HANDLE f = CreateFileW(g_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
            DWORD written = 0;
            WriteFile(f, part.data(), static_cast<DWORD>(part.size()), &written, nullptr);
            if (g_zeros) {
                // The system fills a file's extension with zeros.
                LARGE_INTEGER end{};
                end.QuadPart = static_cast<LONGLONG>(next->size());
                LARGE_INTEGER size{};
                GetFileSizeEx(f, &size);
                if (size.QuadPart < end.QuadPart) {
                    SetFilePointerEx(f, end, nullptr, FILE_BEGIN);
                    SetEndOfFile(f);
                }
                const std::string zeros(next->size() - part.size(), '\0');
                SetFilePointerEx(f, LARGE_INTEGER{.QuadPart = static_cast<LONGLONG>(part.size())}, nullptr, FILE_BEGIN);
                WriteFile(f, zeros.data(), static_cast<DWORD>(zeros.size()), &written, nullptr);
            }
            FlushFileBuffers(f);
            CloseHandle(f);
        }
    }
    TerminateProcess(GetCurrentProcess(), 9);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    wt::UseWindowsSystem();
    g_file = argv[1];
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    g_self = self;
    if (argc > 3 && std::wstring(argv[3]) == L"recover")
        return files::fileio::Recover(g_file) == files::fileio::RecoverResult::Failed ? 1 : 0;
    if (argc > 4 && std::wstring(argv[3]) == L"volume") {
        const std::wstring value = argv[4];
        try {
            files::TIniFile(g_file).WriteStrings({{"Visual", "SOUNDVOLUME", std::string(value.begin(), value.end())}});
        } catch (const std::exception&) {
            return 1;
        }
        return 0;
    }
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (argc > 3 && std::wstring(argv[3]) == L"refused-kill") {
        files::fileio::seam::SetHook(RefusedAndKilled);
        if (ready) SetEvent(ready);
        files::TIniFile(g_file).WriteStrings(wt::SaveEntries("2"));
        return 3; // not killed
    }
    if (argc > 4 && std::wstring(argv[3]) == L"once") {
        if (ready) SetEvent(ready);
        const std::wstring value = argv[4];
        if (argc > 6) {
            g_killAt = _wtoi(argv[5]);
            g_perMille = _wtoi(argv[6]);
            g_zeros = argc > 7 && std::wstring(argv[7]) == L"zeros";
            g_otherStarts = argc > 7 && std::wstring(argv[7]) == L"other";
            files::fileio::seam::SetHook(KilledAtCall);
        }
        try {
            files::TIniFile(g_file).WriteStrings(wt::SaveEntries(std::string(value.begin(), value.end())));
        } catch (const std::exception&) {
            return 1;
        }
        return 0;
    }
    for (int i = 0;; ++i) {
        try {
            files::TIniFile(g_file).WriteStrings(wt::SaveEntries(i % 2 ? "1" : "2"));
        } catch (const std::exception&) {
            return 1;
        }
        if (i == 0 && ready) SetEvent(ready);
    }
}
