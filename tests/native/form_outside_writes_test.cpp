// What another program writes into the game's files while the tool is open:
// a save writes the player's choices and never reverts a value the player did
// not touch, and a save that changes no value changes no byte.
#include "form_fixture.h"

#include "config/option_rule.h"

namespace {

using options::KeyState;
using options::SetBy;

// One row of the rule: the row's state, the file's value at the save, the
// control's value, and what the save writes.
struct RuleCase {
    const char* what;
    SetBy by;
    const char *base, *theirs, *mine, *written; // nullptr: missing, or none
};

std::optional<std::string> Maybe(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

TEST(OptionRule, WritesThePlayersChoiceAndOtherwiseOnlyWhereTheFileStillHoldsWhatWasLoaded) {
    const RuleCase cases[] = {
        {"player changed, file as loaded", SetBy::Player, "1", "1", "3", "3"},
        {"player changed, file changed too", SetBy::Player, "1", "2", "3", "3"},
        {"command on the player's behalf, file changed", SetBy::Command, "1024", "1600", "1280", "1280"},
        {"player changed, key missing now", SetBy::Player, "1", nullptr, "3", "3"},
        {"untouched, file as loaded", SetBy::Load, "1", "1", "1", "1"},
        {"untouched, odd spelling as loaded", SetBy::Load, "$2", "$2", "2", "2"},
        {"untouched, key missing at load and now", SetBy::Load, nullptr, nullptr, "0", "0"},
        {"untouched, another program changed it", SetBy::Load, "1024", "1600", "1024", nullptr},
        {"untouched, another program removed it", SetBy::Load, "3", nullptr, "3", nullptr},
        {"untouched, missing at load and back now", SetBy::Load, nullptr, "4", "0", nullptr},
        {"never loaded, untouched", SetBy::Nothing, nullptr, "2", "0", nullptr},
        {"never loaded, file missing", SetBy::Nothing, nullptr, nullptr, "0", nullptr},
        {"player changed, control stands for nothing", SetBy::Player, "1", "1", nullptr, nullptr},
        {"untouched, control stands for nothing", SetBy::Load, "7", "7", nullptr, nullptr},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(options::ToWrite(KeyState{c.by, Maybe(c.base)}, Maybe(c.theirs), Maybe(c.mine)), Maybe(c.written));
    }
}

// One key's line in a file and a value written to it: is the line rewritten?
struct SameValueCase {
    const char* line; // nullptr: the key is missing
    const char* value;
    const char* after; // the line after the write
};

TEST(IniWriteMany, AKeyThatAlreadyReadsAsTheValueKeepsItsBytes) {
    const SameValueCase cases[] = {
        {"RESOLUTIONHEIGHT=768", "768 ", "RESOLUTIONHEIGHT=768"},
        {"RESOLUTIONHEIGHT = 768 ", "768", "RESOLUTIONHEIGHT = 768 "},
        {"resolutionheight=768", "768", "resolutionheight=768"},
        {"RESOLUTIONHEIGHT=\"768\"", "768", "RESOLUTIONHEIGHT=\"768\""},
        {"RESOLUTIONHEIGHT='768'", "768 ", "RESOLUTIONHEIGHT='768'"},
        {"RESOLUTIONHEIGHT=0768", "768", "RESOLUTIONHEIGHT=768"},
        {"RESOLUTIONHEIGHT=$2", "2", "RESOLUTIONHEIGHT=2"},
        {"RESOLUTIONHEIGHT=", "0   ", "RESOLUTIONHEIGHT=0   "},
        {"RESOLUTIONHEIGHT=76", "768 ", "RESOLUTIONHEIGHT=768 "},
        {nullptr, "0   ", "RESOLUTIONHEIGHT=0   "},
    };
    for (const SameValueCase& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "missing");
        const std::string file = std::string("[Visual]\r\n") + (c.line ? std::string(c.line) + "\r\n" : "") + "X=1\r\n";
        const auto next = files::ini::WriteMany(file, {{"Visual", "RESOLUTIONHEIGHT", c.value}});
        ASSERT_TRUE(next);
        EXPECT_NE(next->find(std::string("\r\n") + c.after + "\r\n"), std::string::npos) << *next;
        if (c.line && std::string(c.line) == c.after) {
            EXPECT_EQ(*next, file);
        }
    }
}

std::string Replaced(std::string s, std::initializer_list<std::pair<const char*, const char*>> lines) {
    for (auto [key, value] : lines) {
        const std::string at = std::string("\n") + key + "=";
        const size_t from = s.find(at);
        if (from == std::string::npos) {
            s += std::string(key) + "=" + value + "\r\n";
            continue;
        }
        const size_t begin = from + 1, end = s.find("\r\n", begin);
        s.replace(begin, end - begin, std::string(key) + "=" + value);
    }
    return s;
}

const char* const SystemWithMode = "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n";

class OutsideWritesTest : public ToolTest {
protected:
    std::string Value(const char* key, const char* section = "Visual") const {
        return Ini("setting.ini", section, key);
    }
};

TEST_F(OutsideWritesTest, ASaveKeepsWhatAnotherProgramWroteAndWritesThePlayersChoices) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    // The game, on exit, rewrites its file: new values, one of them the
    // player's too, and a key of its own.
    const std::string theirs = Replaced(FullSettings, {{"RESOLUTIONWIDTH", "1600"},
                                                       {"GAMMA", "1"},
                                                       {"SHADOW", "0"},
                                                       {"HIGH_EFFECT", "0"},
                                                       {"HIGH_EFFECT2", "0"},
                                                       {"WINDOWMODE", "0"},
                                                       {"NEWKEY", "5"}});
    scratch::Put(dir / "setting.ini", theirs);
    scratch::Put(dir / "system.ini", "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=0\r\n");
    Player(Form1->ComboBox3).Chooses(1); // shadows: the conflict ends as the player's
    Player(Form1->ComboBox8).Chooses(1);
    Form1->Spei->Click();
    ASSERT_TRUE(platform.errors.empty()) << platform.errors[0];
    EXPECT_EQ(Settings(), Replaced(theirs, {{"SHADOW", "1"}, {"DUNGEONS_SIGHT", "1"}}));
    // The window mode's companion key follows its row: the file's own stays.
    EXPECT_EQ(Ini("system.ini", "CLIENTVERSION", "MODE_WINDOW"), "0");
}

