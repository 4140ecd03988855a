// The conversions never crash, agree with each other, and round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../common/ansi.h"
#include "base/codepoints.h"
#include "vcl/sysutils.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool ValidUtf8(const std::string& s) {
    for (std::size_t pos = 0; pos < s.size();)
        if (!base::NextUtf8(s, pos)) return false;
    return true;
}

// what() ends at the first NUL of the text it carries.
bool SameMessage(const std::exception& e, const std::string& text) { return std::strcmp(e.what(), text.c_str()) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string s(reinterpret_cast<const char*>(data), size);

    int value = 0;
    const bool isInt = vcl::TryStrToInt(s, value);
    try {
        Check(vcl::StrToInt(s) == value && isInt);
        Check(vcl::StrToInt(vcl::IntToStr(value)) == value);
    } catch (const base::EConvertError& e) {
        Check(!isInt && SameMessage(e, "'" + s + "' ist kein gültiger Integerwert"));
    }

    bool truth = false;
    bool isBool = true;
    try {
        truth = vcl::StrToBool(s);
    } catch (const base::EConvertError& e) {
        isBool = false;
        Check(SameMessage(e, "'" + s + "' ist kein gültiger boolescher Wert"));
    }
    // A decimal whole number is also a decimal truth value, true when not zero.
    if (isInt && s.find_first_of("$xX") == std::string::npos) Check(isBool && truth == (value != 0));

    const std::string text = AnsiToUtf8(s);
    Check(ValidUtf8(text));
    Check(Utf8ToAnsi(text) == s);
    const std::string ansi = Utf8ToAnsi(s);
    Check(ansi.size() <= s.size());
    if (ansi.find('?') == std::string::npos && ValidUtf8(s)) Check(AnsiToUtf8(ansi) == s);

    const std::string shown = vcl::ErrorBoxText(s);
    Check(shown == s || shown == s + ".");
    Check(vcl::ErrorBoxText(shown) == shown);
    return 0;
}
