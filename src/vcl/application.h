// The application and what the framework needs from the operating system.
#pragma once
#include <cstdint>
#include <optional>

#include "vcl/form.h"

namespace vcl {

// The folders whose files a legacy 32-bit program sees through its
// VirtualStore (Program Files, Program Files (x86), Windows, ProgramData) and
// the user's local application data folder, as the system names them.
struct KnownFolders {
    std::vector<base::Path> Redirected;
    base::Path LocalAppData;
};

// What decides whether Windows virtualizes a legacy program's writes into
// the protected folders, as this process finds it.
struct UacState {
    // The process token is elevated ("Run as administrator").
    bool Elevated = false;
    // Elevated under another account than the one signed in to the desktop.
    bool OtherAccount = false;
    // The policy values EnableLUA and EnableVirtualization; nullopt where
    // they are not set (Windows then takes them as 1).
    std::optional<unsigned long> EnableLua, EnableVirtualization;
};

// A program's value among the current user's per-program compatibility
// settings (the system's Layers key).
struct CompatValue {
    enum class Kind {
        Missing,    // the program has none
        Text,       // a string: Text holds it (UTF-8)
        Other,      // a value of another type
        Unreadable, // there, but it cannot be read: Text holds the system's reason
    };
    Kind Is = Kind::Missing;
    std::string Text;
};

// The scale and work area of a monitor.
struct MonitorScale {
    int Dpi = 96;
    ScreenSize WorkArea;
};

// What the framework needs from the operating system. Windows supplies the
// real one; native tests supply a recorder.
class Platform {
public:
    virtual ~Platform() = default;
    // Plain message box: caption = application title, no icon, one OK, centred on the screen.
    virtual void ShowMessage(const std::string& text) = 0;
    // Error box: caption = application title, stop icon, one OK.
    virtual void ShowErrorBox(const std::string& text) = 0;
    // Shell "open" of a program, shown normally, in workDir, owned by the form's
    // window. Returns the system's reason on failure, empty on success.
    virtual std::string ShellOpen(const TForm& owner, const base::Path& file, const base::Path& workDir) = 0;
    // Gives the form and its components their native window and peers.
    virtual void CreateWindowFor(TForm& form) = 0;
    // Shows the main form (OnShow first) and runs the message loop until it closes.
    virtual void Run(TForm& form) = 0;
    // Asks the native window to close (the form is already marked closed).
    virtual void CloseWindow(TForm& form) = 0;
    // Full path of the running program; empty when it cannot be had.
    virtual base::Path ExePath() = 0;
    // The known folders above; none where the system has no such thing.
    virtual KnownFolders GetKnownFolders() { return {}; }
    // The modes of the monitor that shows the form's window (the nearest one
    // when it has none yet), read from the system at each call.
    virtual ScreenModes GetScreenModes(const TForm&) { return {}; }
    // Elevation and the policy above; a plain user with the defaults where
    // the system has no such thing.
    virtual UacState GetUacState() { return {}; }
    // A moment (seconds since 1970, UTC) as the user reads it: the date and
    // the time without seconds, in the user's own format and time zone. Where
    // the system has no such thing: "DD.MM.YYYY hh:mm" in UTC.
    virtual std::string DateTimeText(std::int64_t secondsSince1970);
    // Runs onChange on the loop's thread, between two messages, whenever
    // something in one of the folders changes (a file written, made, renamed
    // or removed). A call replaces the folders watched before; a folder that
    // is not there is not watched.
    virtual void WatchFolders(const std::vector<base::Path>&, std::function<void()> /*onChange*/) {}
    // Runs fn once on the loop's thread, between two messages, ms
    // milliseconds from now; a call replaces the one pending.
    virtual void CallLater(unsigned /*ms*/, std::function<void()> /*fn*/) {}
    // True when a process runs whose program file is one of programs.
    virtual bool ProgramRunning(const std::vector<base::Path>& /*programs*/) { return false; }
    // The current user's compatibility settings of a program, by its full
    // path: read, and written as a string value or deleted (nullopt). A
    // write returns the system's reason on failure, empty on success, and
    // touches no other value. Where the system has no such thing, every
    // program has none and a write fails.
    virtual CompatValue ReadCompatLayers(const base::Path& /*program*/) { return {}; }
    virtual std::string WriteCompatLayers(const base::Path& /*program*/, const std::optional<std::string>& /*text*/) {
        return "not supported";
    }
    // The long form of the path of a file that exists (a short 8.3 name
    // becomes the name it stands for); the path itself where the system
    // cannot say.
    virtual base::Path LongPath(const base::Path& path) { return path; }
    // The monitor's scale for a program that declares no resolution of its
    // own, in dots per inch (96 is 100 %), and its work area (the screen
    // without the taskbar) in pixels, for the monitor that shows the form's
    // window.
    virtual MonitorScale GetMonitorScale(const TForm&) { return {}; }
};

void SetPlatform(Platform* platform);
Platform& GetPlatform();

// The tool's plain message box.
void ShowMessage(const std::string& text);

class TApplication {
public:
    std::string Title;
    TForm* MainForm = nullptr;

    // Creates the form (which runs its OnCreate through the error handling),
    // gives it its native window, and makes the first one the main form.
    template <class T> void CreateForm(std::unique_ptr<T>& ref) {
        ref = std::make_unique<T>();
        Adopt(*ref);
    }
    void Run();
    // Shows an error that escaped a handler in the error box.
    void HandleException(const std::exception& e);

private:
    void Adopt(TForm& form);
};

extern TApplication* Application;

// The one place where events run: a framework error ends the handler and is
// shown in the error box; the application runs on.
void DispatchEvent(const TNotifyEvent& event, TObject* sender);

} // namespace vcl
