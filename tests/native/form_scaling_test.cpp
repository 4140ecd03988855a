// The Data menu's item that sets Windows' scaling override for the game's
// clients: which clients, what it writes and removes, what it leaves alone,
// what it says; and the resolution list's warning on a scaled screen.
#include "form_fixture.h"

namespace {

using Kind = sys::CompatValue::Kind;

class Scaling : public ToolTest {
protected:
    fs::path Client(const char* name) const { return dir / name; }
    void Put(const char* client, Kind is, const std::string& text) { platform.layers[Client(client)] = {is, text}; }
    // The client's value as a string; "(none)" when it has none.
    std::string Value(const char* client) const { return Shown(platform.layers, client); }
    // The scaling tokens the tool keeps for the client, the same way.
    std::string Kept(const char* client) const { return Shown(platform.kept, client); }
    std::string Shown(const std::map<fs::path, sys::CompatValue>& values, const char* client) const {
        const auto it = values.find(Client(client));
        if (it == values.end()) return "(none)";
        return it->second.Is == Kind::Text ? it->second.Text : "(not text)";
    }
    // A game folder with two of the four clients the start button looks for.
    void MakeTwoClients() {
        MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=0\r\n", "VyrOnline.exe");
        scratch::Put(dir / "VyrOnlineEng.exe", "MZ");
    }
};

TEST_F(Scaling, SetsAndTakesAwayTheOverrideForEachClientPresentAndKeepsTheRest) {
    MakeTwoClients();
    Put("VyrOnlineEng.exe", Kind::Text, "~ RUNASADMIN");
    Put("Other.exe", Kind::Text, "~ DPIUNAWARE"); // another program's
    Start();
    EXPECT_EQ(Form1->Skal->Caption(), "Spiel ohne Windows-Skalierung");
    EXPECT_TRUE(Form1->Skal->Enabled());
    EXPECT_FALSE(Form1->Skal->Checked());
    EXPECT_EQ(Form1->Skal->Hint().rfind("Windows vergrößert das Spielfenster nicht", 0), 0u) << Form1->Skal->Hint();

    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE");
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "~ RUNASADMIN HIGHDPIAWARE");
    EXPECT_EQ(Value("VyrOnline0.exe"), "(none)") << "a client that is not there";
    EXPECT_EQ(Value("VyrOnlineEng0.exe"), "(none)");
    EXPECT_EQ(Value("Other.exe"), "~ DPIUNAWARE");
    EXPECT_TRUE(Form1->Skal->Checked());
    EXPECT_TRUE(platform.messages.empty());

    // Read again at a refresh, in the language chosen.
    Put("VyrOnline.exe", Kind::Text, "~ WIN7RTM");
    Form1->Aktu->Click();
    EXPECT_FALSE(Form1->Skal->Checked()) << "one client without the override";
    Form1->Englisch1->Click();
    EXPECT_EQ(Form1->Skal->Caption(), "Game without Windows scaling");
    EXPECT_EQ(Form1->Skal->Hint().rfind("Windows does not enlarge the game's window", 0), 0u) << Form1->Skal->Hint();
    Form1->Skal->Click(); // sets it where it is missing, changes nothing where it is there
    EXPECT_EQ(Value("VyrOnline.exe"), "~ WIN7RTM HIGHDPIAWARE");
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "~ RUNASADMIN HIGHDPIAWARE");
    EXPECT_TRUE(Form1->Skal->Checked());

    const int writes = platform.layerWrites;
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ WIN7RTM");
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "~ RUNASADMIN");
    EXPECT_FALSE(Form1->Skal->Checked());
    EXPECT_EQ(platform.layerWrites, writes + 2);
    Form1->Skal->Click();
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ WIN7RTM") << "taken away again";
    Put("VyrOnline.exe", Kind::Text, "~ HIGHDPIAWARE");
    Put("VyrOnlineEng.exe", Kind::Text, "~ HIGHDPIAWARE");
    Form1->Aktu->Click();
    EXPECT_TRUE(Form1->Skal->Checked());
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "(none)") << "a value left with no token goes";
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "(none)");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Scaling, AValueThatCannotBeReadOrIsNoStringIsNotWrittenAndItsClientIsNamed) {
    MakeTwoClients();
    Put("VyrOnline.exe", Kind::Unreadable, "Zugriff verweigert");
    Put("VyrOnlineEng.exe", Kind::Other, "");
    Start();
    Form1->Skal->Click();
    EXPECT_EQ(platform.layerWrites, 0);
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "(not text)");
    EXPECT_FALSE(Form1->Skal->Checked());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "Die Windows-Skalierung kann für diese Programme nicht geändert werden:\n" +
                                        Client("VyrOnline.exe").string() + ": Zugriff verweigert\n" +
                                        Client("VyrOnlineEng.exe").string() + ": der Eintrag ist keine Zeichenkette");

    // A write the system refuses is named; the other client is set all the same.
    platform.messages.clear();
    platform.layers.clear();
    platform.writeFailure[Client("VyrOnlineEng.exe")] = "Zugriff verweigert";
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE");
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "(none)");
    EXPECT_FALSE(Form1->Skal->Checked()) << "not every client has it";
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "Die Windows-Skalierung kann für diese Programme nicht geändert werden:\n" +
                                        Client("VyrOnlineEng.exe").string() + ": Zugriff verweigert");
}

