// Earlier states of a game file: the file format, the folder, and which
// states are kept.
#include "files/kept_states.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/small_map.h"
#include "files/fileio.h"

namespace files::states {
namespace {

constexpr std::string_view kMagic = "VYRSTATE";
constexpr std::uint32_t kVersion = 4, kThirdVersion = 3, kFirstVersion = 1;
// More options than any game file has, and values longer than a value can be, are not ours.
constexpr std::uint32_t kMaxOptions = 256, kMaxValue = 1u << 16;
// The header's fields are never longer: room for a real name as long as
// Windows allows and the options.
constexpr std::uint32_t kMaxFields = 1u << 18;
// Before the header's fields: the magic, the version and their length; after
// them, the header's checksum.
constexpr std::size_t kLead = 16, kHeaderCheck = 8;
// What is read of a state file's front first: more than the header of any
// game file the tool keeps.
constexpr std::size_t kFront = 4096;

constexpr std::uint64_t kFnvStart = 14695981039346656037ull, kFnvPrime = 1099511628211ull;

std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * kFnvPrime;
    return hash;
}

// FNV-1a over eight bytes at a time, each step mixed by a shift, then the
// rest byte by byte: fast for a megabyte, and every step is one-to-one, so
// any change within one word changes the result.
std::uint64_t Checksum(std::uint64_t hash, std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        for (int b = 7; b >= 0; --b) word = (word << 8) | static_cast<unsigned char>(bytes[i + b]);
        hash = (hash ^ word) * kFnvPrime;
        hash ^= hash >> 29;
    }
    return Fnv(hash, bytes.substr(i));
}

template <class T> void Put(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i, u = static_cast<U>(u >> 8)) out.push_back(static_cast<char>(u & 0xff));
}

// Reads a number at pos; false when the bytes end first.
template <class T> bool Get(std::string_view in, std::size_t& pos, T& value) {
    if (in.size() - pos < sizeof(T)) return false;
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) u = static_cast<U>((u << 8) | static_cast<unsigned char>(in[pos + i]));
    pos += sizeof(T);
    value = static_cast<T>(u);
    return true;
}

// Reads a length and that many bytes at pos; false when the bytes end first
// or the length is over max.
bool GetText(std::string_view in, std::size_t& pos, std::uint32_t max, std::string& text) {
    std::uint32_t length = 0;
    if (!Get(in, pos, length) || length > max || in.size() - pos < length) return false;
    text.assign(in.substr(pos, length));
    pos += length;
    return true;
}

// True for a sequence number a keep can write: the next one is larger, so
// the largest is no state's (a crafted file), and it would wrap to 0.
bool Sequence(std::uint64_t n) { return n < UINT64_MAX; }

// The slots of a file's folder: the state before the first change, then the
// saved ones. Fixed names, so the folder is never listed and nothing else in
// it is ever read.
Path SlotPath(const Path& folder, int slot) {
    if (slot < 0) return folder / fileio::PathFromUtf8("first.vyrstate");
    return folder / fileio::PathFromUtf8(std::string("saved-") + static_cast<char>('0' + slot) + ".vyrstate");
}

// True when a state may stand in the slot: the kind its name says, of this file only.
bool Belongs(const State& state, bool firstSlot, const std::string& foldedRealPath) {
    return (state.kind == Kind::First) == firstSlot && fileio::FoldedName(state.realPath) == foldedRealPath;
}

struct Slot {
    Path path;
    bool present = false;
    std::optional<State> state; // a whole state of this file
};
using Slots = std::array<Slot, kRolling + 1>;

// A state file of any version, read whole.
std::optional<State> DecodeAny(std::string_view in, const std::vector<IniKey>& keys) {
    if (auto state = Decode(in)) return state;
    return DecodeEarlierFormat(in, keys);
}

// Every slot as it is on disk now.
Slots ReadSlots(const Path& folder, const std::string& realPath, const std::vector<IniKey>& keys) {
    Slots slots;
    const std::string mine = fileio::FoldedName(realPath);
    for (int i = 0; i <= kRolling; ++i) {
        Slot& s = slots[static_cast<std::size_t>(i)];
        s.path = SlotPath(folder, i - 1);
        s.present = fileio::FileExists(s.path);
        if (!s.present) continue;
        const auto bytes = fileio::ReadAtMost(s.path, kMaxStateFile);
        if (!bytes) continue;
        auto state = DecodeAny(*bytes, keys);
        if (state && Belongs(*state, i == 0, mine)) s.state = std::move(state);
    }
    return slots;
}

