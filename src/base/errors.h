// The errors the tool raises for the player to read: what() is the exact text
// the error box shows. Every layer raises them; the application shows them.
#pragma once
#include <stdexcept>

namespace base {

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

// An INI file that cannot be read or written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The framework's own error texts, German in both languages as the framework
// words them; %s is the value or the file. Filled with base::FillMarks.
namespace framework_text {
inline constexpr const char* NotAnInteger = "'%s' ist kein gültiger Integerwert";
inline constexpr const char* NotABoolean = "'%s' ist kein gültiger boolescher Wert";
inline constexpr const char* CannotRead = "%s kann nicht gelesen werden";
inline constexpr const char* CannotWrite = "In %s kann nicht geschrieben werden";
} // namespace framework_text

} // namespace base
