/*
 * Drives a Windows program from outside for the tests: it lays out temporary folders, starts the
 * tool in them, reads its windows through messages and feeds it keyboard and mouse input. A
 * GameFolder holds a copy of the tool, a ToolProcess starts it, and the search for its main
 * window, message box, menus and focus rests on VisibleWindows, which filters top-level windows by
 * process id. What messages cannot carry between processes goes through Probe, which hooks the
 * tool's thread and trades requests and answers over a shared memory section. The tool runs at its
 * own pace, so effects are polled with WaitUntil rather than assumed. Folders, processes, hooks
 * and policy values are undone in destructors, so the order in which a test declares them decides
 * the order of cleanup.
 */
#include "driver.h"

#include <commctrl.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "probe.h"

namespace wt {
namespace {

// The buffer has room for the longest path Windows allows, and the resize cuts it to the length
// the call returns, so no trailing nulls end up in the path.
fs::path SelfDir() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return fs::path(path).parent_path();
}

// An unset variable and an empty one both give an empty string. A value that does not fit makes
// the call return the size it needs, which is at least 32768 here, so it also counts as unset.
std::wstring Env(const wchar_t* name) {
    wchar_t value[32768];
    DWORD n = GetEnvironmentVariableW(name, value, 32768);
    return n > 0 && n < 32768 ? std::wstring(value, n) : std::wstring();
}

// The environment variable wins over the fallback. The weakly canonical form also works when the
// last parts of the path do not exist, and it folds the ".." steps of the fallbacks below; if it
// fails, the path is used as it was given.
fs::path Located(const wchar_t* envName, const fs::path& fallback) {
    std::wstring env = Env(envName);
    fs::path path = env.empty() ? fallback : fs::path(env);
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path : canonical;
}

// A message to a window of the tool; a window that does not answer in time
// fails the test instead of hanging it. The time is generous and no "hung"
// shortcut is taken: on a loaded machine the tool may not get to its queue
// for seconds, which is slowness, not a fault.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    // Receives the window's answer, while the call's own return value only tells whether an answer
    // came within 20 seconds. Keeping the two apart lets a window answer 0 without that being
    // taken for silence.
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_NORMAL, 20000, &result))
        throw std::runtime_error("window " + std::to_string(reinterpret_cast<UINT_PTR>(hwnd)) +
                                 " did not answer message " + std::to_string(msg));
    return static_cast<LRESULT>(result);
}

// Creates the folder as well as naming it. The process id keeps parallel test programs apart, the
// counter keeps calls within one program apart, and the tick count makes a clash with a leftover
// of an earlier run with the same process id unlikely.
fs::path UniqueTempDir(const wchar_t* prefix) {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0) throw std::runtime_error("no temporary folder");
    // The temporary path may hold short 8.3 names. The long form is used so that paths built from
    // this folder compare equal to those a program reports about itself; if it cannot be had, the
    // path stays as it was.
    wchar_t longTemp[32768];
    DWORD m = GetLongPathNameW(temp, longTemp, 32768);
    fs::path base = (m > 0 && m < 32768) ? fs::path(longTemp) : fs::path(temp);
    for (;;) {
        fs::path dir = base / (std::wstring(prefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(++counter) + L"-" + std::to_wstring(GetTickCount64() % 100000));
        // The result is false when the name is already taken, and the loop then tries the next
        // counter value. Other errors leave through the exception this overload throws.
        if (fs::create_directory(dir)) return dir;
    }
}

// Removes a folder tree; read-only files are made writable first. A program
// that just ended may still hold a file for a moment, hence the retries; a
// tree that stays fails the test that made it, naming what was left.
void RemoveTree(const fs::path& dir) {
    // Holds the error of the latest attempt, which the failure message at the end reports. There
    // are 50 attempts with 100 ms between them, so a stuck tree costs about 5 seconds before the
    // test fails.
    std::error_code ec;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (attempt) Sleep(100);
        ec.clear();
        // Walks with the error code overloads, so a file that vanishes or is refused during the
        // walk ends this pass instead of throwing. Removal is tried in either case.
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(dir, ec);
        // The folder's absence decides, not the error code, so a tree that is already gone counts
        // as removed.
        if (!fs::exists(dir)) return;
    }
    ADD_FAILURE() << "cannot remove " << dir.string() << ": " << ec.message();
}

// An existing target is overwritten, since the last argument of the copy is FALSE.
void CopyOrThrow(const fs::path& from, const fs::path& to) {
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
        throw std::runtime_error("cannot copy " + from.string() + " to " + to.string());
}

// Keeps empty parts, so field positions stay fixed: "a,,b" gives "a", "" and "b". The loop runs
// one step past the end to close the last part; an empty string therefore gives one empty part,
// and a text ending in the separator gives an empty part at its end.
std::vector<std::wstring> Split(const std::wstring& s, wchar_t sep) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Turns a label with access key marks into what the user sees. A single & is dropped, a doubled
// one becomes one, and one at the very end disappears: "Save && E&xit" becomes "Save & Exit".
std::wstring WithoutAmpersands(const std::wstring& s) {
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Steps onto the character after the mark, which is then appended whatever it is. That is
        // how the second & of a pair survives.
        if (s[i] == L'&' && i + 1 < s.size()) ++i;
        else if (s[i] == L'&') continue;
        out += s[i];
    }
    return out;
}

// Carries the filter and the output list through the single parameter EnumWindows hands to its
// callback. The list belongs to the caller and must outlive the enumeration.
struct FindData {
    DWORD pid;
    std::vector<HWND>* found;
};

BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM param) {
    auto* data = reinterpret_cast<FindData*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == data->pid && IsWindowVisible(hwnd)) data->found->push_back(hwnd);
    // TRUE keeps the enumeration going; FALSE would stop it at the first window.
    return TRUE;
}

// Takes a snapshot of a dialog by walking its direct children: statics with an icon give the icon
// name, the other statics are joined into the text without a separator, and buttons give their
// captions without access key marks. It can be called while the dialog is still being built, in
// which case lists and texts are simply incomplete.
MessageBoxInfo ReadBox(HWND dlg) {
    MessageBoxInfo info;
    info.hwnd = dlg;
    info.caption = TextOf(dlg);
    GetWindowRect(dlg, &info.rect);
    info.icon = L"none";
    for (HWND child : Children(dlg)) {
        if (!IsWindowVisible(child)) continue;
        std::wstring cls = ClassOf(child);
        if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            // The static's type sits in the low bits of the style as a number, not as separate
            // flags, so it has to be masked out before the comparison.
            LONG style = GetWindowLongW(child, GWL_STYLE);
            if ((style & SS_TYPEMASK) == SS_ICON) {
                // Icon handles mean nothing outside their process: ask inside.
                if (Send(child, STM_GETICON)) info.icon = Probe(dlg).Icon(child);
            } else {
                info.text += TextOf(child);
            }
        } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            info.buttons.push_back(WithoutAmpersands(TextOf(child)));
        }
    }
    return info;
}

} // namespace

// Without the environment variable, the tool is looked for two folders above the test program.
fs::path ToolExe() { return Located(L"VYR_TOOL_EXE", SelfDir() / L".." / L".." / L"VYRedittool.exe"); }
fs::path StubExe() { return Located(L"VYR_CLIENT_STUB", SelfDir() / L"ClientStub.exe"); }
fs::path PlainWindowExe() {
    return Located(L"VYR_PLAIN_WINDOW_EXE", SelfDir() / L".." / L".." / L"bench" / L"controls_window.exe");
}

// Gives no value on failure and stores the Windows error if the caller passed a place for it. An
// empty file is a success with an empty string, so callers can tell it from a file they could not
// open.
std::optional<std::string> TryReadBytes(const fs::path& file, DWORD* error) {
    // Shares everything, as the game reading beside a running tool would.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error) *error = GetLastError();
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    DWORD n = 0;
    // A successful read of 0 bytes marks the end of the file, while a failed read clears this
    // flag. Bytes read before a failure are thrown away rather than returned as if they were the
    // whole file.
    BOOL ok = TRUE;
    while ((ok = ReadFile(h, buffer, sizeof(buffer), &n, nullptr)) && n > 0) bytes.append(buffer, n);
    // The error is taken before the handle is closed, since closing could change it.
    if (!ok && error) *error = GetLastError();
    CloseHandle(h);
    if (!ok) return std::nullopt;
    return bytes;
}

std::string ReadBytes(const fs::path& file) {
    DWORD error = 0;
    std::optional<std::string> bytes = TryReadBytes(file, &error);
    if (!bytes) throw std::runtime_error("cannot read " + file.string() + ", error " + std::to_string(error));
    return *bytes;
}

// Replaces the whole file. Binary mode keeps line ends exactly as the test gave them, with no "\n"
// turned into "\r\n".
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The first conversion only measures, the second fills. Passing the length explicitly keeps
// embedded nulls and leaves no terminator in the result. The two UTF-8 bytes C3 A9, for instance,
// measure as 1 and give one character. Empty input returns early because the conversion treats a
// length of 0 as an error.
std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// The reverse of Widen, with the same measure and fill steps and the same special case for empty
// input.
std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Polls about every 15 ms on a clock that does not jump when the system time is changed. The
// condition is checked before the deadline is looked at and once more after it has passed, so even
// a timeout of 0 gives it a chance, and a test thread that was held up does not miss an effect
// that has come. The condition may run many times and has to bear that.
bool WaitUntil(const std::function<bool()>& pred, Ms timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        Sleep(15);
    }
}

// ---- Folders.

GameFolder::GameFolder(std::optional<std::string> settingIni, std::optional<std::string> systemIni,
                       std::vector<std::wstring> clients)
    : dir_(UniqueTempDir(L"vyr-game-")) {
    // The tool is copied in, so each folder has its own program next to its own settings. A
    // settings file passed as no value is not created at all, which differs from one passed as an
    // empty string.
    CopyOrThrow(ToolExe(), Tool());
    if (settingIni) Write(L"setting.ini", *settingIni);
    if (systemIni) Write(L"system.ini", *systemIni);
    for (const auto& name : clients) CopyOrThrow(StubExe(), File(name));
}

GameFolder::GameFolder(const fs::path& dir, std::optional<std::string> settingIni, std::optional<std::string> systemIni,
                       std::vector<std::wstring> clients)
    : dir_(dir) {
    std::error_code ec;
    // The result is also false when the folder already exists, and such a folder is refused. This
    // matters because the destructor removes the whole tree: accepting an existing folder would
    // delete what was in it before the test.
    if (!fs::create_directories(dir_, ec)) throw std::runtime_error("cannot make the new folder " + dir_.string());
    CopyOrThrow(ToolExe(), Tool());
    if (settingIni) Write(L"setting.ini", *settingIni);
    if (systemIni) Write(L"system.ini", *systemIni);
    for (const auto& name : clients) CopyOrThrow(StubExe(), File(name));
}

GameFolder::~GameFolder() { RemoveTree(dir_); }

