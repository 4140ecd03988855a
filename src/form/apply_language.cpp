// Puts the texts of the current language on the window.
#include <variant>
#include <vector>

#include "Unit1.h"
#include "form/option_rows.h"

using namespace vcl;

namespace {

template <class T> struct Placed {
    T* TForm1::*Control;
    TextId Entry;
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

// A label's or a check box's caption and hint, as the row has them.
template <class T> void PutTexts(T& control, const rows::Row& row) {
    if (row.Caption != rows::NoText) control.SetCaption(Text(row.Caption));
    if (row.Hint != rows::NoText) control.SetHint(Text(row.Hint));
}

} // namespace

void TForm1::ApplyLanguage() {
    for (const rows::Row& row : rows::Options) {
        // The caption and the hint are the label's where the row places one,
        // else the check box's; NoText keeps the design-time text.
        if (row.PlacesLabel()) PutTexts(*(this->*row.Label), row);
        else if (auto* check = std::get_if<TCheckBox * TForm1::*>(&row.Member)) PutTexts(*(this->**check), row);
        if (auto* field = std::get_if<TMaskEdit * TForm1::*>(&row.Member); field && row.NamePart != rows::NoText)
            (this->**field)->NamePart = Text(row.NamePart);
        if (auto* box = std::get_if<TComboBox * TForm1::*>(&row.Member); box && !row.Items.empty()) {
            std::vector<std::string> items;
            for (TextId e : row.Items) items.push_back(Text(e));
            // One replacement: the list, no item selected, an empty field.
            (this->**box)->SetItems(items);
        }
    }
    for (const auto& p : MenuCaptions) (this->*p.Control)->SetCaption(Text(p.Entry));
}
