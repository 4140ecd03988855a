// The INI file object: one read, one write or one edit of a file.
#include "files/inifile.h"

#include "files/fileio.h"
#include "files/outcome.h"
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

void TIniFile::WriteStrings(const std::vector<files::IniEntry>& entries, WriteObserver* written) {
    WriteStrings([&](const std::string&) { return entries; }, written);
}

namespace {

// The fault of a write that did not happen.
WriteFault Fault(Outcome outcome, const std::string& file, const Path& other = {}) {
    return WriteFault({outcome, file, other.empty() ? std::string() : fileio::PathToUtf8(other)});
}

// Settles a save cut short earlier, so that no save starts beside copies of
// another state; raises what stops this save. A file put right, or a copy too
// large to be ours, does not stop it.
void SettleEarlierSave(const fileio::RealFile& real, const Path& fileName) {
    Path keptIn;
    const fileio::RecoverResult result = fileio::Recover(real, &keptIn);
    if (result == fileio::RecoverResult::RestoredOld || result == fileio::RecoverResult::TooLarge) return;
    if (auto report = ReportOf(result, fileName, keptIn)) throw WriteFault(std::move(*report));
}

// The bytes the write starts from, empty where there is no file. A file that
// is there but cannot be read raises the write error: it is never replaced
// by one made from nothing.
std::string BytesNow(const Path& fileName, const std::string& file, bool& exists) {
    exists = fileio::FileExists(fileName);
    if (!exists) return {};
    auto bytes = fileio::ReadAll(fileName);
    if (!bytes) throw Fault(Outcome::NotWritten, file);
    return std::move(*bytes);
}

// The outcome of a replace that neither wrote nor found the file changed.
Outcome ReplaceFailure(fileio::WriteResult result) {
    switch (result) {
    case fileio::WriteResult::KeptAside:
        return Outcome::KeptAside;
    case fileio::WriteResult::CopiesFolderFailed:
        return Outcome::CopiesFolderUnusable;
    case fileio::WriteResult::BrokenLink:
        return Outcome::BrokenLink;
    default:
        return Outcome::NotWritten;
    }
}

} // namespace

void TIniFile::WriteStrings(const Edits& edits, WriteObserver* written) {
    const std::string file = fileio::PathToUtf8(fileName_);
    // Replacing a link that leads nowhere would replace the link itself.
    const fileio::RealFile real(fileName_);
    if (real.path.empty()) throw Fault(Outcome::BrokenLink, file);
    SettleEarlierSave(real, fileName_);
    // When another program writes the file between the read and the replace,
    // the edits go onto what it wrote, a few times at most.
    Path keptIn;
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool exists = false;
        const std::string current = BytesNow(fileName_, file, exists);
        const auto edited = ini::WriteMany(current, edits(current));
        if (!edited) throw Fault(Outcome::NotWritten, file);
        const std::string& next = *edited;
        // The values are on disk already: nothing is written, so nothing can
        // fail, be the file read-only or held by another program.
        if (exists && next == current) return;
        // Where the save read no file, one that appeared meanwhile is not replaced.
        const fileio::WriteResult result =
            fileio::ReplaceAll(real, next, &keptIn, exists ? fileio::Expected(&current) : fileio::Expected::NoFile());
        if (result == fileio::WriteResult::Changed) continue;
        if (result != fileio::WriteResult::Ok) throw Fault(ReplaceFailure(result), file, keptIn);
        if (written) written->Written(fileName_, real.path, exists ? &current : nullptr, next);
        return;
    }
    throw Fault(Outcome::ChangedMeanwhile, file);
}

} // namespace files