// Any entry of that name counts, a folder as well as a file, because only the presence of
// attributes is tested.
bool GameFolder::Exists(const std::wstring& name) const {
    DWORD attributes = GetFileAttributesW(File(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES;
}

void GameFolder::Remove(const std::wstring& name) const {
    // Windows refuses to delete a read-only file, so the attribute is cleared first. A failure
    // here shows up in the deletion that follows.
    SetFileAttributesW(File(name).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(File(name).c_str())) throw std::runtime_error("cannot delete " + Narrow(name));
}

// Sets the complete set of attributes rather than one bit, so other attributes such as hidden are
// lost in both directions.
void GameFolder::SetReadOnly(const std::wstring& name, bool readOnly) const {
    if (!SetFileAttributesW(File(name).c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL))
        throw std::runtime_error("cannot set the attributes of " + Narrow(name));
}

// Reads the record of client starts, one line for each start with fields parted by tabs. A line
// with the fields exe=a.exe, cwd=C:\g and args=1 2 gives a start with those three values. No file
// means no client was started, which is an empty list and not an error.
std::vector<GameFolder::ClientStart> GameFolder::ClientStarts() const {
    std::vector<ClientStart> starts;
    if (!Exists(L"client-started.txt")) return starts;
    std::wstring all = Widen(Read(L"client-started.txt"));
    for (const auto& line : Split(all, L'\n')) {
        std::wstring l = line;
        if (!l.empty() && l.back() == L'\r') l.pop_back();
        if (l.empty()) continue;
        ClientStart start;
        for (const auto& field : Split(l, L'\t')) {
            // Searching backwards from position 0 can only match at the start, so this tests for a
            // prefix. The offsets 4 and 5 are the lengths of the prefixes; fields with another
            // prefix are passed over, and absent ones stay empty.
            if (field.rfind(L"exe=", 0) == 0) start.exe = field.substr(4);
            else if (field.rfind(L"cwd=", 0) == 0) start.cwd = field.substr(4);
            else if (field.rfind(L"args=", 0) == 0) start.args = field.substr(5);
        }
        starts.push_back(start);
    }
    return starts;
}

TempDir::TempDir() : dir_(UniqueTempDir(L"vyr-other-")) {}
TempDir::~TempDir() { RemoveTree(dir_); }

// ---- The tool's process.

DWORD StartProcess(const fs::path& exe, std::wstring commandLine, const fs::path& cwd, PROCESS_INFORMATION* pi,
                   HANDLE token) {
    // The function returns 0 on success and the last Windows error otherwise, leaving it to the
    // caller to throw or carry on. The command line is taken by value because CreateProcessW may
    // write into the buffer it is given.
    DWORD error = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt) Sleep(200);
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        // A null folder makes the new process inherit the current folder of this one.
        const wchar_t* dir = cwd.empty() ? nullptr : cwd.c_str();
        if (token ? CreateProcessAsUserW(token, exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                         dir, &si, pi)
                  : CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, dir, &si, pi))
            return 0;
        error = GetLastError();
        // Only this one error is worth another attempt; others end the loop at once. The attempt
        // count is part of the test so that the last failure is not announced as being tried
        // again. With 200 ms pauses, ten attempts wait 1.8 seconds in all.
        const bool again = error == kStartRefused && attempt < 9;
        std::fprintf(stderr, "    starting %ls failed with error %lu%s\n", exe.filename().c_str(),
                     static_cast<unsigned long>(error), again ? "; trying again" : "");
        if (!again) break;
    }
    return error;
}

namespace {

// A query that fails counts as not elevated.
bool TokenElevated(HANDLE token) {
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) && elevation.TokenIsElevated;
}

// The limited token linked to this process's elevated one; null when this
// process is not elevated (and so already starts programs limited).
HANDLE LimitedToken() {
    // The returned handle belongs to the caller, who must close it. An elevated process without a
    // linked token is an error, because returning null there would make the caller start the tool
    // elevated without noticing.
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own)) throw std::runtime_error("no token of our own");
    const bool elevated = TokenElevated(own);
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    const bool ok = elevated && GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size);
    CloseHandle(own);
    if (elevated && !ok) throw std::runtime_error("no limited token linked to ours");
    return ok ? linked.LinkedToken : nullptr;
}

} // namespace

ToolProcess::ToolProcess(const fs::path& exe, const fs::path& workDir, Elevation elevation) {
    // The quotes keep a path with spaces together as the first argument.
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    fs::path cwd = workDir.empty() ? exe.parent_path() : workDir;
    HANDLE token = elevation == Elevation::Limited ? LimitedToken() : nullptr;
    DWORD error = StartProcess(exe, commandLine, cwd, &pi_, token);
    // The new process holds its own reference to its token, so ours can go at once, and it goes
    // before the throw so that a failed start does not keep it open.
    if (token) CloseHandle(token);
    if (error) throw std::runtime_error("cannot start " + exe.string() + ", error " + std::to_string(error));
}

bool ToolProcess::Elevated() const {
    HANDLE token = nullptr;
    if (!OpenProcessToken(pi_.hProcess, TOKEN_QUERY, &token)) throw std::runtime_error("no token of the tool");
    const bool elevated = TokenElevated(token);
    CloseHandle(token);
    return elevated;
}

// ---- The system's UAC policy and links.

