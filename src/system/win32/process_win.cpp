// The processes: the tool's own program file, starting a program, and
// telling whether one runs.
#include "system/win32/windows_system_win.h"

#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <cwchar>

#include "base/win32/handles_win.h"
#include "base/win32/extended_path_win.h"
#include "base/win32/strict_calls_win.h"
#include "base/win32/system_function_win.h"
#include "base/win32/text_win.h"

namespace sys::win32 {

using base::Path;
using base::win32::SameFileName;
using base::win32::SystemErrorText;
using base::win32::UniqueFile;
using base::win32::UniqueKernelHandle;

namespace {

// What tells one file from every other: its volume and its index on it.
struct FileIdentity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::wstring& name) {
    UniqueFile f(CreateFileW(base::win32::Checked(base::win32::ExtendedPath(name)), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!f || !GetFileInformationByHandle(f.Get(), &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The full name of a process's program file.
std::optional<std::wstring> ImageOf(DWORD processId) {
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return std::nullopt;
    std::wstring image(32768, L'\0');
    DWORD size = static_cast<DWORD>(image.size());
    if (!QueryFullProcessImageNameW(process.Get(), 0, image.data(), &size)) return std::nullopt;
    image.resize(size);
    return image;
}

} // namespace

Path WindowsSystem::ExePath() {
    // Paths longer than MAX_PATH exist; the buffer grows until the name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return Path(path);
        }
        if (path.size() >= 32768 * 2) return {};
        path.resize(path.size() * 2);
    }
}

std::string WindowsSystem::StartProgram(const Path& file, const Path& workDir, Window owner) {
    const std::wstring& fileText = file.native();
    const std::wstring& dirText = workDir.native();
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof sei;
    // The program's failure is reported by the caller, not by a box of the shell's;
    // NOASYNC because the tool may end right after.
    sei.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    sei.hwnd = static_cast<HWND>(owner);
    sei.lpVerb = L"open";
    sei.lpFile = fileText.c_str();
    sei.lpParameters = nullptr;
    sei.lpDirectory = dirText.empty() ? nullptr : dirText.c_str();
    sei.nShow = SW_SHOWNORMAL;
    // The shell's library is loaded only when a program is to be started: it
    // is large, and loading it with the tool would add to every start-up.
    static const auto shellExecute =
        base::win32::SystemFunction<BOOL(WINAPI*)(SHELLEXECUTEINFOW*)>(L"shell32.dll", "ShellExecuteExW");
    if (!shellExecute) return SystemErrorText(GetLastError());
    if (shellExecute(&sei)) return {};
    return SystemErrorText(GetLastError());
}

bool WindowsSystem::ProgramRunning(const std::vector<Path>& programs) {
    // A program is told by its file's identity, not by the text of its name:
    // a game started through a junction, a substituted drive or a short name
    // is the same file.
    std::vector<std::optional<FileIdentity>> identities;
    for (const Path& program : programs) identities.push_back(IdentityOf(program.native()));
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        // Only a process of one of the programs' names (or of a short name)
        // is asked for its file.
        bool named = std::wcschr(entry.szExeFile, L'~') != nullptr;
        for (const Path& program : programs) named = named || SameFileName(entry.szExeFile, program.filename().c_str());
        if (!named) continue;
        const auto image = ImageOf(entry.th32ProcessID);
        if (!image) continue;
        const auto identity = IdentityOf(*image);
        for (std::size_t i = 0; i < programs.size(); ++i)
            if (identity && identities[i] ? *identity == *identities[i]
                                          : SameFileName(image->c_str(), programs[i].c_str()))
                return true;
    }
    return false;
}

} // namespace sys::win32
