#include "config/options_model.h"

#include <algorithm>

#include "files/inifile.h"

namespace options {

void Model::BeginLoad() {
    for (State& s : states_) {
        s.Companion = {};
        if (s.Players()) continue;
        s.Shown = {};
        s.Showed.reset();
        s.ShowedWhole = false;
        s.Mine.reset();
    }
}

void Model::Shown(size_t i, const std::optional<std::string>& value, bool whole,
                  const std::optional<std::string>& showed) {
    State& s = states_[i];
    s.Shown = {whole ? SetBy::Load : SetBy::NotShown, value};
    s.Showed = showed;
    s.ShowedWhole = whole;
    s.Mine.reset();
    s.Unfinished = false;
}

void Model::CompanionRead(size_t i, const std::optional<std::string>& value) {
    states_[i].Companion = {SetBy::Load, value};
}

void Model::KeptThrough(size_t i, const std::optional<std::string>& value, const WouldShow& fileShows) {
    State& s = states_[i];
    if (!s.Unfinished && fileShows.Can && s.Mine == fileShows.As) return Shown(i, value, true, fileShows.As);
    s.Shown.Base = value;
    s.Shown.FromFile = true;
    // The control back to what the file now holds is the file's again.
    s.Showed = fileShows.Can ? fileShows.As : std::nullopt;
    s.ShowedWhole = fileShows.Can;
}

bool Model::Changed(size_t i, SetBy by, const std::optional<std::string>& mine,
                    const std::optional<std::optional<std::string>>& fileNow, const WouldShow& nowShows) {
    State& s = states_[i];
    const bool was = s.Players();
    const auto players = [&] {
        s.Shown.By = by;
        s.Mine = mine;
        return false;
    };
    // Not yet in every file, or nothing read to be the same as: the player's.
    if (s.Unfinished || !s.Shown.FromFile) return players();
    // While the option was the player's, the file may have changed under it:
    // the same value is then the one the file holds now.
    if (was && fileNow && *fileNow != s.Shown.Base) {
        if (!nowShows.Can || mine != nowShows.As) return players();
        Shown(i, *fileNow, true, mine);
        return true;
    }
    // Back to what the control stood for when it showed the file's value
    // (typed and erased, picked and picked back): the file's again.
    if (mine != s.Showed) return players();
    s.Shown.By = s.ShowedWhole ? SetBy::Load : SetBy::NotShown;
    s.Mine.reset();
    return was;
}

void Model::Written(size_t i, const std::optional<std::string>& mine, const std::optional<std::string>& written,
                    const std::optional<std::string>& companionWritten, bool missed) {
    State& s = states_[i];
    if (companionWritten) s.Companion = {SetBy::Load, files::ini::ReadsAs(*companionWritten)};
    if (!written) return;
    const std::string reads = files::ini::ReadsAs(*written);
    if (!s.Players()) return Shown(i, reads, true, mine);
    s.Saved = reads;
    if (!missed) return Shown(i, reads, true, mine);
    // Written into setting.ini alone: it stays the player's until a save
    // writes the rest.
    s.Shown.Base = reads;
    s.Shown.FromFile = true;
    s.Showed = mine;
    s.ShowedWhole = true;
    s.Unfinished = true;
}

bool Model::AnyNotReached() const {
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.Shown.By == SetBy::Nothing; });
}

} // namespace options