// What this run's keeps know of each folder's slots (the contents dropped):
// the slots are read once per run, and then follow the run's own writes.
base::SmallMap<std::string, Slots>& KnownSlots() {
    static base::SmallMap<std::string, Slots> known;
    return known;
}

struct Header {
    State state; // without its content
    std::uint64_t contentChecksum = 0;
    std::size_t contentStart = 0;
};

// One option of the header at pos: with its section and key in version 4,
// its value alone in version 3 (the key left empty).
bool GetOption(std::string_view header, std::size_t& pos, std::uint32_t version, Option& option) {
    if (version == kVersion &&
        (!GetText(header, pos, kMaxValue, option.key.section) || !GetText(header, pos, kMaxValue, option.key.key)))
        return false;
    std::uint8_t present = 0;
    if (!Get(header, pos, present) || present > 1) return false;
    std::string value;
    if (present && !GetText(header, pos, kMaxValue, value)) return false;
    option.value = present ? std::optional<std::string>(std::move(value)) : std::nullopt;
    return true;
}

// The header of version (4, or 3) at the front of a state file of size
// bytes, when in holds all of it, it checks, and the file is as long as it
// says.
std::optional<Header> ParseHeader(std::string_view in, std::uint64_t size, std::uint32_t wanted = kVersion) {
    std::size_t pos = kMagic.size();
    std::uint32_t version = 0, fields = 0;
    if (in.size() < kLead || in.substr(0, kMagic.size()) != kMagic || !Get(in, pos, version) || version != wanted ||
        !Get(in, pos, fields) || fields > kMaxFields || in.size() - kLead < fields + kHeaderCheck)
        return std::nullopt;
    const std::string_view header = in.substr(0, kLead + fields);
    std::size_t end = header.size();
    std::uint64_t checksum = 0;
    if (!Get(in, end, checksum) || Checksum(kFnvStart, header) != checksum) return std::nullopt;

    Header h;
    State& s = h.state;
    std::uint32_t kind = 0, count = 0;
    std::uint64_t length = 0;
    if (!Get(header, pos, kind) || kind > 1 || !Get(header, pos, s.sequence) || !Sequence(s.sequence) ||
        !Get(header, pos, s.time) || !GetText(header, pos, kMaxFields, s.realPath) || !Get(header, pos, count) ||
        count > kMaxOptions)
        return std::nullopt;
    s.kind = static_cast<Kind>(kind);
    s.options.resize(count);
    for (Option& option : s.options)
        if (!GetOption(header, pos, version, option)) return std::nullopt;
    if (!Get(header, pos, length) || !Get(header, pos, h.contentChecksum) || pos != header.size()) return std::nullopt;
    h.contentStart = end;
    if (size < end || size - end != length) return std::nullopt;
    return h;
}

// The header of the state file, reading only the front of it; a file of an
// earlier format names no keys and is read whole.
std::optional<State> ReadHeader(const Path& file, const std::vector<IniKey>& keys) {
    std::uint64_t size = 0;
    auto front = fileio::ReadFront(file, kFront, &size);
    // A header longer than the first read: read again as far as its length says.
    std::size_t pos = kMagic.size() + 4;
    std::uint32_t fields = 0;
    if (front && front->size() >= kLead && Get(*front, pos, fields) && fields <= kMaxFields && front->size() < size &&
        front->size() < kLead + fields + kHeaderCheck)
        front = fileio::ReadFront(file, kLead + fields + kHeaderCheck, &size);
    // A file too large to be read when the state is taken is not listed either.
    if (!front || size > kMaxStateFile) return std::nullopt;
    if (auto header = ParseHeader(*front, size)) return std::move(header->state);
    std::uint32_t version = 0;
    pos = kMagic.size();
    if (front->substr(0, kMagic.size()) != kMagic || !Get(*front, pos, version) ||
        (version != kFirstVersion && version != kThirdVersion))
        return std::nullopt;
    const auto whole = fileio::ReadAtMost(file, kMaxStateFile);
    auto state = whole ? DecodeEarlierFormat(*whole, keys) : std::nullopt;
    if (state) state->bytes.clear();
    return state;
}

} // namespace

