#include "vcl/win32/platform_win.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "vcl/win32/display_modes_win.h"
#include "vcl/win32/form_win.h"
#include "vcl/win32/gdi_win.h"
#include "vcl/win32/loop_waits_win.h"
#include "base/win32/long_path_win.h"
#include "base/win32/folders_win.h"
#include "base/win32/handles_win.h"
#include "base/win32/strict_calls_win.h"
#include "vcl/win32/system_function_win.h"
#include "base/win32/text_win.h"

namespace vcl::win32 {

using base::win32::LocalAppDataFolder;
using base::win32::RegistryFolder;
using base::win32::SystemErrorText;
using base::win32::UniqueFile;
using base::win32::UniqueKernelHandle;
using base::win32::Widen;
namespace {

std::wstring Title() { return Application ? Widen(Application->Title) : std::wstring(); }

// Owned by the main window once it is on screen, so that closing the box
// activates the window again and the focus returns to the control that had
// it; before that (at start-up) modal for the whole task. Either way the
// system centres the box on the screen.
void Box(const std::string& text, UINT icon) {
    HWND owner = nullptr;
    if (Application && Application->MainForm) owner = static_cast<HWND>(Application->MainForm->Handle());
    if (owner && !IsWindowVisible(owner)) owner = nullptr;
    UINT modality = owner ? MB_APPLMODAL : MB_TASKMODAL;
    MessageBoxW(owner, Widen(text).c_str(), Title().c_str(), MB_OK | modality | MB_SETFOREGROUND | icon);
}

// A value under the system's UAC policy key, in the 64-bit view of the
// registry that the system itself reads; nullopt where it is not set.
std::optional<unsigned long> PolicyValue(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0, size = sizeof value;
    const LSTATUS status = RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

// The account of a token, or empty where it cannot be had.
std::vector<BYTE> TokenUser(HANDLE token) {
    std::vector<BYTE> user(256);
    DWORD size = 0;
    if (!GetTokenInformation(token, ::TokenUser, user.data(), static_cast<DWORD>(user.size()), &size)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        user.resize(size);
        if (!GetTokenInformation(token, ::TokenUser, user.data(), size, &size)) return {};
    }
    return user;
}

// True when the account of token is not the account of the desktop's shell,
// the one signed in. Where the shell or its account cannot be had, the tool
// takes the accounts as the same.
bool OtherThanDesktop(HANDLE token) {
    DWORD shellPid = 0;
    if (HWND shell = GetShellWindow()) GetWindowThreadProcessId(shell, &shellPid);
    if (!shellPid) return false;
    UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, shellPid));
    HANDLE shellToken = nullptr;
    if (!process || !OpenProcessToken(process.Get(), TOKEN_QUERY, &shellToken)) return false;
    UniqueKernelHandle owned(shellToken);
    const std::vector<BYTE> mine = TokenUser(token), desktop = TokenUser(shellToken);
    if (mine.empty() || desktop.empty()) return false;
    return !EqualSid(reinterpret_cast<const TOKEN_USER*>(mine.data())->User.Sid,
                     reinterpret_cast<const TOKEN_USER*>(desktop.data())->User.Sid);
}

} // namespace

Win32Platform::Win32Platform() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
}

void Win32Platform::ShowMessage(const std::string& text) { Box(text, 0); }

void Win32Platform::ShowErrorBox(const std::string& text) { Box(text, MB_ICONSTOP); }

std::string Win32Platform::ShellOpen(const TForm& owner, const Path& file, const Path& workDir) {
    const std::wstring& fileText = file.native();
    const std::wstring& dirText = workDir.native();
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof sei;
    // The program's failure is reported by the caller, not by a box of the shell's;
    // NOASYNC because the tool may end right after.
    sei.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    sei.hwnd = static_cast<HWND>(owner.Handle());
    sei.lpVerb = L"open";
    sei.lpFile = fileText.c_str();
    sei.lpParameters = nullptr;
    sei.lpDirectory = dirText.empty() ? nullptr : dirText.c_str();
    sei.nShow = SW_SHOWNORMAL;
    // The shell's library is loaded only when a program is to be started: it
    // is large, and loading it with the tool would add to every start-up.
    static const auto shellExecute =
        SystemFunction<BOOL(WINAPI*)(SHELLEXECUTEINFOW*)>(L"shell32.dll", "ShellExecuteExW");
    if (!shellExecute) return SystemErrorText(GetLastError());
    if (shellExecute(&sei)) return {};
    return SystemErrorText(GetLastError());
}

void Win32Platform::CreateWindowFor(TForm& form) {
    auto window = std::make_unique<FormWindow>(form);
    FormWindow& built = *window;
    form.AttachPeer(std::move(window));
    built.Build();
}

