// The game's options between the game's files and the window's controls. The
// options table (form/option_rows.h) holds every key a control reads or
// writes, and drives both directions, so loading and saving cannot drift apart.
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "Unit1.h"
#include "form/option_rows.h"
#include "base/codepoints.h"
#include "config/save_words.h"
#include "vcl/mask.h"

using namespace vcl;
using namespace files;
using base::Path;

namespace {

using rows::GameIni, rows::GameIniCount, rows::GameIniNames, rows::Key, rows::Options, rows::SettingIni;
using Option = rows::Row;

// A field shows a value whole or not at all: one longer than its positions
// (a width of five digits) would show cut, and a save would write it back cut;
// the field is emptied instead, and its row is "not shown".
bool FitsField(const std::string& value) {
    size_t pos = 0;
    int length = 0;
    for (; pos < value.size(); ++length) base::NextUtf8(value, pos);
    return length <= TMaskEdit::Positions;
}

// One exchange per kind of control, both ways: what a value read from the
// file puts on the control, and the value the control stands for in the file
// (nullopt for none). A value that does not convert raises the conversion
// error; one that a field cannot show whole leaves it as it is (false).
bool Show(TComboBox& box, const std::string& value) {
    box.SetItemIndex(StrToInt(value));
    return true;
}
bool Show(TMaskEdit& field, const std::string& value) {
    const bool fits = FitsField(value);
    field.SetText(fits ? value : std::string());
    return fits;
}
bool Show(TCheckBox& check, const std::string& value) {
    check.SetChecked(StrToBool(value));
    return true;
}

std::optional<std::string> ValueOf(const TComboBox& box) {
    // No item selected: a value the list does not know, or text typed into
    // the field. The file keeps what it holds.
    const int index = box.ItemIndex();
    if (index < 0) return std::nullopt;
    return IntToStr(index);
}
std::optional<std::string> ValueOf(const TMaskEdit& field) { return field.Text(); }
std::optional<std::string> ValueOf(const TCheckBox& check) { return check.Checked() ? "1" : "0"; }

// The value the control would stand for once it showed value (what ValueOf
// would then give), without showing it.
using options::WouldShow;
WouldShow StandsFor(const TComboBox& box, const std::string& value) {
    int index = 0;
    if (!TryStrToInt(value, index)) return {};
    if (index < 0 || index >= static_cast<int>(box.Items().size())) return {true, std::nullopt};
    return {true, IntToStr(index)};
}
WouldShow StandsFor(const TMaskEdit&, const std::string& value) {
    if (!FitsField(value)) return {};
    return {true, mask::Read(mask::Display(value))};
}
WouldShow StandsFor(const TCheckBox&, const std::string& value) {
    try {
        return {true, StrToBool(value) ? "1" : "0"};
    } catch (const base::EConvertError&) {
        return {};
    }
}

// The name a player knows an option by: the caption of its check box, or of
// the label beside it (with the field's part for the two resolution fields).
std::string LabelOf(const TControl& control) {
    auto* check = dynamic_cast<const TCheckBox*>(&control);
    std::string label = check ? check->Caption() : control.AccessibleName();
    while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
    return label;
}

// What a control shows for the file's value: "0" where the key is missing
// or holds the word for a missing value.
std::string ShownValue(const std::optional<std::string>& value) {
    if (!value || *value == "Default") return "0";
    return *value;
}

bool DroppedDown(const TComboBox& box) { return box.DroppedDown(); }
bool DroppedDown(const TControl&) { return false; }

// Calls f with the option's control, as its own kind.
template <class F> decltype(auto) WithControl(TForm1& form, const Option& option, F&& f) {
    return std::visit([&](auto member) -> decltype(auto) { return f(*(form.*member)); }, option.Member);
}

// The keys that the controls show, by row.
std::vector<files::IniKey> ShownKeys() {
    std::vector<files::IniKey> keys;
    for (const Option& o : Options) keys.push_back({o.Shown.Section, o.Shown.Name});
    return keys;
}

// A key that a save writes: an option's shown key, or a key it sets besides.
struct WrittenKey {
    size_t Row;
    bool Companion;
    Key At;
};

// The keys that a save writes into one file, in the order it writes them.
std::vector<WrittenKey> KeysIn(GameIni file) {
    std::vector<WrittenKey> keys;
    for (size_t i = 0; i < std::size(Options); ++i) {
        if (Options[i].Shown.File == file) keys.push_back({i, false, Options[i].Shown});
        if (const auto& k = Options[i].Also; k && k->File == file) keys.push_back({i, true, *k});
    }
    return keys;
}

std::vector<files::IniKey> IniKeys(const std::vector<WrittenKey>& keys) {
    std::vector<files::IniKey> names;
    for (const WrittenKey& k : keys) names.push_back({k.At.Section, k.At.Name});
    return names;
}

using Values = std::vector<std::optional<std::string>>;

// Writes each game file once, its values gathered first, so a save leaves each
// file wholly as it was or wholly saved; what is written is decided on the file
// as the write reads it. Sets what each key's write took, and returns why the
// save stopped after it wrote setting.ini; raises the fault of setting.ini.
std::optional<std::string> WriteOptions(const GameFiles& files, const std::vector<options::RowState>& rows,
                                        const std::vector<options::RowState>& companionRows, const Values& mine,
                                        const Values& own, Values& written, Values& writtenCompanion) {
    for (int file = 0; file < GameIniCount; ++file) {
        const std::vector<WrittenKey> keys = KeysIn(static_cast<GameIni>(file));
        Values values(keys.size());
        const auto decide = [&](const std::string& current) {
            const Values theirs = files::ini::ReadMany(current, IniKeys(keys));
            std::vector<files::IniEntry> edits;
            for (size_t k = 0; k < keys.size(); ++k) {
                const size_t i = keys[k].Row;
                values[k] = keys[k].Companion
                                ? options::CompanionToWrite(rows[i], companionRows[i], theirs[k], mine[i], own[i])
                                : options::ToWrite(rows[i], theirs[k], mine[i]);
                if (values[k]) edits.push_back({keys[k].At.Section, keys[k].At.Name, *values[k]});
            }
            return edits;
        };
        try {
            // Each write that changes setting.ini keeps its state.
            files.Write(GameIniNames[file], decide, file == SettingIni ? &TForm1::KeepState : nullptr);
        } catch (const SaveFault& fault) {
            if (file == SettingIni) throw;
            return save_words::SavedOnly(files.GameReads(GameIniNames[SettingIni]), fault);
        }
        for (size_t k = 0; k < keys.size(); ++k)
            (keys[k].Companion ? writtenCompanion : written)[keys[k].Row] = values[k];
    }
    return std::nullopt;
}

} // namespace