std::string Encode(const State& state) {
    std::string fields;
    Put(fields, static_cast<std::uint32_t>(state.kind));
    Put(fields, state.sequence);
    Put(fields, state.time);
    Put(fields, static_cast<std::uint32_t>(state.realPath.size()));
    fields += state.realPath;
    Put(fields, static_cast<std::uint32_t>(state.options.size()));
    const auto putText = [&](const std::string& text) {
        Put(fields, static_cast<std::uint32_t>(text.size()));
        fields += text;
    };
    for (const Option& option : state.options) {
        putText(option.key.section);
        putText(option.key.key);
        fields.push_back(option.value ? 1 : 0);
        if (option.value) putText(*option.value);
    }
    Put(fields, static_cast<std::uint64_t>(state.bytes.size()));
    Put(fields, Checksum(kFnvStart, state.bytes));

    std::string out(kMagic);
    out.reserve(kLead + fields.size() + kHeaderCheck + state.bytes.size());
    Put(out, kVersion);
    Put(out, static_cast<std::uint32_t>(fields.size()));
    out += fields;
    Put(out, Checksum(kFnvStart, out));
    out += state.bytes;
    return out;
}

std::optional<State> Decode(std::string_view in) {
    auto header = ParseHeader(in, in.size());
    if (!header) return std::nullopt;
    const std::string_view content = in.substr(header->contentStart);
    if (Checksum(kFnvStart, content) != header->contentChecksum) return std::nullopt;
    header->state.bytes.assign(content);
    return std::move(header->state);
}

std::vector<Option> OptionsOf(const std::string& bytes, const std::vector<IniKey>& keys) {
    const auto values = ini::ReadMany(bytes, keys);
    std::vector<Option> options;
    options.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) options.push_back({keys[i], values[i]});
    return options;
}