void Win32Platform::Run(TForm& form) {
    FormWindow* window = FormWindow::Of(form);
    if (!window || !window->Hwnd()) return;
    form.DoShow();
    // A form closed by its show handler is never seen: the close is already
    // on its way through the message queue.
    if (!form.Closed()) window->Show();

    // Between messages the loop waits for them and for what else it was
    // asked to wait for (folders watched, a call later), and uses no CPU
    // while nothing comes.
    MSG msg;
    for (;;) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MainLoopWaits().WaitForMessage();
            continue;
        }
        if (msg.message == WM_QUIT) break;
        HWND main = window->Hwnd();
        if (main && (msg.hwnd == main || IsChild(main, msg.hwnd))) {
            // Shortcut keys work wherever the focus is; then Tab and arrow keys move it.
            HACCEL keys = window->Accelerators();
            if (keys && TranslateAcceleratorW(main, keys, &msg)) continue;
            if (IsDialogMessageW(main, &msg)) continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Win32Platform::CloseWindow(TForm& form) {
    if (FormWindow* window = FormWindow::Of(form)) window->RequestClose();
}

Path Win32Platform::ExePath() {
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

KnownFolders Win32Platform::GetKnownFolders() {
    // They do not change while the tool runs.
    static const KnownFolders folders = [] {
        const wchar_t* const current = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
        KnownFolders f;
        for (std::wstring p :
             {RegistryFolder(HKEY_LOCAL_MACHINE, current, L"ProgramFilesDir"),
              RegistryFolder(HKEY_LOCAL_MACHINE, current, L"ProgramFilesDir (x86)"),
              RegistryFolder(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
                             L"ProgramData")})
            if (!p.empty()) f.Redirected.push_back(base::Path(std::move(p)));
        wchar_t windows[MAX_PATH];
        UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
        if (n > 0 && n < MAX_PATH) f.Redirected.push_back(base::Path(std::wstring(windows, n)));
        f.LocalAppData = base::Path(LocalAppDataFolder());
        return f;
    }();
    return folders;
}

ScreenModes Win32Platform::GetScreenModes(const TForm& form) { return ScreenModesOf(static_cast<HWND>(form.Handle())); }

UacState Win32Platform::GetUacState() {
    // They do not change while the tool runs.
    static const UacState state = [] {
        UacState u;
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            UniqueKernelHandle owned(token);
            TOKEN_ELEVATION elevation{};
            DWORD size = 0;
            if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
                u.Elevated = elevation.TokenIsElevated != 0;
            if (u.Elevated) u.OtherAccount = OtherThanDesktop(token);
        }
        u.EnableLua = PolicyValue(L"EnableLUA");
        u.EnableVirtualization = PolicyValue(L"EnableVirtualization");
        return u;
    }();
    return state;
}

std::string Win32Platform::DateTimeText(std::int64_t seconds) {
    // FILETIME counts 100 ns steps since 1601, up to the largest signed
    // 64-bit number; a time beyond (a crafted state file) is shown by the
    // plain calendar, which takes any.
    constexpr std::int64_t kFrom1601 = 11644473600ll, kLast = INT64_MAX / 10000000 - kFrom1601;
    if (seconds < -kFrom1601 || seconds > kLast) return Platform::DateTimeText(seconds);
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + 11644473600ll) * 10000000ull;
    const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal, local;
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return Platform::DateTimeText(seconds);
    wchar_t date[128], time[128];
    if (!GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 128, nullptr) ||
        !GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, 128))
        return Platform::DateTimeText(seconds);
    return base::win32::Narrow(date) + " " + base::win32::Narrow(time);
}

namespace {

using base::win32::UniqueHandle;

// A change notification, closed by its own function.
struct ChangeTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) { FindCloseChangeNotification(h); }
};

// A folder watched: its change notification and what a change runs.
struct Watch {
    Path folder;
    UniqueHandle<ChangeTraits> handle;
    std::shared_ptr<std::function<void()>> onChange;
};

std::vector<Watch>& Watches() {
    static std::vector<Watch> watches;
    return watches;
}

bool SameName(const wchar_t* a, const wchar_t* b) { return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL; }