// The keys a check box sets besides its own (HIGH_EFFECT2, MODE_WINDOW in
// system.ini) follow the same rule with their own base: the player's choice
// writes them; otherwise each keeps its own value, and one missing at the load
// and at the save is added with the check box's.
struct CompanionCase {
    const char* what;
    const char *effect2AtLoad, *modeAtLoad;           // nullptr: missing
    const char *effect2Theirs, *modeTheirs;           // written by another program after the load; nullptr: not
    const char* effectTheirs;                         // HIGH_EFFECT, likewise
    int effectClicks, modeClicks;                     // clicks on CheckBox1, CheckBox2
    const char *effect, *effect2, *mode, *windowMode; // after a save that also changes the shadows
};

TEST_F(OutsideWritesTest, CompanionKeysAreWrittenWithTheirOptionOnlyWhereItIsThePlayersOrTheFileHoldsTheirBase) {
    const CompanionCase cases[] = {
        {"another program writes HIGH_EFFECT2 alone", "1", "1", "0", nullptr, nullptr, 0, 0, "1", "0", "1", "1"},
        {"another program writes MODE_WINDOW alone", "1", "0", nullptr, "1", nullptr, 0, 0, "1", "1", "1", "1"},
        {"untouched, a value of its own at the load", "0", "0", nullptr, nullptr, nullptr, 0, 0, "1", "0", "0", "1"},
        {"untouched, missing at the load and the save", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, "1", "1",
         "1", "1"},
        {"the player's choice writes both keys", "1", "1", "5", "7", nullptr, 1, 1, "0", "0", "0", "0"},
        // Against the value the file holds now: no choice where that is the
        // load's (the window mode), the player's where another program wrote
        // another meanwhile (the special effects).
        {"clicked twice", "1", "1", nullptr, nullptr, "0", 2, 2, "1", "1", "1", "1"},
    };
    for (const CompanionCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string settings = FullSettings;
        if (!c.effect2AtLoad) settings.erase(settings.find("HIGH_EFFECT2=1\r\n"), 16);
        else settings = Replaced(settings, {{"HIGH_EFFECT2", c.effect2AtLoad}});
        const std::string system = std::string("[EDITTOOL]\r\nLANG=0\r\n") +
                                   (c.modeAtLoad ? "[CLIENTVERSION]\r\nMODE_WINDOW=" : "") +
                                   (c.modeAtLoad ? std::string(c.modeAtLoad) + "\r\n" : "");
        MakeGame(settings, system);
        Start();
        if (c.effect2Theirs) settings = Replaced(settings, {{"HIGH_EFFECT2", c.effect2Theirs}});
        if (c.effectTheirs) settings = Replaced(settings, {{"HIGH_EFFECT", c.effectTheirs}});
        scratch::Put(dir / "setting.ini", settings);
        if (c.modeTheirs) scratch::Put(dir / "system.ini", Replaced(system, {{"MODE_WINDOW", c.modeTheirs}}));
        for (int n = 0; n < c.effectClicks; ++n) Player(Form1->CheckBox1).Clicks();
        for (int n = 0; n < c.modeClicks; ++n) Player(Form1->CheckBox2).Clicks();
        Player(Form1->ComboBox3).Chooses(0);
        Form1->Spei->Click();
        ASSERT_TRUE(platform.errors.empty()) << platform.errors[0];
        EXPECT_EQ(Value("HIGH_EFFECT"), c.effect);
        EXPECT_EQ(Value("HIGH_EFFECT2"), c.effect2);
        EXPECT_EQ(Ini("system.ini", "CLIENTVERSION", "MODE_WINDOW"), c.mode);
        EXPECT_EQ(Value("WINDOWMODE"), c.windowMode);
        EXPECT_EQ(Value("SHADOW"), "0");
        Form1.reset();
    }
}

