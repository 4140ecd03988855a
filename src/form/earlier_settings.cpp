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
#include "vcl/mask.h"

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

std::string Joined(const std::vector<std::string>& parts, const char* between = ", ") {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? between : "") + parts[i];
    return out;
}

// A field's digits without its empty places; a dash for an empty field.
std::string FieldText(const std::string& read) {
    const size_t first = read.find_first_not_of(' ');
    if (first == std::string::npos) return "\u2013";
    return read.substr(first, read.find_last_not_of(' ') - first + 1);
}

// What the control shows for a state's value, as its list names it;
// nullopt where the control cannot show the value.
std::optional<std::string> ValueText(const TControl& control, const std::string& value) {
    if (const auto* box = dynamic_cast<const TComboBox*>(&control)) {
        int index = -1;
        if (!TryStrToInt(value, index) || index < 0 || index >= static_cast<int>(box->Items().size()))
            return std::nullopt;
        return box->Items()[static_cast<size_t>(index)];
    }
    if (dynamic_cast<const TMaskEdit*>(&control)) return FieldText(mask::Read(mask::Display(value)));
    try {
        return Text(StrToBool(value) ? TextId::On : TextId::Off);
    } catch (const base::EConvertError&) {
        return std::nullopt;
    }
}

// What the control shows now, named the same way.
std::string ShownText(const TControl& control) {
    if (const auto* box = dynamic_cast<const TComboBox*>(&control)) {
        const int index = box->ItemIndex();
        return index < 0 ? "\u2013" : box->Items()[static_cast<size_t>(index)];
    }
    if (const auto* field = dynamic_cast<const TMaskEdit*>(&control)) return FieldText(field->Text());
    return Text(static_cast<const TCheckBox&>(control).Checked() ? TextId::On : TextId::Off);
}

// The name the window gives the option of a control: its check box's
// caption, or the caption of its label (one label names both resolution fields).
std::string NameOf(const TControl& control) {
    const auto* check = dynamic_cast<const TCheckBox*>(&control);
    std::string name = check ? check->Caption() : control.LabeledBy ? control.LabeledBy->Caption() : control.Name;
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    return name;
}

// How a kept state differs from the window: how many options, and the hint
// of its line, which names them with the state's value and the window's.
struct Comparison {
    int differ = 0;
    std::string hint;
};

// At most this many lines of options, then a line that counts the rest.
constexpr size_t kHintLines = 8;

std::string HintOf(std::vector<std::string> differing, const std::vector<std::string>& lacking) {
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
// where the state holds none of its values, and is then not counted.
Comparison CompareWithWindow(TForm1& form, const std::vector<std::optional<std::string>>& values) {
    const std::vector<const TControl*> controls = form.OptionControls();
    std::vector<std::string> differing, lacking;
    for (size_t i = 0; i < controls.size();) {
        size_t end = i + 1;
        while (end < controls.size() && controls[i]->LabeledBy && controls[end]->LabeledBy == controls[i]->LabeledBy)
            ++end;
        std::vector<std::string> theirs, ours;
        bool differs = false, held = false;
        for (size_t k = i; k < end; ++k) {
            ours.push_back(ShownText(*controls[k]));
            std::optional<std::string> text = values[k] ? ValueText(*controls[k], *values[k]) : std::nullopt;
            held = held || values[k].has_value();
            // Counted as taking it would count: the state's value of this row alone.
            std::vector<std::optional<std::string>> one(values.size());
            one[k] = values[k];
            differs = differs || (text && form.TakeOptions(one, false) != 0);
            theirs.push_back(text.value_or(ours.back()));
        }
        const std::string name = NameOf(*controls[i]);
        if (!held) lacking.push_back(name);
        else if (differs)
            differing.push_back(name + ": " + Joined(theirs, " \u00d7 ") + " \u2192 " + Joined(ours, " \u00d7 "));
        i = end;
    }
    return {static_cast<int>(differing.size()), HintOf(std::move(differing), lacking)};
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
    TellSkipped(skipped);
}
