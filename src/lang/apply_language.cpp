// Puts the texts of the current language on the window.
#include <vector>

#include "Unit1.h"

using namespace vcl;

namespace {

struct Placed {
    const char* Control;
    int Entry;
};

// Captions of the labels and check boxes, in the order they are set.
const Placed Captions[] = {
    {"Label3", 4},   {"Label2", 5},   {"Label11", 6},  {"Label5", 7},     {"Label12", 8},    {"Label6", 9},
    {"Label1", 10},  {"Label9", 11},  {"Label10", 12}, {"Label13", 13},   {"Label14", 14},   {"Label8", 15},
    {"Label15", 16}, {"Label16", 17}, {"Label17", 18}, {"Label19", 19},   {"Label18", 20},   {"Label21", 21},
    {"Label22", 22}, {"Label23", 23}, {"Label24", 24}, {"CheckBox1", 25}, {"CheckBox2", 26},
};

const Placed LabelHints[] = {{"Label16", 27}, {"Label19", 28}, {"Label18", 29}, {"Label22", 30}, {"Label24", 31}};
const Placed MenuCaptions[] = {{"Spra", 32}, {"Aktu", 33}, {"Spei", 34}, {"Been", 35}};
const Placed CheckHints[] = {{"CheckBox1", 51}, {"CheckBox2", 52}};

struct List {
    const char* Control;
    std::vector<int> Entries; // item n is entry Entries[n]
};

// ComboBox6 (brightness "1" to "5") keeps its design-time list.
const List Lists[] = {
    {"ComboBox1", {37, 38, 39}},         {"ComboBox2", {37, 38, 39}},         {"ComboBox3", {37, 38, 39, 42}},
    {"ComboBox4", {41, 42}},             {"ComboBox5", {41, 42}},             {"ComboBox7", {36, 37, 38, 39}},
    {"ComboBox8", {36, 37, 38, 39, 40}}, {"ComboBox9", {36, 37, 38, 39, 40}}, {"ComboBox10", {37, 38, 39}},
    {"ComboBox11", {43, 44}},            {"ComboBox12", {45, 46, 42}},        {"ComboBox13", {41, 42}},
    {"ComboBox14", {41, 42}},            {"ComboBox15", {55, 56}},            {"ComboBox16", {41, 42}},
    {"ComboBox17", {48, 49, 50}},        {"ComboBox18", {53, 54}},            {"ComboBox19", {48, 50, 49}},
    {"ComboBox20", {41, 42}},
};

// What the two resolution fields add to the caption of their label in the
// name a screen reader announces: German, English.
struct NamePart {
    const char* Control;
    const char* Part[2];
};
const NamePart NameParts[] = {{"MaskEdit1", {"Breite", "width"}}, {"MaskEdit2", {"Höhe", "height"}}};

template <class T> T& Get(const TForm& form, const char* name) {
    T* c = form.Find<T>(name);
    if (!c) throw std::logic_error(std::string("no component ") + name);
    return *c;
}

void SetCaption(const TForm& form, const char* name, const std::string& text) {
    if (auto* l = form.Find<TLabel>(name)) {
        l->SetCaption(text);
    } else {
        Get<TCheckBox>(form, name).SetCaption(text);
    }
}

} // namespace

void TForm1::ApplyLanguage() {
    for (const Placed& p : Captions) SetCaption(*this, p.Control, Text(p.Entry));
    for (const Placed& p : LabelHints) Get<TLabel>(*this, p.Control).SetHint(Text(p.Entry));
    for (const Placed& p : MenuCaptions) Get<TMenuItem>(*this, p.Control).SetCaption(Text(p.Entry));
    for (const Placed& p : CheckHints) Get<TCheckBox>(*this, p.Control).SetHint(Text(p.Entry));
    for (const NamePart& n : NameParts) Get<TMaskEdit>(*this, n.Control).NamePart = n.Part[Lang == 1 ? 1 : 0];
    for (const List& l : Lists) {
        std::vector<std::string> items;
        for (int e : l.Entries) items.push_back(Text(e));
        // One replacement: the list, no item selected, an empty field.
        Get<TComboBox>(*this, l.Control).SetItems(items);
    }
}