TEST_F(OutsideWritesTest, AResolutionChosenFromTheMenuIsThePlayersChoice) {
    MakeGame(FullSettings, SystemWithMode);
    platform.screenModes = {{{1280, 720}, {1600, 900}}, {1600, 900}};
    Start();
    scratch::Put(dir / "setting.ini", Replaced(FullSettings, {{"RESOLUTIONWIDTH", "1920"}}));
    Form1->AuflPopup(nullptr);
    for (auto& choice : Form1->Aufl->Choices)
        if (choice.Caption.rfind("1280", 0) == 0) choice.OnClick(nullptr);
    Form1->Spei->Click();
    EXPECT_EQ(Value("RESOLUTIONWIDTH"), "1280");
    EXPECT_EQ(Value("RESOLUTIONHEIGHT"), "720");
}

// setting.ini away at a load (a launcher moved it, a refresh read nothing)
// and back at the save: the save writes the player's choices only, not the
// zeros the window showed for the missing file.
TEST_F(OutsideWritesTest, AFileMissingOrEmptyAtTheLoadAndBackAtTheSaveKeepsItsValues) {
    for (const char* atLoad : {"missing", "empty"}) {
        SCOPED_TRACE(atLoad);
        MakeGame(FullSettings, SystemWithMode);
        Start();
        if (std::string(atLoad) == "missing") fs::rename(dir / "setting.ini", dir / "setting.away");
        else scratch::Put(dir / "setting.ini", "");
        Form1->Aktu->Click();
        EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
        if (fs::exists(dir / "setting.away")) fs::rename(dir / "setting.away", dir / "setting.ini");
        scratch::Put(dir / "setting.ini", FullSettings);
        Player(Form1->ComboBox3).Chooses(2);
        platform.messages.clear();
        Form1->Spei->Click();
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(Settings(), Replaced(FullSettings, {{"SHADOW", "2"}}));
        EXPECT_EQ(System(), SystemWithMode);
        Form1.reset();
    }
}

// A save with nothing changed leaves both files as they were, byte for byte
// and untouched on disk, also where the values are spelled otherwise than the
// controls write them.
TEST_F(OutsideWritesTest, ASaveThatChangesNoValueWritesNothing) {
    const std::string settings =
        Replaced(FullSettings, {{"RESOLUTIONWIDTH", "800"}, {"RESOLUTIONHEIGHT", " 600 "}, {"GAMMA", "\"4\""}});
    const std::string system = "[EDITTOOL]\r\nLANG = 0\r\n[CLIENTVERSION]\r\nmode_window=1 \r\n";
    MakeGame(settings, system);
    Start();
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(dir / "setting.ini", old);
    fs::last_write_time(dir / "system.ini", old);
    Form1->Spei->Click();
    ASSERT_TRUE(platform.errors.empty()) << platform.errors[0];
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(System(), system);
    EXPECT_EQ(fs::last_write_time(dir / "setting.ini"), old);
    EXPECT_EQ(fs::last_write_time(dir / "system.ini"), old);
}