std::vector<std::optional<std::string>> ValuesFor(const State& state, const std::vector<IniKey>& keys) {
    std::vector<std::optional<std::string>> values(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (const Option& option : state.options)
            if (option.key == keys[i]) values[i] = option.value;
    return values;
}

std::optional<State> DecodeEarlierFormat(std::string_view in, const std::vector<IniKey>& keys) {
    if (auto header = ParseHeader(in, in.size(), kThirdVersion)) {
        const std::string_view content = in.substr(header->contentStart);
        if (Checksum(kFnvStart, content) != header->contentChecksum) return std::nullopt;
        State& s = header->state;
        s.bytes.assign(content);
        s.options = OptionsOf(s.bytes, keys);
        return std::move(s);
    }
    if (in.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::size_t pos = kMagic.size();
    std::uint32_t version = 0, kind = 0;
    std::uint64_t length = 0, checksum = 0;
    State s;
    if (!Get(in, pos, version) || version != kFirstVersion || !Get(in, pos, kind) || kind > 1 ||
        !Get(in, pos, s.sequence) || !Sequence(s.sequence) || !Get(in, pos, s.time) ||
        !GetText(in, pos, kMaxFields, s.realPath) || !Get(in, pos, length))
        return std::nullopt;
    const std::size_t headerEnd = pos;
    if (!Get(in, pos, checksum) || in.size() - pos != length) return std::nullopt;
    if (Fnv(Fnv(kFnvStart, in.substr(0, headerEnd)), in.substr(pos)) != checksum) return std::nullopt;
    s.kind = static_cast<Kind>(kind);
    s.bytes.assign(in.substr(pos));
    s.options = OptionsOf(s.bytes, keys);
    return s;
}

std::optional<State> DecodeHeader(std::string_view front, std::uint64_t size) {
    auto header = ParseHeader(front, size);
    if (!header) return std::nullopt;
    return std::move(header->state);
}

Path FolderFor(const Path& root, const Path& realFile) {
    return root / fileio::PathFromUtf8("VYR-Edit-Tool") / fileio::PathFromUtf8("states") /
           fileio::PathFromUtf8(fileio::FolderNameFor(realFile));
}

Listed List(const Path& folder, const std::string& realPath, const std::vector<IniKey>& keys) {
    Listed listed;
    const std::string mine = fileio::FoldedName(realPath);
    for (int i = 0; i <= kRolling; ++i) {
        Path file = SlotPath(folder, i - 1);
        if (!fileio::FileExists(file)) continue;
        auto state = ReadHeader(file, keys);
        if (state && Belongs(*state, i == 0, mine)) listed.states.push_back({std::move(file), std::move(*state)});
        else listed.skipped.push_back(std::move(file));
    }
    std::sort(listed.states.begin(), listed.states.end(), [](const Listed::Entry& a, const Listed::Entry& b) {
        if ((a.state.kind == Kind::First) != (b.state.kind == Kind::First)) return b.state.kind == Kind::First;
        return a.state.sequence > b.state.sequence;
    });
    return listed;
}

std::optional<State> Load(const Listed::Entry& listed, const std::vector<IniKey>& keys) {
    const auto bytes = fileio::ReadAtMost(listed.file, kMaxStateFile);
    auto state = bytes ? DecodeAny(*bytes, keys) : std::nullopt;
    const State& l = listed.state;
    // Another run may have put a newer state into the slot meanwhile.
    if (!state || state->kind != l.kind || state->sequence != l.sequence || state->time != l.time ||
        state->realPath != l.realPath || state->options != l.options)
        return std::nullopt;
    return state;
}

void ForgetSlots() { KnownSlots().Clear(); }

std::optional<KeepFailure> Keep(const Path& folder, const std::string& realPath, const std::string* before,
                                const std::string& after, std::int64_t now, const std::vector<IniKey>& keys) {
    // A folder that cannot be made shows in the write below, with the system's reason.
    fileio::CreateFolders(folder);
    const std::string known = fileio::PathToUtf8(folder) + '\n' + fileio::FoldedName(realPath);
    Slots* found = KnownSlots().Find(known);
    if (!found) {
        found = &KnownSlots().Add(known, ReadSlots(folder, realPath, keys));
        for (Slot& s : *found)
            if (s.state) s.state->bytes.clear();
    }
    Slots& slots = *found;
    // Writes a state into a slot; on failure the run reads the slots again next time.
    const auto write = [&](Slot& slot, State state) -> std::optional<KeepFailure> {
        std::string why = fileio::WriteWhole(slot.path, Encode(state));
        if (!why.empty()) {
            KeepFailure failure{slot.path, why};
            KnownSlots().Erase(known);
            return failure;
        }
        state.bytes.clear();
        slot.present = true;
        slot.state = std::move(state);
        return std::nullopt;
    };

    const State* newest = nullptr;
    for (const Slot& s : slots)
        if (s.state && (!newest || s.state->sequence > newest->sequence)) newest = &*s.state;
    const std::uint64_t last = newest ? newest->sequence : 0;
    // Before the first save that this folder sees: the file as it was. The
    // slot is never written again once there is a file in it, even a damaged one.
    if (!newest && !slots[0].present && before) {
        if (auto failed =
                write(slots[0], State{Kind::First, last + 1, now, realPath, OptionsOf(*before, keys), *before}))
            return failed;
        newest = &*slots[0].state;
    }
    auto options = OptionsOf(after, keys);
    if (newest && ValuesFor(*newest, keys) == ini::ReadMany(after, keys)) return std::nullopt;

    // A free slot, else a damaged one, else the oldest saved state's.
    Slot* target = nullptr;
    for (std::size_t i = 1; i < slots.size() && !target; ++i)
        if (!slots[i].present) target = &slots[i];
    for (std::size_t i = 1; i < slots.size() && !target; ++i)
        if (!slots[i].state) target = &slots[i];
    if (!target)
        for (std::size_t i = 1; i < slots.size(); ++i)
            if (!target || slots[i].state->sequence < target->state->sequence) target = &slots[i];
    return write(*target, State{Kind::Saved, newest ? newest->sequence + 1 : last + 1, now, realPath,
                                std::move(options), after});
}

} // namespace files::states

namespace files::fileio {

std::optional<std::string> ReadAtMost(const Path& path, std::size_t max) {
    std::uint64_t size = 0;
    auto bytes = ReadFront(path, max, &size);
    if (!bytes || size > max) return std::nullopt;
    return bytes;
}

} // namespace files::fileio
