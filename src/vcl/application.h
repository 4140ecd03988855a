// The application and what the framework needs from the operating system.
#pragma once
#include <cstdint>
#include <optional>

#include "vcl/form.h"

namespace vcl {

// What a watch of files reports (Platform::WatchFiles).
enum class WatchNews {
    Changed, // a file watched changed, or a change may have been missed
    Lost,    // a folder that is there can no longer be watched
    Back,    // every folder that is there is watched again
};

// What the window framework needs from the operating system: the boxes, the
// native windows and their message loop, what waits in that loop (the files
// watched, a call later), and the user's way of writing a moment. Windows supplies the real one; native tests
// supply a recorder.
class Platform {
public:
    virtual ~Platform() = default;
    // Plain message box: caption = application title, no icon, one OK, centred on the screen.
    virtual void ShowMessage(const std::string& text) = 0;
    // Error box: caption = application title, stop icon, one OK.
    virtual void ShowErrorBox(const std::string& text) = 0;
    // Gives the form and its components their native window and peers.
    virtual void CreateWindowFor(TForm& form) = 0;
    // Shows the main form (OnShow first) and runs the message loop until it closes.
    virtual void Run(TForm& form) = 0;
    // Asks the native window to close (the form is already marked closed).
    virtual void CloseWindow(TForm& form) = 0;
    // A moment (seconds since 1970, UTC) as the user reads it: the date and
    // the time without seconds, in the user's own format and time zone. Where
    // the system has no such thing: "DD.MM.YYYY hh:mm" in UTC.
    virtual std::string DateTimeText(std::int64_t secondsSince1970);
    // Watches the files named, each in its folder: runs onNews(Changed) on
    // the loop's thread, between two messages, whenever one of them (or a
    // folder of that name) is written, made, renamed or removed; a change of
    // another name in those folders runs nothing. A call replaces the files
    // watched before; a file whose folder is not there is not watched. A
    // folder whose watch dies while it is there (a share dropped) is watched
    // anew at once; where that fails, its watch is tried again on a timer,
    // with onNews(Lost) then and onNews(Back) once every folder is watched
    // again. Returns false where a folder that is there cannot be watched
    // now (tried again as for a watch that died, with no Lost).
    virtual bool WatchFiles(const std::vector<base::Path>&, std::function<void(WatchNews)> /*onNews*/) { return true; }
    // Runs fn once on the loop's thread, between two messages, ms
    // milliseconds from now; a call replaces the one pending.
    virtual void CallLater(unsigned /*ms*/, std::function<void()> /*fn*/) {}
    // Runs fn once on the loop's thread as soon as the loop has handled
    // every message waiting (the window shown and drawn), or before a menu
    // of the window opens or a command of it runs, whichever comes first:
    // work the window need not wait for. Calls run in the order made. Where
    // there is no loop, fn runs at once.
    virtual void WhenIdle(std::function<void()> fn) { fn(); }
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
