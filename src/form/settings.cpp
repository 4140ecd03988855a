// The game's options between the game's files and the window's controls. One
// table holds every key a control reads or writes, and drives both directions,
// so loading and saving cannot drift apart.
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "Unit1.h"
#include "vcl/mask.h"

using namespace vcl;
using namespace files;
using base::Path;

namespace {

// The control that shows an option, by its kind.
using OptionControl = std::variant<TComboBox * TForm1::*, TMaskEdit * TForm1::*, TCheckBox * TForm1::*>;

// The game's files, in the order a save writes them.
enum GameIni { SettingIni, SystemIni, GameIniCount };
const char* const GameIniNames[GameIniCount] = {"setting.ini", "system.ini"};

struct Key {
    GameIni File;
    const char* Section;
    const char* Name;
};

struct Option {
    // The key the control shows, read at a load and written first at a save.
    Key Shown;
    OptionControl Control;
    // Keys that a save sets to the same value, in the order it writes them.
    Key Also[1] = {};
};

constexpr Option Options[] = {
    {{SettingIni, "Visual", "TEXTURELOD"}, &TForm1::ComboBox1},
    {{SettingIni, "Visual", "TERRAINLOD"}, &TForm1::ComboBox2},
    {{SettingIni, "Visual", "SHADOW"}, &TForm1::ComboBox3},
    {{SettingIni, "Visual", "GRASSRENDERING"}, &TForm1::ComboBox4},
    {{SettingIni, "Visual", "WATEREFFECT"}, &TForm1::ComboBox5},
    {{SettingIni, "Visual", "GAMMA"}, &TForm1::ComboBox6},
    {{SettingIni, "Visual", "CHARFOV"}, &TForm1::ComboBox7},
    {{SettingIni, "Visual", "DUNGEONS_SIGHT"}, &TForm1::ComboBox8},
    {{SettingIni, "Visual", "TERRAIN_SIGHT"}, &TForm1::ComboBox9},
    {{SettingIni, "Visual", "EFFECT"}, &TForm1::ComboBox10},
    {{SettingIni, "Visual", "RENEWALLUI"}, &TForm1::ComboBox11},
    {{SettingIni, "Visual", "POSTPROCESS"}, &TForm1::ComboBox12},
    {{SettingIni, "Visual", "OBJECTLOADTYPE"}, &TForm1::ComboBox13},
    {{SettingIni, "ETC", "GUIDE"}, &TForm1::ComboBox14},
    {{SettingIni, "ETC", "CHATTINGTYPE"}, &TForm1::ComboBox15},
    {{SettingIni, "ETC", "FILTERONOFF"}, &TForm1::ComboBox16},
    {{SettingIni, "ETC", "SHOWMELMET"}, &TForm1::ComboBox17},
    {{SettingIni, "ETC", "HPNUMSHOW"}, &TForm1::ComboBox18},
    {{SettingIni, "ETC", "SHOWHONORGRADE"}, &TForm1::ComboBox19},
    {{SettingIni, "ETC", "BATTLEINDICATOR"}, &TForm1::ComboBox20},
    {{SettingIni, "Visual", "RESOLUTIONWIDTH"}, &TForm1::MaskEdit1},
    {{SettingIni, "Visual", "RESOLUTIONHEIGHT"}, &TForm1::MaskEdit2},
    {{SettingIni, "Visual", "HIGH_EFFECT"}, &TForm1::CheckBox1, {{SettingIni, "Visual", "HIGH_EFFECT2"}}},
    // The game takes the window mode from both files.
    {{SettingIni, "Visual", "WINDOWMODE"}, &TForm1::CheckBox2, {{SystemIni, "CLIENTVERSION", "MODE_WINDOW"}}},
};

// A load reads one file once: every key a control shows lives in setting.ini.
constexpr bool ShownInSettingIni() {
    for (const Option& o : Options)
        if (o.Shown.File != SettingIni) return false;
    return true;
}
static_assert(ShownInSettingIni());

// One exchange per kind of control, both ways: what a value read from the
// file puts on the control, and the value the control stands for in the file
// (nullopt for none). A value that does not convert raises the conversion error.
void Show(TComboBox& box, const std::string& value) { box.SetItemIndex(StrToInt(value)); }
void Show(TMaskEdit& field, const std::string& value) { field.SetText(value); }
void Show(TCheckBox& check, const std::string& value) { check.SetChecked(StrToBool(value)); }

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
// would then give), without showing it; nullopt where the control cannot
// show the value.
using Stands = std::optional<std::optional<std::string>>;
Stands StandsFor(const TComboBox& box, const std::string& value) {
    int index = 0;
    if (!TryStrToInt(value, index)) return std::nullopt;
    if (index < 0 || index >= static_cast<int>(box.Items().size())) return std::optional<std::string>();
    return std::optional<std::string>(IntToStr(index));
}
Stands StandsFor(const TMaskEdit&, const std::string& value) {
    return std::optional<std::string>(mask::Read(mask::Display(value)));
}
Stands StandsFor(const TCheckBox&, const std::string& value) {
    try {
        return std::optional<std::string>(StrToBool(value) ? "1" : "0");
    } catch (const EConvertError&) {
        return std::nullopt;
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
    return std::visit([&](auto member) -> decltype(auto) { return f(*(form.*member)); }, option.Control);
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
        for (const Key& k : Options[i].Also)
            if (k.Name && k.File == file) keys.push_back({i, true, k});
    }
    return keys;
}

std::vector<files::IniKey> IniKeys(const std::vector<WrittenKey>& keys) {
    std::vector<files::IniKey> names;
    for (const WrittenKey& k : keys) names.push_back({k.At.Section, k.At.Name});
    return names;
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
    row.By = WithControl(*this, Options[i], [&](const auto& control) {
        return options::SetByChange(row, by, ValueOf(control), StandsFor(control, ShownValue(row.Base)));
    });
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
        if (Options[i].Also[0].Name) CompanionRows[i] = {options::SetBy::Load, companions[i]};
    for (size_t i = 0; i < std::size(Options); ++i) {
        try {
            WithControl(*this, Options[i], [&](auto& control) { Show(control, ShownValue(values[i])); });
        } catch (const vcl::EConvertError&) {
            // The load ends here; this control and the ones after it show
            // the file's values once it holds ones they can show.
            for (size_t j = i; j < std::size(Options); ++j) OptionRows[j] = {options::SetBy::NotShown, values[j]};
            throw;
        }
        // The control now shows the file's value, and no change of the player's.
        OptionRows[i] = {options::SetBy::Load, values[i]};
    }
}

bool TForm1::SaveSettings() {
    const GameFiles files(GameDir);
    if (!GameFilesPresent(files, false)) return false;
    if (!ClientPresent(files)) {
        vcl::ShowMessage(Text(TextId::ClientMissing));
        return false;
    }
    const size_t count = std::size(Options);
    std::vector<std::optional<std::string>> mine(count), own(count);
    for (size_t i = 0; i < count; ++i)
        WithControl(*this, Options[i], [&](const auto& control) {
            mine[i] = ValueOf(control);
            // What a key set besides the option's stands for, by its own base.
            if (const Stands s = StandsFor(control, ShownValue(CompanionRows[i].Base))) own[i] = *s;
        });
    // What the last write of each key took, where it wrote one.
    std::vector<std::optional<std::string>> written(count), writtenCompanion(count);
    // Every value of a file is gathered first and the file is written once,
    // so a save leaves each file wholly as it was or wholly saved. What is
    // written is decided on the file as the write reads it.
    for (int file = 0; file < GameIniCount; ++file) {
        const std::vector<WrittenKey> keys = KeysIn(static_cast<GameIni>(file));
        const auto decide = [&](const std::string& current) {
            const std::vector<std::optional<std::string>> theirs = files::ini::ReadMany(current, IniKeys(keys));
            std::vector<files::IniEntry> edits;
            for (size_t k = 0; k < keys.size(); ++k) {
                const size_t i = keys[k].Row;
                auto& value = keys[k].Companion ? writtenCompanion[i] : written[i];
                value = keys[k].Companion
                            ? options::CompanionToWrite(OptionRows[i], CompanionRows[i], theirs[k], mine[i], own[i])
                            : options::ToWrite(OptionRows[i], theirs[k], mine[i]);
                if (value) edits.push_back({keys[k].At.Section, keys[k].At.Name, *value});
            }
            return edits;
        };
        // Each write that changes setting.ini keeps its state.
        files.Write(GameIniNames[file], decide, file == SettingIni ? &TForm1::KeepState : nullptr);
    }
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
    if (vcl::GetPlatform().ProgramRunning(ClientPrograms())) {
        GameSeen = true;
        if (!std::exchange(ToldGameRuns, true)) vcl::ShowMessage(Text(TextId::GameTakesOptionsAtStart));
    }
    TellStatesNotKept();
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
            try {
                Show(control, ShownValue(values[i]));
            } catch (const vcl::EConvertError&) {
                // A value the control cannot show: it keeps what it shows,
                // and a save keeps the file's value.
                row = {options::SetBy::NotShown, values[i]};
                unshowable = true;
                return false;
            }
            return true;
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
    if (!GameSeen && !vcl::GetPlatform().ProgramRunning(ClientPrograms())) return;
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
                    changes = control.Text() != vcl::mask::Read(vcl::mask::Display(value));
                } else {
                    try {
                        changes = control.Checked() != StrToBool(value);
                    } catch (const EConvertError&) {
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
