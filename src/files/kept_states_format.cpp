// Earlier states of a game file: the state file's format, read and written.
#include "files/kept_states.h"

#include <cstring>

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

// True for a sequence number a state may carry.
bool Sequence(std::uint64_t n) { return n <= kLastSequence; }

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

std::size_t HeaderExtent(std::string_view front) {
    std::size_t pos = kMagic.size() + 4;
    std::uint32_t fields = 0;
    if (front.size() < kLead || front.substr(0, kMagic.size()) != kMagic || !Get(front, pos, fields) ||
        fields > kMaxFields)
        return 0;
    return kLead + fields + kHeaderCheck;
}

std::uint32_t FormatVersion(std::string_view front) {
    std::size_t pos = kMagic.size();
    std::uint32_t version = 0;
    if (front.substr(0, kMagic.size()) != kMagic || !Get(front, pos, version)) return 0;
    return version;
}

} // namespace files::states
