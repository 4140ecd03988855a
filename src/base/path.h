// File names. Natively std::filesystem::path; in the Windows program a small
// class of our own with the few operations the tool needs, because the
// standard one brings the library's whole locale machinery into the program
// (most of its size). The class is a template so that the native tests can
// check it on narrow text.
#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#ifndef _WIN32
#include <filesystem>
#endif

namespace base {

// The one reading of the front of a Windows name, shared by the path class
// and the test of where a game folder lies.
namespace winpath {

template <class Char> constexpr bool IsSeparator(Char c) { return c == Char('\\') || c == Char('/'); }

// The length of the root name: "C:", or "\\server" of a network name; 0
// when there is none.
template <class Char> std::size_t RootNameLength(std::basic_string_view<Char> text) {
    if (text.size() >= 2 && text[1] == Char(':') &&
        ((text[0] >= Char('A') && text[0] <= Char('Z')) || (text[0] >= Char('a') && text[0] <= Char('z'))))
        return 2;
    if (text.size() >= 3 && IsSeparator(text[0]) && IsSeparator(text[1]) && !IsSeparator(text[2])) {
        std::size_t end = 2;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        return end;
    }
    return 0;
}

} // namespace winpath

// A Windows file name as the system takes it: '\' or '/' between the parts,
// a drive ("C:") or server ("\\server") in front. Operations behave as those
// of std::filesystem::path on Windows.
template <class Char> class BasicWinPath {
public:
    using value_type = Char;
    using string_type = std::basic_string<Char>;
    static constexpr Char preferred_separator = Char('\\');

    BasicWinPath() = default;
    BasicWinPath(string_type text) : text_(std::move(text)) {}
    BasicWinPath(const Char* text) : text_(text) {}
    // Any path type that holds the same text (std::filesystem::path, in the
    // Windows tests and benchmarks).
    template <class P>
    requires(!std::is_same_v<P, BasicWinPath> &&
             requires(const P& p) {
                 { p.native() } -> std::convertible_to<const string_type&>;
             }) BasicWinPath(const P& p)
        : text_(p.native()) {}

    const string_type& native() const { return text_; }
    const Char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }

    BasicWinPath& operator+=(Char c) {
        text_ += c;
        return *this;
    }
    BasicWinPath& operator+=(std::basic_string_view<Char> text) {
        text_ += text;
        return *this;
    }

    // Appends p with a separator between; an absolute p, or one on another
    // drive, takes the place of this one, and one that begins with a
    // separator keeps only this one's drive.
    BasicWinPath& operator/=(const BasicWinPath& p) {
        const size_t name = RootNameLength(), pName = p.RootNameLength();
        const bool pRootDir = p.RootEnd() > pName;
        if (pName > 0 && (pRootDir || p.text_.compare(0, pName, text_, 0, name) != 0)) {
            text_ = p.text_;
        } else if (pRootDir) {
            text_ = text_.substr(0, name) + p.text_.substr(pName);
        } else {
            if (!filename().empty()) text_ += preferred_separator;
            text_ += p.text_.substr(pName);
        }
        return *this;
    }
    friend BasicWinPath operator/(BasicWinPath a, const BasicWinPath& b) { return a /= b; }

    // The last part ("a.ini" of "C:\game\a.ini"); empty after a final separator.
    BasicWinPath filename() const {
        size_t start = RootEnd();
        size_t last = text_.find_last_of(Separators());
        if (last != string_type::npos && last + 1 > start) start = last + 1;
        return BasicWinPath(text_.substr(start));
    }

    // All but the last part: "C:\game" of "C:\game\a.ini", "C:\" of "C:\a.ini";
    // a path that is only a root is its own parent.
    BasicWinPath parent_path() const {
        size_t root = RootEnd();
        if (root == text_.size()) return *this;
        size_t last = text_.find_last_of(Separators());
        if (last == string_type::npos || last < root) return BasicWinPath(text_.substr(0, root));
        while (last > root && IsSeparator(text_[last - 1])) --last;
        return BasicWinPath(text_.substr(0, last));
    }
    bool has_parent_path() const { return !parent_path().empty(); }

    friend bool operator==(const BasicWinPath& a, const BasicWinPath& b) = default;

private:
    static bool IsSeparator(Char c) { return winpath::IsSeparator(c); }
    static const Char* Separators() {
        static constexpr Char both[] = {Char('\\'), Char('/'), Char(0)};
        return both;
    }
    size_t RootNameLength() const { return winpath::RootNameLength(std::basic_string_view<Char>(text_)); }
    // Where the part after the root name and its separators begins.
    size_t RootEnd() const {
        size_t end = RootNameLength();
        while (end < text_.size() && IsSeparator(text_[end])) ++end;
        return end;
    }

    string_type text_;
};

#ifdef _WIN32
using Path = BasicWinPath<wchar_t>;
#else
using Path = std::filesystem::path;
#endif

} // namespace base
