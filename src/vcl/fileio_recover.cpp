// Clearing up after a save that a crash or a kill cut short: the portable rules
// on top of the file primitives.
#include "vcl/fileio.h"

namespace vcl::fileio {

Path RecoveryCopy(const Path& path) {
    return Path(path.native() + PathFromUtf8(".vyr-old").native());
}

Path NewCopy(const Path& path) {
    return Path(path.native() + PathFromUtf8(".vyr-new").native());
}

Path TempCopy(const Path& path) {
    return Path(path.native() + PathFromUtf8(".vyr-tmp").native());
}

RecoverResult Recover(const Path& path) {
    const auto oldCopy = RecoveryCopy(path), newCopy = NewCopy(path);
    if (!FileExists(oldCopy)) {
        // Without a recovery copy the file was never written in place: it is
        // whole, and anything else of ours beside it is a left-over.
        if (FileExists(path)) {
            Remove(newCopy);
            Remove(TempCopy(path));
        }
        return RecoverResult::Nothing;
    }
    const auto current = ReadAll(path);
    const auto before = ReadAll(oldCopy);
    const auto after = ReadAll(newCopy);
    if (!before)
        return RecoverResult::Failed;
    RecoverResult result = RecoverResult::Nothing;
    if (current != before && current != after) {
        result = after ? RecoverResult::RestoredNew : RecoverResult::RestoredOld;
        if (ReplaceAll(path, after ? *after : *before) != WriteResult::Ok)
            return RecoverResult::Failed;
    }
    // The recovery copy goes first: a new copy without it means a whole file.
    Remove(oldCopy);
    Remove(newCopy);
    Remove(TempCopy(path));
    return result;
}

} // namespace vcl::fileio
