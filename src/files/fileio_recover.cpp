// Clearing up after a save that a crash or a kill cut short: the portable rules
// on top of the file primitives.
#include <algorithm>
#include <cstdint>
#include <string>

#include "files/fileio.h"
#include "files/system_answers.h"
#include "base/codepoints.h"

namespace files::fileio {
namespace {

Path WithSuffix(const Path& path, const std::string& suffix) {
    return Path(path.native() + PathFromUtf8(suffix).native());
}

// Where a save keeps the copies of the file at path when its folder takes
// none: the same name in the tool's own folder.
Path CopiesPlace(const RealFile& file) {
    const Path folder = CopiesFolder(file);
    return folder.empty() ? Path() : folder / file.path.filename();
}

// The kinds of file a save names after the file, each followed by the tag of
// the instance that wrote it (none for one of an older version).
const char* const kCopyKinds[] = {".vyr-old", ".vyr-new", ".vyr-tmp", ".vyr-tmp1", ".vyr-tmp2", ".vyr-tmp3"};

bool IsTag(const std::string& text) {
    if (text.empty()) return true;
    if (text.size() < 2 || text[0] != '-') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The tags of the instances whose copies or temporary files lie at place, in
// order, each once.
std::vector<std::string> TagsAt(const Path& place) {
    std::vector<std::string> tags;
    const std::string base = PathToUtf8(place.filename());
    for (const std::string& name : NamesStartingWith(place.parent_path(), base + ".vyr-")) {
        const std::string rest = name.substr(base.size());
        for (const char* kind : kCopyKinds) {
            const std::string k = kind;
            // Letters as the system compares names; the kinds hold no others.
            if (rest.size() < k.size()) continue;
            std::string head = rest.substr(0, k.size());
            std::transform(head.begin(), head.end(), head.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            if (head != k || !IsTag(rest.substr(k.size()))) continue;
            const std::string tag = rest.substr(k.size());
            const auto at = std::lower_bound(tags.begin(), tags.end(), tag);
            if (at == tags.end() || *at != tag) tags.insert(at, tag);
        }
    }
    return tags;
}

// Reads a file that exists, waiting a moment while another program holds it
// (a scanner, a backup); nullopt when it is gone or stays unreadable, with
// *unreadable telling which.
std::optional<std::string> ReadWaiting(const Path& path, bool* unreadable) {
    *unreadable = false;
    for (int attempt = 0;; ++attempt) {
        if (!FileExists(path)) return std::nullopt;
        if (auto bytes = ReadAll(path)) return bytes;
        if (attempt == 20) break;
        Pause(10);
    }
    *unreadable = FileExists(path);
    return std::nullopt;
}

// The end of a cut write of written over over: written up to some point,
// then over's bytes in their place, then zeros.
bool IsCutWriteOf(const std::string& current, const std::string& written, const std::string& over) {
    std::size_t i = 0;
    while (i < current.size() && i < written.size() && current[i] == written[i]) ++i;
    while (i < current.size() && i < over.size() && current[i] == over[i]) ++i;
    return std::all_of(current.begin() + static_cast<std::ptrdiff_t>(i), current.end(),
                       [](char c) { return c == '\0'; });
}

} // namespace

std::string InstanceTag() {
    static const std::string tag = "-" + std::to_string(ProcessId());
    return tag;
}

Path RecoveryCopy(const Path& path, const std::string& tag) { return WithSuffix(path, ".vyr-old" + tag); }

Path NewCopy(const Path& path, const std::string& tag) { return WithSuffix(path, ".vyr-new" + tag); }

Path TempCopy(const Path& path, int n, const std::string& tag) {
    return WithSuffix(path, (n == 0 ? std::string(".vyr-tmp") : ".vyr-tmp" + std::to_string(n)) + tag);
}

Path RecoveryCopy(const Path& path) { return RecoveryCopy(path, InstanceTag()); }

Path NewCopy(const Path& path) { return NewCopy(path, InstanceTag()); }

Path TempCopy(const Path& path) { return TempCopy(path, 0, InstanceTag()); }

Path TempCopy(const Path& path, int n) { return TempCopy(path, n, InstanceTag()); }

Path LockName(const Path& place, const std::string& tag) { return WithSuffix(place, ".vyr-lock" + tag); }

Path KeptCopy(const Path& path) {
    for (int n = 1;; ++n) {
        const Path name = WithSuffix(path, n == 1 ? std::string(".vyr-kept") : ".vyr-kept-" + std::to_string(n));
        if (!FileExists(name)) return name;
    }
}

Path CopiesFolder(const RealFile& file) {
    const Path base = Answers().LocalDataFolder();
    if (base.empty() || file.path.empty()) return {};
    return base / PathFromUtf8("VYR-Edit-Tool") / PathFromUtf8("copies") / PathFromUtf8(FolderNameFor(file.path));
}

Path CopiesFolder(const Path& path) { return CopiesFolder(RealFile(path)); }

std::string FoldedName(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t at = pos;
        if (const auto cp = base::NextUtf8(utf8, pos)) base::AppendUtf8(out, *cp == U'/' ? U'\\' : base::FoldCase(*cp));
        else out += utf8[at];
    }
    return out;
}

std::string FolderNameFor(const Path& realPath) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : FoldedName(PathToUtf8(realPath)))
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    static const char digits[] = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) name[static_cast<std::size_t>(i)] = digits[hash & 15];
    return name;
}

