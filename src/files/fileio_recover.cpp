// Clearing up after a save that a crash or a kill cut short: the portable rules
// on top of the file primitives.
#include <algorithm>
#include <cstdint>
#include <string>

#include "files/fileio.h"
#include "vcl/codepoints.h"

namespace vcl::fileio {
namespace {

Path WithSuffix(const Path& path, const std::string& suffix) {
    return Path(path.native() + PathFromUtf8(suffix).native());
}

// Where a save keeps the copies of the file at path when its folder takes
// none: the same name in the tool's own folder.
Path CopiesPlace(const Path& path) {
    const Path folder = CopiesFolder(path);
    return folder.empty() ? Path() : folder / path.filename();
}

} // namespace

Path RecoveryCopy(const Path& path) { return WithSuffix(path, ".vyr-old"); }

Path NewCopy(const Path& path) { return WithSuffix(path, ".vyr-new"); }

Path TempCopy(const Path& path) { return WithSuffix(path, ".vyr-tmp"); }

Path TempCopy(const Path& path, int n) {
    return n == 0 ? TempCopy(path) : WithSuffix(path, ".vyr-tmp" + std::to_string(n));
}

Path ToolDataFolder(const char* kind, const Path& realPath) {
    const Path base = LocalDataFolder();
    if (base.empty()) return {};
    // FNV-1a over the full name, letters folded as Windows compares names.
    // ASCII names hash as they always did, so that a copy left by an earlier
    // version is still found.
    std::string folded;
    const std::string name = PathToUtf8(realPath);
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t at = i;
        if (const auto c = NextUtf8(name, i)) AppendUtf8(folded, *c == '/' ? U'\\' : FoldCase(*c));
        else folded += name[at]; // a byte that is no part of a valid sequence stays as it is
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : folded) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    static const char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = digits[hash & 15];
    return base / PathFromUtf8("VYR-Edit-Tool") / PathFromUtf8(kind) / PathFromUtf8(hex);
}

Path CopiesFolder(const Path& path) { return ToolDataFolder("copies", path); }

bool RemoveCopies(const Path& place) {
    bool gone = Remove(RecoveryCopy(place)) && Remove(NewCopy(place));
    for (int n = 0; n < kTempNames; ++n) gone = Remove(TempCopy(place, n)) && gone;
    return gone;
}

bool IsCutWrite(const std::string& current, const std::string& a, const std::string& b) {
    const std::size_t shorter = std::min(a.size(), b.size()), longer = std::max(a.size(), b.size());
    if (current.size() < shorter || current.size() > longer) return false;
    for (std::size_t i = 0; i < current.size(); ++i)
        if (!(i < a.size() && current[i] == a[i]) && !(i < b.size() && current[i] == b[i])) return false;
    return true;
}

RecoverResult Recover(const Path& path, Path* keptIn) {
    const bool exists = FileExists(path);
    RecoverResult result = RecoverResult::Nothing;
    for (const Path& place : {path, CopiesPlace(path)}) {
        if (place.empty()) continue;
        const auto oldCopy = RecoveryCopy(place), newCopy = NewCopy(place);
        if (!FileExists(oldCopy)) {
            // Without a recovery copy the file was never written in place: it
            // is whole, and anything else of ours beside it is a left-over.
            if (exists) RemoveCopies(place);
            continue;
        }
        const auto fail = [&] {
            if (keptIn) *keptIn = oldCopy;
            return RecoverResult::Failed;
        };
        const auto before = ReadAll(oldCopy);
        if (!before) return fail();
        const auto after = FileExists(newCopy) ? ReadAll(newCopy) : std::nullopt;
        std::optional<std::string> current;
        if (exists) {
            // A file that cannot be read now is not a torn one.
            current = ReadAll(path);
            if (!current) return fail();
        }
        bool restore = !current;
        if (current && *current != *before) {
            if (after) restore = *current != *after && IsCutWrite(*current, *after, *before);
            else restore = true; // no new copy to tell a cut write by: the copy's own word
        }
        if (restore) {
            if (!WriteBack(path, *before)) return fail();
            result = RecoverResult::RestoredOld;
        }
        RemoveCopies(place);
    }
    return result;
}

} // namespace vcl::fileio
