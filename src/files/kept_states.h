// Earlier states of a game file: what it held before the tool first changed
// it, and what each of the last saves left in it, kept in the tool's own
// folder so that the player can go back to one.
//
// A state file is written whole (a new file renamed over the old one) and
// checks itself. Little-endian numbers throughout:
//   "VYRSTATE", u32 format version (4), u32 length of the header's fields;
//   the header's fields: u32 kind (0 before the first change, 1 saved), u64
//   sequence (larger is newer), i64 time (seconds since 1970, UTC), u32 length
//   and the UTF-8 real name of the file, u32 number of options, for each its
//   section and its key (each u32 length and the name), a u8 (1 when the file
//   has it) and, when it has, u32 length and the value as the file reads it,
//   u64 length and u64 checksum of the content;
//   u64 checksum of everything before it;
//   the content.
// The header checks itself, so the menu reads only the front of each file;
// the content is checked when a state is taken. A file that does not read
// exactly so is damaged or not ours and is skipped. The options go by their
// keys, so a state kept before an option was added still reads: it lacks
// only that option.
//
// Earlier formats are still read (never written); they hold no keys, so their
// options are read from their content:
// - version 3, as version 4 but each option without its section and key;
// - version 1, the tool's first release with kept states: "VYRSTATE", u32
//   version (1), u32 kind, u64 sequence, i64 time, u32 length and the real
//   name, u64 length of the content, u64 FNV-1a over everything before it and
//   the content, the content.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/inifile.h"
#include "base/path.h"

namespace files::states {

using base::Path;

enum class Kind : std::uint32_t { First = 0, Saved = 1 };

// One option of a state: its key, and its value as the content reads it
// (nullopt where the file lacks it).
struct Option {
    IniKey key;
    std::optional<std::string> value;
    bool operator==(const Option&) const = default;
};

// The largest number a state may carry: a state's number is one above the
// newest's, and the next would be the largest 64-bit value, which wraps.
constexpr std::uint64_t kLastSequence = UINT64_MAX - 1;

struct State {
    Kind kind = Kind::Saved;
    std::uint64_t sequence = 0;
    std::int64_t time = 0;
    std::string realPath;
    std::vector<Option> options;
    std::string bytes;
};

// The options of keys (those the state names and the file has).
std::vector<Option> OptionsOf(const std::string& bytes, const std::vector<IniKey>& keys);
// The state's values of keys, in their order; nullopt for a key the state
// does not name (an option added since it was kept) or the file lacked.
std::vector<std::optional<std::string>> ValuesFor(const State& state, const std::vector<IniKey>& keys);

// Saved states kept per file; the one before the first change comes on top.
constexpr int kRolling = 10;
// A file in the states folder larger than this is not read: no game file of
// this size is one the tool would have written.
constexpr std::size_t kMaxStateFile = 16u << 20;

std::string Encode(const State& state);
// The state, or nullopt when bytes are not exactly one whole state.
std::optional<State> Decode(std::string_view bytes);
// The state without its content (bytes empty) from the front of a state file
// of size bytes, or nullopt when front does not begin with a whole header of
// a file of that size.
std::optional<State> DecodeHeader(std::string_view front, std::uint64_t size);
// How many bytes of a state file's front hold its whole header, as its first
// 16 bytes say; 0 when front does not begin as a state file of this format.
std::size_t HeaderExtent(std::string_view front);
// The format version that a state file's front names; 0 when it names none.
std::uint32_t FormatVersion(std::string_view front);
// The state in a file of an earlier format (version 1 or 3), its options of
// keys read from its content; nullopt when bytes are not exactly one whole
// such state.
std::optional<State> DecodeEarlierFormat(std::string_view bytes, const std::vector<IniKey>& keys);

// The folder of the states of the file whose real name is realFile: under
// root (the user's local application data), one folder per file, named after
// its full name with letters folded as Windows compares names.
Path FolderFor(const Path& root, const Path& realFile);

struct Listed {
    struct Entry {
        Path file;
        State state; // without its content
    };
    // Newest first; the state before the first change, if kept, last.
    std::vector<Entry> states;
    // State files whose header is damaged, that are too large or that belong
    // to another file.
    std::vector<Path> skipped;
};
// The states kept in folder for the file realPath (UTF-8), read from the
// headers of their files only (files of an earlier format whole, their
// options by keys).
Listed List(const Path& folder, const std::string& realPath, const std::vector<IniKey>& keys);
// The whole state that a listing found in file, read and checked in full;
// nullopt when its content is damaged or the file no longer holds that state.
std::optional<State> Load(const Listed::Entry& listed, const std::vector<IniKey>& keys);

// Keeps the states of one save that changed the file realPath: before (null
// when there was no file) becomes the state before the first change when no
// state of the file is kept yet; after is kept as saved at time now unless
// its options (keys) read the same as the newest kept state's values of keys. The oldest
// saved state gives way to the eleventh. Where the newest number leaves no
// room for the next (a crafted file), the kept states are numbered again from
// 0 in their order first. The folder's slots are read once per run; later
// keeps go by what the run wrote. Nothing on success; else the folder
// or file that could not be written and the system's reason (may be empty).
struct KeepFailure {
    Path place;
    std::string reason;
};
std::optional<KeepFailure> Keep(const Path& folder, const std::string& realPath, const std::string* before,
                                const std::string& after, std::int64_t now, const std::vector<IniKey>& keys);

// Forgets what the keeps of this run know of the folders' slots.
void ForgetSlots();

} // namespace files::states

namespace files::fileio {

// The file's bytes when it is a file, readable and at most max bytes long; a
// larger file is not read.
std::optional<std::string> ReadAtMost(const Path& path, std::size_t max);
// The first max bytes of a file (all of a shorter one) and its size, or
// nullopt when it is not a file or cannot be read.
std::optional<std::string> ReadFront(const Path& path, std::size_t max, std::uint64_t* size);
// Writes bytes into a new file beside path and renames it over path, without
// waiting for the disk: a cut write leaves the old file or a new one that its
// own checks find damaged. Empty on success, else the system's reason.
std::string WriteWhole(const Path& path, const std::string& bytes);

} // namespace files::fileio
