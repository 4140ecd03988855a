// What a save writes for one option, from what the last load read, what the
// file holds at the save and what the control holds: a save never writes back
// over a value that another program wrote and the player has not seen.
#pragma once
#include <optional>
#include <string>

namespace options {

// Who put the control's value there last.
enum class SetBy {
    Nothing, // no load has reached the control since its value was the file's
    Load,    // a load, a save or the file followed since: it shows the file's value
    Player,  // the player, in the control
    Command, // a command, on the player's behalf (a resolution from the menu)
};

struct RowState {
    SetBy By = SetBy::Nothing;
    // The file's value of the key when the control last showed it; nullopt
    // where the key (or the file) was missing.
    std::optional<std::string> Base;
};

// True when the control holds the player's own choice.
inline bool PlayersChoice(const RowState& row) { return row.By == SetBy::Player || row.By == SetBy::Command; }

// The value a save writes for the option into a file whose key reads as
// theirs (nullopt: missing), or nullopt where the file keeps its own. mine is
// what the control stands for, nullopt where it stands for no value.
inline std::optional<std::string> ToWrite(const RowState& row, const std::optional<std::string>& theirs,
                                          const std::optional<std::string>& mine) {
    if (!mine) return std::nullopt;
    // The player is saving now: the choice counts, whatever the file holds.
    if (PlayersChoice(row)) return mine;
    // The file still holds what the control shows: written as the control
    // writes it (a missing key is added, an odd spelling made plain).
    if (row.By == SetBy::Load && theirs == row.Base) return mine;
    // Another program wrote it since, or the control never showed the file.
    return std::nullopt;
}

} // namespace options