void TForm1::BindOptions() {
    OptionRows.assign(std::size(Options), {});
    CompanionRows.assign(std::size(Options), {});
    SavedByPlayer.assign(std::size(Options), std::nullopt);
    for (size_t i = 0; i < std::size(Options); ++i)
        WithControl(*this, Options[i], [this, i](auto& control) {
            control.OnUserChange = [this, i](TObject*) { ControlChanged(i, options::SetBy::Player); };
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(control)>, TComboBox>)
                control.OnCloseUp = [this](TObject*) {
                    if (std::exchange(FollowWhenClosed, false)) FollowSoon();
                };
        });
}

void TForm1::SetByCommand(const vcl::TControl& control) {
    for (size_t i = 0; i < std::size(Options); ++i)
        if (WithControl(*this, Options[i], [&](vcl::TControl& c) { return &c == &control; }))
            ControlChanged(i, options::SetBy::Command);
}

void TForm1::ControlChanged(size_t i, options::SetBy by) {
    options::RowState& row = OptionRows[i];
    const bool wasPlayers = options::PlayersChoice(row);
    // While the row is the player's, the file may have changed under it: the
    // same value is the one the file holds now, as a follow would show it.
    std::optional<std::string> base = row.Base;
    if (wasPlayers && row.FromFile)
        if (const std::optional<std::string> bytes = ReadFollowed())
            base = files::ini::ReadMany(*bytes, {{Options[i].Shown.Section, Options[i].Shown.Name}})[0];
    row.By = WithControl(*this, Options[i], [&](const auto& control) {
        return options::SetByChange(row, by, ValueOf(control), StandsFor(control, ShownValue(base)));
    });
    if (row.By == options::SetBy::Load) row.Base = base;
    // Set back to what the file held: the window follows the file again,
    // which another program may have changed meanwhile.
    if (wasPlayers && !options::PlayersChoice(row)) FollowSoon();
}

