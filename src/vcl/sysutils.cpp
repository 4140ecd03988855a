/*
 * Converts text to whole numbers and truth values, and whole numbers to text, and completes the
 * text of the error box. The parsers scan by hand and accept a string only if it fits the notation
 * to its last character. StrToInt and StrToBool put a refused string into the framework's message.
 * StrToBool follows the shared DecimalSeparator, which the integer parser does not read.
 */
#include "vcl/sysutils.h"

#include "base/codepoints.h"
#include "base/marks.h"

#include <cstddef>
#include <cstdint>

namespace vcl {

char DecimalSeparator = '.';

namespace {

// A digit outside the base gives -1: 'b' counts as 11, which passes in base 16 and is refused in
// base 10.
int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number in the locale's notation: blanks, sign, digits with at most
// one separator, optional exponent, blanks. Sets nonZero from the digits
// before the exponent, so no range can overflow.
bool ParseDecimal(const std::string& s, bool& nonZero) {
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    bool anyDigit = false;
    nonZero = false;
    auto digits = [&] {
        for (; i < n && IsDigit(s[i]); ++i) {
            anyDigit = true;
            nonZero = nonZero || s[i] != '0';
        }
    };
    digits();
    if (i < n && s[i] == DecimalSeparator) {
        ++i;
        digits();
    }
    // A lone sign or separator is no number, but digits on one side of the separator are enough:
    // with '.', both "5." and ".5" pass.
    if (!anyDigit) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < n && IsDigit(s[i])) ++i;
        if (i == start) return false;
    }
    return i == n;
}

} // namespace

// value is written only on success, so what the caller put there survives a refused string.
bool TryStrToInt(const std::string& s, int& value) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return false;
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(s[i], base);
        if (d < 0) return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checking after each digit keeps magnitude so small that the next multiplication cannot
        // wrap, however long the string is.
        if (magnitude > limit) return false;
    }
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    value = static_cast<int>(signedValue);
    return true;
}

int StrToInt(const std::string& s) {
    int value = 0;
    if (!TryStrToInt(s, value))
        throw base::EConvertError(base::FillMarks(base::framework_text::NotAnInteger, {{'s', s}}));
    return value;
}

std::string IntToStr(long long value, int minDigits) {
    // Digits by hand: the C library's formatting would bring all of printf
    // into the Windows program.
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    // Negating in unsigned arithmetic also works for the smallest long long, which has no positive
    // counterpart in the signed type.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    // Runs at least once, so 0 gives "0". Padding stops while one byte is still free for the sign;
    // -7 with minDigits 2 becomes "-07".
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || (end - p < minDigits && p > digits + 1));
    if (value < 0) *--p = '-';
    return std::string(p, end);
}

std::string IntToStr(long long value) { return IntToStr(value, 1); }

std::string IntToStr(int value) { return IntToStr(static_cast<long long>(value)); }

bool StrToBool(const std::string& s) {
    bool nonZero = false;
    if (ParseDecimal(s, nonZero)) return nonZero;
    if (base::SameText(s, "True")) return true;
    if (base::SameText(s, "False")) return false;
    throw base::EConvertError(base::FillMarks(base::framework_text::NotABoolean, {{'s', s}}));
}

std::string ErrorBoxText(const std::string& message) {
    // Compared as unsigned, the last byte of a non-ASCII character also sorts above the full stop.
    // "Done" gains one, "Done!" stays.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

} // namespace vcl