namespace {

const wchar_t kPolicyKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

HKEY PolicyKey() {
    HKEY key = nullptr;
    // Opens the key, or creates it if it is absent. The 64-bit view is asked for explicitly, since
    // a 32-bit test program could otherwise be redirected to a separate copy. The caller closes
    // the key.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPolicyKey, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the UAC policy key");
    return key;
}

// A value that is absent or not a DWORD gives no value, which SetPolicy in turn understands as
// deleting it. The pair can therefore save and restore an absent value.
std::optional<DWORD> GetPolicy(const wchar_t* name) {
    HKEY key = PolicyKey();
    DWORD value = 0, size = sizeof value;
    const LSTATUS status = RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt;
}

void SetPolicy(const wchar_t* name, std::optional<DWORD> value) {
    HKEY key = PolicyKey();
    LSTATUS status =
        value ? RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD))
              : RegDeleteValueW(key, name);
    RegCloseKey(key);
    // Deleting a value that is not there already has the wanted result, so that one error is let
    // through; for a write it still counts.
    if (status != ERROR_SUCCESS && !(status == ERROR_FILE_NOT_FOUND && !value))
        throw std::runtime_error("cannot set a UAC policy value, error " + std::to_string(status));
}

} // namespace

PolicyValues::PolicyValues(std::optional<DWORD> enableLua, std::optional<DWORD> enableVirtualization)
    : oldLua_(GetPolicy(L"EnableLUA")), oldVirtualization_(GetPolicy(L"EnableVirtualization")) {
    // The old values were read in the initializer list above, so they are in hand before the first
    // change is made.
    SetPolicy(L"EnableLUA", enableLua);
    SetPolicy(L"EnableVirtualization", enableVirtualization);
}

PolicyValues::~PolicyValues() {
    // An exception leaving a destructor would end the whole test program, so a failed restore is
    // only reported.
    try {
        SetPolicy(L"EnableLUA", oldLua_);
        SetPolicy(L"EnableVirtualization", oldVirtualization_);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: the UAC policy is not as it was\n", e.what());
    }
}

namespace {

// A junction: a folder whose reparse point names the target.
bool MakeJunction(const fs::path& link, const fs::path& target) {
    // The reparse point needs an existing empty folder to sit on. If the name is already taken,
    // the function stops here and leaves that entry alone.
    if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
    // Opening a folder needs the backup flag, and the reparse flag makes the handle refer to the
    // folder itself instead of a target.
    HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool ok = false;
    if (h != INVALID_HANDLE_VALUE) {
        // The substitute name is a path in the system's own object namespace, where relative names
        // have no meaning, so the target must be an absolute path.
        const std::wstring substitute = L"\\??\\" + target.wstring();
        const WORD nameBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
        // The mount point's layout: tag, length, reserved, four offsets and
        // lengths, then the substitute name and an empty print name, each
        // ended by a null.
        std::vector<BYTE> buffer(16 + nameBytes + 2 * sizeof(wchar_t));
        auto put16 = [&](size_t at, WORD v) { std::memcpy(buffer.data() + at, &v, 2); };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        std::memcpy(buffer.data(), &tag, 4);
        // The data length leaves out the first 8 bytes. For the target C:\t the substitute name
        // has 8 characters, or 16 bytes: the buffer is 16 + 16 + 4 = 36 bytes, the data length 28,
        // and the print name starts at offset 18, just past the first null. The vector starts
        // zeroed, which supplies the reserved field and both nulls.
        put16(4, static_cast<WORD>(buffer.size() - 8));
        put16(8, 0);
        put16(10, nameBytes);
        put16(12, static_cast<WORD>(nameBytes + sizeof(wchar_t)));
        put16(14, 0);
        std::memcpy(buffer.data() + 16, substitute.c_str(), nameBytes);
        DWORD returned = 0;
        ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, 0,
                             &returned, nullptr);
        CloseHandle(h);
    }
    // Takes the empty folder away again, so that a failure leaves the name free for the host's
    // link that MakeFolderLink tries next.
    if (!ok) RemoveDirectoryW(link.c_str());
    return ok;
}

// The host's name of a file under Wine; empty elsewhere.
std::string UnixName(const fs::path& path) {
    using Fn = char*(CDECL*)(LPCWSTR);
    // Looked up at run time because only Wine's kernel32 exports it. On Windows the lookup gives
    // null and the result is empty, which callers read as having no host to turn to.
    auto unixName = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixName ? unixName(path.c_str()) : nullptr;
    if (!name) return {};
    std::string result = name;
    // The name was allocated on the process heap for the caller, so it is copied into a string and
    // then freed here.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Runs a program of the host's under Wine (which starts them as it starts
// Windows ones) on two files. Wine cannot wait for such a program, so the
// caller waits for its effect.
void RunHostProgram(const wchar_t* program, const std::wstring& options, const std::string& a, const std::string& b) {
    // Both names are quoted to survive spaces, and an empty second name is left out altogether, as
    // the removal of a link needs only one.
    std::wstring command = std::wstring(program) + L" " + options + L" \"" + Widen(a) + L"\"";
    if (!b.empty()) command += L" \"" + Widen(b) + L"\"";
    PROCESS_INFORMATION pi{};
    // A failed start is not reported from here: the caller sees that the effect does not come and
    // decides by that.
    if (StartProcess(program, command, {}, &pi)) return;
    WaitForSingleObject(pi.hProcess, static_cast<DWORD>(kWait.count()));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

} // namespace

// Tries a junction first and falls back to the host's ln where a host name is available. An
// existing entry is refused. In the fallback the existence test follows the link, so success also
// means that its target can be reached.
bool MakeFolderLink(const fs::path& link, const fs::path& target) {
    if (fs::exists(link)) return false;
    if (MakeJunction(link, target)) return true;
    const std::string unixTarget = UnixName(target), unixLink = UnixName(link);
    if (unixTarget.empty() || unixLink.empty()) return false;
    RunHostProgram(L"Z:\\bin\\ln", L"-s -n", unixTarget, unixLink);
    return WaitUntil([&] { return fs::exists(link); });
}

void RemoveFolderLink(const fs::path& link) {
    // A junction goes as an empty folder does; Wine cannot remove the host's link.
    if (RemoveDirectoryW(link.c_str()) || !fs::exists(link)) return;
    const std::string unixLink = UnixName(link);
    if (unixLink.empty()) return;
    RunHostProgram(L"Z:\\bin\\rm", L"-f", unixLink, "");
    WaitUntil([&] { return !fs::exists(link); });
}

ToolProcess::~ToolProcess() {
    // Must come before the handles are closed, since it waits on and ends the process through
    // them.
    Kill();
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
}

// A process handle is signalled once the process has ended, so a wait of 0 asks without blocking.
// Unlike a look at the exit code, this cannot mistake an exit code of 259 for a process still
// running.
bool ToolProcess::Running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

// No value means the time ran out; the process is then left running, and the caller may wait again
// or kill it.
std::optional<DWORD> ToolProcess::WaitExit(Ms timeout) {
    if (WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
}

void ToolProcess::Kill() {
    if (Running()) {
        TerminateProcess(pi_.hProcess, 0xDEAD);
        // Termination only begins with the call above and completes later. Waiting for it lets the
        // files of the process be released before a test goes on to delete its folder.
        WaitForSingleObject(pi_.hProcess, 5000);
    }
}

// Covers top-level windows only, in the order of the enumeration. Controls inside them are reached
// with Children.
std::vector<HWND> ToolProcess::VisibleWindows() const {
    std::vector<HWND> found;
    FindData data{Pid(), &found};
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&data));
    return found;
}

