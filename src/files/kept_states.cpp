// Earlier states of a game file: the file format, the folder, and which
// states are kept.
#include "files/kept_states.h"

#include <algorithm>
#include <array>

#include "files/fileio.h"

namespace vcl::states {
namespace {

constexpr std::string_view kMagic = "VYRSTATE";
constexpr std::uint32_t kVersion = 1;

constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// A path's text as Windows compares names: letters folded, one kind of separator.
std::string Folded(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '/') c = '\\';
    }
    return text;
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

// The slots of a file's folder: the state before the first change, then the
// saved ones. Fixed names, so the folder is never listed and nothing else in
// it is ever read.
Path SlotPath(const Path& folder, int slot) {
    if (slot < 0) return folder / fileio::PathFromUtf8("first.vyrstate");
    const char name[] = {'s', 'a', 'v', 'e', 'd', '-', static_cast<char>('0' + slot), '.', 'v', 'y', 'r',
                         's', 't', 'a', 't', 'e', '\0'};
    return folder / fileio::PathFromUtf8(name);
}

struct Slot {
    Path path;
    bool present = false;
    std::optional<State> state; // a whole state of this file
};

// Every slot as it is on disk now.
std::array<Slot, kRolling + 1> ReadSlots(const Path& folder, const std::string& realPath) {
    std::array<Slot, kRolling + 1> slots;
    const std::string mine = Folded(realPath);
    for (int i = 0; i <= kRolling; ++i) {
        Slot& s = slots[static_cast<std::size_t>(i)];
        s.path = SlotPath(folder, i - 1);
        s.present = fileio::FileExists(s.path);
        if (!s.present) continue;
        const auto bytes = fileio::ReadAtMost(s.path, kMaxStateFile);
        if (!bytes) continue;
        auto state = Decode(*bytes);
        // A slot holds the kind its name says, of this file only.
        if (state && (state->kind == Kind::First) == (i == 0) && Folded(state->realPath) == mine)
            s.state = std::move(state);
    }
    return slots;
}

} // namespace

std::string Encode(const State& state) {
    std::string out(kMagic);
    Put(out, kVersion);
    Put(out, static_cast<std::uint32_t>(state.kind));
    Put(out, state.sequence);
    Put(out, state.time);
    Put(out, static_cast<std::uint32_t>(state.realPath.size()));
    out += state.realPath;
    Put(out, static_cast<std::uint64_t>(state.bytes.size()));
    Put(out, Fnv(Fnv(kFnvStart, out), state.bytes));
    out += state.bytes;
    return out;
}

std::optional<State> Decode(std::string_view in) {
    if (in.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::size_t pos = kMagic.size();
    std::uint32_t version = 0, kind = 0, pathLength = 0;
    std::uint64_t length = 0, checksum = 0;
    State s;
    if (!Get(in, pos, version) || version != kVersion || !Get(in, pos, kind) || kind > 1 || !Get(in, pos, s.sequence) ||
        !Get(in, pos, s.time) || !Get(in, pos, pathLength) || in.size() - pos < pathLength)
        return std::nullopt;
    s.kind = static_cast<Kind>(kind);
    s.realPath.assign(in.substr(pos, pathLength));
    pos += pathLength;
    if (!Get(in, pos, length)) return std::nullopt;
    const std::size_t headerEnd = pos;
    if (!Get(in, pos, checksum) || in.size() - pos != length) return std::nullopt;
    if (Fnv(Fnv(kFnvStart, in.substr(0, headerEnd)), in.substr(pos)) != checksum) return std::nullopt;
    s.bytes.assign(in.substr(pos));
    return s;
}

Path FolderFor(const Path& root, const Path& realFile) {
    std::uint64_t hash = Fnv(kFnvStart, Folded(fileio::PathToUtf8(realFile)));
    static const char digits[] = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) name[static_cast<std::size_t>(i)] = digits[hash & 15];
    return root / fileio::PathFromUtf8("VYR-Edit-Tool") / fileio::PathFromUtf8("states") / fileio::PathFromUtf8(name);
}

bool SameOptions(const std::string& a, const std::string& b, const std::vector<IniKey>& keys) {
    return ini::ReadMany(a, keys) == ini::ReadMany(b, keys);
}

Listed List(const Path& folder, const std::string& realPath) {
    Listed listed;
    for (Slot& s : ReadSlots(folder, realPath)) {
        if (s.state) listed.states.push_back(std::move(*s.state));
        else if (s.present) listed.skipped.push_back(s.path);
    }
    std::sort(listed.states.begin(), listed.states.end(), [](const State& a, const State& b) {
        if ((a.kind == Kind::First) != (b.kind == Kind::First)) return b.kind == Kind::First;
        return a.sequence > b.sequence;
    });
    return listed;
}

std::optional<KeepFailure> Keep(const Path& folder, const std::string& realPath, const std::string* before,
                                const std::string& after, std::int64_t now, const std::vector<IniKey>& keys) {
    // A folder that cannot be made shows in the write below, with the system's reason.
    fileio::CreateFolders(folder);
    auto slots = ReadSlots(folder, realPath);
    const State* newest = nullptr;
    std::uint64_t last = 0;
    for (const Slot& s : slots)
        if (s.state && (!newest || s.state->sequence > newest->sequence)) newest = &*s.state;
    if (newest) last = newest->sequence;

    State first;
    // Before the first save that this folder sees: the file as it was. The
    // slot is never written again once there is a file in it, even a damaged one.
    if (!newest && !slots[0].present && before) {
        first = State{Kind::First, ++last, now, realPath, *before};
        if (std::string why = fileio::WriteWhole(slots[0].path, Encode(first)); !why.empty())
            return KeepFailure{slots[0].path, why};
        newest = &first;
    }
    if (newest && SameOptions(newest->bytes, after, keys)) return std::nullopt;

    // A free slot, else a damaged one, else the oldest saved state's.
    Slot* target = nullptr;
    for (std::size_t i = 1; i < slots.size() && !target; ++i)
        if (!slots[i].present) target = &slots[i];
    for (std::size_t i = 1; i < slots.size() && !target; ++i)
        if (!slots[i].state) target = &slots[i];
    if (!target)
        for (std::size_t i = 1; i < slots.size(); ++i)
            if (!target || slots[i].state->sequence < target->state->sequence) target = &slots[i];
    const State saved{Kind::Saved, last + 1, now, realPath, after};
    if (std::string why = fileio::WriteWhole(target->path, Encode(saved)); !why.empty())
        return KeepFailure{target->path, why};
    return std::nullopt;
}

} // namespace vcl::states
