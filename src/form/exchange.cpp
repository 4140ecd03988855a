#include "form/exchange.h"

#include "base/codepoints.h"
#include "vcl/mask.h"

using namespace vcl;

namespace exchange {

namespace {

// A field shows a value whole or not at all: one longer than its positions
// would show cut, and a save would write it back cut.
bool FitsField(const std::string& value) {
    size_t pos = 0;
    int length = 0;
    for (; pos < value.size(); ++length) base::NextUtf8(value, pos);
    return length <= TMaskEdit::Positions;
}

// A field's text with no digit in it stands for no value: a save never
// writes blanks.
std::optional<std::string> FieldValue(const std::string& read) {
    if (read.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    return read;
}

const char* const Dash = "\u2013";

// Which case-blind words the check box reads as on and off is StrToBool's.
std::optional<bool> CheckOf(const std::string& value) {
    try {
        return StrToBool(value);
    } catch (const base::EConvertError&) {
        return std::nullopt;
    }
}

std::string Trimmed(std::string name) {
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    return name;
}

} // namespace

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

std::optional<std::string> Value(const TComboBox& box) {
    // No item selected: a value the list does not know, or text typed into
    // the field. The file keeps what it holds.
    const int index = box.ItemIndex();
    if (index < 0) return std::nullopt;
    return IntToStr(index);
}
std::optional<std::string> Value(const TMaskEdit& field) { return FieldValue(field.Text()); }
std::optional<std::string> Value(const TCheckBox& check) { return check.Checked() ? "1" : "0"; }

WouldShow StandsFor(const TComboBox& box, const std::string& value) {
    int index = 0;
    if (!TryStrToInt(value, index)) return {};
    if (index < 0 || index >= static_cast<int>(box.Items().size())) return {true, std::nullopt};
    return {true, IntToStr(index)};
}
WouldShow StandsFor(const TMaskEdit&, const std::string& value) {
    if (!FitsField(value)) return {};
    return {true, FieldValue(mask::Read(mask::Display(value)))};
}
WouldShow StandsFor(const TCheckBox&, const std::string& value) {
    const std::optional<bool> on = CheckOf(value);
    if (!on) return {};
    return {true, *on ? "1" : "0"};
}

std::string Named(const TComboBox& box, const std::optional<std::string>& value) {
    int index = -1;
    if (!value || !TryStrToInt(*value, index) || index < 0 || index >= static_cast<int>(box.Items().size()))
        return Dash;
    return box.Items()[static_cast<size_t>(index)];
}
std::string Named(const TMaskEdit&, const std::optional<std::string>& value) {
    if (!value) return Dash;
    const size_t first = value->find_first_not_of(' ');
    if (first == std::string::npos) return Dash;
    return value->substr(first, value->find_last_not_of(' ') - first + 1);
}
std::string Named(const TCheckBox&, const std::optional<std::string>& value) {
    if (!value) return Dash;
    const std::optional<bool> on = CheckOf(*value);
    if (!on) return Dash;
    return Text(*on ? TextId::On : TextId::Off);
}

std::string NameOf(const TCheckBox& check) { return Trimmed(check.Caption()); }
std::string NameOf(const TControl& control) { return Trimmed(control.AccessibleName()); }
std::string CaptionOf(const TCheckBox& check) { return Trimmed(check.Caption()); }
std::string CaptionOf(const TControl& control) {
    return Trimmed(control.LabeledBy ? control.LabeledBy->Caption() : control.Name);
}

std::string ShownValue(const std::optional<std::string>& value) {
    if (!value || *value == "Default") return "0";
    return *value;
}

} // namespace exchange