HWND ToolProcess::MainWindow() const {
    // #32770 is the class of system dialogs. It is ruled out first, since a message box may carry
    // the same title, and this also spares dialogs the text query. The title has to match exactly,
    // with its two leading spaces.
    for (HWND hwnd : VisibleWindows())
        if (ClassOf(hwnd) != L"#32770" && TextOf(hwnd) == L"  VYR-Edit-Tool") return hwnd;
    return nullptr;
}

HWND ToolProcess::WaitMainWindow(Ms timeout) const {
    HWND found = nullptr;
    // Also stops when the process has ended, so a tool that exits at once does not cost the full
    // timeout. The caller then gets null, just as after a timeout.
    WaitUntil([&] { return (found = MainWindow()) != nullptr || !Running(); }, timeout);
    return found;
}

std::optional<MessageBoxInfo> ToolProcess::WaitMessageBox(Ms timeout) const {
    HWND box = nullptr;
    // Ends on the first dialog found or on the end of the process; only the first of these sets
    // the box, and the check below tells them apart.
    WaitUntil(
        [&] {
            for (HWND hwnd : VisibleWindows())
                if (ClassOf(hwnd) == L"#32770") return (box = hwnd) != nullptr;
            return !Running();
        },
        timeout);
    if (!box) return std::nullopt;
    // The box may still be filling in its controls.
    MessageBoxInfo info;
    // Reads the whole box again on each poll and takes the first reading that has a button. If
    // none appears in time, the last reading is returned as it is, with an empty list of buttons.
    WaitUntil([&] { return !(info = ReadBox(box)).buttons.empty(); });
    return info;
}

bool ToolProcess::PressOk(const MessageBoxInfo& box) const {
    HWND ok = GetDlgItem(box.hwnd, IDOK);
    // Sends the notification a click on the button would cause. It is posted, not sent, so the
    // test does not wait inside the tool while the box closes and the code behind it runs on.
    PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    // Gone, and its owner enabled again, so that the next input reaches the window.
    return WaitUntil([&] {
        if (IsWindow(box.hwnd)) return false;
        HWND main = MainWindow();
        return !main || IsWindowEnabled(main);
    });
}

// Falls back to any visible window when there is no main one, for example while only a message box
// is shown. 0 means that there is no window to ask about.
DWORD ToolProcess::UiThread() const {
    HWND main = MainWindow();
    if (!main) {
        auto windows = VisibleWindows();
        if (windows.empty()) return 0;
        main = windows.front();
    }
    return GetWindowThreadProcessId(main, nullptr);
}

// Asks by thread, because GetFocus only knows the windows of the calling thread's own input queue.
// Null covers a tool without windows as well as one without focus.
HWND ToolProcess::Focused() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    DWORD thread = UiThread();
    if (!thread || !GetGUIThreadInfo(thread, &info)) return nullptr;
    return info.hwndFocus;
}

// ---- Reading windows.

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    // The text is fetched by messages because GetWindowTextW does not read the text of a control
    // in another process. The length excludes the null but the buffer size includes it: for "OK"
    // the length is 2, the buffer has 3 characters, and the answer 2 trims it back.
    LRESULT length = Send(hwnd, WM_GETTEXTLENGTH);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT n = Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

RECT RectIn(HWND hwnd, HWND reference) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // The rectangle is mapped as two points, its corners, in one call. A null reference leaves it
    // in screen coordinates, which is what Describe gets for a window without a parent.
    MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Lists direct children only, in z-order from the top. Grandchildren, such as the edit field
// inside a combo box, do not appear.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Gives the class, position, size and text of a window for failure messages, for instance Button
// (10, 20; 75 x 23) "OK".
std::wstring Describe(HWND hwnd) {
    RECT r = RectIn(hwnd, GetParent(hwnd));
    std::wstringstream out;
    out << ClassOf(hwnd) << L" (" << r.left << L", " << r.top << L"; " << (r.right - r.left) << L" x "
        << (r.bottom - r.top) << L") \"" << TextOf(hwnd) << L"\"";
    return out.str();
}

