// The application, the platform it runs on, and the one place where events run.
#include "vcl/application.h"

#include <stdexcept>

namespace vcl {

namespace {
Platform* currentPlatform = nullptr;
TApplication theApplication;
} // namespace

TApplication* Application = &theApplication;

void SetPlatform(Platform* platform) { currentPlatform = platform; }

Platform& GetPlatform() {
    if (!currentPlatform) throw std::logic_error("no platform set");
    return *currentPlatform;
}

void ShowMessage(const std::string& text) { GetPlatform().ShowMessage(text); }

void TApplication::Adopt(TForm& form) {
    if (!MainForm) MainForm = &form;
    GetPlatform().CreateWindowFor(form);
    // An error in the creation handler is shown, and the window still comes up.
    DispatchEvent(form.OnCreate, &form);
}

void TApplication::Run() {
    if (MainForm) GetPlatform().Run(*MainForm);
}

void TApplication::HandleException(const std::exception& e) { GetPlatform().ShowErrorBox(ErrorBoxText(e.what())); }

void DispatchEvent(const TNotifyEvent& event, TObject* sender) {
    if (!event) return;
    try {
        event(sender);
    } catch (const std::exception& e) {
        // A framework error, or any other: the user is told all the same.
        Application->HandleException(e);
    }
}

} // namespace vcl
