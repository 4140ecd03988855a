// Code points of Windows-1252 bytes and of UTF-8 sequences: the INI layer
// reads and writes the game's files with them, the mask counts characters.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The code point of a Windows-1252 byte. Bytes that 1252 leaves undefined map
// to U+0080..U+009F and back, so any byte survives the round trip.
char32_t AnsiCodePoint(unsigned char byte);
// The Windows-1252 byte of a code point, or nullopt where 1252 has none.
std::optional<unsigned char> AnsiByte(char32_t cp);
// Decodes the UTF-8 sequence at pos and moves pos past it. An invalid,
// truncated or overlong sequence or an encoded surrogate gives nullopt and
// moves pos one byte on.
std::optional<char32_t> NextUtf8(std::string_view s, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

// The one case-folding rule for names, as Windows compares them: simple
// folding for the scripts a Windows-1252 name can hold and their neighbours.
char32_t FoldCase(char32_t c);
// True when two UTF-8 texts are equal without regard to letter case. A byte
// that is no part of a valid sequence matches only the same byte.
bool SameText(std::string_view a, std::string_view b);

} // namespace base
