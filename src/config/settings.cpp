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
    const auto settings = GameIniFile("setting.ini");
    for (size_t i = 0; i < std::size(Options); ++i) {
        const Option& o = Options[i];
        IniValue = ReadIni(settings, o.Section, o.Key);
        if (IniValue == "Default") IniValue = "0";
        TComponent* control = FindComponent(o.Control);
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
    const auto settings = GameIniFile("setting.ini", IniUse::Write);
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
            if (index >= 0) WriteIni(settings, o.Section, o.Key, IntToStr(index));
        } else if (auto* field = dynamic_cast<TMaskEdit*>(control)) {
            WriteIni(settings, o.Section, o.Key, field->Text());
        } else if (control == CheckBox1) {
            WriteIni(settings, o.Section, "HIGH_EFFECT", Switch(CheckBox1->Checked()));
            WriteIni(settings, o.Section, "HIGH_EFFECT2", Switch(CheckBox1->Checked()));
        } else if (control == CheckBox2) {
            WriteIni(GameIniFile("system.ini", IniUse::Write), "CLIENTVERSION", "MODE_WINDOW",
                     Switch(CheckBox2->Checked()));
            WriteIni(settings, o.Section, "WINDOWMODE", Switch(CheckBox2->Checked()));
        }
    }
    return true;
}
