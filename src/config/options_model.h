// Everything the tool knows of each option, one state per option: the file's
// value as last read (and its companion key's), what the control stands for,
// whose it is, what the player saved in this run, and whether every file that
// holds it has the player's value. The load, the save, the follow, F5, the
// language commands and the earlier settings all go through it; it knows no
// control, only the values a control stands for.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "config/option_rule.h"

namespace options {

struct State {
    KeyState Shown;     // the key the control shows
    KeyState Companion; // the key it sets besides (HIGH_EFFECT2, MODE_WINDOW)
    // What the control stood for once the file's value was last put on it
    // (nullopt: nothing, as for a width it cannot show): the control back to
    // this is the file's again.
    std::optional<std::string> Showed;
    bool ShowedWhole = false; // the control could show the file's value
    // The player's value while the option is theirs, as the control stands
    // for it: shown again where the control's items were replaced.
    std::optional<std::string> Mine;
    // What the player saved in this run, as the file reads it.
    std::optional<std::string> Saved;
    // The player's value is in setting.ini but not yet in every file that
    // holds the option (a save that stopped half-way): the option stays the
    // player's until a save writes the rest.
    bool Unfinished = false;
    bool Players() const { return PlayersChoice(Shown); }
};

class Model {
public:
    explicit Model(size_t count = 0) : states_(count) {}
    size_t size() const { return states_.size(); }
    const State& operator[](size_t i) const { return states_[i]; }

    // A load begins: nothing counts as the file's until it is shown again.
    // The player's choices stay until the load reaches their controls.
    void BeginLoad();
    // A load or a follow put the file's value (nullopt: missing) on the
    // control, which now stands for showed; whole is false where the control
    // could not show it.
    void Shown(size_t i, const std::optional<std::string>& value, bool whole, const std::optional<std::string>& showed);
    // A load read the option's companion key.
    void CompanionRead(size_t i, const std::optional<std::string>& value);
    // A load kept the player's choice on the control and read value in the
    // file: the choice is the file's where the file holds it (fileShows, what
    // the control would stand for) and nothing is unfinished.
    void KeptThrough(size_t i, const std::optional<std::string>& value, const WouldShow& fileShows);
    // The player (or a command, by) set the control to mine. fileNow is the
    // option's key in the file now (nullopt: not read) and nowShows what the
    // control would stand for it. True where the option was the player's and
    // is the file's again: the window should follow the file.
    bool Changed(size_t i, SetBy by, const std::optional<std::string>& mine,
                 const std::optional<std::optional<std::string>>& fileNow, const WouldShow& nowShows);
    // A save wrote the option's key (written, nullopt: left as it was) and its
    // companion key; missed is true where a file that holds the option was not
    // written. mine is what the control stands for.
    void Written(size_t i, const std::optional<std::string>& mine, const std::optional<std::string>& written,
                 const std::optional<std::string>& companionWritten, bool missed);
    // The player's saved value is no longer the file's: said once.
    void SetBack(size_t i) { states_[i].Saved.reset(); }
    // Options that no load has reached yet.
    bool AnyNotReached() const;

private:
    std::vector<State> states_;
};

} // namespace options
