/*
 * Checks the conversions between text and values: whole numbers, truth values, the final full stop
 * of error box messages, and Windows-1252 against UTF-8. The tests mostly run tables of input and
 * wanted result, with a trace that names the failing row. For refused numbers and truth values
 * they also compare the German error message, so its wording is part of what is tested. The truth
 * value test changes the global vcl::DecimalSeparator and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "../common/ansi.h"
#include "vcl/sysutils.h"

namespace {

struct IntCase {
    std::string text;
    std::optional<int> value; // nullopt: not a whole number
};

// Accepted text is optional leading spaces, at most one sign, then decimal digits or hex digits
// after $, x or 0x, up to the very end. Spaces may lead but not trail, and a tab is refused. The
// range is checked after the sign is applied: -$80000000 is INT_MIN, while $80000000 is refused
// rather than wrapped to a negative number.
const IntCase kIntCases[] = {
    {"0", 0},
    {"12", 12},
    {" 12", 12},
    {"   7", 7},
    {"+7", 7},
    {"-7", -7},
    {"007", 7},
    {"$FF", 255},
    {"$ff", 255},
    {"x10", 16},
    {"X10", 16},
    {"0x1f", 31},
    {"0X1F", 31},
    {"-$10", -16},
    {"+0x10", 16},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"$7FFFFFFF", INT_MAX},
    {"-$80000000", INT_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"$80000000", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"12 ", std::nullopt},
    {"", std::nullopt},
    {" ", std::nullopt},
    {"1a", std::nullopt},
    {"x", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"$-10", std::nullopt},
    {"+-1", std::nullopt},
    {"- 1", std::nullopt},
    {"\t1", std::nullopt},
    {"1.0", std::nullopt},
    {"$G", std::nullopt},
    {"default", std::nullopt},
    {"Default", std::nullopt},
};

TEST(Conversions, StrToIntAcceptsExactlyTheWholeNumberSyntax) {
    for (const auto& c : kIntCases) {
        SCOPED_TRACE("text '" + c.text + "'");
        // No row converts to 12345, so finding it afterwards shows that the target was not
        // touched.
        int value = 12345;
        EXPECT_EQ(vcl::TryStrToInt(c.text, value), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(value, *c.value);
            EXPECT_EQ(vcl::StrToInt(c.text), *c.value);
        } else {
            EXPECT_EQ(value, 12345) << "a failed conversion leaves the target alone";
            // Caught by hand rather than with EXPECT_THROW, because the message is compared as
            // well and must quote the input unchanged, leading or trailing spaces included.
            try {
                vcl::StrToInt(c.text);
                ADD_FAILURE() << "no error raised";
            } catch (const base::EConvertError& e) {
                EXPECT_EQ(std::string(e.what()), "'" + c.text + "' ist kein gültiger Integerwert");
            }
        }
    }
}

TEST(Conversions, IntToStrIsPlainDecimalAndRoundTrips) {
    for (const int v : {0, 7, -1, 1024, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(v);
        const std::string text = vcl::IntToStr(v);
        // Rules out digit grouping, spaces and a plus sign, which a locale-aware formatter could
        // add.
        EXPECT_EQ(text.find_first_not_of("-0123456789"), std::string::npos);
        EXPECT_EQ(vcl::StrToInt(text), v);
    }
    EXPECT_EQ(vcl::IntToStr(-1), "-1");
    EXPECT_EQ(vcl::IntToStr(INT_MIN), "-2147483648");
    // The value does not fit a 32-bit int; cut down to one it would read -1.
    EXPECT_EQ(vcl::IntToStr(4294967295LL), "4294967295"); // a system error code
}

// The least count covers digits only, not the sign: -5 with 3 gives -005. A longer number is never
// cut, so 12345 with 2 stays whole. LLONG_MIN is included because its positive counterpart does
// not fit a long long, so plain negation would overflow.
TEST(Conversions, IntToStrFillsToItsLeastDigits) {
    struct Row {
        long long value;
        int digits;
        const char* text;
    };
    for (const Row& r : {Row{7, 2, "07"}, Row{0, 2, "00"}, Row{2026, 4, "2026"}, Row{12345, 2, "12345"},
                         Row{-5, 3, "-005"}, Row{LLONG_MIN, 1, "-9223372036854775808"}}) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(vcl::IntToStr(r.value, r.digits), r.text);
    }
}

struct BoolCase {
    char separator;
    std::string text;
    std::optional<bool> value; // nullopt: not a truth value
};

// A number is true unless it equals zero, so 0.001 is true and 0E99 false. Spaces around a number
// are allowed, but not before the word true, and the hex forms that StrToInt takes are refused.
// Only the current separator counts: 1,5 fails under a point and 1.5 under a comma.
const BoolCase kBoolCases[] = {
    {'.', "1", true},
    {'.', "0", false},
    {'.', "2", true},
    {'.', "-1", true},
    {'.', "+0", false},
    {'.', "000", false},
    {'.', "0.0", false},
    {'.', "0.001", true},
    {'.', ".5", true},
    {'.', "5.", true},
    {'.', "1e3", true},
    {'.', "0E99", false},
    {'.', " 1 ", true},
    {'.', "  0", false},
    {'.', "true", true},
    {'.', "TRUE", true},
    {'.', "True", true},
    {'.', "false", false},
    {'.', "FaLsE", false},
    {'.', "1,5", std::nullopt},
    {'.', "ja", std::nullopt},
    {'.', "yes", std::nullopt},
    {'.', "", std::nullopt},
    {'.', " ", std::nullopt},
    {'.', ".", std::nullopt},
    {'.', "1e", std::nullopt},
    {'.', "1e+", std::nullopt},
    {'.', "e5", std::nullopt},
    {'.', "$1", std::nullopt},
    {'.', "0x1", std::nullopt},
    {'.', " true", std::nullopt},
    {'.', "truex", std::nullopt},
    {'.', "tru", std::nullopt},
    {',', "1,5", true},
    {',', "0,0", false},
    {',', "1.5", std::nullopt},
};

TEST(Conversions, StrToBoolReadsNumbersInTheLocaleThenTrueFalse) {
    const char saved = vcl::DecimalSeparator;
    for (const auto& c : kBoolCases) {
        SCOPED_TRACE(std::string("separator '") + c.separator + "', text '" + c.text + "'");
        // Must be set before the conversion, which takes no separator argument and depends on this
        // global.
        vcl::DecimalSeparator = c.separator;
        if (c.value) {
            EXPECT_EQ(vcl::StrToBool(c.text), *c.value);
            continue;
        }
        try {
            vcl::StrToBool(c.text);
            ADD_FAILURE() << "no error raised";
        } catch (const base::EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.text + "' ist kein gültiger boolescher Wert");
        }
    }
    // Later tests in the same process would otherwise run with the comma of the last row.
    vcl::DecimalSeparator = saved;
}

// "Above" means a higher character code than the full stop: a slash, digit or letter gets one
// added, while !, ), - and a quote mark come below and end the message as they are. The last byte
// of ü in UTF-8 is over 0x7F and must count as above, not as a negative char. Empty text stays
// empty.
TEST(Conversions, ErrorBoxTextAddsAFullStopAfterCharactersAboveIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"In C:\\Spiel\\setting.ini kann nicht geschrieben werden",
         "In C:\\Spiel\\setting.ini kann nicht geschrieben werden."},
        {"'' ist kein gültiger Integerwert", "'' ist kein gültiger Integerwert."},
        {"Ende 7", "Ende 7."},
        {"Pfad /", "Pfad /."},
        {"schon da.", "schon da."},
        {"Ausruf!", "Ausruf!"},
        {"Klammer)", "Klammer)"},
        {"Strich-", "Strich-"},
        {"'abc'", "'abc'"},
        {"Größe ü", "Größe ü."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        SCOPED_TRACE("message '" + message + "'");
        EXPECT_EQ(vcl::ErrorBoxText(message), shown);
    }
}

TEST(Conversions, Windows1252RoundTripsEveryByte) {
    std::string all;
    // Starts at 0, so a zero byte inside the text must not end the conversion early.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = AnsiToUtf8(all);
    EXPECT_EQ(Utf8ToAnsi(utf8), all);

    // Windows-1252 assigns no character to 81, 8D, 8F, 90 and 9D. They map to the control code of
    // the same number, 81 to U+0081, which is what lets all 256 bytes survive the round trip.
    const std::pair<std::string, std::string> mapped[] = {
        {"\x80", "€"},
        {"\x81", "\xC2\x81"},
        {"\x8D", "\xC2\x8D"},
        {"\x8F", "\xC2\x8F"},
        {"\x90", "\xC2\x90"},
        {"\x9D", "\xC2\x9D"},
        {"\x9F", "Ÿ"},
        {"\x8A", "Š"},
        {"\x99", "™"},
        {"\xA0", "\xC2\xA0"},
        {"\xE4\xF6\xFC\xDF", "äöüß"},
        {"Hoch", "Hoch"},
    };
    for (const auto& [ansi, text] : mapped) {
        SCOPED_TRACE("text '" + text + "'");
        EXPECT_EQ(AnsiToUtf8(ansi), text);
        EXPECT_EQ(Utf8ToAnsi(text), ansi);
    }
}

// A well-formed character without a 1252 byte gives one question mark however long it is, so the
// four-byte one gives a single mark. Malformed input gives one per byte: E2 82 becomes two, and
// the overlong C0 AF becomes two rather than a slash.
TEST(Conversions, Utf8ToAnsiReplacesWhatItCannotMap) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ā", "?"},                    // no 1252 byte
        {"a\xF0\x9F\x98\x80z", "a?z"}, // outside the BMP
        {"\xC3", "?"},                 // truncated
        {"\xE2\x82", "??"},            // truncated three-byte sequence
        {"\xC0\xAF", "??"},            // overlong
        {"\xED\xA0\x80", "???"},       // encoded surrogate
        {"\xFF", "?"},
        {"a\x80z", "a?z"}, // stray continuation byte
    };
    for (const auto& [text, ansi] : cases) {
        // Several inputs are not valid UTF-8, so the trace prints them through the test library's
        // escaping instead of raw.
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(Utf8ToAnsi(text), ansi);
    }
}

} // namespace
