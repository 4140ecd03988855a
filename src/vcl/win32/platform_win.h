// The framework's operating-system side on Windows.
#pragma once
#include "vcl/application.h"

namespace vcl::win32 {

using base::Path;

// Functions handed to WatchFiles, CallLater and WhenIdle wait in the main loop's waits, which Run
// serves whenever the message queue is empty.
class Win32Platform final : public Platform {
public:
    Win32Platform();

    void ShowMessage(const std::string& text) override;
    void ShowErrorBox(const std::string& text) override;
    void CreateWindowFor(TForm& form) override;
    // Needs CreateWindowFor first: a form without a window makes it return at once, otherwise it
    // loops until WM_QUIT.
    void Run(TForm& form) override;
    void CloseWindow(TForm& form) override;
    std::string DateTimeText(std::int64_t secondsSince1970) override;
    bool WatchFiles(const std::vector<base::Path>& files, std::function<void(WatchNews)> onNews) override;
    void CallLater(unsigned ms, std::function<void()> fn) override;
    void WhenIdle(std::function<void()> fn) override;
};

} // namespace vcl::win32
