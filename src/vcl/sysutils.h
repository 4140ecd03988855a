// Framework errors and the conversions between text, numbers and truth
// values. All strings are UTF-8; the game's files are Windows-1252 and are
// converted at the INI layer's edge (codepoints.h).
#pragma once
#include <string>

#include "base/errors.h"

namespace vcl {

// Whole number: leading blanks, optional sign, decimal digits or hexadecimal
// after "$", "x" or "0x" (either case), signed 32-bit range, nothing after.
// Raises EConvertError "'%s' ist kein gültiger Integerwert".
int StrToInt(const std::string& s);
bool TryStrToInt(const std::string& s, int& value);
std::string IntToStr(int value);
std::string IntToStr(long long value);
// At least minDigits digits, zeros in front: IntToStr(7, 2) is "07".
std::string IntToStr(long long value, int minDigits);

// Truth value: a decimal number in the user's locale (non-zero is true), else
// "True"/"False" in any letter case. Raises EConvertError
// "'%s' ist kein gültiger boolescher Wert".
bool StrToBool(const std::string& s);

// Decimal separator of the user's locale; the Windows side sets it at start.
extern char DecimalSeparator;

// Text of the error box: the message with a full stop appended when its last
// character sorts above the full stop.
std::string ErrorBoxText(const std::string& message);

} // namespace vcl