std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    LRESULT count = Send(combo, CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = Send(combo, CB_GETLBTEXTLEN, i);
        // The combo box answers with a negative number for an index it does not have, so a list
        // that shrinks during the reading just ends early.
        if (length < 0) break;
        std::wstring item(static_cast<size_t>(length) + 1, L'\0');
        LRESULT n = Send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(n < 0 ? 0 : static_cast<size_t>(n));
        items.push_back(item);
    }
    return items;
}

// Gives -1 when nothing is selected, which is the value of CB_ERR.
int ComboSelection(HWND combo) { return static_cast<int>(Send(combo, CB_GETCURSEL)); }

// The third, indeterminate state of a check box counts as not checked.
bool IsChecked(HWND button) { return Send(button, BM_GETCHECK) == BST_CHECKED; }

// ---- The probe.

Probe::Probe(const ToolProcess& tool) { Hook(tool.MainWindow()); }
Probe::Probe(HWND window) { Hook(window); }

// Loads the probe library here to find its hook procedure, creates the shared section and then
// hooks the thread that owns the window, upon which the system brings the library into the tool.
// The section's name is built from the tool's process id, so both sides can arrive at it
// separately. The section comes before the hook, so it is there when the first request arrives.
void Probe::Hook(HWND window) {
    target_ = window;
    if (!target_) throw std::runtime_error("the probe needs a window of the tool");
    DWORD pid = 0;
    DWORD thread = GetWindowThreadProcessId(target_, &pid);
    fs::path dll = SelfDir() / L"wine_probe.dll";
    module_ = LoadLibraryW(dll.c_str());
    if (!module_) throw std::runtime_error("cannot load " + dll.string());
    auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module_, probe::kHookProcName)));
    wchar_t name[64];
    probe::SectionName(pid, name);
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, probe::kSectionBytes, name);
    view_ = mapping_ ? MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, probe::kSectionBytes) : nullptr;
    // This kind of hook sees messages that are sent, not ones that are posted, which is why Ask
    // has to send its message. Limiting it to one thread keeps other programs out of it.
    hook_ = proc && view_ ? SetWindowsHookExW(WH_CALLWNDPROC, proc, module_, thread) : nullptr;
    // Registering the same name gives the same message number in every process of the session, so
    // both sides agree on it without a fixed number.
    message_ = RegisterWindowMessageW(probe::kMessageName);
    if (!hook_) throw std::runtime_error("cannot hook the tool's thread");
}

Probe::~Probe() {
    // The hook goes first, while the library holding its procedure is still loaded and the section
    // still mapped; the other resources follow in the reverse order of their creation.
    if (hook_) UnhookWindowsHookEx(hook_);
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    if (module_) FreeLibrary(module_);
}

std::wstring Probe::Ask(int command, HWND hwnd, const std::wstring& text) {
    auto* section = static_cast<probe::Section*>(view_);
    // The flag is cleared before each request, so an answer left from an earlier one cannot pass
    // for a new one. There is a single section for request and answer, so only one question may be
    // under way at a time.
    section->answered = 0;
    section->request.command = static_cast<probe::Command>(command);
    section->request.hwnd = hwnd;
    // A longer text is cut to fit, with one place kept for the closing null.
    size_t n = std::min(text.size(), std::size(section->request.text) - 1);
    text.copy(section->request.text, n);
    section->request.text[n] = 0;
    // Sending returns only after the tool's thread has dealt with the message, so the answer can
    // be read right away without further synchronisation.
    Send(target_, message_);
    if (!section->answered) throw std::runtime_error("the probe in the tool did not answer");
    return section->answer;
}

// Rebuilds the menu tree from a flat list of lines, each with its depth, kind, check mark, id and
// raw text, then optional grayed and highlighted marks. levels[d] points to the list that takes
// entries of depth d. For File at 0, Open at 1 and Help at 0, Open lands in File's items, and Help
// cuts the levels back to the root.
std::vector<MenuEntry> Probe::Menu(HWND window) {
    std::vector<MenuEntry> root;
    std::vector<std::vector<MenuEntry>*> levels{&root};
    for (const auto& line : Split(Ask(static_cast<int>(probe::Command::Menu), window, L""), L'\n')) {
        auto f = Split(line, probe::kFieldSep);
        // Also skips the empty part that Split yields for an empty answer or after a final line
        // break.
        if (f.size() < 5) continue;
        size_t depth = std::stoul(f[0]);
        // An entry may be at most one level deeper than the one before it, because each entry adds
        // only the list of its own items.
        if (depth >= levels.size()) throw std::runtime_error("malformed menu answer");
        // Drops the pointers to deeper lists before the entry is added. Adding it may move the
        // entries of this level in memory, which would leave those pointers dangling, so this has
        // to stay ahead of the push.
        levels.resize(depth + 1);
        MenuEntry entry;
        entry.raw = f[4];
        entry.separator = f[1] == L"S";
        entry.popup = f[1] == L"P";
        entry.checked = f[2] == L"1";
        entry.grayed = f.size() > 5 && f[5] == L"1";
        entry.highlighted = f.size() > 6 && f[6] == L"1";
        entry.id = static_cast<UINT>(std::stoul(f[3]));
        size_t tab = entry.raw.find(L'\t');
        // Without a tab the whole raw text is the caption, since npos as a length takes
        // everything. The raw text "&Save", a tab and "Ctrl+S" give the caption "Save" and the
        // shortcut "Ctrl+S".
        entry.caption = WithoutAmpersands(entry.raw.substr(0, tab));
        if (tab != std::wstring::npos) entry.shortcut = entry.raw.substr(tab + 1);
        levels[depth]->push_back(entry);
        levels.push_back(&levels[depth]->back().items);
    }
    return root;
}

