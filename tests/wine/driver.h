// A driver for end-to-end tests of VYRedittool.exe: it makes game folders,
// starts the tool, and works its window from outside the process as a user
// or an assistive tool would (window messages, keyboard and mouse input).
// Every wait is bounded, so a hung tool fails a test instead of hanging it.
#pragma once
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wt {

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;

// The bound of every wait for something that should happen.
inline constexpr Ms kWait{8000};

// The programs under test: VYR_TOOL_EXE and VYR_CLIENT_STUB if set, else
// VYRedittool.exe two folders up from this test program and ClientStub.exe beside it.
fs::path ToolExe();
fs::path StubExe();
// The start-up benchmark's plain program of the same window: VYR_PLAIN_WINDOW_EXE
// if set, else bench/controls_window.exe beside VYRedittool.exe.
fs::path PlainWindowExe();

// One read, sharing the file as the game does; nullopt and the system's error
// code when the file cannot be opened or read.
std::optional<std::string> TryReadBytes(const fs::path& file, DWORD* error = nullptr);
// The file's bytes, in one read as TryReadBytes; a file that cannot be read throws.
std::string ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, std::string_view bytes);
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// Polls pred until it holds or timeout passes; returns its last result.
bool WaitUntil(const std::function<bool()>& pred, Ms timeout = kWait);

// What CreateProcess reports when the new process dies before it has finished
// starting, as Wine under load lets one do now and then: no exit code, so
// the start fails as an internal error.
inline constexpr DWORD kStartRefused = ERROR_INTERNAL_ERROR;
// Starts a process; a start refused with kStartRefused is tried again for up
// to two seconds, any other error ends it at once. Returns the last error, 0
// on success.
// With a token, the process runs with that token.
DWORD StartProcess(const fs::path& exe, std::wstring commandLine, const fs::path& cwd, PROCESS_INFORMATION* pi,
                   HANDLE token = nullptr);

// How the tool is started: with the test's own token, or, where that is
// elevated, with the limited token linked to it, as Windows starts a program
// for an administrator who does not choose "Run as administrator".
enum class Elevation { AsTheTest, Limited };

// The UAC policy values EnableLUA and EnableVirtualization (64-bit view of
// HKLM), set for a test's time and put back as they were after it. nullopt
// removes the value.
class PolicyValues {
public:
    PolicyValues(std::optional<DWORD> enableLua, std::optional<DWORD> enableVirtualization);
    ~PolicyValues();
    PolicyValues(const PolicyValues&) = delete;
    PolicyValues& operator=(const PolicyValues&) = delete;

private:
    std::optional<DWORD> oldLua_, oldVirtualization_;
};

// A link at link, a folder that does not exist yet, leading to the folder
// target: a junction, as Windows makes them; under Wine, which makes none, a
// symbolic link of the host's, which Wine follows in the same way. False
// when neither could be made.
bool MakeFolderLink(const fs::path& link, const fs::path& target);
// Removes a link that MakeFolderLink made, and nothing it leads to.
void RemoveFolderLink(const fs::path& link);

// A game folder under %TEMP%, removed with everything in it when destroyed.
// It holds a copy of the tool, the INI files given (as bytes; nullopt: none)
// and copies of the stand-in client under the names given.
class GameFolder {
public:
    GameFolder(std::optional<std::string> settingIni, std::optional<std::string> systemIni,
               std::vector<std::wstring> clients = {L"VyrOnline.exe"});
    // The same in a folder of the caller's choice, which must not exist yet.
    GameFolder(const fs::path& dir, std::optional<std::string> settingIni, std::optional<std::string> systemIni,
               std::vector<std::wstring> clients = {L"VyrOnline.exe"});
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const fs::path& Dir() const { return dir_; }
    fs::path Tool() const { return dir_ / L"VYRedittool.exe"; }
    fs::path File(const std::wstring& name) const { return dir_ / name; }
    std::string Read(const std::wstring& name) const { return ReadBytes(File(name)); }
    void Write(const std::wstring& name, std::string_view bytes) const { WriteBytes(File(name), bytes); }
    bool Exists(const std::wstring& name) const;
    void Remove(const std::wstring& name) const;
    // The Windows read-only attribute (on Wine: the Unix write permissions).
    void SetReadOnly(const std::wstring& name, bool readOnly) const;

    // One line of the stand-in client's record per start.
    struct ClientStart {
        std::wstring exe, cwd, args;
    };
    std::vector<ClientStart> ClientStarts() const;

private:
    fs::path dir_;
};

// A folder under %TEMP% of its own, for a working directory elsewhere.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Dir() const { return dir_; }

private:
    fs::path dir_;
};

// A message box (#32770 dialog) as the user sees it.
struct MessageBoxInfo {
    HWND hwnd = nullptr;
    std::wstring caption;
    std::wstring text;
    std::wstring icon; // the system icon shown: "none", "stop", "question", "exclamation", "information", "other"
    std::vector<std::wstring> buttons; // captions without "&"
    RECT rect{};
};

