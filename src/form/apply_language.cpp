// Puts the texts of the current language on the window.
#include <span>
#include <variant>
#include <vector>

#include "Unit1.h"

using namespace vcl;
using namespace files;
using base::Path;

namespace {

template <class T> struct Placed {
    T* TForm1::*Control;
    TextId Entry;
};

// A caption is a label's or a check box's.
struct Captioned {
    std::variant<TLabel * TForm1::*, TCheckBox * TForm1::*> Control;
    TextId Entry;
};

// Captions of the labels and check boxes, in the order they are set.
constexpr Captioned Captions[] = {
    {&TForm1::Label3, TextId::Textures},
    {&TForm1::Label2, TextId::Landscape},
    {&TForm1::Label11, TextId::Shadow},
    {&TForm1::Label5, TextId::Plants},
    {&TForm1::Label12, TextId::WaterReflection},
    {&TForm1::Label6, TextId::Brightness},
    {&TForm1::Label1, TextId::CharactersSight},
    {&TForm1::Label9, TextId::DungeonsSight},
    {&TForm1::Label10, TextId::TerrainSight},
    {&TForm1::Label13, TextId::Effects},
    {&TForm1::Label14, TextId::Resolution},
    {&TForm1::Label8, TextId::UserInterface},
    {&TForm1::Label15, TextId::BloomEffect},
    {&TForm1::Label16, TextId::Asynchronous},
    {&TForm1::Label17, TextId::Help},
    {&TForm1::Label19, TextId::ChattingType},
    {&TForm1::Label18, TextId::ChatFilter},
    {&TForm1::Label21, TextId::Headgear},
    {&TForm1::Label22, TextId::DisplayHpMp},
    {&TForm1::Label23, TextId::HonorName},
    {&TForm1::Label24, TextId::BattleInterface},
    {&TForm1::CheckBox1, TextId::SpecialEffects},
    {&TForm1::CheckBox2, TextId::WindowMode},
};

constexpr Placed<TLabel> LabelHints[] = {
    {&TForm1::Label16, TextId::HintAsynchronous},    {&TForm1::Label19, TextId::HintChattingType},
    {&TForm1::Label18, TextId::HintChatFilter},      {&TForm1::Label22, TextId::HintDisplayHpMp},
    {&TForm1::Label24, TextId::HintBattleInterface},
};
constexpr Placed<TMenuItem> MenuCaptions[] = {
    {&TForm1::Spra, TextId::Language},
    {&TForm1::Aktu, TextId::Refresh},
    {&TForm1::Spei, TextId::Save},
    {&TForm1::Been, TextId::Close},
    {&TForm1::Aufl, TextId::Resolution},
    {&TForm1::Frue, TextId::EarlierSettings},
    {&TForm1::Skal, TextId::GameWithoutScaling},
};
constexpr Placed<TCheckBox> CheckHints[] = {{&TForm1::CheckBox1, TextId::HintSpecialEffects},
                                            {&TForm1::CheckBox2, TextId::HintWindowMode}};

struct List {
    TComboBox* TForm1::*Control;
    std::span<const TextId> Entries; // item n is entry Entries[n]
};

constexpr TextId HighMediumLow[] = {TextId::High, TextId::Medium, TextId::Low};
constexpr TextId HighMediumLowOff[] = {TextId::High, TextId::Medium, TextId::Low, TextId::Off};
constexpr TextId OnOff[] = {TextId::On, TextId::Off};
constexpr TextId CharSight[] = {TextId::Maximal, TextId::High, TextId::Medium, TextId::Low};
constexpr TextId Sight[] = {TextId::Maximal, TextId::High, TextId::Medium, TextId::Low, TextId::Minimal};
constexpr TextId NewOld[] = {TextId::New, TextId::Old};
constexpr TextId Bloom[] = {TextId::Shader, TextId::NoShader, TextId::Off};
constexpr TextId Methods[] = {TextId::Active, TextId::Passive};
constexpr TextId Headgear[] = {TextId::AllOn, TextId::MyOff, TextId::AllOff};
constexpr TextId ShowHide[] = {TextId::Display, TextId::Hide};
constexpr TextId Honor[] = {TextId::AllOn, TextId::AllOff, TextId::MyOff};

// ComboBox6 (brightness "1" to "5") keeps its design-time list.
constexpr List Lists[] = {
    {&TForm1::ComboBox1, HighMediumLow}, {&TForm1::ComboBox2, HighMediumLow}, {&TForm1::ComboBox3, HighMediumLowOff},
    {&TForm1::ComboBox4, OnOff},         {&TForm1::ComboBox5, OnOff},         {&TForm1::ComboBox7, CharSight},
    {&TForm1::ComboBox8, Sight},         {&TForm1::ComboBox9, Sight},         {&TForm1::ComboBox10, HighMediumLow},
    {&TForm1::ComboBox11, NewOld},       {&TForm1::ComboBox12, Bloom},        {&TForm1::ComboBox13, OnOff},
    {&TForm1::ComboBox14, OnOff},        {&TForm1::ComboBox15, Methods},      {&TForm1::ComboBox16, OnOff},
    {&TForm1::ComboBox17, Headgear},     {&TForm1::ComboBox18, ShowHide},     {&TForm1::ComboBox19, Honor},
    {&TForm1::ComboBox20, OnOff},
};

// What the two resolution fields add to the caption of their label in the
// name a screen reader announces: German, English.
struct NamePart {
    TMaskEdit* TForm1::*Control;
    const char* Part[2];
};
constexpr NamePart NameParts[] = {{&TForm1::MaskEdit1, {"Breite", "width"}}, {&TForm1::MaskEdit2, {"Höhe", "height"}}};

} // namespace

void TForm1::ApplyLanguage() {
    for (const Captioned& p : Captions)
        std::visit([&](auto member) { (this->*member)->SetCaption(Text(p.Entry)); }, p.Control);
    for (const auto& p : LabelHints) (this->*p.Control)->SetHint(Text(p.Entry));
    for (const auto& p : MenuCaptions) (this->*p.Control)->SetCaption(Text(p.Entry));
    for (const auto& p : CheckHints) (this->*p.Control)->SetHint(Text(p.Entry));
    for (const NamePart& n : NameParts) (this->*n.Control)->NamePart = n.Part[Lang == 1 ? 1 : 0];
    for (const List& l : Lists) {
        std::vector<std::string> items;
        for (TextId e : l.Entries) items.push_back(Text(e));
        // One replacement: the list, no item selected, an empty field.
        (this->*l.Control)->SetItems(items);
    }
}
