// The earlier settings: every save that changes setting.ini keeps the file's
// state, and the menu under "Data" lists the kept states, read from their
// headers each time it opens, and puts a chosen one, read in full then, on the
// window.
#include <algorithm>
#include <ctime>

#include "Unit1.h"
#include "form/exchange.h"
#include "files/fileio.h"
#include "files/kept_states.h"

using namespace vcl;
using namespace files;
using base::Path;

namespace {

using exchange::WithControl;

// The folder of the states of the file named fileName (any name that leads to
// it); empty where the system names no place for the tool's own files.
Path StatesFolder(const Path& fileName, Path* real) {
    const Path root = sys::GetSystem().GetKnownFolders().LocalAppData;
    if (root.empty()) return {};
    *real = fileio::RealPath(fileName);
    // A link whose file cannot be named has no states.
    return real->empty() ? Path() : states::FolderFor(root, *real);
}

std::string Joined(const std::vector<std::string>& parts, const char* between = ", ") {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? between : "") + parts[i];
    return out;
}

// How a kept state differs from the window: how many options, and the hint
// of its line, which names them with the state's value and the window's.
struct Comparison {
    int differ = 0;
    std::string hint;
};

// At most this many lines of options, then a line that counts the rest.
constexpr size_t kHintLines = 8;

std::string StateHint(std::vector<std::string> differing, const std::vector<std::string>& lacking) {
    if (differing.empty()) differing.push_back(Text(TextId::NothingDiffers));
    for (const std::string& name : lacking) differing.push_back(name + ": " + Text(TextId::NotInState));
    if (differing.size() > kHintLines) {
        const size_t more = differing.size() - kHintLines;
        differing.resize(kHintLines);
        differing.push_back(Text(TextId::AndMore, {{'d', IntToStr(static_cast<int>(more))}}));
    }
    return Joined(differing, "\n");
}

// Options go by the controls that show them; controls that one label names
// (the resolution's width and height) are one option. An option differs
// where taking the state would change one of its controls; it is lacking
// where the state holds none of its values, and is then not counted. A value
// a control cannot show whole is named by the file's text.
Comparison CompareWithWindow(TForm1& form, const std::vector<std::optional<std::string>>& values) {
    std::vector<std::string> differing, lacking;
    const auto& rows = rows::Options;
    for (size_t i = 0; i < std::size(rows);) {
        size_t end = i + 1;
        while (end < std::size(rows) && rows[i].Label && rows[end].Label == rows[i].Label) ++end;
        std::vector<std::string> theirs, ours;
        bool differs = false, held = false;
        std::string name;
        for (size_t k = i; k < end; ++k)
            WithControl(form, rows[k], [&](const auto& control) {
                const std::optional<std::string> now = exchange::Value(control);
                ours.push_back(exchange::Named(control, now));
                if (k == i) name = exchange::CaptionOf(control);
                if (!values[k]) return theirs.push_back(ours.back());
                held = true;
                const options::WouldShow shows = exchange::StandsFor(control, *values[k]);
                differs = differs || (shows.Whole() && shows.As != now);
                theirs.push_back(exchange::NamedFileValue(control, *values[k]));
            });
        if (!held) lacking.push_back(name);
        else if (differs)
            differing.push_back(name + ": " + Joined(theirs, " \u00d7 ") + " \u2192 " + Joined(ours, " \u00d7 "));
        i = end;
    }
    return {static_cast<int>(differing.size()), StateHint(std::move(differing), lacking)};
}

} // namespace

void StatesRun::Written(const Path&, const Path& realPath, const std::string* before, const std::string& after) {
    try {
        const Path root = sys::GetSystem().GetKnownFolders().LocalAppData;
        if (root.empty()) return;
        const Path folder = states::FolderFor(root, realPath);
        auto failure = states::Keep(folder, fileio::PathToUtf8(realPath), before, after,
                                    static_cast<std::int64_t>(std::time(nullptr)), TForm1::OptionKeys());
        if (failure && !told_ && !pending_) pending_ = std::move(failure);
    } catch (const std::exception&) {
        // Out of memory at worst: the save itself has succeeded.
    }
}

