// The rules of the resolution fields' mask, applied to what the player does.
#include "vcl/vcl.h"

#include "base/codepoints.h"

namespace vcl {

// UTF-8 helpers for the mask, which counts characters, not bytes.

namespace {

// Applies the mask's editing rules to plain strings, without touching a control. Each edit decodes
// the display text to code points, brings it to exactly TMaskEdit::Positions characters, changes
// positions in place and encodes it again with the new caret. Emptied positions become "_" and
// nothing shifts left, so digits keep their places.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t pos = 0; pos < s.size();) out.push_back(base::NextUtf8(s, pos).value_or(U'?'));
    return out;
}

std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) base::AppendUtf8(out, cp);
    return out;
}

constexpr char32_t Blank = U'_';

std::u32string Positions(const std::string& display) {
    std::u32string d = Decode(display);
    d.resize(TMaskEdit::Positions, Blank);
    return d;
}

int Clamp(int v) { return std::clamp(v, 0, TMaskEdit::Positions); }

// Both ends are clamped, so a range outside the field or a reversed one empties nothing there.
void EmptyRange(std::u32string& d, int from, int to) {
    for (int i = Clamp(from); i < Clamp(to); ++i) d[i] = Blank;
}

} // namespace

namespace mask {

// Inner blanks keep their position: "1 2" becomes "1_2_". Longer values are cut.
std::string Display(const std::string& value) {
    std::u32string v = Decode(value);
    if (v.size() > TMaskEdit::Positions) v.resize(TMaskEdit::Positions);
    for (char32_t& c : v)
        if (c == U' ') c = Blank;
    v.resize(TMaskEdit::Positions, Blank);
    return Encode(v);
}

std::string Read(const std::string& display) {
    std::u32string d = Positions(display);
    for (char32_t& c : d)
        if (c == Blank) c = U' ';
    return Encode(d);
}

Edit TypeChar(const std::string& display, int selStart, int selEnd, char32_t ch) {
    std::u32string d = Positions(display);
    // Tested before the selection is emptied, so a rejected key leaves the selected digits alone.
    if (ch < U'0' || ch > U'9') return {Encode(d), Clamp(selStart)};
    EmptyRange(d, selStart, selEnd);
    int pos = Clamp(selStart);
    if (pos >= TMaskEdit::Positions) return {Encode(d), pos};
    // Typing 5 over the selection [1, 2) of "12__" gives "15__" with the caret at 2.
    d[pos] = ch;
    return {Encode(d), pos + 1};
}

Edit Backspace(const std::string& display, int selStart, int selEnd) {
    std::u32string d = Positions(display);
    if (selEnd > selStart) {
        EmptyRange(d, selStart, selEnd);
        return {Encode(d), Clamp(selStart)};
    }
    int pos = Clamp(selStart);
    if (pos == 0) return {Encode(d), 0};
    d[pos - 1] = Blank;
    return {Encode(d), pos - 1};
}

Edit Delete(const std::string& display, int selStart, int selEnd) {
    std::u32string d = Positions(display);
    if (selEnd > selStart) {
        EmptyRange(d, selStart, selEnd);
    } else {
        // With the caret at the end, the clamped range is empty and nothing changes.
        EmptyRange(d, selStart, selStart + 1);
    }
    return {Encode(d), Clamp(selStart)};
}

Edit Paste(const std::string& display, int selStart, int selEnd, const std::string& text) {
    std::u32string d = Positions(display);
    EmptyRange(d, selStart, selEnd);
    int pos = Clamp(selStart);
    for (char32_t c : Decode(text)) {
        // Other characters use up no position: pasting "1x2" at 3 into an empty field gives
        // "___1", and the 2 no longer fits.
        if (c < U'0' || c > U'9') continue;
        if (pos >= TMaskEdit::Positions) break;
        d[pos++] = c;
    }
    return {Encode(d), pos};
}

} // namespace mask

} // namespace vcl
