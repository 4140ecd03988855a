// Puts the texts of the current language on the window.
#include <variant>
#include <vector>

#include "Unit1.h"

using namespace vcl;

namespace {

template <class T> struct Placed {
    T* TForm1::*Control;
    int Entry;
};

// A caption is a label's or a check box's.
struct Captioned {
    std::variant<TLabel * TForm1::*, TCheckBox * TForm1::*> Control;
    int Entry;
};

// Captions of the labels and check boxes, in the order they are set.
const Captioned Captions[] = {
    {&TForm1::Label3, 4},   {&TForm1::Label2, 5},     {&TForm1::Label11, 6},    {&TForm1::Label5, 7},
    {&TForm1::Label12, 8},  {&TForm1::Label6, 9},     {&TForm1::Label1, 10},    {&TForm1::Label9, 11},
    {&TForm1::Label10, 12}, {&TForm1::Label13, 13},   {&TForm1::Label14, 14},   {&TForm1::Label8, 15},
    {&TForm1::Label15, 16}, {&TForm1::Label16, 17},   {&TForm1::Label17, 18},   {&TForm1::Label19, 19},
    {&TForm1::Label18, 20}, {&TForm1::Label21, 21},   {&TForm1::Label22, 22},   {&TForm1::Label23, 23},
    {&TForm1::Label24, 24}, {&TForm1::CheckBox1, 25}, {&TForm1::CheckBox2, 26},
};

const Placed<TLabel> LabelHints[] = {
    {&TForm1::Label16, 27}, {&TForm1::Label19, 28}, {&TForm1::Label18, 29},
    {&TForm1::Label22, 30}, {&TForm1::Label24, 31},
};
const Placed<TMenuItem> MenuCaptions[] = {
    {&TForm1::Spra, 32}, {&TForm1::Aktu, 33}, {&TForm1::Spei, 34}, {&TForm1::Been, 35}, {&TForm1::Aufl, 14},
};
const Placed<TCheckBox> CheckHints[] = {{&TForm1::CheckBox1, 51}, {&TForm1::CheckBox2, 52}};

struct List {
    TComboBox* TForm1::*Control;
    std::vector<int> Entries; // item n is entry Entries[n]
};

// ComboBox6 (brightness "1" to "5") keeps its design-time list.
const List Lists[] = {
    {&TForm1::ComboBox1, {37, 38, 39}},
    {&TForm1::ComboBox2, {37, 38, 39}},
    {&TForm1::ComboBox3, {37, 38, 39, 42}},
    {&TForm1::ComboBox4, {41, 42}},
    {&TForm1::ComboBox5, {41, 42}},
    {&TForm1::ComboBox7, {36, 37, 38, 39}},
    {&TForm1::ComboBox8, {36, 37, 38, 39, 40}},
    {&TForm1::ComboBox9, {36, 37, 38, 39, 40}},
    {&TForm1::ComboBox10, {37, 38, 39}},
    {&TForm1::ComboBox11, {43, 44}},
    {&TForm1::ComboBox12, {45, 46, 42}},
    {&TForm1::ComboBox13, {41, 42}},
    {&TForm1::ComboBox14, {41, 42}},
    {&TForm1::ComboBox15, {55, 56}},
    {&TForm1::ComboBox16, {41, 42}},
    {&TForm1::ComboBox17, {48, 49, 50}},
    {&TForm1::ComboBox18, {53, 54}},
    {&TForm1::ComboBox19, {48, 50, 49}},
    {&TForm1::ComboBox20, {41, 42}},
};

// What the two resolution fields add to the caption of their label in the
// name a screen reader announces: German, English.
struct NamePart {
    TMaskEdit* TForm1::*Control;
    const char* Part[2];
};
const NamePart NameParts[] = {{&TForm1::MaskEdit1, {"Breite", "width"}}, {&TForm1::MaskEdit2, {"Höhe", "height"}}};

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
        for (int e : l.Entries) items.push_back(Text(e));
        // One replacement: the list, no item selected, an empty field.
        (this->*l.Control)->SetItems(items);
    }
}
