// Earlier states of a game file: the file format, the folder, and which
// states are kept.
#include "files/kept_states.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "files/fileio.h"

namespace vcl::states {
namespace {

constexpr std::string_view kMagic = "VYRSTATE";
constexpr std::uint32_t kVersion = 2;
// More options than any game file has, and values longer than a value can be, are not ours.
constexpr std::uint32_t kMaxOptions = 256, kMaxValue = 1u << 16;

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

// The slots of a file's folder: the state before the first change, then the
// saved ones. Fixed names, so the folder is never listed and nothing else in
// it is ever read.
Path SlotPath(const Path& folder, int slot) {
    if (slot < 0) return folder / fileio::PathFromUtf8("first.vyrstate");
    return folder / fileio::PathFromUtf8(std::string("saved-") + static_cast<char>('0' + slot) + ".vyrstate");
}

struct Slot {
    Path path;
    bool present = false;
    std::optional<State> state; // a whole state of this file
};
using Slots = std::array<Slot, kRolling + 1>;

// Every slot as it is on disk now.
Slots ReadSlots(const Path& folder, const std::string& realPath) {
    Slots slots;
    const std::string mine = fileio::FoldedName(realPath);
    for (int i = 0; i <= kRolling; ++i) {
        Slot& s = slots[static_cast<std::size_t>(i)];
        s.path = SlotPath(folder, i - 1);
        s.present = fileio::FileExists(s.path);
        if (!s.present) continue;
        const auto bytes = fileio::ReadAtMost(s.path, kMaxStateFile);
        if (!bytes) continue;
        auto state = Decode(*bytes);
        // A slot holds the kind its name says, of this file only.
        if (state && (state->kind == Kind::First) == (i == 0) && fileio::FoldedName(state->realPath) == mine)
            s.state = std::move(state);
    }
    return slots;
}

// What this run's keeps know of each folder's slots (the contents dropped):
// the slots are read once per run, and then follow the run's own writes.
std::map<std::string, Slots>& KnownSlots() {
    static std::map<std::string, Slots> known;
    return known;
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
    Put(out, static_cast<std::uint32_t>(state.options.size()));
    for (const auto& value : state.options) {
        out.push_back(value ? 1 : 0);
        if (!value) continue;
        Put(out, static_cast<std::uint32_t>(value->size()));
        out += *value;
    }
    Put(out, static_cast<std::uint64_t>(state.bytes.size()));
    Put(out, Checksum(Checksum(kFnvStart, out), state.bytes));
    out += state.bytes;
    return out;
}

std::optional<State> Decode(std::string_view in) {
    if (in.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::size_t pos = kMagic.size();
    std::uint32_t version = 0, kind = 0, count = 0;
    std::uint64_t length = 0, checksum = 0;
    State s;
    if (!Get(in, pos, version) || version != kVersion || !Get(in, pos, kind) || kind > 1 || !Get(in, pos, s.sequence) ||
        !Get(in, pos, s.time) || !GetText(in, pos, kMaxStateFile, s.realPath) || !Get(in, pos, count) ||
        count > kMaxOptions)
        return std::nullopt;
    s.kind = static_cast<Kind>(kind);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t present = 0;
        if (!Get(in, pos, present) || present > 1) return std::nullopt;
        std::string value;
        if (present && !GetText(in, pos, kMaxValue, value)) return std::nullopt;
        s.options.push_back(present ? std::optional<std::string>(std::move(value)) : std::nullopt);
    }
    if (!Get(in, pos, length)) return std::nullopt;
    const std::size_t headerEnd = pos;
    if (!Get(in, pos, checksum) || in.size() - pos != length) return std::nullopt;
    if (Checksum(Checksum(kFnvStart, in.substr(0, headerEnd)), in.substr(pos)) != checksum) return std::nullopt;
    s.bytes.assign(in.substr(pos));
    return s;
}

Path FolderFor(const Path& root, const Path& realFile) {
    return root / fileio::PathFromUtf8("VYR-Edit-Tool") / fileio::PathFromUtf8("states") /
           fileio::PathFromUtf8(fileio::FolderNameFor(realFile));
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

void ForgetSlots() { KnownSlots().clear(); }

std::optional<KeepFailure> Keep(const Path& folder, const std::string& realPath, const std::string* before,
                                const std::string& after, std::int64_t now, const std::vector<IniKey>& keys) {
    // A folder that cannot be made shows in the write below, with the system's reason.
    fileio::CreateFolders(folder);
    const std::string known = fileio::PathToUtf8(folder) + '\n' + fileio::FoldedName(realPath);
    auto found = KnownSlots().find(known);
    if (found == KnownSlots().end()) {
        found = KnownSlots().emplace(known, ReadSlots(folder, realPath)).first;
        for (Slot& s : found->second)
            if (s.state) s.state->bytes.clear();
    }
    Slots& slots = found->second;
    // Writes a state into a slot; on failure the run reads the slots again next time.
    const auto write = [&](Slot& slot, State state) -> std::optional<KeepFailure> {
        std::string why = fileio::WriteWhole(slot.path, Encode(state));
        if (!why.empty()) {
            KeepFailure failure{slot.path, why};
            KnownSlots().erase(found);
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
                write(slots[0], State{Kind::First, last + 1, now, realPath, ini::ReadMany(*before, keys), *before}))
            return failed;
        newest = &*slots[0].state;
    }
    auto options = ini::ReadMany(after, keys);
    if (newest && newest->options == options) return std::nullopt;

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

} // namespace vcl::states