bool IsFolder(const Path& folder) {
    const DWORD attr = GetFileAttributesW(base::win32::Checked(base::win32::LongPath(folder.native())));
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

void StopWatching(HANDLE handle) {
    MainLoopWaits().Remove(handle);
    auto& watches = Watches();
    for (auto at = watches.begin(); at != watches.end(); ++at)
        if (at->handle.Get() == handle) {
            watches.erase(at);
            return;
        }
}

// What tells one file from every other: its volume and its index on it.
struct FileIdentity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::wstring& name) {
    UniqueFile f(CreateFileW(base::win32::Checked(base::win32::LongPath(name)), FILE_READ_ATTRIBUTES,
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

void Win32Platform::WatchFolders(const std::vector<base::Path>& folders, std::function<void()> onChange) {
    LoopWaits& waits = MainLoopWaits();
    const auto shared = std::make_shared<std::function<void()>>(std::move(onChange));
    // A folder watched before and still asked for keeps its notification,
    // and with it a change that is signalled and not yet run.
    std::vector<Watch> kept;
    for (Watch& watch : Watches()) {
        const bool asked = std::any_of(folders.begin(), folders.end(),
                                       [&](const Path& f) { return SameName(f.c_str(), watch.folder.c_str()); });
        if (!asked) {
            waits.Remove(watch.handle.Get());
            continue;
        }
        *watch.onChange = *shared;
        kept.push_back(std::move(watch));
    }
    Watches() = std::move(kept);
    for (const Path& folder : folders) {
        if (std::any_of(Watches().begin(), Watches().end(),
                        [&](const Watch& w) { return SameName(w.folder.c_str(), folder.c_str()); }))
            continue;
        // Names of folders too: a folder on the way to a watched file that
        // does not exist yet is made in its nearest folder that does.
        UniqueHandle<ChangeTraits> handle(
            FindFirstChangeNotificationW(base::win32::Checked(base::win32::LongPath(folder.native())), FALSE,
                                         FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                             FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
        if (!handle) continue;
        HANDLE h = handle.Get();
        const auto run = std::make_shared<std::function<void()>>(*shared);
        waits.Add(h, [h, folder, run] {
            // Armed again first, so that a change made meanwhile is not
            // missed. A notification that cannot be armed again, or whose
            // folder is gone (a share dropped, a disk pulled), would stay
            // signalled: it is closed, and the next load or save watches anew.
            if (base::win32::WatchRearmFails() || !FindNextChangeNotification(h) || !IsFolder(folder)) StopWatching(h);
            (*run)();
        });
        Watches().push_back({folder, std::move(handle), run});
    }
}

void Win32Platform::CallLater(unsigned ms, std::function<void()> fn) { MainLoopWaits().CallLater(ms, std::move(fn)); }

bool Win32Platform::ProgramRunning(const std::vector<base::Path>& programs) {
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
        for (const Path& program : programs) named = named || SameName(entry.szExeFile, program.filename().c_str());
        if (!named) continue;
        const auto image = ImageOf(entry.th32ProcessID);
        if (!image) continue;
        const auto identity = IdentityOf(*image);
        for (std::size_t i = 0; i < programs.size(); ++i)
            if (identity && identities[i] ? *identity == *identities[i] : SameName(image->c_str(), programs[i].c_str()))
                return true;
    }
    return false;
}

namespace {

// The current user's per-program compatibility settings, one value per
// program named by its full path. HKCU\Software is the same in both views of
// the registry.
const wchar_t* const kLayersKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";

using base::win32::UniqueKey;

} // namespace

CompatValue Win32Platform::ReadCompatLayers(const base::Path& program) {
    HKEY opened = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kLayersKey, 0, KEY_QUERY_VALUE, &opened);
    if (status == ERROR_FILE_NOT_FOUND) return {};
    if (status != ERROR_SUCCESS) return {CompatValue::Kind::Unreadable, SystemErrorText(status)};
    UniqueKey key(opened);
    std::vector<BYTE> data(512);
    for (;;) {
        DWORD type = 0, size = static_cast<DWORD>(data.size());
        status = RegQueryValueExW(key.Get(), program.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size + sizeof(wchar_t));
            continue;
        }
        if (status == ERROR_FILE_NOT_FOUND) return {};
        if (status != ERROR_SUCCESS) return {CompatValue::Kind::Unreadable, SystemErrorText(status)};
        if (type != REG_SZ) return {CompatValue::Kind::Other, {}};
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        // The stored string may or may not end with its terminating zeros.
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        return {CompatValue::Kind::Text, base::win32::Narrow(text)};
    }
}

std::string Win32Platform::WriteCompatLayers(const base::Path& program, const std::optional<std::string>& text) {
    HKEY opened = nullptr;
    LSTATUS status =
        text ? RegCreateKeyExW(HKEY_CURRENT_USER, kLayersKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr)
             : RegOpenKeyExW(HKEY_CURRENT_USER, kLayersKey, 0, KEY_SET_VALUE, &opened);
    // Nothing to delete where the key is not there.
    if (!text && status == ERROR_FILE_NOT_FOUND) return {};
    if (status != ERROR_SUCCESS) return SystemErrorText(status);
    UniqueKey key(opened);
    if (!text) {
        status = RegDeleteValueW(key.Get(), program.c_str());
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? std::string() : SystemErrorText(status);
    }
    const std::wstring wide = Widen(*text);
    status = RegSetValueExW(key.Get(), program.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                            static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    return status == ERROR_SUCCESS ? std::string() : SystemErrorText(status);
}

base::Path Win32Platform::LongPath(const base::Path& path) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int tries = 0; tries < 3; ++tries) {
        const DWORD n = GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return path;
        if (n < buffer.size()) {
            buffer.resize(n);
            return base::Path(buffer);
        }
        buffer.resize(n);
    }
    return path;
}

MonitorScale Win32Platform::GetMonitorScale(const TForm& form) {
    HWND window = static_cast<HWND>(form.Handle());
    MonitorScale scale;
    scale.Dpi = WindowDpi(window);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // The tool has its own resolution, so the system gives it the work area in pixels.
    if (monitor && GetMonitorInfoW(monitor, &info))
        scale.WorkArea = {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
    return scale;
}

} // namespace vcl::win32