FontInfo Probe::Font(HWND control, const std::wstring& text) {
    auto f = Split(Ask(static_cast<int>(probe::Command::Font), control, text), probe::kFieldSep);
    FontInfo info;
    // An answer that is too short gives a FontInfo with its default values instead of an error.
    if (f.size() < 6) return info;
    info.face = f[0];
    info.height = std::stoi(f[1]);
    info.weight = std::stoi(f[2]);
    info.charset = std::stoi(f[3]);
    info.extent = {std::stoi(f[4]), std::stoi(f[5])};
    return info;
}

std::vector<Tip> Probe::Tips() {
    std::vector<Tip> tips;
    for (const auto& line : Split(Ask(static_cast<int>(probe::Command::Tips), target_, L""), L'\n')) {
        auto f = Split(line, probe::kFieldSep);
        if (f.size() < 8) continue;
        Tip tip;
        // Window handles travel as decimal numbers in the text of the answer and are turned back
        // here. They stay valid for messages, since window handles are shared between processes.
        tip.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(f[0])));
        UINT flags = static_cast<UINT>(std::stoul(f[1]));
        // The id of a tip is either a window or a plain number, and this flag tells which.
        // idWindow is filled in both cases, so read it as a window only when idIsWindow is set.
        tip.idIsWindow = (flags & TTF_IDISHWND) != 0;
        tip.idWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(f[2])));
        tip.rect = {std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6])};
        tip.text = f[7];
        // Line breaks inside a tip come as a stand-alone mark, because a real one would have split
        // the tip into two lines above.
        std::replace(tip.text.begin(), tip.text.end(), probe::kLineBreak, L'\n');
        tips.push_back(tip);
    }
    return tips;
}

std::wstring Probe::Icon(HWND staticControl) { return Ask(static_cast<int>(probe::Command::Icon), staticControl, L""); }

std::pair<int, int> Probe::IconWidths(HWND window) {
    auto f = Split(Ask(static_cast<int>(probe::Command::IconWidths), window, L""), probe::kFieldSep);
    if (f.size() < 2) return {0, 0};
    return {std::stoi(f[0]), std::stoi(f[1])};
}

void Probe::DpiChanged(HWND window, int dpi) {
    // The answer is not used, but waiting for it means the tool has handled the request when this
    // returns, and a probe that stays silent still throws.
    Ask(static_cast<int>(probe::Command::DpiChanged), window, std::to_wstring(dpi));
}

int Probe::IdealWidth(HWND button) { return std::stoi(Ask(static_cast<int>(probe::Command::IdealWidth), button, L"")); }

int Probe::Dpi() { return std::stoi(Ask(static_cast<int>(probe::Command::Dpi), target_, L"")); }

// Follows captions without access key marks, one level for each element of the path. Among equal
// captions on one level the last one wins, and an empty path finds nothing. The result points into
// the given menu, so it is valid only as long as that menu is neither changed nor destroyed.
const MenuEntry* FindMenu(const std::vector<MenuEntry>& menu, const std::vector<std::wstring>& path) {
    const std::vector<MenuEntry>* level = &menu;
    const MenuEntry* found = nullptr;
    for (const auto& caption : path) {
        found = nullptr;
        for (const auto& entry : *level)
            if (entry.caption == caption) found = &entry;
        if (!found) return nullptr;
        level = &found->items;
    }
    return found;
}

// Takes the character after the first & in the raw text, in upper case, which for a letter is also
// its virtual key code: "E&xit" gives X. The result is 0 when the entry is not found or has no
// such character.
WORD AcceleratorKey(const std::vector<MenuEntry>& menu, const std::vector<std::wstring>& path) {
    const MenuEntry* entry = FindMenu(menu, path);
    const size_t amp = entry ? entry->raw.find(L'&') : std::wstring::npos;
    if (amp == std::wstring::npos || amp + 1 >= entry->raw.size()) return 0;
    return static_cast<WORD>(towupper(entry->raw[amp + 1]));
}

std::vector<HWND> MenuWindows(const ToolProcess& tool) {
    std::vector<HWND> open;
    for (HWND w : tool.VisibleWindows())
        if (ClassOf(w) == L"#32768") open.push_back(w);
    return open;
}

// Delivers the command as a menu choice would, without opening the menu. It is posted so that a
// command that shows a message box does not hold up the test that has to answer that box.
void ChooseMenu(HWND window, const MenuEntry& entry) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(entry.id, 0), 0); }

// ---- Input.

namespace {

INPUT KeyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    // These keys share their scan codes with the numeric pad. Without the extended flag they would
    // arrive as pad keys, which can act differently with Shift or Num Lock.
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    default:
        break;
    }
    if (up) input.ki.dwFlags |= KEYEVENTF_KEYUP;
    return input;
}

// The events go in as one batch, so other input cannot come between a modifier and its key. Fewer
// accepted events than given means that the input was blocked.
void SendAll(std::vector<INPUT> inputs) {
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) throw std::runtime_error("SendInput refused the input");
}

} // namespace

void FocusControl(const ToolProcess& tool, HWND control) {
    HWND main = tool.MainWindow();
    if (!main) throw std::runtime_error("no main window to focus");
    DWORD target = GetWindowThreadProcessId(main, nullptr);
    DWORD self = GetCurrentThreadId();
    // SetFocus only works on windows attached to the calling thread's input queue, so the two
    // queues are joined for these calls and parted again straight after.
    AttachThreadInput(self, target, TRUE);
    SetForegroundWindow(main);
    SetFocus(control);
    AttachThreadInput(self, target, FALSE);
    // The focus may rest on a child of the control, as with the edit field of a combo box, and
    // that counts as well.
    const bool focused = WaitUntil([&] {
        HWND focus = tool.Focused();
        return focus == control || (focus && IsChild(control, focus));
    });
    if (!focused) throw std::runtime_error("the focus did not come to " + Narrow(Describe(control)));
}

