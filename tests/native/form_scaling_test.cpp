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
    std::string Value(const char* client) const {
        const auto it = platform.layers.find(Client(client));
        if (it == platform.layers.end()) return "(none)";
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

TEST_F(Scaling, ElevatedAsAnotherAccountTheItemIsDisabledAndItsHintSaysWhy) {
    MakeTwoClients();
    Put("VyrOnline.exe", Kind::Text, "~ HIGHDPIAWARE");
    Put("VyrOnlineEng.exe", Kind::Text, "~ HIGHDPIAWARE");
    platform.uac.Elevated = true;
    platform.uac.OtherAccount = true;
    Start();
    EXPECT_FALSE(Form1->Skal->Enabled());
    EXPECT_FALSE(Form1->Skal->Checked()) << "that account's settings are not the player's";
    EXPECT_EQ(Form1->Skal->Hint().rfind("Nicht verfügbar: Das Programm läuft als Administrator unter einem anderen "
                                        "Konto",
                                        0),
              0u)
        << Form1->Skal->Hint();
    Form1->Skal->Click();
    EXPECT_EQ(platform.layerWrites, 0);
    EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE");

    // Elevated as the player: the item is there.
    TearDown();
    SetUp();
    MakeTwoClients();
    platform.uac = {};
    platform.uac.Elevated = true;
    Start();
    EXPECT_TRUE(Form1->Skal->Enabled());
    Form1->Skal->Click();
    EXPECT_EQ(Value("VyrOnline.exe"), "~ HIGHDPIAWARE");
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
    platform.uac.Elevated = true;
    Start();
    ASSERT_TRUE(Form1->Skal->Enabled());
    platform.uac.OtherAccount = true;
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
