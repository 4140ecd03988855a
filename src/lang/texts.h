// The text table: every text a player reads, German and English, by name.
#pragma once
#include <array>
#include <string>

#include "base/marks.h"
#include "lang/text_id.h"

constexpr int TextCount = static_cast<int>(TextId::Count);
using TTextRow = std::array<std::string, TextCount>;

extern int Lang;                      // 0 German, 1 English
extern std::array<TTextRow, 2> Texts; // [Lang][index]

// Fills Texts with the German and English rows.
void FillTexts();
// The German row's text as the table holds it: the window's design-time
// texts where the window's description has none of its own.
const char* GermanText(TextId id);
// The current language's text; Lang outside 0 and 1 reads the German row.
const std::string& Text(TextId id);
// The same with its marks filled (base/marks.h).
std::string Text(TextId id, std::initializer_list<base::Mark> marks);
// The text in one language (0 German, 1 English) with its marks filled.
std::string TextIn(int lang, TextId id, std::initializer_list<base::Mark> marks = {});
// The German text, a blank line, the English text, each with its marks
// filled: for what a load's recovery says at start, before the window's
// language is known.
std::string TextInBoth(TextId id, std::initializer_list<base::Mark> marks);