// Elevated, the tool writes both the VirtualStore copy it shows and the
// original: each file gets the player's choices, and keeps its own values
// for the options the player did not touch.
TEST_F(OutsideWritesTest, AnElevatedSaveLeavesTheOriginalsOwnValuesOfUntouchedOptions) {
    const fs::path game = dir / "Program Files" / "VYR-Online";
    fs::create_directories(game);
    platform.exePath = game / "VYRedittool.exe";
    platform.knownFolders = {{dir / "Program Files"}, dir / "AppData"};
    const fs::path store = dir / "AppData" / "VirtualStore" / dir.relative_path() / "Program Files" / "VYR-Online";
    fs::create_directories(store);
    const std::string copy = Replaced(FullSettings, {{"TEXTURELOD", "0"}, {"GAMMA", "0"}});
    scratch::Put(store / "setting.ini", copy);
    scratch::Put(game / "setting.ini", FullSettings);
    scratch::Put(game / "system.ini", SystemWithMode);
    scratch::Put(game / "VyrOnline.exe", "MZ");
    platform.account.elevated = true;
    platform.enableLua = platform.enableVirtualization = 1;
    Start();
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0); // the copy's
    Player(Form1->ComboBox3).Chooses(0);
    Form1->Spei->Click();
    ASSERT_TRUE(platform.errors.empty()) << platform.errors[0];
    EXPECT_EQ(scratch::Bytes(store / "setting.ini"), Replaced(copy, {{"SHADOW", "0"}}));
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), Replaced(FullSettings, {{"SHADOW", "0"}}));
}

} // namespace

namespace {

// While the tool runs, the window follows the game's files.
class Follow : public OutsideWritesTest {
protected:
    // Another program writes setting.ini; the folder's change is reported
    // and the loop runs what becomes due.
    void OutsideWrite(const std::string& bytes) {
        scratch::Put(dir / "setting.ini", bytes);
        Changed();
    }
    void Changed() {
        ASSERT_TRUE(platform.onFolderChange);
        platform.onFolderChange();
        for (int i = 0; i < 10 && platform.RunLater();) ++i;
    }
};

TEST_F(Follow, ControlsThePlayerHasNotChangedShowTheFilesNewValuesAndTheirsStay) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    EXPECT_EQ(platform.watched, std::vector<fs::path>{dir / ""});
    Player(Form1->ComboBox3).Chooses(1); // before the outside change
    const std::string theirs =
        Replaced(FullSettings,
                 {{"RESOLUTIONWIDTH", "1600"}, {"GAMMA", "1"}, {"SHADOW", "0"}, {"WINDOWMODE", "0"}, {"NEWKEY", "5"}});
    OutsideWrite(theirs);
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1600");
    EXPECT_EQ(Form1->ComboBox6->ItemIndex(), 1);
    EXPECT_FALSE(Form1->CheckBox2->Checked());
    EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 1); // the player's
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.errors.empty());
    Player(Form1->ComboBox8).Chooses(0); // after it
    Form1->Spei->Click();
    EXPECT_EQ(Settings(), Replaced(theirs, {{"SHADOW", "1"}, {"DUNGEONS_SIGHT", "0"}}));
    // The player did not choose the window mode: system.ini keeps its own.
    EXPECT_EQ(Ini("system.ini", "CLIENTVERSION", "MODE_WINDOW"), "1");
}

TEST_F(Follow, AFileStillBeingWrittenIsShownOnlyOnceItReadsTheSameAfterTheQuietTime) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    const std::string whole = Replaced(FullSettings, {{"RESOLUTIONWIDTH", "1600"}});
    const std::string half = whole.substr(0, whole.find("RESOLUTIONWIDTH=16") + 18);
    // The first half is noticed and read; the second half comes before the
    // quiet time ends, its notice not yet in: that read differs, so the quiet
    // time starts anew from it.
    scratch::Put(dir / "setting.ini", half);
    platform.onFolderChange();
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    scratch::Put(dir / "setting.ini", whole);
    ASSERT_TRUE(platform.RunLater());
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    ASSERT_TRUE(platform.RunLater());
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1600");
    EXPECT_FALSE(platform.RunLater());
    // Each notice reads the file at once, so a file that then stays as it
    // was read is shown after one quiet time.
    scratch::Put(dir / "setting.ini", half);
    platform.onFolderChange();
    scratch::Put(dir / "setting.ini", FullSettings);
    platform.onFolderChange();
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1600");
    ASSERT_TRUE(platform.RunLater());
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    EXPECT_FALSE(platform.RunLater());
}

