// The operating system's own services that the tool uses beside its window:
// the registry, the accounts, the processes, the known folders and the
// monitor's scale. Windows supplies the real ones; where the system has no
// such thing (the native build) each answers as a plain user's system with
// nothing set, and native tests supply a fake.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/path.h"

namespace sys {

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
    // Under another account than the one signed in to the session, elevated
    // or not ("Run as different user"), or the account cannot be told for
    // sure.
    bool OtherAccount = false;
    // The policy values EnableLUA and EnableVirtualization; nullopt where
    // they are not set (Windows then takes them as 1).
    std::optional<unsigned long> EnableLua, EnableVirtualization;
};

// Where a program's compatibility value lies, by the program's full path:
// among the current user's per-program compatibility settings (the system's
// Layers key), or among the scaling tokens that setting the override replaced
// there, which the tool keeps in its own settings for the current user under
// the same name, to put them back when it takes the override away.
enum class CompatStore { Layers, KeptScaling };

// A program's value in one of those places.
struct CompatValue {
    enum class Kind {
        Missing,    // the program has none
        Text,       // a string: Text holds it (UTF-8)
        Other,      // a value of another type: not ours to read or change
        Unreadable, // there, but it cannot be read: Text holds the system's reason
    };
    Kind Is = Kind::Missing;
    std::string Text;
};

// The scale of a monitor and its work area (the screen without the taskbar)
// in pixels; no work area where the system cannot say.
struct MonitorScale {
    int Dpi = 96; // 96 is 100 %
    int WorkWidth = 0, WorkHeight = 0;
};

// A native window, as the window framework hands it out; null for none.
using Window = void*;

class System {
public:
    virtual ~System() = default;
    // Full path of the running program; empty when it cannot be had.
    virtual base::Path ExePath() { return {}; }
    // Starts a program as the shell opens it, shown normally, in workDir,
    // owned by the window. Returns the system's reason on failure, empty on
    // success.
    virtual std::string StartProgram(const base::Path& /*file*/, const base::Path& /*workDir*/, Window /*owner*/) {
        return "not supported";
    }
    // True when a process runs whose program file is one of programs.
    virtual bool ProgramRunning(const std::vector<base::Path>& /*programs*/) { return false; }
    // The known folders above; none where the system has no such thing.
    virtual KnownFolders GetKnownFolders() { return {}; }
    // Elevation and the policy above.
    virtual UacState GetUacState() { return {}; }
    // A program's value in a compatibility store: read, and written as a
    // string value or deleted (nullopt; deleting what is not there
    // succeeds). A write returns the system's reason on failure, empty on
    // success, and touches no other value. Where the system has no such
    // thing, every program has none and a write fails.
    virtual CompatValue ReadCompatValue(CompatStore /*store*/, const base::Path& /*program*/) { return {}; }
    virtual std::string WriteCompatValue(CompatStore /*store*/, const base::Path& /*program*/,
                                         const std::optional<std::string>& /*text*/) {
        return "not supported";
    }
    // The long name of a file that exists (each short 8.3 name becomes the
    // name it stands for), of any length, in the plain form (no \\?\ in
    // front), as Windows names a program in its compatibility settings; the
    // path itself where the system cannot say.
    virtual base::Path LongName(const base::Path& path) { return path; }
    // The scale of the monitor that shows the window (the main monitor for
    // none), for a program that declares no resolution of its own.
    virtual MonitorScale GetMonitorScale(Window /*window*/) { return {}; }
};

// The system the tool runs on; a plain one (above) until one is set.
void SetSystem(System* system);
System& GetSystem();

} // namespace sys
