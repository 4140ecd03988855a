// The errors the tool raises for the player to read: what() is the exact text
// the error box shows. Every layer raises them; the application shows them.
#pragma once
#include <exception>
#include <string>
#include <utility>

namespace base {

// Base of every error the player reads; what() is the exact text the error
// box shows. Our own, not the library's runtime_error: that one keeps its
// text in a second kind of string that would be linked in for it alone.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    explicit Exception(const char* message) : message_(message) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A fault of the program itself, never of the player's files (a description
// row without its member, a menu the system would not make); the error box
// shows it all the same.
class InternalError : public Exception {
public:
    using Exception::Exception;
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
} // namespace framework_text

} // namespace base
