// The game's options between setting.ini and the window's controls. One table
// drives both directions, so loading and saving cannot drift apart.
#include "Unit1.h"

using namespace vcl;

namespace {

struct Option {
    const char* Section;
    const char* Key;
    const char* Control;
};

const Option Options[24] = {
    {"Visual", "TEXTURELOD", "ComboBox1"},
    {"Visual", "TERRAINLOD", "ComboBox2"},
    {"Visual", "SHADOW", "ComboBox3"},
    {"Visual", "GRASSRENDERING", "ComboBox4"},
    {"Visual", "WATEREFFECT", "ComboBox5"},
    {"Visual", "GAMMA", "ComboBox6"},
    {"Visual", "CHARFOV", "ComboBox7"},
    {"Visual", "DUNGEONS_SIGHT", "ComboBox8"},
    {"Visual", "TERRAIN_SIGHT", "ComboBox9"},
    {"Visual", "EFFECT", "ComboBox10"},
    {"Visual", "RENEWALLUI", "ComboBox11"},
    {"Visual", "POSTPROCESS", "ComboBox12"},
    {"Visual", "OBJECTLOADTYPE", "ComboBox13"},
    {"ETC", "GUIDE", "ComboBox14"},
    {"ETC", "CHATTINGTYPE", "ComboBox15"},
    {"ETC", "FILTERONOFF", "ComboBox16"},
    {"ETC", "SHOWMELMET", "ComboBox17"},
    {"ETC", "HPNUMSHOW", "ComboBox18"},
    {"ETC", "SHOWHONORGRADE", "ComboBox19"},
    {"ETC", "BATTLEINDICATOR", "ComboBox20"},
    {"Visual", "RESOLUTIONWIDTH", "MaskEdit1"},
    {"Visual", "RESOLUTIONHEIGHT", "MaskEdit2"},
    {"Visual", "HIGH_EFFECT", "CheckBox1"},
    {"Visual", "WINDOWMODE", "CheckBox2"},
};

const char* Switch(bool on) { return on ? "1" : "0"; }

} // namespace

void TForm1::LoadSettings() {
    // Nothing counts as loaded until this load has put the file's value on it.
    Loaded.fill(false);
    std::vector<vcl::IniKey> keys;
    for (const Option& o : Options) keys.push_back({o.Section, o.Key});
    // The file as it is on disk now, read once for all 24 keys.
    const std::vector<std::string> values = ReadIniValues(GameFile("setting.ini"), keys);
    for (size_t i = 0; i < std::size(Options); ++i) {
        IniValue = values[i];
        if (IniValue == "Default") IniValue = "0";
        TComponent* control = FindComponent(Options[i].Control);
        if (auto* box = dynamic_cast<TComboBox*>(control)) {
            box->SetItemIndex(StrToInt(IniValue));
        } else if (auto* field = dynamic_cast<TMaskEdit*>(control)) {
            field->SetText(IniValue);
        } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
            check->SetChecked(StrToBool(IniValue));
        }
        // The control now shows the file's value, and no change of the player's.
        static_cast<TControl*>(control)->Modified = false;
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
        auto* control = static_cast<TControl*>(FindComponent(o.Control));
        // A control that neither the file nor the player filled (a load cut
        // short, or never run) must not overwrite the player's value.
        if (!Loaded[i] && !control->Modified) continue;
        if (auto* box = dynamic_cast<TComboBox*>(control)) {
            // No item selected: a value the list does not know, or text typed
            // into the field. The file keeps what it holds.
            int index = box->ItemIndex();
            if (index >= 0) settings.push_back({o.Section, o.Key, IntToStr(index)});
        } else if (auto* field = dynamic_cast<TMaskEdit*>(control)) {
            settings.push_back({o.Section, o.Key, field->Text()});
        } else if (control == CheckBox1) {
            settings.push_back({o.Section, "HIGH_EFFECT", Switch(CheckBox1->Checked())});
            settings.push_back({o.Section, "HIGH_EFFECT2", Switch(CheckBox1->Checked())});
        } else if (control == CheckBox2) {
            system.push_back({"CLIENTVERSION", "MODE_WINDOW", Switch(CheckBox2->Checked())});
            settings.push_back({o.Section, "WINDOWMODE", Switch(CheckBox2->Checked())});
        }
    }
    if (!settings.empty()) WriteIniValues(GameFile("setting.ini"), settings);
    if (!system.empty()) WriteIniValues(GameFile("system.ini"), system);
    return true;
}
