// The framework's operating-system side on Windows.
#pragma once
#include "vcl/application.h"

namespace vcl::win32 {

using base::Path;

class Win32Platform final : public Platform {
public:
    Win32Platform();

    void ShowMessage(const std::string& text) override;
    void ShowErrorBox(const std::string& text) override;
    std::string ShellOpen(const TForm& owner, const Path& file, const Path& workDir) override;
    void CreateWindowFor(TForm& form) override;
    void Run(TForm& form) override;
    void CloseWindow(TForm& form) override;
    Path ExePath() override;
    KnownFolders GetKnownFolders() override;
    ScreenModes GetScreenModes(const TForm& form) override;
    UacState GetUacState() override;
    std::string DateTimeText(std::int64_t secondsSince1970) override;
    void WatchFolders(const std::vector<base::Path>& folders, std::function<void()> onChange) override;
    void CallLater(unsigned ms, std::function<void()> fn) override;
    bool ProgramRunning(const std::vector<base::Path>& programs) override;
    CompatValue ReadCompatLayers(const base::Path& program) override;
    std::string WriteCompatLayers(const base::Path& program, const std::optional<std::string>& text) override;
    base::Path LongPath(const base::Path& path) override;
    MonitorScale GetMonitorScale(const TForm& form) override;
};

} // namespace vcl::win32
