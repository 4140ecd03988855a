// The options model's rules, each a sequence of what the window and the files
// do to one option, and what a save then writes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "config/options_model.h"

namespace {

using options::Model;
using options::SetBy;
using options::WouldShow;
using V = std::optional<std::string>;

// What a control would stand for: a list of four items shows "0" to "3"; the
// width field shows at most four digits.
WouldShow ListShows(const V& v) {
    if (!v) return {true, "0"};
    if (v->size() == 1 && (*v)[0] >= '0' && (*v)[0] <= '3') return {true, v};
    return {};
}
// The file read again, as the window does while an option is the player's.
std::optional<V> Now(const char* v) { return V(v ? V(v) : std::nullopt); }

// The window mode read off in both files, then ticked by the player.
void TickedOn(Model& m) {
    m.Shown(0, "0", true, "0");
    m.CompanionRead(0, "0");
    m.Changed(0, SetBy::Player, "1", std::nullopt, {});
}

struct Sequence {
    const char* what;
    std::function<void(Model&)> steps;
    bool players;            // the option is the player's after the steps
    V mine;                  // what the control stands for at the save
    V theirs;                // what the file holds at the save
    V written;               // what the save then writes; nullopt: the key stays
    V companionTheirs = {};  // the companion key in its file at the save
    V companionWritten = {}; // what the save writes there
};

TEST(OptionsModel, EachRuleHoldsThroughItsSequence) {
    const Sequence cases[] = {
        // A choice stays the player's until every file that holds it has it.
        {"a half-done save leaves the rest to the next save, with nothing else changed",
         [](Model& m) {
             TickedOn(m);
             m.Written(0, "1", "1", std::nullopt, true); // setting.ini written, system.ini refused
         },
         true, "1", "1", "1", "0", "1"},
        {"after the half-done save, the box clicked off and on again is still the player's",
         [](Model& m) {
             TickedOn(m);
             m.Written(0, "1", "1", std::nullopt, true);
             m.Changed(0, SetBy::Player, "0", Now("1"), {true, "1"});
             m.Changed(0, SetBy::Player, "1", Now("1"), {true, "1"});
         },
         true, "1", "1", "1", "0", "1"},
        {"a whole save makes the choice the file's",
         [](Model& m) {
             TickedOn(m);
             m.Written(0, "1", "1", "1", false);
         },
         false, "1", "1", "1", "1", "1"},
        {"the file's value at a whole save is followed: another program's later value stays",
         [](Model& m) {
             TickedOn(m);
             m.Written(0, "1", "1", "1", false);
         },
         false, "1", "2", std::nullopt, "0", std::nullopt},
        // Loads other than F5 keep the player's choice.
        {"a language switch keeps an unsaved pick",
         [](Model& m) {
             m.Shown(0, "3", true, "3");
             m.Changed(0, SetBy::Player, "2", std::nullopt, {});
             m.BeginLoad();
             m.KeptThrough(0, "3", ListShows("3"));
         },
         true, "2", "3", "2"},
        {"a language switch finds the file holding the pick already: the file's",
         [](Model& m) {
             m.Shown(0, "3", true, "3");
             m.Changed(0, SetBy::Player, "2", std::nullopt, {});
             m.BeginLoad();
             m.KeptThrough(0, "2", ListShows("2"));
         },
         false, "2", "1", std::nullopt},
        {"after a language switch that read a new value, a pick of that value is the file's",
         [](Model& m) {
             m.Shown(0, "3", true, "3");
             m.Changed(0, SetBy::Player, "2", std::nullopt, {});
             m.BeginLoad();
             m.KeptThrough(0, "1", ListShows("1"));
             m.Changed(0, SetBy::Player, "1", Now("1"), ListShows("1"));
         },
         false, "1", "0", std::nullopt},
        {"a load that F5 made shows the file: the pick goes",
         [](Model& m) {
             m.Shown(0, "3", true, "3");
             m.Changed(0, SetBy::Player, "2", std::nullopt, {});
             m.BeginLoad();
             m.Shown(0, "3", true, "3");
         },
         false, "3", "0", std::nullopt},
        // A control back to what it showed is not the player's.
        {"typed and erased in a width the field cannot show",
         [](Model& m) {
             m.Shown(0, "11520", false, std::nullopt);
             m.Changed(0, SetBy::Player, "1   ", std::nullopt, {});
             m.Changed(0, SetBy::Player, std::nullopt, Now("11520"), {});
         },
         false, std::nullopt, "11520", std::nullopt},
        {"picked and picked back",
         [](Model& m) {
             m.Shown(0, "3", true, "3");
             m.Changed(0, SetBy::Player, "2", std::nullopt, {});
             m.Changed(0, SetBy::Player, "3", Now("3"), ListShows("3"));
         },
         false, "3", "1", std::nullopt},
        {"picked back after another program wrote another value: the player's",
         [](Model& m) {
             m.Shown(0, "3", true, "3");
             m.Changed(0, SetBy::Player, "2", std::nullopt, {});
             m.Changed(0, SetBy::Player, "3", Now("0"), ListShows("0"));
         },
         true, "3", "0", "3"},
        // A save writes only a value the player gave or the file held.
        {"a field the player emptied keeps the file's value",
         [](Model& m) {
             m.Shown(0, "1024", true, "1024");
             m.Changed(0, SetBy::Player, std::nullopt, std::nullopt, {});
         },
         true, std::nullopt, "1024", std::nullopt},
        {"a width the field cannot show is never written back",
         [](Model& m) { m.Shown(0, "11520", false, std::nullopt); }, false, std::nullopt, "11520", std::nullopt},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.what);
        Model m(1);
        c.steps(m);
        EXPECT_EQ(m[0].Players(), c.players);
        EXPECT_EQ(options::ToWrite(m[0].Shown, c.theirs, c.mine), c.written);
        if (c.companionTheirs) {
            const V own = c.companionTheirs; // the box spells 0 and 1 as the file does
            EXPECT_EQ(options::CompanionToWrite(m[0].Shown, m[0].Companion, c.companionTheirs, c.mine, own),
                      c.companionWritten);
        }
    }
}

TEST(OptionsModel, WhatThePlayerSavedIsKeptUntilSetBackAndOptionsNotReachedAreTold) {
    Model m(2);
    EXPECT_TRUE(m.AnyNotReached());
    m.Shown(0, "1", true, "1");
    m.Shown(1, "1", true, "1");
    EXPECT_FALSE(m.AnyNotReached());
    m.Changed(0, SetBy::Player, "2", std::nullopt, {});
    m.Written(0, "2", "2", std::nullopt, false);
    m.Written(1, "1", "1", std::nullopt, false);
    EXPECT_EQ(m[0].Saved, V("2")) << "the player's saved value";
    EXPECT_EQ(m[1].Saved, std::nullopt) << "a value the file held is not the player's";
    m.SetBack(0);
    EXPECT_EQ(m[0].Saved, std::nullopt);
}

} // namespace
