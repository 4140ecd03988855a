// The application, the platform it runs on, and the one place where events run.
#include "vcl/application.h"

#include "base/errors.h"

namespace vcl {

namespace {
Platform* currentPlatform = nullptr;
TApplication theApplication;
} // namespace

TApplication* Application = &theApplication;

void SetPlatform(Platform* platform) { currentPlatform = platform; }

Platform& GetPlatform() {
    if (!currentPlatform) throw base::InternalError("no platform set");
    return *currentPlatform;
}

void ShowMessage(const std::string& text) { GetPlatform().ShowMessage(text); }

std::string Platform::DateTimeText(std::int64_t seconds) {
    // The civil date of a day count since 1970 (proleptic Gregorian calendar).
    std::int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) rest += 86400, --days;
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2);
    return IntToStr(day, 2) + "." + IntToStr(month, 2) + "." + IntToStr(year, 4) + " " + IntToStr(rest / 3600, 2) +
           ":" + IntToStr(rest / 60 % 60, 2);
}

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
