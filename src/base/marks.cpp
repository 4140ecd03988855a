// Filling the marks of a text.
#include "base/marks.h"

namespace base {

std::string FillMarks(std::string_view text, std::initializer_list<Mark> marks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Mark* mark = nullptr;
        // A % at the very end has no letter and is copied. In "%%s" the first % is copied too,
        // then "%s" is filled. Of duplicate letters the last wins.
        if (text[i] == '%' && i + 1 < text.size())
            for (const Mark& m : marks)
                if (m.letter == text[i + 1]) mark = &m;
        if (!mark) {
            out += text[i];
            continue;
        }
        out += mark->value;
        ++i;
    }
    return out;
}

} // namespace base