void StatesRun::Start() {
    states::ForgetSlots();
    pending_.reset();
    told_ = false;
    skippedTold_.clear();
    damaged_.Clear();
}

void StatesRun::TellNotKept() {
    if (!pending_ || told_) return;
    told_ = true;
    const states::KeepFailure failure = std::move(*pending_);
    pending_.reset();
    ShowMessage(Text(TextId::StatesNotKept, {{'s', fileio::PathToUtf8(failure.place)}, {'r', failure.reason}}));
}

void StatesRun::TellSkipped(const std::vector<Path>& files) {
    std::vector<std::string> names;
    for (const Path& p : files) {
        std::string name = fileio::PathToUtf8(p);
        if (std::find(skippedTold_.begin(), skippedTold_.end(), name) != skippedTold_.end()) continue;
        skippedTold_.push_back(name);
        names.push_back(name);
    }
    if (!names.empty()) ShowMessage(Text(TextId::StatesSkipped, {{'s', Joined(names)}}));
}

void StatesRun::Damaged(const Path& file, std::uint64_t sequence) {
    const std::string name = fileio::PathToUtf8(file);
    damaged_[name] = sequence;
    // Named again, now for its content.
    std::erase(skippedTold_, name);
    TellSkipped({file});
}

bool StatesRun::IsDamaged(const Path& file, std::uint64_t sequence) const {
    const std::uint64_t* damaged = damaged_.Find(fileio::PathToUtf8(file));
    return damaged && *damaged == sequence;
}

namespace {

void TakeState(TForm1& form, const states::Listed::Entry& entry) {
    // Only a state whose content is whole is taken; a damaged one leaves the
    // window as it is and is named.
    const auto state = states::Load(entry, TForm1::OptionKeys());
    if (!state) return form.KeptStates.Damaged(entry.file, entry.state.sequence);
    std::vector<std::string> notTaken;
    form.TakeOptions(states::ValuesFor(*state, TForm1::OptionKeys()), true, &notTaken);
    if (!notTaken.empty()) ShowMessage(Text(TextId::OptionsNotTaken, {{'s', Joined(notTaken)}}));
}

} // namespace

void TForm1::FruePopup(TObject*) {
    std::vector<TMenuChoice> choices;
    Path real;
    const Path folder = StatesFolder(GameFiles(GameDir).GameReads("setting.ini"), &real);
    states::Listed listed;
    if (!folder.empty()) listed = states::List(folder, fileio::PathToUtf8(real), TForm1::OptionKeys());

    std::vector<Path> skipped = std::move(listed.skipped);
    const std::vector<IniKey> keys = OptionKeys();
    for (states::Listed::Entry& entry : listed.states) {
        if (KeptStates.IsDamaged(entry.file, entry.state.sequence)) continue;
        // By key: an option added since the state was kept is one it lacks,
        // and stays as it is when the state is taken.
        const auto [differ, hint] = CompareWithWindow(*this, states::ValuesFor(entry.state, keys));
        std::string caption =
            GetPlatform().DateTimeText(entry.state.time) + " \u2013 " +
            (differ == 1 ? Text(TextId::OneOptionDiffers) : Text(TextId::OptionsDiffer, {{'d', IntToStr(differ)}}));
        // The mark stands where a menu shows shortcut keys.
        if (entry.state.kind == states::Kind::First) caption += "\t" + Text(TextId::BeforeFirstChange);
        auto chosen = std::make_shared<const states::Listed::Entry>(std::move(entry));
        choices.push_back(
            {caption, differ == 0, differ != 0, [this, chosen](TObject*) { TakeState(*this, *chosen); }, hint});
    }
    if (choices.empty()) choices.push_back({Text(TextId::NoEarlierSettings), false, false, {}});
    Frue->Choices = std::move(choices);
    KeptStates.TellSkipped(skipped);
}
