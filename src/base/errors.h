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

} // namespace base