// One run of the tool. The destructor ends the process if it still runs.
class ToolProcess {
public:
    explicit ToolProcess(const fs::path& exe, const fs::path& workDir = {}, Elevation elevation = Elevation::AsTheTest);
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    DWORD Pid() const { return pi_.dwProcessId; }
    // True when the tool's token is elevated.
    bool Elevated() const;
    bool Running() const;
    // The exit code once the process ended within timeout.
    std::optional<DWORD> WaitExit(Ms timeout = kWait);
    // Ends the process, if it still runs.
    void Kill();

    // Visible top-level windows of the process.
    std::vector<HWND> VisibleWindows() const;
    // The visible main window, captioned "  VYR-Edit-Tool"; null if none.
    HWND MainWindow() const;
    HWND WaitMainWindow(Ms timeout = kWait) const;
    // A visible message box of the process.
    std::optional<MessageBoxInfo> WaitMessageBox(Ms timeout = kWait) const;
    // Presses the box's OK button and waits until the box is gone.
    bool PressOk(const MessageBoxInfo& box) const;

    // The thread that owns the main window.
    DWORD UiThread() const;
    // The window that has the keyboard focus in the tool, or null.
    HWND Focused() const;

private:
    PROCESS_INFORMATION pi_{};
};

// ---- Reading windows.

std::wstring ClassOf(HWND hwnd);
std::wstring TextOf(HWND hwnd);
// The window's rectangle in the client coordinates of another window.
RECT RectIn(HWND hwnd, HWND reference);
std::vector<HWND> Children(HWND parent); // direct children, in z-order
std::wstring Describe(HWND hwnd);        // class, rectangle and text, for failure messages

std::vector<std::wstring> ComboItems(HWND combo);
int ComboSelection(HWND combo);
bool IsChecked(HWND button);

// ---- What the driver reads from inside the tool's user-interface thread
// through wine_probe.dll (Wine hands out no menu of another process).

struct MenuEntry {
    std::wstring caption;  // without "&" and without the shortcut text
    std::wstring shortcut; // the text after the tab, e.g. "F5"
    std::wstring raw;      // as the menu holds it
    UINT id = 0;
    bool checked = false;
    bool grayed = false;
    bool separator = false;
    bool popup = false;
    bool highlighted = false;     // selected in an open menu, by the keys or the mouse
    std::vector<MenuEntry> items; // a sub-menu's entries
};

struct FontInfo {
    std::wstring face;
    int height = 0; // lfHeight: negative for a character height in pixels
    int weight = 0;
    int charset = 0;
    SIZE extent{}; // the size of the text asked about, drawn in this font
};

struct Tip {
    HWND window = nullptr; // the window that the tool belongs to
    bool idIsWindow = false;
    HWND idWindow = nullptr; // the control, when the tool is a whole window
    RECT rect{};             // else the tool's area in window
    std::wstring text;
};

class Probe {
public:
    // Menu() reads a window's menu bar, or the menu that an open menu window
    // (class "#32768") shows.
    // Hooks the thread of the tool's main window, or of another of its windows.
    explicit Probe(const ToolProcess& tool);
    explicit Probe(HWND window);
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    std::vector<MenuEntry> Menu(HWND window);
    FontInfo Font(HWND control, const std::wstring& text);
    std::vector<Tip> Tips();
    std::wstring Icon(HWND staticControl);
    int Dpi();
    // The widths of the window's big and small icons (0: none).
    std::pair<int, int> IconWidths(HWND window);
    // What the system sends a window that moves to a screen of another dpi.
    void DpiChanged(HWND window, int dpi);
    // The width a button asks for to show its whole text; 0 if it cannot say.
    int IdealWidth(HWND button);

private:
    std::wstring Ask(int command, HWND hwnd, const std::wstring& text);
    void Hook(HWND window);
    HWND target_ = nullptr;
    HHOOK hook_ = nullptr;
    HMODULE module_ = nullptr;
    HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
    UINT message_ = 0;
};

// An entry found by its captions from the menu bar down; null if there is none.
const MenuEntry* FindMenu(const std::vector<MenuEntry>& menu, const std::vector<std::wstring>& path);
// The key of the accelerator letter (after "&") of the entry found by path;
// 0 where the entry is missing or has none.
WORD AcceleratorKey(const std::vector<MenuEntry>& menu, const std::vector<std::wstring>& path);
// The tool's open menu windows (class "#32768"), a sub-menu's among them.
std::vector<HWND> MenuWindows(const ToolProcess& tool);
// Chooses a menu command as the menu does: WM_COMMAND with its id to the window.
void ChooseMenu(HWND window, const MenuEntry& entry);

// ---- Input, as a user gives it: real keyboard and mouse events.

// Brings the tool's window to the front and puts the focus on a control.
void FocusControl(const ToolProcess& tool, HWND control);
// A key press with optional modifiers.
void PressKey(WORD vk, bool ctrl = false, bool shift = false, bool alt = false);
// Types text character by character.
void TypeText(std::wstring_view text);
// A left (or right) mouse click in the middle of a window.
void ClickCenter(HWND hwnd, bool right = false);
// Chooses a combo box item as a player does, with a click and keys; throws
// when the box did not take it.
void ChooseItem(HWND combo, int index);

} // namespace wt
