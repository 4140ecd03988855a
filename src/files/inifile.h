// The INI file object: one read or one write on a file, semantics as the
// platform's private-profile functions, but line-preserving and crash-safe.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/path.h"

namespace files {

using base::Path;

// One key of a file, and one value to store under it.
struct IniKey {
    std::string section, key;
    bool operator==(const IniKey&) const = default;
};
struct IniEntry {
    std::string section, key, value;
};

// Pure text layer over the file's bytes; exposed for tests and fuzzing.
namespace ini {

// Value of key in section, or nullopt when the section or key is missing.
// Names match without regard to letter case; blanks around the value and one
// pair of enclosing quotes (" or ') are removed; at most 2047 characters.
// The bytes may carry a UTF-8 or UTF-16 byte-order mark; without one they are
// Windows-1252. Result is UTF-8.
std::optional<std::string> Read(const std::string& fileBytes, const std::string& section, const std::string& key);

// The file's bytes after setting key=value in section: only the key's line is
// replaced (or a line/section appended), every other byte stays. Returns
// nullopt when the file's encoding cannot be written faithfully.
std::optional<std::string> Write(const std::string& fileBytes, const std::string& section, const std::string& key,
                                 const std::string& value);

// Read for each of keys, in one pass over the bytes: result[i] is what
// Read(fileBytes, keys[i].section, keys[i].key) gives.
std::vector<std::optional<std::string>> ReadMany(const std::string& fileBytes, const std::vector<IniKey>& keys);

// The file's bytes after Write for each entry in turn; nullopt as Write. An
// entry whose key already reads as its value (see ReadsAs) is left as it is,
// so that a write that changes no value changes no byte.
std::optional<std::string> WriteMany(const std::string& fileBytes, const std::vector<IniEntry>& entries);

// What Read gives for a key written with value: blanks around it and one pair
// of enclosing quotes removed, at most 2047 characters.
std::string ReadsAs(const std::string& value);

} // namespace ini

// What a write is given to be told, after it changed a file on disk: the
// name it was written under and the file's real path, what it held before
// (null when there was no file) and what it holds now. Must not throw; a
// write never fails because of it.
class WriteObserver {
public:
    virtual void Written(const Path& fileName, const Path& realPath, const std::string* before,
                         const std::string& after) = 0;

protected:
    ~WriteObserver() = default;
};

class TIniFile {
public:
    explicit TIniFile(Path fileName) : fileName_(std::move(fileName)) {}

    // The value, or def where the file, section or key is missing (a folder
    // in the file's place counts as missing). A file that is there but cannot
    // be read raises EIniFileException "%s kann nicht gelesen werden".
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // The values of many keys from one reading of the file, nullopt for each
    // key (or the file) missing. Errors as ReadString.
    std::vector<std::optional<std::string>> ReadValues(const std::vector<IniKey>& keys) const;
    // Writes every entry, in order, as one edit of the file: the file holds
    // what the writes one by one would leave, and is replaced once, so that
    // it holds either all of them or none. On disk when it returns; on
    // failure the file is unchanged and EIniFileException "In %s kann nicht
    // geschrieben werden" is raised.
    void WriteStrings(const std::vector<IniEntry>& entries, WriteObserver* written = nullptr);
    // The entries to write, decided on the file's bytes as the write read them
    // (empty where there is no file).
    using Edits = std::function<std::vector<IniEntry>(const std::string& current)>;
    // As above, with the entries decided on the bytes that the write is made
    // from: when the file changes between the read and the replace, they are
    // decided again on what it holds then. written, if given, is told when
    // the write changed the file.
    void WriteStrings(const Edits& edits, WriteObserver* written = nullptr);

private:
    Path fileName_;
};

} // namespace files