TEST_F(Follow, AnOpenListFollowsWhenItCloses) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    Player(Form1->ComboBox6).dropped = true;
    OutsideWrite(Replaced(FullSettings, {{"GAMMA", "0"}, {"TEXTURELOD", "0"}}));
    EXPECT_EQ(Form1->ComboBox6->ItemIndex(), 4);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
    Player(Form1->ComboBox6).Closes();
    for (int i = 0; i < 10 && platform.RunLater();) ++i;
    EXPECT_EQ(Form1->ComboBox6->ItemIndex(), 0);
}

// What the window does not take from another program: a file gone,
// unreadable, emptied or holding a value a control cannot show changes
// nothing on screen, and LANG switches nothing.
TEST_F(Follow, WhatCannotBeShownChangesNothingOnScreen) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    fs::remove(dir / "setting.ini");
    Changed();
    scratch::Put(dir / "setting.ini", "");
    Changed();
    fs::remove(dir / "setting.ini");
    fs::create_directory(dir / "setting.ini");
    Changed();
    fs::remove(dir / "setting.ini");
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    scratch::Put(dir / "system.ini", "[EDITTOOL]\r\nLANG=1\r\n");
    OutsideWrite(Replaced(FullSettings, {{"TEXTURELOD", "abc"}, {"GAMMA", "2"}}));
    EXPECT_EQ(Lang, 0);
    EXPECT_TRUE(Form1->Deutsch1->Checked());
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);
    EXPECT_EQ(Form1->ComboBox6->ItemIndex(), 2);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.errors.empty());
    // The value no control could show stays the file's at a save, and the
    // option follows the file again once it holds a value the control shows.
    Form1->Spei->Click();
    EXPECT_EQ(Value("TEXTURELOD"), "abc");
    OutsideWrite(Replaced(FullSettings, {{"TEXTURELOD", "1"}, {"GAMMA", "2"}}));
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 1);
    OutsideWrite(Replaced(FullSettings, {{"TEXTURELOD", "0"}, {"GAMMA", "2"}}));
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
    EXPECT_TRUE(platform.errors.empty());
}

// A value that stops the load (the conversion error): that option and the
// ones after it show the file's values once it holds ones they can show, and
// until then a save leaves their keys as they are.
TEST_F(Follow, OptionsALoadCouldNotShowFollowOnceTheFileHoldsValuesTheyCanShow) {
    MakeGame(Replaced(FullSettings, {{"GAMMA", "abc"}}), SystemWithMode);
    Start();
    ASSERT_EQ(platform.errors.size(), 1u);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);  // before the value
    EXPECT_EQ(Form1->ComboBox7->ItemIndex(), -1); // after it
    Player(Form1->ComboBox3).Chooses(0);
    Form1->Spei->Click();
    EXPECT_EQ(Settings(), Replaced(FullSettings, {{"GAMMA", "abc"}, {"SHADOW", "0"}}));
    OutsideWrite(Replaced(FullSettings, {{"GAMMA", "1"}, {"SHADOW", "0"}}));
    EXPECT_EQ(Form1->ComboBox6->ItemIndex(), 1);
    EXPECT_EQ(Form1->ComboBox7->ItemIndex(), 3);
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    EXPECT_EQ(platform.errors.size(), 1u);
}

// A control set to the value its row's file value shows is no change of the
// player's: another program's value that came meanwhile is shown, and a save
// leaves it.
struct GestureCase {
    const char* what;
    const char *key, *theirs;
    bool noticed;                         // the outside write's notice comes before the gesture
    std::function<void(TForm1&)> before;  // before the outside write
    std::function<void(TForm1&)> gesture; // the player's, after it
    std::function<bool(TForm1&)> showsTheirs;
};

