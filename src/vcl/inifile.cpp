// The INI file object: one read, one write or one edit of a file.
#include "vcl/inifile.h"

#include "vcl/fileio.h"
#include "vcl/sysutils.h"

namespace vcl {

std::optional<std::string> ini::WriteMany(const std::string& fileBytes, const std::vector<IniEntry>& entries) {
    std::string next = fileBytes;
    for (const IniEntry& e : entries) {
        auto edited = Write(next, e.section, e.key, e.value);
        if (!edited)
            return std::nullopt;
        next = std::move(*edited);
    }
    return next;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const auto bytes = fileio::ReadAll(fileName_);
    if (!bytes)
        return def;
    return ini::Read(*bytes, section, key).value_or(def);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    WriteStrings({{section, key, value}});
}

std::vector<std::string> TIniFile::ReadStrings(const std::vector<IniKey>& keys, const std::string& def) const {
    const auto bytes = fileio::ReadAll(fileName_);
    std::vector<std::string> out;
    out.reserve(keys.size());
    if (!bytes) {
        out.assign(keys.size(), def);
        return out;
    }
    for (auto& value : ini::ReadMany(*bytes, keys))
        out.push_back(value ? std::move(*value) : def);
    return out;
}

void TIniFile::WriteStrings(const std::vector<IniEntry>& entries) {
    const std::string error = "In " + fileio::PathToUtf8(fileName_) + " kann nicht geschrieben werden";
    // A file that is there but cannot be read is never replaced by one made
    // from nothing.
    std::string current;
    const bool exists = fileio::FileExists(fileName_);
    if (exists) {
        auto bytes = fileio::ReadAll(fileName_);
        if (!bytes)
            throw EIniFileException(error);
        current = std::move(*bytes);
    }
    auto edited = ini::WriteMany(current, entries);
    if (!edited)
        throw EIniFileException(error);
    const std::string& next = *edited;
    // The values are on disk already: nothing to write, but a file that could
    // not be written is still reported, as any write to it is.
    if (exists && next == current) {
        if (!fileio::Writable(fileName_))
            throw EIniFileException(error);
        return;
    }
    Path keptIn;
    switch (fileio::ReplaceAll(fileName_, next, &keptIn)) {
    case fileio::WriteResult::Ok:
        return;
    case fileio::WriteResult::KeptAside:
        throw EIniFileException(error + "; die bisherigen Optionen liegen in " + fileio::PathToUtf8(keptIn));
    case fileio::WriteResult::Failed:
        break;
    }
    throw EIniFileException(error);
}

} // namespace vcl
