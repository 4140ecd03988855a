// The model of the random player's test: what the game's files hold and what
// the window shows, option by option, and the player's choices that a save
// has not yet brought into every file that holds them.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "expected.h"
#include "form/option_rows.h"

namespace wt::player {

// One option as the model knows it, from the window's record and the
// options table.
struct Opt {
    const expect::Option* option = nullptr;
    int items = 0;                 // a list's items
    bool enabled = true;           // the player can change it
    std::optional<rows::Key> also; // the key a save sets besides, to the same value
};
const std::vector<Opt>& Opts();
const Opt& OptOf(const std::string& control);

// "SECTION/KEY", upper-case: how the model names a key.
std::string KeyName(const std::string& section, const std::string& key);

// A file as the model compares it: each key's value as it reads (blanks
// around it trimmed), every other line (comments, sections, blank lines) in
// order, and the keys found more than once.
struct Reading {
    std::map<std::string, std::string> values;
    std::vector<std::string> lines;
    std::vector<std::string> twice;
    bool operator==(const Reading&) const = default;
    std::optional<std::string> Value(const std::string& name) const;
};
Reading Read(const std::string& bytes);
// What differs between two readings, for a failure message; "" for nothing.
std::string Difference(const Reading& expected, const Reading& actual);

// What a control shows, written down as the model compares it: a list's
// item number, a resolution field's text as displayed, a check box's 0 or 1.
std::string ShownFor(const Opt& o, const std::optional<std::string>& fileValue);
// What a save writes for what a control shows; nullopt for nothing (an
// emptied field keeps the file's value).
std::optional<std::string> WrittenFor(const Opt& o, const std::string& shown);
// True when the control shows no value at all (an emptied field).
bool ShowsNothing(const Opt& o, const std::string& shown);

// The files' values and the player's unsaved choices.
class Model {
public:
    Reading setting, system;
    // The player's choices by control, as the control shows them.
    std::map<std::string, std::string> choices;

    std::optional<std::string> FileValue(const Opt& o) const;
    std::optional<std::string> AlsoValue(const Opt& o) const;
    // What the control must show: the player's choice, else the file's value.
    std::string Expected(const Opt& o) const;
    // The two keys of an option read differently (another program wrote one
    // of them alone, or a save wrote only one file): whether the player's
    // value back on one of them is a choice is not for this model to say.
    bool Split(const Opt& o) const;
    // The player (or an earlier state) set the control to shown: a choice
    // where it differs from what a file that holds the option holds.
    void Set(const Opt& o, const std::string& shown);

    // The edits a save makes of the player's choices, by file.
    struct Edits {
        std::map<std::string, std::string> setting, system;
        bool settingChanges = false, systemChanges = false;
    };
    Edits SaveEdits() const;
    // A save wrote the files named; the choices that every file holds now
    // are the files' own.
    void Saved(const Edits& edits, bool settingWritten, bool systemWritten);

private:
    bool Differs(const Opt& o, const std::string& shown) const;
};

} // namespace wt::player