// The player's own scaling choice ("System", "System (Enhanced)") is kept
// while the override stands, and comes back when it is taken away.
TEST_F(Scaling, TakingTheOverrideAwayGivesThePlayersValueBack) {
    MakeTwoClients();
    Put("VyrOnline.exe", Kind::Text, "~ RUNASADMIN DpiUnaware WIN7RTM");
    Put("VyrOnlineEng.exe", Kind::Text, "^ GDIDPISCALING DPIUNAWARE");
    Start();
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ RUNASADMIN HIGHDPIAWARE WIN7RTM");
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "^ HIGHDPIAWARE");
    EXPECT_EQ(Kept("VyrOnline.exe"), "DpiUnaware");
    EXPECT_EQ(Kept("VyrOnlineEng.exe"), "GDIDPISCALING DPIUNAWARE");
    EXPECT_TRUE(Form1->Skal->Checked());

    // Read again at a refresh: the item takes the override away and puts
    // the kept tokens back; a kept value that cannot be deleted is no fault
    // of the player's value.
    Form1->Aktu->Click();
    platform.keptFailure[Client("VyrOnlineEng.exe")] = "Zugriff verweigert";
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ RUNASADMIN DpiUnaware WIN7RTM");
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "^ GDIDPISCALING DPIUNAWARE");
    EXPECT_EQ(Kept("VyrOnline.exe"), "(none)") << "the kept tokens have served";
    EXPECT_EQ(Kept("VyrOnlineEng.exe"), "GDIDPISCALING DPIUNAWARE") << "left for the next setting to replace";
    EXPECT_FALSE(Form1->Skal->Checked());
    EXPECT_TRUE(platform.messages.empty());
}

