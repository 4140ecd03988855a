// The rules of the resolution fields' mask "9999;1;_", which the native field
// applies to what the user does.
#pragma once
#include <string>

namespace vcl {

// Rules of the mask that the native field applies to what the user does.
namespace mask {
// Display text for a value (see TMaskEdit::SetText).
std::string Display(const std::string& value);
// Text read from a display text: "_" becomes a blank.
std::string Read(const std::string& display);
// Result of one key on the display text with the selection [selStart, selEnd).
struct Edit {
    std::string display;
    int caret;
};
// A typed character: digits fill the position at the caret (or the selection's
// first, after emptying the selection) and move on; anything else changes nothing.
Edit TypeChar(const std::string& display, int selStart, int selEnd, char32_t ch);
// Backspace: empties the selection, or the position before the caret.
Edit Backspace(const std::string& display, int selStart, int selEnd);
// Delete: empties the selection, or the position at the caret.
Edit Delete(const std::string& display, int selStart, int selEnd);
// Pasted text: its digits are typed one by one from the caret.
Edit Paste(const std::string& display, int selStart, int selEnd, const std::string& text);
} // namespace mask

} // namespace vcl