TEST_F(Follow, AControlSetToTheValueItShowedIsNoChoiceAndTheWindowFollowsTheFile) {
    const GestureCase cases[] = {
        {"a pick of the item chosen", "GAMMA", "0", false, nullptr, [](TForm1& f) { Player(f.ComboBox6).Chooses(4); },
         [](TForm1& f) { return f.ComboBox6->ItemIndex() == 0; }},
        {"Return on the highlighted item of a list dropped down", "GAMMA", "0", true,
         [](TForm1& f) { Player(f.ComboBox6).dropped = true; },
         [](TForm1& f) {
             Player(f.ComboBox6).Chooses(4);
             Player(f.ComboBox6).Closes();
         },
         [](TForm1& f) { return f.ComboBox6->ItemIndex() == 0; }},
        {"the digits shown typed again", "RESOLUTIONWIDTH", "1600", false, nullptr,
         [](TForm1& f) { Player(f.MaskEdit1).Types("1024"); }, [](TForm1& f) { return f.MaskEdit1->Text() == "1600"; }},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.what);
        MakeGame(FullSettings, SystemWithMode);
        Start();
        if (c.before) c.before(*Form1);
        const std::string theirs = Replaced(FullSettings, {{c.key, c.theirs}});
        if (c.noticed) OutsideWrite(theirs);
        else scratch::Put(dir / "setting.ini", theirs);
        c.gesture(*Form1);
        for (int i = 0; i < 10 && platform.RunLater();) ++i;
        // A change already noticed shows once the gesture is done.
        if (c.noticed) EXPECT_TRUE(c.showsTheirs(*Form1));
        Player(Form1->ComboBox8).Chooses(0);
        Form1->Spei->Click();
        EXPECT_EQ(Settings(), Replaced(theirs, {{"DUNGEONS_SIGHT", "0"}}));
        for (int i = 0; i < 10 && platform.RunLater();) ++i;
        EXPECT_TRUE(c.showsTheirs(*Form1));
        Form1.reset();
    }
}

// While an option is the player's, the same value is the one the file holds
// now: set back to the value of the load after the game wrote another, the
// option stays the player's, stays on the window and is saved.
struct PickBackCase {
    const char* what;
    const char *key, *theirs;
    bool noticed; // the game's write is followed between the two gestures
    std::function<void(TForm1&)> first, back;
    std::function<bool(TForm1&)> showsMine;
    const char* written;
};

TEST_F(Follow, APickBackAfterTheGamesWriteStaysThePlayersAndIsSaved) {
    const PickBackCase cases[] = {
        {"a list picked back", "SHADOW", "0", true, [](TForm1& f) { Player(f.ComboBox3).Chooses(2); },
         [](TForm1& f) { Player(f.ComboBox3).Chooses(3); }, [](TForm1& f) { return f.ComboBox3->ItemIndex() == 3; },
         "3"},
        {"the same digits typed", "RESOLUTIONWIDTH", "1600", false,
         [](TForm1& f) { Player(f.MaskEdit1).Types("102_"); }, [](TForm1& f) { Player(f.MaskEdit1).Types("1024"); },
         [](TForm1& f) { return f.MaskEdit1->Text() == "1024"; }, "1024"},
        {"a check box clicked twice", "HIGH_EFFECT", "0", false, [](TForm1& f) { Player(f.CheckBox1).Clicks(); },
         [](TForm1& f) { Player(f.CheckBox1).Clicks(); }, [](TForm1& f) { return f.CheckBox1->Checked(); }, "1"},
    };
    for (const PickBackCase& c : cases) {
        SCOPED_TRACE(c.what);
        MakeGame(FullSettings, SystemWithMode);
        Start();
        c.first(*Form1);
        const std::string theirs = Replaced(FullSettings, {{c.key, c.theirs}});
        if (c.noticed) OutsideWrite(theirs);
        else scratch::Put(dir / "setting.ini", theirs);
        c.back(*Form1);
        for (int i = 0; i < 10 && platform.RunLater();) ++i;
        EXPECT_TRUE(c.showsMine(*Form1));
        Form1->Spei->Click();
        EXPECT_EQ(Settings(), Replaced(theirs, {{c.key, c.written}}));
        for (int i = 0; i < 10 && platform.RunLater();) ++i;
        EXPECT_TRUE(c.showsMine(*Form1));
        Form1.reset();
    }
}