void TForm1::ForgetLoadedValues() {
    // The player's own choices stay until a load reaches their controls.
    for (options::RowState& row : OptionRows)
        if (!options::PlayersChoice(row)) row = {};
    for (options::RowState& row : CompanionRows) row = {};
}

void TForm1::LoadSettings(const GameFiles& files) {
    // Nothing counts as the file's until this load has put it on the control.
    ForgetLoadedValues();
    // The files as they are on disk now, each read once for every key. A
    // file that cannot be read stops the load here, with no control set from it.
    std::vector<std::optional<std::string>> values, companions(std::size(Options));
    for (int file = 0; file < GameIniCount; ++file) {
        const std::vector<WrittenKey> keys = KeysIn(static_cast<GameIni>(file));
        const std::vector<std::optional<std::string>> read =
            files::TIniFile(files.GameReads(GameIniNames[file])).ReadValues(IniKeys(keys));
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].Companion) companions[keys[k].Row] = read[k];
            else if (file == SettingIni) values.push_back(read[k]);
        }
    }
    // The keys a control sets besides its own: no control shows them, and
    // each keeps its own value as its base.
    for (size_t i = 0; i < std::size(Options); ++i)
        if (Options[i].Also) CompanionRows[i] = {options::SetBy::Load, companions[i]};
    for (size_t i = 0; i < std::size(Options); ++i) {
        bool shown = false;
        try {
            shown = WithControl(*this, Options[i], [&](auto& control) { return Show(control, ShownValue(values[i])); });
        } catch (const base::EConvertError&) {
            // The load ends here; this control and the ones after it show
            // the file's values once it holds ones they can show.
            for (size_t j = i; j < std::size(Options); ++j) OptionRows[j] = {options::SetBy::NotShown, values[j]};
            throw;
        }
        // The control now shows the file's value, and no change of the player's;
        // or, for a value a field cannot show whole, nothing.
        OptionRows[i] = {shown ? options::SetBy::Load : options::SetBy::NotShown, values[i]};
    }
}

bool TForm1::SaveSettings() {
    const GameFiles files(GameDir);
    if (!GameFilesPresent(files, false)) return false;
    if (!CheckedClientPresent(files)) {
        vcl::ShowMessage(Text(TextId::ClientMissing));
        return false;
    }
    const size_t count = std::size(Options);
    std::vector<std::optional<std::string>> mine(count), own(count);
    for (size_t i = 0; i < count; ++i)
        WithControl(*this, Options[i], [&](const auto& control) {
            mine[i] = ValueOf(control);
            // What a key set besides the option's stands for, by its own base.
            if (const WouldShow s = StandsFor(control, ShownValue(CompanionRows[i].Base)); s.Can) own[i] = s.As;
        });
    Values written(count), writtenCompanion(count); // what each key's last write took
    const auto stopped = WriteOptions(files, OptionRows, CompanionRows, mine, own, written, writtenCompanion);
    // What was written is now the file's value: the window follows the file
    // from here, as for a value it loaded.
    for (size_t i = 0; i < count; ++i) {
        if (writtenCompanion[i]) CompanionRows[i] = {options::SetBy::Load, files::ini::ReadsAs(*writtenCompanion[i])};
        if (!written[i]) continue;
        if (options::PlayersChoice(OptionRows[i])) SavedByPlayer[i] = files::ini::ReadsAs(*written[i]);
        OptionRows[i] = {options::SetBy::Load, files::ini::ReadsAs(*written[i])};
    }
    // A copy the save made is watched from now on, and the save ends as a
    // notice would: a change that came while a menu or a box was open, or
    // during the save, is shown.
    WatchGameFiles(files);
    FollowSoon();
    if (sys::GetSystem().ProgramRunning(ClientPrograms())) {
        GameSeen = true;
        if (!std::exchange(ToldGameRuns, true)) vcl::ShowMessage(Text(TextId::GameTakesOptionsAtStart));
    }
    TellStatesNotKept();
    if (stopped) throw base::EIniFileException(*stopped);
    return true;
}

