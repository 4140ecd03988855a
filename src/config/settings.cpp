// The game's options between setting.ini and the window's controls. One table
// drives both directions, so loading and saving cannot drift apart.
#include <type_traits>
#include <variant>

#include "Unit1.h"

using namespace vcl;

namespace {

// The control that shows an option, by its kind.
using OptionControl = std::variant<TComboBox* TForm1::*, TMaskEdit* TForm1::*, TCheckBox* TForm1::*>;

struct Option {
    const char* Section;
    const char* Key;
    OptionControl Control;
};

const Option Options[24] = {
    {"Visual", "TEXTURELOD", &TForm1::ComboBox1},
    {"Visual", "TERRAINLOD", &TForm1::ComboBox2},
    {"Visual", "SHADOW", &TForm1::ComboBox3},
    {"Visual", "GRASSRENDERING", &TForm1::ComboBox4},
    {"Visual", "WATEREFFECT", &TForm1::ComboBox5},
    {"Visual", "GAMMA", &TForm1::ComboBox6},
    {"Visual", "CHARFOV", &TForm1::ComboBox7},
    {"Visual", "DUNGEONS_SIGHT", &TForm1::ComboBox8},
    {"Visual", "TERRAIN_SIGHT", &TForm1::ComboBox9},
    {"Visual", "EFFECT", &TForm1::ComboBox10},
    {"Visual", "RENEWALLUI", &TForm1::ComboBox11},
    {"Visual", "POSTPROCESS", &TForm1::ComboBox12},
    {"Visual", "OBJECTLOADTYPE", &TForm1::ComboBox13},
    {"ETC", "GUIDE", &TForm1::ComboBox14},
    {"ETC", "CHATTINGTYPE", &TForm1::ComboBox15},
    {"ETC", "FILTERONOFF", &TForm1::ComboBox16},
    {"ETC", "SHOWMELMET", &TForm1::ComboBox17},
    {"ETC", "HPNUMSHOW", &TForm1::ComboBox18},
    {"ETC", "SHOWHONORGRADE", &TForm1::ComboBox19},
    {"ETC", "BATTLEINDICATOR", &TForm1::ComboBox20},
    {"Visual", "RESOLUTIONWIDTH", &TForm1::MaskEdit1},
    {"Visual", "RESOLUTIONHEIGHT", &TForm1::MaskEdit2},
    {"Visual", "HIGH_EFFECT", &TForm1::CheckBox1},
    {"Visual", "WINDOWMODE", &TForm1::CheckBox2},
};

const char* Switch(bool on) { return on ? "1" : "0"; }



} // namespace

void TForm1::LoadSettings() {
    // Nothing counts as loaded until this load has put the file's value on it.
    Loaded.fill(false);
    std::vector<vcl::IniKey> keys;
    for (const Option& o : Options) keys.push_back({o.Section, o.Key});
    // The file as it is on disk now, read once for all 24 keys.
    const std::vector<std::string> values = ReadIniValues(GameIniFile("setting.ini"), keys);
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
        vcl::ShowMessage(Text(1));
        return false;
    }
    // Every value of a file is gathered first and the file is written once,
    // so a save leaves each file wholly as it was or wholly saved.
    std::vector<vcl::IniEntry> settings, system;
    for (size_t i = 0; i < std::size(Options); ++i) {
        const Option& o = Options[i];
        std::visit(
            [&](auto member) {
                auto* control = this->*member;
                using T = std::remove_pointer_t<decltype(control)>;
                // A control that neither the file nor the player filled (a load
                // cut short, or never run) must not overwrite the player's value.
                if (!Loaded[i] && !control->Modified) return;
                if constexpr (std::is_same_v<T, TComboBox>) {
                    // No item selected: a value the list does not know, or text
                    // typed into the field. The file keeps what it holds.
                    int index = control->ItemIndex();
                    if (index >= 0) settings.push_back({o.Section, o.Key, IntToStr(index)});
                } else if constexpr (std::is_same_v<T, TMaskEdit>) {
                    settings.push_back({o.Section, o.Key, control->Text()});
                } else if (control == CheckBox1) {
                    settings.push_back({o.Section, "HIGH_EFFECT", Switch(control->Checked())});
                    settings.push_back({o.Section, "HIGH_EFFECT2", Switch(control->Checked())});
                } else {
                    system.push_back({"CLIENTVERSION", "MODE_WINDOW", Switch(control->Checked())});
                    settings.push_back({o.Section, "WINDOWMODE", Switch(control->Checked())});
                }
            },
            o.Control);
    }
    if (!settings.empty()) WriteGameIni("setting.ini", settings);
    if (!system.empty()) WriteGameIni("system.ini", system);
    return true;
}