// The kept tokens are written before the value loses them: where they cannot
// be kept, the value stays and its client is named. So where what was kept
// cannot be read.
TEST_F(Scaling, WhereWhatIsKeptCannotBeWrittenOrReadTheValueIsNotChanged) {
    MakeTwoClients();
    Put("VyrOnline.exe", Kind::Text, "~ DPIUNAWARE");
    Put("VyrOnlineEng.exe", Kind::Text, "~ GDIDPISCALING");
    platform.keptFailure[Client("VyrOnline.exe")] = "Zugriff verweigert";
    Start();
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ DPIUNAWARE");
    EXPECT_EQ(Kept("VyrOnline.exe"), "(none)");
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "~ HIGHDPIAWARE") << "the other client is set all the same";
    EXPECT_EQ(Kept("VyrOnlineEng.exe"), "GDIDPISCALING");
    EXPECT_EQ(platform.layerWrites, 1);
    EXPECT_FALSE(Form1->Skal->Checked());
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Die Windows-Skalierung kann für diese Programme nicht "
                                                          "geändert werden:\n" +
                                                          Client("VyrOnline.exe").string() + ": Zugriff verweigert"});

    TearDown();
    SetUp();
    MakeTwoClients();
    Put("VyrOnline.exe", Kind::Text, "~ HIGHDPIAWARE");
    Put("VyrOnlineEng.exe", Kind::Text, "~ HIGHDPIAWARE");
    platform.kept[Client("VyrOnline.exe")] = {Kind::Unreadable, "Zugriff verweigert"};
    Start();
    ASSERT_TRUE(Form1->Skal->Checked());
    platform.messages.clear();
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE") << "taken away without what it replaced";
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "(none)");
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Die Windows-Skalierung kann für diese Programme nicht "
                                                          "geändert werden:\n" +
                                                          Client("VyrOnline.exe").string() + ": Zugriff verweigert"});
}

// What an earlier setting kept belongs to the override it set: a setting
// that replaces nothing clears it, one that finds the override in place
// leaves it.
TEST_F(Scaling, ASettingThatReplacesNothingClearsWhatWasKeptBefore) {
    MakeTwoClients();
    Put("VyrOnlineEng.exe", Kind::Text, "~ HIGHDPIAWARE");
    platform.kept[Client("VyrOnline.exe")] = {Kind::Text, "DPIUNAWARE"}; // the player has since removed the value
    platform.kept[Client("VyrOnlineEng.exe")] = {Kind::Text, "GDIDPISCALING"};
    Start();
    ASSERT_FALSE(Form1->Skal->Checked());
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE");
    EXPECT_EQ(Kept("VyrOnline.exe"), "(none)");
    EXPECT_EQ(Kept("VyrOnlineEng.exe"), "GDIDPISCALING");
    EXPECT_EQ(platform.keptWrites, 1);
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "(none)") << "nothing of the stale value comes back";
    EXPECT_EQ(Value("VyrOnlineEng.exe"), "~ GDIDPISCALING");
    EXPECT_EQ(Kept("VyrOnlineEng.exe"), "(none)");
    // A setting that replaces nothing where nothing is kept writes nothing there.
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE");
    EXPECT_EQ(platform.keptWrites, 3) << "only the one for the replaced GDIDPISCALING";
    EXPECT_EQ(Kept("VyrOnlineEng.exe"), "GDIDPISCALING");
    EXPECT_TRUE(platform.messages.empty());
}

// Started through a link to the game folder, the clients are named by the
// folder they really lie in, as Windows names a running program.
TEST_F(Scaling, EachClientIsNamedByTheFolderItReallyLiesIn) {
    MakeGame();
    fs::create_directory_symlink(dir, dir / "link");
    platform.exePath = dir / "link" / "VYRedittool.exe";
    Start();
    Form1->Skal->Click();
    const fs::path real = fs::canonical(dir) / "VyrOnline.exe";
    ASSERT_EQ(platform.layers.size(), 1u);
    EXPECT_EQ(platform.layers.begin()->first, real);
    EXPECT_EQ(platform.layers.begin()->second.Text, "~ HIGHDPIAWARE");
}

TEST_F(Scaling, WhileAClientRunsItSaysOnceThatItTakesEffectAtTheNextStart) {
    MakeTwoClients();
    Start();
    platform.clientRunning = true;
    Form1->Skal->Click();
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Das Spiel läuft. Die Einstellung gilt ab seinem nächsten "
                                                          "Start."});
    Form1->Skal->Click();
    EXPECT_EQ(platform.messages.size(), 2u) << "said at each use";
    // A use that changes nothing says nothing.
    platform.messages.clear();
    platform.writeFailure[Client("VyrOnline.exe")] = "x";
    platform.writeFailure[Client("VyrOnlineEng.exe")] = "x";
    Form1->Skal->Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("Die Windows-Skalierung kann", 0), 0u);
}

