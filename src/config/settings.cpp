// The game's options between the game's files and the window's controls. One
// table holds every key a control reads or writes, and drives both directions,
// so loading and saving cannot drift apart.
#include <optional>
#include <type_traits>
#include <variant>

#include "Unit1.h"
#include "vcl/mask.h"

using namespace vcl;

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

} // namespace

void TForm1::LoadSettings() {
    // Nothing counts as loaded until this load has put the file's value on it.
    Loaded.assign(std::size(Options), false);
    std::vector<vcl::IniKey> keys;
    for (const Option& o : Options) keys.push_back({o.Shown.Section, o.Shown.Name});
    // The file as it is on disk now, read once for every key. A file that
    // cannot be read stops the load here, with no control marked loaded.
    const std::vector<std::string> values =
        vcl::TIniFile(GameIniFile(GameIniNames[SettingIni])).ReadStrings(keys, "Default");
    for (size_t i = 0; i < std::size(Options); ++i) {
        IniValue = values[i];
        if (IniValue == "Default") IniValue = "0";
        std::visit(
            [&](auto member) {
                auto* control = this->*member;
                using T = std::remove_pointer_t<decltype(control)>;
                if constexpr (std::is_same_v<T, TComboBox>) {
                    control->SetItemIndex(StrToInt(IniValue));
                } else if constexpr (std::is_same_v<T, TMaskEdit>) {
                    control->SetText(IniValue);
                } else {
                    control->SetChecked(StrToBool(IniValue));
                }
                // The control now shows the file's value, and no change of the player's.
                control->Modified = false;
            },
            Options[i].Control);
        Loaded[i] = true;
    }
}

bool TForm1::SaveSettings() {
    if (!GameFilesPresent(false)) return false;
    if (!ClientPresent()) {
        vcl::ShowMessage(Text(TextId::ClientMissing));
        return false;
    }
    // Every value of a file is gathered first and the file is written once,
    // so a save leaves each file wholly as it was or wholly saved.
    std::vector<vcl::IniEntry> edits[GameIniCount];
    for (size_t i = 0; i < std::size(Options); ++i) {
        const Option& o = Options[i];
        // The value the control stands for, or nothing when the file keeps its own.
        const std::optional<std::string> value = std::visit(
            [&](auto member) -> std::optional<std::string> {
                auto* control = this->*member;
                using T = std::remove_pointer_t<decltype(control)>;
                // A control that neither the file nor the player filled (a load
                // cut short, or never run) must not overwrite the player's value.
                const bool loaded = i < Loaded.size() && Loaded[i];
                if (!loaded && !control->Modified) return std::nullopt;
                if constexpr (std::is_same_v<T, TComboBox>) {
                    // No item selected: a value the list does not know, or text
                    // typed into the field. The file keeps what it holds.
                    int index = control->ItemIndex();
                    if (index < 0) return std::nullopt;
                    return IntToStr(index);
                } else if constexpr (std::is_same_v<T, TMaskEdit>) {
                    return control->Text();
                } else {
                    return control->Checked() ? "1" : "0";
                }
            },
            o.Control);
        if (!value) continue;
        edits[o.Shown.File].push_back({o.Shown.Section, o.Shown.Name, *value});
        for (const Key& k : o.Also)
            if (k.Name) edits[k.File].push_back({k.Section, k.Name, *value});
    }
    for (int file = 0; file < GameIniCount; ++file)
        if (!edits[file].empty()) WriteGameIni(GameIniNames[file], edits[file]);
    TellStatesNotKept();
    return true;
}

std::vector<vcl::IniKey> TForm1::OptionKeys() {
    std::vector<vcl::IniKey> keys;
    for (const Option& o : Options) keys.push_back({o.Shown.Section, o.Shown.Name});
    return keys;
}

int TForm1::TakeOptions(const std::string& settingIni, bool take, std::vector<std::string>* notTaken) {
    const auto values = vcl::ini::ReadMany(settingIni, OptionKeys());
    int differ = 0;
    for (size_t i = 0; i < std::size(Options); ++i) {
        std::visit(
            [&](auto member) {
                auto* control = this->*member;
                using T = std::remove_pointer_t<decltype(control)>;
                // What the control would hold, as a load reads the value;
                // nothing for a value it cannot show.
                bool taken = values[i].has_value();
                bool changes = false;
                if (taken) {
                    const std::string& value = *values[i];
                    if constexpr (std::is_same_v<T, TComboBox>) {
                        int index = -1;
                        taken = TryStrToInt(value, index) && index >= 0 &&
                                index < static_cast<int>(control->Items().size());
                        changes = taken && control->ItemIndex() != index;
                        if (changes && take) control->SetItemIndex(index);
                    } else if constexpr (std::is_same_v<T, TMaskEdit>) {
                        changes = control->Text() != vcl::mask::Read(vcl::mask::Display(value));
                        if (changes && take) control->SetText(value);
                    } else {
                        bool checked = false;
                        try {
                            checked = StrToBool(value);
                        } catch (const EConvertError&) {
                            taken = false;
                        }
                        changes = taken && control->Checked() != checked;
                        if (changes && take) control->SetChecked(checked);
                    }
                }
                if (!taken && notTaken) {
                    if constexpr (std::is_same_v<T, TCheckBox>) notTaken->push_back(control->Caption());
                    else notTaken->push_back(control->AccessibleName());
                }
                // The player's own change: a save writes it, F5 drops it.
                if (changes && take) control->UserChanged();
                differ += changes;
            },
            Options[i].Control);
    }
    return differ;
}
