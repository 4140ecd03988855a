// Saves a file over and over, as the tool's save does, until it is killed:
// alternately every option at "1" and every option at "2", each save one edit
// of the file. Signals the named event given once its first save is done.
// With "refused-kill", the file's folder refuses new files and the one save
// it makes is killed halfway through its write in place. With "once V", it
// signals first and then makes one save of every option at V.
#include <windows.h>

#include <string>

#include "save_states.h"
#include "vcl/inifile.h"
#include "vcl/win32/fileio_seam.h"

namespace {

vcl::Path g_file;

unsigned long RefusedAndKilled(vcl::fileio::seam::Call call) {
    using vcl::fileio::seam::Call;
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

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    g_file = argv[1];
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (argc > 3 && std::wstring(argv[3]) == L"refused-kill") {
        vcl::fileio::seam::SetHook(RefusedAndKilled);
        if (ready) SetEvent(ready);
        vcl::TIniFile(g_file).WriteStrings(wt::SaveEntries("2"));
        return 3; // not killed
    }
    if (argc > 4 && std::wstring(argv[3]) == L"once") {
        if (ready) SetEvent(ready);
        const std::wstring value = argv[4];
        try {
            vcl::TIniFile(g_file).WriteStrings(wt::SaveEntries(std::string(value.begin(), value.end())));
        } catch (const std::exception&) {
            return 1;
        }
        return 0;
    }
    for (int i = 0;; ++i) {
        try {
            vcl::TIniFile(g_file).WriteStrings(wt::SaveEntries(i % 2 ? "1" : "2"));
        } catch (const std::exception&) {
            return 1;
        }
        if (i == 0 && ready)
            SetEvent(ready);
    }
}
