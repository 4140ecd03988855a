// What a save writes for one key of an option, from what the last load read,
// what the file holds at the save and what the control holds: a save never
// writes back over a value that another program wrote and the player has not
// seen.
#pragma once
#include <optional>
#include <string>
#include <utility>

namespace options {

// Who put the control's value there last.
enum class SetBy {
    Nothing, // no load has reached the control since its value was the file's
    Load,    // a load, a save or the file followed since: it shows the file's value
    // The file holds a value that the control cannot show (a word where a
    // number belongs, a width longer than its field): a list keeps what it
    // showed, a field shows nothing, the key keeps the file's value as its
    // base, a save leaves the key as it is, and the file's next value that
    // the control can show is shown.
    NotShown,
    Player,  // the player, in the control
    Command, // a command, on the player's behalf (a resolution from the menu)
};

// One key's state: who set what stands for it, and what the file held.
struct KeyState {
    KeyState(SetBy by = SetBy::Nothing, std::optional<std::string> base = std::nullopt)
        : By(by), Base(std::move(base)), FromFile(by == SetBy::Load || by == SetBy::NotShown) {}
    SetBy By;
    // The file's value of the key when the control last showed it (or, for
    // NotShown, could not); nullopt where the key (or the file) was missing.
    std::optional<std::string> Base;
    // Base is a value read from the file (the player's change keeps it):
    // false where no load has read the key since the control was set.
    bool FromFile;
};

// True when the control holds the player's own choice.
inline bool PlayersChoice(const KeyState& key) { return key.By == SetBy::Player || key.By == SetBy::Command; }

// What a control would stand for once it showed a value, found without
// showing it.
struct WouldShow {
    bool Can = false;              // false: the control cannot show the value
    std::optional<std::string> As; // what it would then stand for; nullopt: no value
    // The control shows the value whole and stands for it.
    bool Whole() const { return Can && As.has_value(); }
};

// The value a save writes for the option into a file whose key reads as
// theirs (nullopt: missing), or nullopt where the file keeps its own. mine is
// what the control stands for, nullopt where it stands for no value (a list
// with no item chosen, a field left empty): the file then keeps its own.
inline std::optional<std::string> ToWrite(const KeyState& key, const std::optional<std::string>& theirs,
                                          const std::optional<std::string>& mine) {
    if (!mine) return std::nullopt;
    // The player is saving now: the choice counts, whatever the file holds.
    if (PlayersChoice(key)) return mine;
    // The file still holds what the control shows: written as the control
    // writes it (a missing key is added, an odd spelling made plain).
    if (key.By == SetBy::Load && theirs == key.Base) return mine;
    // Another program wrote it since, or the control never showed the file.
    return std::nullopt;
}

// The value a save writes for a key that the option's control sets besides
// its own (HIGH_EFFECT2 beside HIGH_EFFECT): the key has its own state, whose
// base a load read. The player's choice of the option is written to it too.
// Otherwise the key keeps its own value: no control shows it, so the value
// it stands for is its base's, as the control spells it (ownValue, nullopt
// where the control cannot take it), or the control's where the key was
// missing; written, as an option is, only where the file still holds the base.
inline std::optional<std::string> CompanionToWrite(const KeyState& option, const KeyState& companion,
                                                   const std::optional<std::string>& theirs,
                                                   const std::optional<std::string>& mine,
                                                   const std::optional<std::string>& ownValue) {
    if (PlayersChoice(option)) return mine;
    // A key missing takes the control's value only where the control shows
    // the file's.
    if (!companion.Base && option.By != SetBy::Load) return std::nullopt;
    return ToWrite(companion, theirs, companion.Base ? ownValue : mine);
}

} // namespace options
