// The earlier settings: every save that changes setting.ini keeps the file's
// state, and the menu under "Data" lists the kept states, read each time it
// opens, and puts a chosen one on the window.
#include <ctime>
#include <set>

#include "Unit1.h"
#include "files/fileio.h"
#include "files/kept_states.h"
#include "vcl/codepoints.h"

using namespace vcl;

namespace {

// What a save could not keep, until the window says so; said once per run.
std::optional<states::KeepFailure> pendingFailure;
bool failureTold = false;
// State files already named as skipped in this run.
std::set<std::string> skippedTold;

// The folder of the states of the file named fileName (any name that leads to
// it); empty where the system names no place for the tool's own files.
Path StatesFolder(const Path& fileName, Path* real) {
    const Path root = GetPlatform().GetKnownFolders().LocalAppData;
    if (root.empty()) return {};
    *real = fileio::RealPath(fileName);
    // A link whose file cannot be named has no states.
    return real->empty() ? Path() : states::FolderFor(root, *real);
}

std::string Replaced(std::string text, const char* mark, const std::string& by) {
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, 2, by);
    return text;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// Keeps the state of setting.ini after a write changed it. Never lets a
// failure reach the save: it is said after the save instead.
void KeepState(const Path& fileName, const Path& realPath, const std::string* before, const std::string& after) {
    if (!SameText(fileio::PathToUtf8(fileName.filename()), "setting.ini")) return;
    try {
        const Path root = GetPlatform().GetKnownFolders().LocalAppData;
        if (root.empty()) return;
        const Path folder = states::FolderFor(root, realPath);
        auto failure = states::Keep(folder, fileio::PathToUtf8(realPath), before, after,
                                    static_cast<std::int64_t>(std::time(nullptr)), TForm1::OptionKeys());
        if (failure && !failureTold && !pendingFailure) pendingFailure = std::move(failure);
    } catch (const std::exception&) {
        // Out of memory at worst: the save itself has succeeded.
    }
}

} // namespace

void TForm1::KeepStates() {
    SetWriteObserver(KeepState);
    states::ForgetSlots();
    pendingFailure.reset();
    failureTold = false;
    skippedTold.clear();
}

void TForm1::TellStatesNotKept() {
    if (!pendingFailure || failureTold) return;
    failureTold = true;
    const states::KeepFailure failure = std::move(*pendingFailure);
    pendingFailure.reset();
    const std::string text = Replaced(Text(TextId::StatesNotKept), "%s", fileio::PathToUtf8(failure.place));
    ShowMessage(Replaced(text, "%r", failure.reason));
}

void TForm1::FruePopup(TObject*) {
    std::vector<TMenuChoice> choices;
    Path real;
    const Path folder = StatesFolder(GameFiles(GameDir).GameReads("setting.ini"), &real);
    states::Listed listed;
    if (!folder.empty()) listed = states::List(folder, fileio::PathToUtf8(real));

    const std::vector<IniKey> keys = OptionKeys();
    for (states::State& state : listed.states) {
        // The values as kept beside the content; read from it where they are not.
        auto values = std::make_shared<const std::vector<std::optional<std::string>>>(
            state.options.size() == keys.size() ? std::move(state.options) : ini::ReadMany(state.bytes, keys));
        const int differ = TakeOptions(*values, false);
        std::string caption = GetPlatform().DateTimeText(state.time) + " \u2013 " +
                              (differ == 1 ? Text(TextId::OneOptionDiffers)
                                           : Replaced(Text(TextId::OptionsDiffer), "%d", IntToStr(differ)));
        // The mark stands where a menu shows shortcut keys.
        if (state.kind == states::Kind::First) caption += "\t" + Text(TextId::BeforeFirstChange);
        choices.push_back({caption, differ == 0, differ != 0, [this, values](TObject*) {
                               std::vector<std::string> notTaken;
                               TakeOptions(*values, true, &notTaken);
                               if (!notTaken.empty())
                                   ShowMessage(Replaced(Text(TextId::OptionsNotTaken), "%s", Joined(notTaken)));
                           }});
    }
    if (choices.empty()) choices.push_back({Text(TextId::NoEarlierSettings), false, false, {}});
    Frue->Choices = std::move(choices);

    std::vector<std::string> skipped;
    for (const Path& p : listed.skipped)
        if (skippedTold.insert(fileio::PathToUtf8(p)).second) skipped.push_back(fileio::PathToUtf8(p));
    if (!skipped.empty()) ShowMessage(Replaced(Text(TextId::StatesSkipped), "%s", Joined(skipped)));
}
