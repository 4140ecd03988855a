// The one way a text gets its values: a mark is % and a letter ("%s" the
// file, "%k" a second place, "%d" a number, "%r" a reason), and each mark
// stands for the value given for its letter.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace base {

struct Mark {
    char letter;
    std::string_view value;
};

// The text with every mark of a given letter replaced by its value, in one
// pass, so a value that holds a mark is never filled again. A mark without a
// value stays as written, and a value whose mark the text lacks is left out:
// a text without its mark still reads whole.
std::string FillMarks(std::string_view text, std::initializer_list<Mark> marks);

} // namespace base
