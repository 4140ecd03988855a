// Framework errors and text conversions. All strings are UTF-8; the game's
// files are Windows-1252 and are converted at the INI layer's edge.
#pragma once
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vcl {

// Base of every framework error; what() is the exact text the user sees.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that does not convert to a number or a truth value.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An INI file that cannot be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// Whole number: leading blanks, optional sign, decimal digits or hexadecimal
// after "$", "x" or "0x" (either case), signed 32-bit range, nothing after.
// Raises EConvertError "'%s' ist kein gültiger Integerwert".
int StrToInt(const std::string& s);
bool TryStrToInt(const std::string& s, int& value);
std::string IntToStr(int value);
std::string IntToStr(long long value);

// Truth value: a decimal number in the user's locale (non-zero is true), else
// "True"/"False" in any letter case. Raises EConvertError
// "'%s' ist kein gültiger boolescher Wert".
bool StrToBool(const std::string& s);

// Decimal separator of the user's locale; the Windows side sets it at start.
extern char DecimalSeparator;

// Text of the error box: the message with a full stop appended when its last
// character sorts above the full stop.
std::string ErrorBoxText(const std::string& message);

// Windows-1252 <-> UTF-8. Bytes that 1252 leaves undefined map to U+0080..U+009F
// and back, so any byte string survives the round trip.
std::string AnsiToUtf8(const std::string& ansi);
// Characters outside 1252 become '?'.
std::string Utf8ToAnsi(const std::string& utf8);

// Code-point helpers shared by the conversions and the INI layer.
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

} // namespace vcl
