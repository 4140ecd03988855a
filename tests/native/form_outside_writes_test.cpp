// What another program writes into the game's files while the tool is open:
// a save writes the player's choices and never reverts a value the player did
// not touch, and a save that changes no value changes no byte.
#include "form_fixture.h"

#include "config/option_rule.h"

namespace {

using options::RowState;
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
        EXPECT_EQ(options::ToWrite(RowState{c.by, Maybe(c.base)}, Maybe(c.theirs), Maybe(c.mine)), Maybe(c.written));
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
        const auto next = vcl::ini::WriteMany(file, {{"Visual", "RESOLUTIONHEIGHT", c.value}});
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

TEST_F(OutsideWritesTest, CompanionKeysAreWrittenWithThePlayersChoice) {
    MakeGame(FullSettings, SystemWithMode);
    Start();
    scratch::Put(dir / "setting.ini", Replaced(FullSettings, {{"HIGH_EFFECT", "0"}, {"WINDOWMODE", "0"}}));
    Player(Form1->CheckBox1).Clicks(); // 1 -> 0 -> the player's 1 again
    Player(Form1->CheckBox1).Clicks();
    Player(Form1->CheckBox2).Clicks(); // the player's 0
    Form1->Spei->Click();
    EXPECT_EQ(Value("HIGH_EFFECT"), "1");
    EXPECT_EQ(Value("HIGH_EFFECT2"), "1");
    EXPECT_EQ(Value("WINDOWMODE"), "0");
    EXPECT_EQ(Ini("system.ini", "CLIENTVERSION", "MODE_WINDOW"), "0");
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
    platform.uac = {true, false, 1, 1};
    Start();
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0); // the copy's
    Player(Form1->ComboBox3).Chooses(0);
    Form1->Spei->Click();
    ASSERT_TRUE(platform.errors.empty()) << platform.errors[0];
    EXPECT_EQ(scratch::Bytes(store / "setting.ini"), Replaced(copy, {{"SHADOW", "0"}}));
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), Replaced(FullSettings, {{"SHADOW", "0"}}));
}

} // namespace