bool RemoveCopies(const Path& place, const std::string& tag) {
    bool gone = Remove(RecoveryCopy(place, tag)) && Remove(NewCopy(place, tag));
    for (int n = 0; n < kTempNames; ++n) gone = Remove(TempCopy(place, n, tag)) && gone;
    return gone;
}

bool RemoveCopies(const Path& place) { return RemoveCopies(place, InstanceTag()); }

bool IsCutWrite(const std::string& current, const std::string& a, const std::string& b) {
    const std::size_t shorter = std::min(a.size(), b.size()), longer = std::max(a.size(), b.size());
    if (current.size() < shorter || current.size() > longer) return false;
    // Either way round: a save's write, or the write-back of the old content
    // over a part of it.
    return IsCutWriteOf(current, a, b) || IsCutWriteOf(current, b, a);
}

RecoverResult Recover(const Path& path, Path* keptIn) { return Recover(RealFile(path), keptIn); }

namespace {

// What settling one save's copies came to: a result to report (Nothing for
// none), the file it names (may be empty), and whether the recovery stops there.
struct Settled {
    RecoverResult result = RecoverResult::Nothing;
    Path named;
    bool stop = false;
};

// The three states a cut save's recovery weighs: the content before the save
// (its recovery copy), the one it wrote (its new copy, nullopt where there is
// none), and the file now (nullopt where it is missing).
struct States {
    std::string before;
    std::optional<std::string> after, current;
};

// Reads the states of the save whose copies lie at place; a Settled that ends
// the recovery where one cannot be read now, or nothing to settle.
std::optional<Settled> ReadStates(const Path& path, const Path& oldCopy, const Path& newCopy, States* states) {
    bool unreadable = false;
    const auto before = ReadWaiting(oldCopy, &unreadable);
    if (!before) {
        if (unreadable) return Settled{RecoverResult::Unreadable, oldCopy, true};
        return Settled{}; // another instance settled it meanwhile
    }
    states->before = *before;
    states->after = ReadWaiting(newCopy, &unreadable);
    if (unreadable) return Settled{RecoverResult::Unreadable, newCopy, true};
    if (FileExists(path)) {
        // A file that cannot be read now is not a torn one.
        states->current = ReadWaiting(path, &unreadable);
        if (unreadable) return Settled{RecoverResult::Unreadable, path, true};
    }
    return std::nullopt;
}

// Settles what the save of the instance with tag left at place.
Settled SettleCopies(const RealFile& file, const Path& place, const std::string& tag) {
    const Path& path = file.path;
    const auto oldCopy = RecoveryCopy(place, tag), newCopy = NewCopy(place, tag);
    if (!FileExists(oldCopy)) {
        // Without a recovery copy the file was never written in place: it is
        // whole, and anything else of ours beside it is a left-over.
        if (FileExists(path)) RemoveCopies(place, tag);
        return {};
    }
    // A copy larger than any a save writes is no copy of ours: it stays as it
    // is, and the player is told where it lies.
    if (const Path& large = TooLarge(oldCopy) ? oldCopy : newCopy; TooLarge(large))
        return {RecoverResult::TooLarge, large};
    States s;
    if (auto ended = ReadStates(path, oldCopy, newCopy, &s)) return *ended;
    bool restore = !s.current, kept = false;
    if (s.current && *s.current != s.before && !(s.after && *s.current == *s.after)) {
        // Without a new copy to tell a cut write by, the copy's own word;
        // else only what a write front to back can leave.
        restore = !s.after || IsCutWrite(*s.current, *s.after, s.before);
        kept = !restore;
    }
    Settled settled;
    if (restore) {
        if (!WriteBack(file, s.before)) return {RecoverResult::Failed, oldCopy, true};
        settled.result = RecoverResult::RestoredOld;
    }
    if (kept) {
        // Another program's whole state stays; the content from before the
        // save is on no other disk file, so it stays too, under a name no
        // later save takes, and the player is told where. It stays where its
        // copy lies: a game folder that takes no new files took none of ours.
        const Path keep = KeptCopy(place);
        if (!Rename(oldCopy, keep)) return {RecoverResult::Failed, oldCopy, true};
        settled = {RecoverResult::KeptOther, keep};
    }
    RemoveCopies(place, tag);
    return settled;
}

} // namespace

RecoverResult Recover(const RealFile& file, Path* keptIn) {
    // A link that leads nowhere has no file to settle; the save refuses it.
    if (file.path.empty()) return RecoverResult::Nothing;
    RecoverResult result = RecoverResult::Nothing;
    for (const Path& place : {file.path, CopiesPlace(file)}) {
        if (place.empty()) continue;
        for (const std::string& tag : TagsAt(place)) {
            // An instance that still writes keeps its copies in use: they are
            // its to settle.
            if (tag != InstanceTag() && LockHeld(LockName(place, tag))) continue;
            const Settled settled = SettleCopies(file, place, tag);
            // A copy too large to be ours is told only where nothing else is.
            if (settled.result == RecoverResult::Nothing ||
                (settled.result == RecoverResult::TooLarge && result != RecoverResult::Nothing))
                continue;
            if (keptIn && !settled.named.empty()) *keptIn = settled.named;
            if (settled.stop) return settled.result;
            result = settled.result;
        }
    }
    return result;
}

} // namespace files::fileio