// A width longer than the field's four places (three screens side by side) is
// not shown cut: a save of another option leaves it, what the player types is
// written, and the field shows the file's next value it can show.
TEST_F(Follow, AValueTooLongForItsFieldIsNeverWrittenBackCut) {
    const std::string wide = Replaced(FullSettings, {{"RESOLUTIONWIDTH", "11520"}});
    const struct {
        const char* typed; // nullptr: another option is changed
        const char* written;
    } cases[] = {{nullptr, "11520"}, {"1152", "1152"}, {"1920", "1920"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "another option");
        MakeGame(wide, SystemWithMode);
        Start();
        EXPECT_TRUE(platform.errors.empty());
        EXPECT_EQ(Form1->MaskEdit1->Text(), "    ");
        EXPECT_EQ(Form1->CheckBox2->Checked(), true); // the load went on past the field
        if (c.typed) Player(Form1->MaskEdit1).Types(c.typed);
        else Player(Form1->ComboBox3).Chooses(0);
        Form1->Spei->Click();
        EXPECT_EQ(Value("RESOLUTIONWIDTH"), c.written);
        Form1.reset();
    }
    MakeGame(wide, SystemWithMode);
    Start();
    OutsideWrite(Replaced(wide, {{"RESOLUTIONWIDTH", "12345"}}));
    EXPECT_EQ(Form1->MaskEdit1->Text(), "    ");
    Form1->Spei->Click();
    EXPECT_EQ(Value("RESOLUTIONWIDTH"), "12345");
    OutsideWrite(Replaced(wide, {{"RESOLUTIONWIDTH", "1600"}}));
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1600");
    EXPECT_TRUE(platform.errors.empty());
}

// A change whose notice the save took (it came while a menu or a box was
// open, or during the save) is shown all the same: a save ends by following.
TEST_F(Follow, ASaveEndsByShowingAChangeThatCameBeforeIt) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    scratch::Put(dir / "setting.ini", Replaced(FullSettings, {{"RESOLUTIONWIDTH", "1600"}}));
    Player(Form1->ComboBox3).Chooses(0);
    Form1->Spei->Click();
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    ASSERT_TRUE(platform.RunLater());
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1600");
    EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 0);
}

// Notices for another file of the folder (a log the game writes) read
// setting.ini, and never start its quiet time anew while it reads the same.
TEST_F(Follow, NoticesOfAnotherFileDoNotHoldTheFollowBack) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    OutsideWrite(FullSettings); // nothing pending from the start
    const int before = platform.callsLater;
    scratch::Put(dir / "setting.ini", Replaced(FullSettings, {{"RESOLUTIONWIDTH", "1600"}}));
    platform.onFolderChange();
    for (int i = 0; i < 5; ++i) {
        scratch::Put(dir / "game.log", std::string(i + 1, 'x'));
        platform.onFolderChange();
    }
    EXPECT_EQ(platform.callsLater, before + 1);
    ASSERT_TRUE(platform.RunLater());
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1600");
}

// A setting.ini that is a link: the folder where its file lies is watched too.
TEST_F(Follow, ALinkedSettingIniIsWatchedWhereItsFileLies) {
    MakeGame(FullSettings, SystemWithMode);
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    fs::rename(dir / "setting.ini", elsewhere / "setting.ini");
    fs::create_symlink(elsewhere / "setting.ini", dir / "setting.ini");
    Start();
    EXPECT_EQ(platform.watched, (std::vector<fs::path>{dir / "", fs::canonical(elsewhere)}));
    scratch::Put(elsewhere / "setting.ini", Replaced(FullSettings, {{"RESOLUTIONWIDTH", "1600"}}));
    Changed();
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1600");
}

TEST_F(Follow, WhileTheGameRunsASaveSaysSoOnceAndTheOptionsItSetsBackAreNamedOnce) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    platform.clientRunning = true;
    Player(Form1->ComboBox3).Chooses(1);
    Player(Form1->CheckBox1).Clicks();
    Form1->Spei->Click();
    const std::string runs = "Das Spiel läuft. Es übernimmt die gespeicherten Optionen bei seinem nächsten Start und "
                             "schreibt womöglich seine eigenen, wenn es endet.";
    EXPECT_EQ(platform.messages, std::vector<std::string>{runs});
    Player(Form1->ComboBox3).Chooses(2);
    Form1->Spei->Click();
    EXPECT_EQ(platform.messages.size(), 1u);
    // The game ends and writes its own options: both saved ones set back,
    // and a value of its own.
    platform.clientRunning = false;
    OutsideWrite(Replaced(FullSettings, {{"GAMMA", "0"}}));
    EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 3);
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1], "Das Spiel hat diese gespeicherten Optionen zurückgesetzt: " +
                                        Form1->Label11->Caption().substr(0, Form1->Label11->Caption().find(':')) +
                                        ", Spezialeffekte.");
    Player(Form1->ComboBox3).Chooses(0);
    Form1->Spei->Click();
    OutsideWrite(FullSettings);
    EXPECT_EQ(platform.messages.size(), 2u);
}