void TForm1::ShowFileValues(const std::string& bytes) {
    const std::vector<std::optional<std::string>> values = files::ini::ReadMany(bytes, ShownKeys());
    std::string setBack;
    for (size_t i = 0; i < std::size(Options); ++i) {
        options::RowState& row = OptionRows[i];
        // The player's changes stay. A value not shown, and an option that
        // no load reached, is tried again until it can be shown.
        const bool notShown = row.By == options::SetBy::NotShown || row.By == options::SetBy::Nothing;
        if ((row.By != options::SetBy::Load && !notShown) || (!notShown && values[i] == row.Base)) continue;
        bool unshowable = false;
        const bool shown = WithControl(*this, Options[i], [&](auto& control) {
            // A list that the player has open is updated when it closes.
            if (DroppedDown(control)) {
                FollowWhenClosed = true;
                return false;
            }
            // A value the control cannot show: a list keeps what it shows, a
            // field shows nothing, and a save keeps the file's value.
            bool shown = false;
            try {
                shown = Show(control, ShownValue(values[i]));
            } catch (const base::EConvertError&) {
            }
            if (!shown) {
                row = {options::SetBy::NotShown, values[i]};
                unshowable = true;
            }
            return shown;
        });
        if (!shown && !unshowable) continue;
        if (shown) row = {options::SetBy::Load, values[i]};
        // A value the player saved in this run, set otherwise since; one the
        // control cannot show is named with the file's text.
        if (SavedByPlayer[i] && values[i] != SavedByPlayer[i]) {
            SavedByPlayer[i].reset();
            if (!setBack.empty()) setBack += ", ";
            setBack += WithControl(*this, Options[i], [](const TControl& c) { return LabelOf(c); });
            if (unshowable) setBack += " (\"" + values[i].value_or("") + "\")";
        }
    }
    if (setBack.empty() || ToldSetBack) return;
    if (!GameSeen && !sys::GetSystem().ProgramRunning(ClientPrograms())) return;
    ToldSetBack = true;
    vcl::ShowMessage(Text(TextId::GameSetOptionsBack, {{'s', setBack}}));
}

std::vector<files::IniKey> TForm1::OptionKeys() { return ShownKeys(); }

std::vector<const vcl::TControl*> TForm1::OptionControls() {
    std::vector<const vcl::TControl*> controls;
    for (const Option& o : Options) controls.push_back(WithControl(*this, o, [](const TControl& c) { return &c; }));
    return controls;
}

int TForm1::TakeOptions(const std::vector<std::optional<std::string>>& values, bool take,
                        std::vector<std::string>* notTaken) {
    int differ = 0;
    for (size_t i = 0; i < std::size(Options); ++i) {
        WithControl(*this, Options[i], [&](auto& control) {
            using T = std::remove_reference_t<decltype(control)>;
            // What the control would hold, as a load reads the value; nothing
            // for a value it cannot show.
            bool taken = i < values.size() && values[i].has_value();
            bool changes = false;
            if (taken) {
                const std::string& value = *values[i];
                if constexpr (std::is_same_v<T, TComboBox>) {
                    int index = -1;
                    taken = TryStrToInt(value, index) && index >= 0 && index < static_cast<int>(control.Items().size());
                    changes = taken && control.ItemIndex() != index;
                } else if constexpr (std::is_same_v<T, TMaskEdit>) {
                    taken = FitsField(value);
                    changes = taken && control.Text() != vcl::mask::Read(vcl::mask::Display(value));
                } else {
                    try {
                        changes = control.Checked() != StrToBool(value);
                    } catch (const base::EConvertError&) {
                        taken = false;
                    }
                }
                // Shown as a load shows it, then saved as the player's own choice.
                if (changes && take) {
                    Show(control, value);
                    SetByCommand(control);
                }
            }
            if (!taken && notTaken) {
                if constexpr (std::is_same_v<T, TCheckBox>) notTaken->push_back(control.Caption());
                else notTaken->push_back(control.AccessibleName());
            }
            differ += changes;
        });
    }
    return differ;
}
