// One exchange per kind of option control, used wherever an option's value
// is put on a control, read from it or named to the player: what a file's
// value puts on the control, the value the control stands for in the file,
// what a file's value would stand for without showing it, and how a value is
// named (the file's whole text where the control cannot show it).
#pragma once
#include <optional>
#include <string>
#include <variant>

#include "Unit1.h"
#include "form/option_rows.h"

namespace exchange {

using options::WouldShow;

// Puts a value read from the file on the control. A value that does not
// convert raises the conversion error; one that a field cannot show whole
// (a width of five digits) leaves it empty and gives false.
bool Show(vcl::TComboBox& box, const std::string& value);
bool Show(vcl::TMaskEdit& field, const std::string& value);
bool Show(vcl::TCheckBox& check, const std::string& value);

// The value the control stands for in the file; nullopt for none: a list
// with no item chosen, a field with no digit in it.
std::optional<std::string> Value(const vcl::TComboBox& box);
std::optional<std::string> Value(const vcl::TMaskEdit& field);
std::optional<std::string> Value(const vcl::TCheckBox& check);

// What Value would give once the control showed value, without showing it.
WouldShow StandsFor(const vcl::TComboBox& box, const std::string& value);
WouldShow StandsFor(const vcl::TMaskEdit& field, const std::string& value);
WouldShow StandsFor(const vcl::TCheckBox& check, const std::string& value);

// A value the control stands for as the player reads it: the list's item,
// the field's digits, on or off; a dash for none.
std::string Named(const vcl::TComboBox& box, const std::optional<std::string>& value);
std::string Named(const vcl::TMaskEdit& field, const std::optional<std::string>& value);
std::string Named(const vcl::TCheckBox& check, const std::optional<std::string>& value);

// A file's value as the player reads it: as the control would show it, or,
// where it cannot show it whole, the file's own text in quotes.
template <class C> std::string NamedFileValue(const C& control, const std::string& value) {
    const WouldShow shows = StandsFor(control, value);
    return shows.Whole() ? Named(control, shows.As) : "\"" + value + "\"";
}

// The name the player knows the option by: the check box's caption, else the
// label's (with the field's part for the two resolution fields); Caption
// gives the label's alone, which one label gives both fields.
std::string NameOf(const vcl::TCheckBox& check);
std::string NameOf(const vcl::TControl& control);
std::string CaptionOf(const vcl::TCheckBox& check);
std::string CaptionOf(const vcl::TControl& control);

// What the control shows for the file's value: "0" where the key is missing
// or holds the word for a missing value.
std::string ShownValue(const std::optional<std::string>& value);

// Calls f with the row's control, as its own kind.
template <class F> decltype(auto) WithControl(TForm1& form, const rows::Row& row, F&& f) {
    return std::visit([&](auto member) -> decltype(auto) { return f(*(form.*member)); }, row.Member);
}

} // namespace exchange
