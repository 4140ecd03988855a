// The INI file object: one read, one write or one edit of a file.
#include "files/inifile.h"

#include "files/fileio.h"
#include "files/save_text.h"
#include "base/errors.h"
#include "base/marks.h"

namespace files {

namespace {

// The file's bytes, or nullopt when there is no file (a folder in its place
// counts as none). A file that is there but cannot be read (held open by
// another program sharing nothing, access denied) raises the read error: read
// as missing, it would turn into defaults that the next save writes.
std::optional<std::string> ReadExisting(const Path& fileName) {
    auto bytes = fileio::ReadAll(fileName);
    if (!bytes && fileio::FileExists(fileName))
        throw base::EIniFileException(
            base::FillMarks(base::framework_text::CannotRead, {{'s', files::fileio::PathToUtf8(fileName)}}));
    return bytes;
}

} // namespace

std::optional<std::string> ini::WriteMany(const std::string& fileBytes, const std::vector<files::IniEntry>& entries) {
    std::string next = fileBytes;
    for (const IniEntry& e : entries) {
        if (Read(next, e.section, e.key) == ReadsAs(e.value)) continue;
        auto edited = Write(next, e.section, e.key, e.value);
        if (!edited) return std::nullopt;
        next = std::move(*edited);
    }
    return next;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const auto bytes = ReadExisting(fileName_);
    if (!bytes) return def;
    return ini::Read(*bytes, section, key).value_or(def);
}

std::vector<std::optional<std::string>> TIniFile::ReadValues(const std::vector<files::IniKey>& keys) const {
    const auto bytes = ReadExisting(fileName_);
    if (!bytes) return std::vector<std::optional<std::string>>(keys.size());
    return ini::ReadMany(*bytes, keys);
}

void TIniFile::WriteStrings(const std::vector<files::IniEntry>& entries, WriteObserver written) {
    WriteStrings([&](const std::string&) { return entries; }, written);
}

namespace {

// The write error of the file, as the framework words it.
base::EIniFileException WriteError(const std::string& file) {
    return base::EIniFileException(base::FillMarks(base::framework_text::CannotWrite, {{'s', file}}));
}

// The write error that says where the file's earlier content was put.
base::EIniFileException KeptError(const std::string& file, const Path& copy) {
    return base::EIniFileException(save_text::WriteFailedKeptIn(file, fileio::PathToUtf8(copy)));
}

// Settles a save cut short earlier, so that no save starts beside copies of
// another state; raises what stops this save.
void SettleEarlierSave(const fileio::RealFile& real, const std::string& file) {
    Path keptIn;
    switch (fileio::Recover(real, &keptIn)) {
    case fileio::RecoverResult::Failed:
        throw KeptError(file, keptIn);
    case fileio::RecoverResult::Unreadable:
        throw base::EIniFileException(save_text::Unreadable(file, fileio::PathToUtf8(keptIn)));
    case fileio::RecoverResult::KeptOther:
        throw base::EIniFileException(save_text::KeptOther(file, fileio::PathToUtf8(keptIn)));
    default:
        break;
    }
}

// The bytes the write starts from, empty where there is no file. A file that
// is there but cannot be read raises the write error: it is never replaced
// by one made from nothing.
std::string BytesNow(const Path& fileName, const std::string& file, bool& exists) {
    exists = fileio::FileExists(fileName);
    if (!exists) return {};
    auto bytes = fileio::ReadAll(fileName);
    if (!bytes) throw WriteError(file);
    return std::move(*bytes);
}

// Raises the error of a replace that neither wrote nor found the file changed.
[[noreturn]] void RaiseReplaceFailure(fileio::WriteResult result, const std::string& file, const Path& keptIn) {
    switch (result) {
    case fileio::WriteResult::KeptAside:
        throw KeptError(file, keptIn);
    case fileio::WriteResult::CopiesFolderFailed:
        throw base::EIniFileException(save_text::CopiesFolder(file, fileio::PathToUtf8(keptIn)));
    case fileio::WriteResult::BrokenLink:
        throw base::EIniFileException(save_text::BrokenLink(file));
    default:
        throw WriteError(file);
    }
}

} // namespace

void TIniFile::WriteStrings(const Edits& edits, WriteObserver written) {
    const std::string file = fileio::PathToUtf8(fileName_);
    // Replacing a link that leads nowhere would replace the link itself.
    const fileio::RealFile real(fileName_);
    if (real.path.empty()) throw base::EIniFileException(save_text::BrokenLink(file));
    SettleEarlierSave(real, file);
    // When another program writes the file between the read and the replace,
    // the edits go onto what it wrote, a few times at most.
    Path keptIn;
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool exists = false;
        const std::string current = BytesNow(fileName_, file, exists);
        const auto edited = ini::WriteMany(current, edits(current));
        if (!edited) throw WriteError(file);
        const std::string& next = *edited;
        // The values are on disk already: nothing to write, but a file that
        // could not be written is still reported, as any write to it is.
        if (exists && next == current) {
            if (!fileio::Writable(fileName_)) throw WriteError(file);
            return;
        }
        // Where the save read no file, one that appeared meanwhile is not replaced.
        const fileio::WriteResult result =
            fileio::ReplaceAll(real, next, &keptIn, exists ? fileio::Expected(&current) : fileio::Expected::NoFile());
        if (result == fileio::WriteResult::Changed) continue;
        if (result != fileio::WriteResult::Ok) RaiseReplaceFailure(result, file, keptIn);
        if (written) written(fileName_, real.path, exists ? &current : nullptr, next);
        return;
    }
    throw base::EIniFileException(save_text::ChangedMeanwhile(file));
}

} // namespace files