TEST_F(Scaling, WithoutAClientItSaysSo) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=0\r\n", nullptr);
    Start();
    platform.messages.clear();
    EXPECT_FALSE(Form1->Skal->Checked());
    Form1->Skal->Click();
    EXPECT_EQ(platform.layerWrites, 0);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("Konnte die Datei \"VyrOnlineEng.exe\"", 0), 0u);
}

// Under another account, elevated ("Run as administrator" with its password)
// or not ("Run as different user"), the current user's settings are not the
// player's: the item is disabled, says why and writes nothing.
TEST_F(Scaling, UnderAnotherAccountTheItemIsDisabledAndItsHintSaysWhy) {
    for (const bool elevated : {true, false}) {
        SCOPED_TRACE(elevated ? "elevated" : "not elevated");
        TearDown();
        SetUp();
        MakeTwoClients();
        Put("VyrOnline.exe", Kind::Text, "~ HIGHDPIAWARE");
        Put("VyrOnlineEng.exe", Kind::Text, "~ HIGHDPIAWARE");
        platform.account = {};
        platform.account.elevated = elevated;
        platform.account.Other();
        const int writes = platform.layerWrites;
        Start();
        EXPECT_FALSE(Form1->Skal->Enabled());
        EXPECT_FALSE(Form1->Skal->Checked()) << "that account's settings are not the player's";
        EXPECT_EQ(Form1->Skal->Hint().rfind("Nicht verfügbar: Das Programm läuft unter einem anderen Konto als dem "
                                            "angemeldeten",
                                            0),
                  0u)
            << Form1->Skal->Hint();
        Form1->Skal->Click();
        EXPECT_EQ(platform.layerWrites, writes);
        EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE");

        // As the player: the item is there.
        TearDown();
        SetUp();
        MakeTwoClients();
        platform.account = {};
        platform.account.elevated = elevated;
        Start();
        EXPECT_TRUE(Form1->Skal->Enabled());
        Form1->Skal->Click();
        EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE");
    }
}

// The start leaves the registry to the loop: the window shows its values
// before the item's state is asked for each client.
TEST_F(Scaling, TheStartReadsTheItemsStateOnlyOnceTheWindowIsUp) {
    MakeTwoClients();
    Put("VyrOnline.exe", Kind::Text, "~ HIGHDPIAWARE");
    Put("VyrOnlineEng.exe", Kind::Text, "~ HIGHDPIAWARE");
    Create();
    EXPECT_EQ(platform.layerReads, 0);
    EXPECT_FALSE(Form1->Skal->Enabled());
    EXPECT_FALSE(Form1->ComboBox1->Text().empty()) << "the values are loaded all the same";
    vcl::Application->Run();
    EXPECT_EQ(platform.layerReads, 2);
    EXPECT_TRUE(Form1->Skal->Enabled());
    EXPECT_TRUE(Form1->Skal->Checked());
}

// The item is off until a load has told the account: a load that stops
// before (a language that is no number) leaves it disabled. A click asks again, so an
// account that reads as another changes nothing, and the item says why.
TEST_F(Scaling, TheItemWaitsForTheAccountAndAClickAsksAgain) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=abc\r\n", "VyrOnline.exe");
    Start();
    EXPECT_FALSE(Form1->Skal->Enabled()) << "no load told the account";

    TearDown();
    SetUp();
    MakeTwoClients();
    platform.account.elevated = true;
    Start();
    ASSERT_TRUE(Form1->Skal->Enabled());
    platform.account.Other();
    platform.messages.clear();
    Form1->SkalClick(Form1->Skal);
    EXPECT_EQ(platform.layerWrites, 0);
    EXPECT_EQ(Value("VyrOnline.exe"), "(none)");
    EXPECT_FALSE(Form1->Skal->Enabled());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], Form1->Skal->Hint());
    EXPECT_EQ(platform.messages[0].rfind("Nicht verfügbar:", 0), 0u) << platform.messages[0];
}

