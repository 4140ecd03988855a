// The text table: every text a player reads, German and English, by name.
#pragma once
#include <array>
#include <string>

#include "lang/text_id.h"

constexpr int TextCount = static_cast<int>(TextId::Count);
using TTextRow = std::array<std::string, TextCount>;

extern int Lang;                      // 0 German, 1 English
extern std::array<TTextRow, 2> Texts; // [Lang][index]

// Fills Texts with the German and English rows.
void FillTexts();
// The current language's text; Lang outside 0 and 1 reads the German row.
const std::string& Text(TextId id);
