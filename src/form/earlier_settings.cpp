// The earlier settings: every save that changes setting.ini keeps the file's
// state, and the menu under "Data" lists the kept states, read from their
// headers each time it opens, and puts a chosen one, read in full then, on the
// window.
#include <algorithm>
#include <ctime>

#include "Unit1.h"
#include "files/fileio.h"
#include "files/kept_states.h"
#include "base/codepoints.h"
#include "base/small_map.h"

using namespace vcl;
using namespace files;
using base::Path;

namespace {

// What a save could not keep, until the window says so; said once per run.
std::optional<files::states::KeepFailure> pendingFailure;
bool failureTold = false;
// State files already named as skipped in this run.
std::vector<std::string> skippedTold;
// State files whose content was found damaged when chosen, with the sequence
// of the state their header names: not listed again while they hold it.
base::SmallMap<std::string, std::uint64_t> damagedContent;

// The folder of the states of the file named fileName (any name that leads to
// it); empty where the system names no place for the tool's own files.
Path StatesFolder(const Path& fileName, Path* real) {
    const Path root = sys::GetSystem().GetKnownFolders().LocalAppData;
    if (root.empty()) return {};
    *real = fileio::RealPath(fileName);
    // A link whose file cannot be named has no states.
    return real->empty() ? Path() : states::FolderFor(root, *real);
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

} // namespace

// Never lets a failure reach the save: it is said after the save instead.
void TForm1::KeepState(const Path&, const Path& realPath, const std::string* before, const std::string& after) {
    try {
        const Path root = sys::GetSystem().GetKnownFolders().LocalAppData;
        if (root.empty()) return;
        const Path folder = states::FolderFor(root, realPath);
        auto failure = states::Keep(folder, fileio::PathToUtf8(realPath), before, after,
                                    static_cast<std::int64_t>(std::time(nullptr)), TForm1::OptionKeys());
        if (failure && !failureTold && !pendingFailure) pendingFailure = std::move(failure);
    } catch (const std::exception&) {
        // Out of memory at worst: the save itself has succeeded.
    }
}

namespace {

// Names the state files not named before in this run.
void TellSkipped(const std::vector<Path>& files) {
    std::vector<std::string> names;
    for (const Path& p : files) {
        std::string name = fileio::PathToUtf8(p);
        if (std::find(skippedTold.begin(), skippedTold.end(), name) != skippedTold.end()) continue;
        skippedTold.push_back(name);
        names.push_back(name);
    }
    if (!names.empty()) ShowMessage(Text(TextId::StatesSkipped, {{'s', Joined(names)}}));
}

void TakeState(TForm1& form, const states::Listed::Entry& entry) {
    // Only a state whose content is whole is taken; a damaged one leaves the
    // window as it is and is named.
    const auto state = states::Load(entry, TForm1::OptionKeys());
    if (!state) {
        damagedContent[fileio::PathToUtf8(entry.file)] = entry.state.sequence;
        std::erase(skippedTold, fileio::PathToUtf8(entry.file));
        TellSkipped({entry.file});
        return;
    }
    std::vector<std::string> notTaken;
    form.TakeOptions(states::ValuesFor(*state, TForm1::OptionKeys()), true, &notTaken);
    if (!notTaken.empty()) ShowMessage(Text(TextId::OptionsNotTaken, {{'s', Joined(notTaken)}}));
}

} // namespace

void TForm1::StartStatesRun() {
    states::ForgetSlots();
    pendingFailure.reset();
    failureTold = false;
    skippedTold.clear();
    damagedContent.Clear();
}

void TForm1::TellStatesNotKept() {
    if (!pendingFailure || failureTold) return;
    failureTold = true;
    const states::KeepFailure failure = std::move(*pendingFailure);
    pendingFailure.reset();
    ShowMessage(Text(TextId::StatesNotKept, {{'s', fileio::PathToUtf8(failure.place)}, {'r', failure.reason}}));
}

void TForm1::FruePopup(TObject*) {
    std::vector<TMenuChoice> choices;
    Path real;
    const Path folder = StatesFolder(GameFiles(GameDir).GameReads("setting.ini"), &real);
    states::Listed listed;
    if (!folder.empty()) listed = states::List(folder, fileio::PathToUtf8(real), TForm1::OptionKeys());

    std::vector<Path> skipped = std::move(listed.skipped);
    const std::vector<IniKey> keys = OptionKeys();
    for (states::Listed::Entry& entry : listed.states) {
        const std::uint64_t* damaged = damagedContent.Find(fileio::PathToUtf8(entry.file));
        if (damaged && *damaged == entry.state.sequence) continue;
        // By key: an option added since the state was kept is one it lacks,
        // and stays as it is when the state is taken.
        const int differ = TakeOptions(states::ValuesFor(entry.state, keys), false);
        std::string caption =
            GetPlatform().DateTimeText(entry.state.time) + " \u2013 " +
            (differ == 1 ? Text(TextId::OneOptionDiffers) : Text(TextId::OptionsDiffer, {{'d', IntToStr(differ)}}));
        // The mark stands where a menu shows shortcut keys.
        if (entry.state.kind == states::Kind::First) caption += "\t" + Text(TextId::BeforeFirstChange);
        auto chosen = std::make_shared<const states::Listed::Entry>(std::move(entry));
        choices.push_back({caption, differ == 0, differ != 0, [this, chosen](TObject*) { TakeState(*this, *chosen); }});
    }
    if (choices.empty()) choices.push_back({Text(TextId::NoEarlierSettings), false, false, {}});
    Frue->Choices = std::move(choices);
    TellSkipped(skipped);
}