// The resolution list on a scaled screen.
class ScaledResolution : public Scaling {
protected:
    void SetUp() override {
        Scaling::SetUp();
        platform.screenModes = {{{1920, 1080}, {1280, 720}, {1024, 768}, {800, 600}}, {1920, 1080}};
        platform.monitorScale = {144, 1920, 1040};
    }
    void MakeGameWith(const char* width, const char* height, bool windowed) {
        MakeGame(std::string("[Visual]\r\nRESOLUTIONWIDTH=") + width + "\r\nRESOLUTIONHEIGHT=" + height +
                 "\r\nWINDOWMODE=" + (windowed ? "1" : "0") + "\r\n");
    }
    std::vector<std::string> Open() {
        Form1->Aufl->Popup();
        std::vector<std::string> shown;
        for (const auto& c : Form1->Aufl->Choices) shown.push_back(c.Caption + (c.Enabled ? "" : " [grey]"));
        return shown;
    }
};

TEST_F(ScaledResolution, InWindowModeTheFirstLineNamesTheStretchedSizeAndTooLargeSizesAreMarked) {
    const std::string full = "1920 \u00d7 1080 (16:9)\taktuell", hd = "1280 \u00d7 720 (16:9)",
                      xga = "1024 \u00d7 768 (4:3)", svga = "800 \u00d7 600 (4:3)";
    const std::string tooLarge = "zu groß als Fenster";
    struct Row {
        const char* name;
        const char* width;
        const char* height;
        bool windowed;
        int dpi;
        bool overridden;
        std::vector<std::string> shown;
    };
    const Row rows[] = {
        {"150 %, larger than the screen",
         "1920",
         "1080",
         true,
         144,
         false,
         {"Fenstermodus bei 150 %: 1920 \u00d7 1080 wird 2880 \u00d7 1620 – größer als der Bildschirm [grey]",
          full + ", " + tooLarge, hd + "\t" + tooLarge, xga + "\t" + tooLarge, svga}},
        // 1280 x 720 becomes 1920 x 1080: the screen's size, but more than its work area.
        {"150 %, as large as the screen",
         "1280",
         "720",
         true,
         144,
         false,
         {"Fenstermodus bei 150 %: 1280 \u00d7 720 wird 1920 \u00d7 1080 [grey]", full + ", " + tooLarge,
          hd + "\t" + tooLarge, xga + "\t" + tooLarge, svga}},
        {"125 %",
         "800",
         "600",
         true,
         120,
         false,
         {"Fenstermodus bei 125 %: 800 \u00d7 600 wird 1000 \u00d7 750 [grey]", full + ", " + tooLarge, hd, xga, svga}},
        {"no size in the fields: the marks alone",
         "0",
         "0",
         true,
         144,
         false,
         {full + ", " + tooLarge, hd + "\t" + tooLarge, xga + "\t" + tooLarge, svga}},
        {"full screen", "1920", "1080", false, 144, false, {full, hd, xga, svga}},
        {"100 %", "1920", "1080", true, 96, false, {full, hd, xga, svga}},
        {"the override set", "1920", "1080", true, 144, true, {full, hd, xga, svga}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MakeGameWith(r.width, r.height, r.windowed);
        platform.monitorScale.Dpi = r.dpi;
        if (r.overridden) Put("VyrOnline.exe", Kind::Text, "~ HIGHDPIAWARE");
        Start();
        EXPECT_EQ(Open(), r.shown);
        TearDown();
        SetUp();
    }
}

TEST_F(ScaledResolution, FollowsTheWindowModeBoxAndTheItemWithoutARestart) {
    MakeGameWith("1920", "1080", false);
    Start();
    ASSERT_EQ(Open().size(), 4u);
    Player(Form1->CheckBox2).Clicks();
    EXPECT_EQ(Open().size(), 5u) << "window mode ticked";
    Form1->Skal->Click();
    EXPECT_EQ(Open().size(), 4u) << "the override set";
}

} // namespace
