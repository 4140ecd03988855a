// Earlier states of a game file: their folder, and which states are kept.
#include "files/kept_states.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/small_map.h"
#include "files/fileio.h"

namespace files::states {
namespace {

// What is read of a state file's front first: more than the header of any
// game file the tool keeps.
constexpr std::size_t kFront = 4096;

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

// The state of the slots with the largest number; null when none is whole.
const State* Newest(const Slots& slots) {
    const State* newest = nullptr;
    for (const Slot& s : slots)
        if (s.state && (!newest || s.state->sequence > newest->sequence)) newest = &*s.state;
    return newest;
}

// Numbers the states of the slots (whole, as read from disk) 0, 1, ... in
// their order, oldest first, each written through write, and makes slots
// what is on disk then. Each new number is below every number not yet
// written again, so a write that fails leaves the states in their order.
template <class Write> std::optional<KeepFailure> Renumber(Slots& slots, Slots whole, const Write& write) {
    for (std::size_t i = 0; i < whole.size(); ++i) {
        slots[i].present = whole[i].present;
        slots[i].state.reset();
    }
    // The oldest state not yet written again, in turn.
    for (std::uint64_t next = 0;; ++next) {
        std::size_t oldest = whole.size();
        for (std::size_t i = 0; i < whole.size(); ++i)
            if (whole[i].state && (oldest == whole.size() || whole[i].state->sequence < whole[oldest].state->sequence))
                oldest = i;
        if (oldest == whole.size()) return std::nullopt;
        State state = std::move(*whole[oldest].state);
        whole[oldest].state.reset();
        state.sequence = next;
        if (auto failed = write(slots[oldest], std::move(state))) return failed;
    }
}

// What this run's keeps know of each folder's slots (the contents dropped):
// the slots are read once per run, and then follow the run's own writes.
base::SmallMap<std::string, Slots>& KnownSlots() {
    static base::SmallMap<std::string, Slots> known;
    return known;
}

// The header of the state file, reading only the front of it; a file of an
// earlier format names no keys and is read whole.
std::optional<State> ReadHeader(const Path& file, const std::vector<IniKey>& keys) {
    std::uint64_t size = 0;
    auto front = fileio::ReadFront(file, kFront, &size);
    // A header longer than the first read: read again as far as its length says.
    const std::size_t extent = front ? HeaderExtent(*front) : 0;
    if (front && front->size() < size && front->size() < extent) front = fileio::ReadFront(file, extent, &size);
    // A file too large to be read when the state is taken is not listed either.
    if (!front || size > kMaxStateFile) return std::nullopt;
    if (auto state = DecodeHeader(*front, size)) return state;
    const std::uint32_t version = FormatVersion(*front);
    if (version != 1 && version != 3) return std::nullopt;
    const auto whole = fileio::ReadAtMost(file, kMaxStateFile);
    auto state = whole ? DecodeEarlierFormat(*whole, keys) : std::nullopt;
    if (state) state->bytes.clear();
    return state;
}

} // namespace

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

    const State* newest = Newest(slots);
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

    if (newest && newest->sequence >= kLastSequence) {
        if (auto failed = Renumber(slots, ReadSlots(folder, realPath, keys), write)) return failed;
        newest = Newest(slots);
    }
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