// A load that stops leaves the window following the game's files: the
// options it did not reach show the file's next change, and a file the load
// could not read as soon as it can be read (no change needed).
TEST_F(Follow, ALoadThatStopsStillFollowsTheFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
    struct Stop {
        const char* name;
        const char* system;
        const char* locked; // a file the tool cannot use while the load runs
        mode_t mode;        // its permissions then
        bool atRefresh;     // the load is F5's, after a start with every file usable
        const char* shown;  // what the window shows then, and after another program's change
    };
    const Stop stops[] = {
        {"a language that is no number", "[EDITTOOL]\r\nLANG=abc\r\n", nullptr, 0, false,
         "stopped; -1 -1 0000 full screen; 2 1 1024 full screen"},
        {"a system.ini the load cannot write", "[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n", "system.ini", 0444, false,
         "stopped; -1 -1 0000 full screen; 2 1 1024 full screen"},
        {"a setting.ini that cannot be read at F5", SystemWithMode, "setting.ini", 0200, true,
         "stopped; 2 4 1024 window; 2 1 1024 full screen"},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        MakeGame(FullSettings, stop.system);
        for (const fs::path& p : {dir, dir / "setting.ini", dir / "system.ini", dir / "VyrOnline.exe"})
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
        const std::string shown = RunAsNobody([&] {
            if (stop.atRefresh) Start();
            if (stop.locked) ::chmod((dir / stop.locked).c_str(), stop.mode);
            if (stop.atRefresh) Form1->Aktu->Click();
            else Start();
            std::string log =
                platform.errors.size() == 1 ? "stopped" : "errors: " + std::to_string(platform.errors.size());
            if (platform.watched != std::vector<fs::path>{dir / ""}) log += ", not watched";
            // The loop runs what becomes due, before and after the file is
            // usable again; no notice comes.
            for (int i = 0; i < 10 && platform.RunLater();) ++i;
            if (stop.locked) ::chmod((dir / stop.locked).c_str(), 0644);
            for (int i = 0; i < 10 && platform.RunLater();) ++i;
            const auto values = [&] {
                return "; " + std::to_string(Form1->ComboBox1->ItemIndex()) + " " +
                       std::to_string(Form1->ComboBox6->ItemIndex()) + " " + Form1->MaskEdit1->Text() + " " +
                       (Form1->CheckBox2->Checked() ? "window" : "full screen");
            };
            log += values();
            OutsideWrite(Replaced(FullSettings, {{"GAMMA", "1"}, {"WINDOWMODE", "0"}}));
            return log + values();
        });
        EXPECT_EQ(shown, stop.shown);
        TearDown();
        SetUp();
    }
}

// The notice names every option the game set back: one set to a value the
// window cannot show with the file's text, as the window keeps showing the
// player's.
TEST_F(Follow, TheSetBackNoticeNamesAValueTheWindowCannotShowByTheFilesText) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    platform.clientRunning = true;
    Player(Form1->ComboBox3).Chooses(1);
    Player(Form1->ComboBox6).Chooses(0);
    Form1->Spei->Click();
    platform.clientRunning = false;
    OutsideWrite(Replaced(FullSettings, {{"SHADOW", "abc"}}));
    EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 1);
    EXPECT_EQ(Form1->ComboBox6->ItemIndex(), 4);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1],
              "Das Spiel hat diese gespeicherten Optionen zurückgesetzt: Schatten (\"abc\"), Helligkeit.");
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(Follow, AnotherProgramSettingBackASavedOptionWithoutTheGameIsNotBlamedOnIt) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    Player(Form1->ComboBox3).Chooses(1);
    Form1->Spei->Click();
    OutsideWrite(FullSettings);
    EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 3);
    EXPECT_TRUE(platform.messages.empty());
}

} // namespace