// Modifiers go down before the key and come up after it in the reverse order. Ctrl with S makes
// four events: Ctrl down, S down, S up, Ctrl up.
void PressKey(WORD vk, bool ctrl, bool shift, bool alt) {
    std::vector<INPUT> inputs;
    if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, false));
    if (shift) inputs.push_back(KeyInput(VK_SHIFT, false));
    if (alt) inputs.push_back(KeyInput(VK_MENU, false));
    inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(vk, true));
    if (alt) inputs.push_back(KeyInput(VK_MENU, true));
    if (shift) inputs.push_back(KeyInput(VK_SHIFT, true));
    if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, true));
    SendAll(inputs);
}

void TypeText(std::wstring_view text) {
    for (wchar_t ch : text) {
        // Letters and digits are typed as real keys, since their virtual key codes equal the codes
        // of the digit or the upper-case letter; capitals add Shift. Other characters go as
        // Unicode input, where the scan code field holds the character and the virtual key stays
        // 0.
        if ((ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z')) {
            PressKey(static_cast<WORD>(towupper(ch)));
        } else if (ch >= L'A' && ch <= L'Z') {
            PressKey(static_cast<WORD>(ch), false, true);
        } else {
            INPUT down{}, up{};
            down.type = up.type = INPUT_KEYBOARD;
            down.ki.wScan = up.ki.wScan = ch;
            down.ki.dwFlags = KEYEVENTF_UNICODE;
            up.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
            SendAll({down, up});
        }
    }
}

void ClickCenter(HWND hwnd, bool right) {
    // A click on a window that a closing message box still disables is lost.
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!WaitUntil([&] { return IsWindowEnabled(root) && IsWindowVisible(hwnd); }))
        throw std::runtime_error("no click on " + Narrow(Describe(hwnd)) + ": hidden, or its window disabled");
    RECT r{};
    GetWindowRect(hwnd, &r);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // Each click is a single one: a second at the same place within the
    // double-click time would reach the control as a double click, which an
    // edit field takes without taking the focus.
    static struct {
        DWORD time = 0;
        int x = -1, y = -1;
    } last;
    // Counts the time since the last click of this function, whatever control it hit. With a
    // double-click time of 500 ms and 200 ms gone, a click at the same place first waits 500 - 200
    // + 50 = 350 ms.
    const DWORD since = GetTickCount() - last.time;
    if (std::abs(x - last.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(y - last.y) <= GetSystemMetrics(SM_CYDOUBLECLK) && since <= GetDoubleClickTime())
        Sleep(GetDoubleClickTime() - since + 50);
    // Absolute mouse positions run from 0 to 65535 across all monitors together. The desktop's
    // origin is subtracted because it is negative when a monitor lies to the left of or above the
    // main one.
    int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT inputs[3] = {};
    for (auto& input : inputs) {
        input.type = INPUT_MOUSE;
        // Adding half the width rounds the division to the nearest step. On a desktop 1920 wide
        // that starts at 0, x = 0 gives 0, x = 960 gives 32785 and x = 1919 gives 65535. The
        // product is computed in 64 bits, as it can outgrow 32.
        input.mi.dx = static_cast<LONG>(((x - vx) * 65535LL + vw / 2) / (vw - 1));
        input.mi.dy = static_cast<LONG>(((y - vy) * 65535LL + vh / 2) / (vh - 1));
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | MOUSEEVENTF_MOVE;
    }
    // The three events are a move, a press and a release, all with the same position, so the
    // button acts where the pointer was just put.
    inputs[1].mi.dwFlags |= right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendAll({inputs[0], inputs[1], inputs[2]});
    // Recorded after any wait and after the click itself, so the next call measures from the real
    // moment of this one.
    last = {GetTickCount(), x, y};
}

void ChooseItem(HWND combo, int index) {
    // As a player does: a click into the box, F4 opens its list, the keys go
    // to the item, Enter takes it.
    const DWORD thread = GetWindowThreadProcessId(combo, nullptr);
    // Clicking an editable combo box puts the focus into its inner edit field, so a child with the
    // focus is accepted too.
    const auto focused = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && (info.hwndFocus == combo || IsChild(combo, info.hwndFocus));
    };
    const auto dropped = [&] { return Send(combo, CB_GETDROPPEDSTATE) != 0; };
    ClickCenter(combo);
    if (!WaitUntil(focused)) throw std::runtime_error("a click did not focus " + Narrow(Describe(combo)));
    PressKey(VK_F4);
    if (!WaitUntil(dropped)) throw std::runtime_error("F4 did not open the list of " + Narrow(Describe(combo)));
    // To the top of the list (Home would move the caret of the field), then down.
    for (LRESULT i = Send(combo, CB_GETCOUNT); i > 0; --i) PressKey(VK_UP);
    // As many steps up as there are items reach the first one from any selected item, and surplus
    // steps stay there. From item 3 of 5, five steps up end at item 0, and an index of 2 then
    // takes two steps down.
    for (int i = 0; i < index; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    // Both conditions are needed: the selection already moves while the list is open, and only the
    // closed list shows that Enter was taken. An index past the end stops at the last item, never
    // matches and ends in the exception.
    if (!WaitUntil([&] { return !dropped() && Send(combo, CB_GETCURSEL) == index; }))
        throw std::runtime_error("item " + std::to_string(index) + " was not chosen in " + Narrow(Describe(combo)));
}

} // namespace wt
