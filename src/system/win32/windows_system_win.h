// The operating system's services on Windows.
#pragma once
#include "system/system.h"

namespace sys::win32 {

// Has no fields: the known folders and the UAC state are read once into function statics, which
// all instances share.
class WindowsSystem final : public System {
public:
    base::Path ExePath() override;
    std::string StartProgram(const base::Path& file, const base::Path& workDir, Window owner) override;
    // Compares the names' text where either file's identity cannot be read.
    bool ProgramRunning(const std::vector<base::Path>& programs) override;
    KnownFolders GetKnownFolders() override;
    UacState GetUacState() override;
    CompatValue ReadCompatValue(CompatStore store, const base::Path& program) override;
    std::string WriteCompatValue(CompatStore store, const base::Path& program,
                                 const std::optional<std::string>& text) override;
    base::Path LongName(const base::Path& path) override;
    MonitorScale GetMonitorScale(Window window) override;
    ScreenModes GetScreenModes(Window window) override;
    // Binary SIDs; the same one comes twice when the user is also the token's default owner.
    std::vector<std::string> OwnerIds() override;
};

} // namespace sys::win32
