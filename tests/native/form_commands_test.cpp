// The menu commands and the start button.
#include "../common/utf16.h"
#include "form_fixture.h"
#include "files/fileio.h"

namespace {

// Each text is compared whole against platform.messages, so wording and punctuation must match the
// program's own byte for byte. The suffix names the language the window must be in.
const char* const Msg1En = "Could not found the file \"VyrOnlineEng.exe\" or \"VyrOnline.exe\". Start the program in "
                           "the Vyr-Online directory.";
const char* const Msg0En = "Could not load the file \"setting.ini\". Start the program in the Vyr-Online directory.";
const char* const Msg3De =
    "Konnte die Datei \"system.ini\" nicht finden. Starten Sie das Programm im Vyr-Online Verzeichnis.";

// The file is rewritten behind the open window with only two keys, so the checks cover keys that
// are present as well as keys that are gone.
TEST_F(ToolTest, RefreshShowsWhatTheGameWroteMeanwhile) {
    MakeGame();
    Start();
    Form1->ComboBox2->SetItemIndex(0);
    scratch::Put(dir / "setting.ini", "[Visual]\r\nTEXTURELOD=1\r\nRESOLUTIONWIDTH=640\r\n");
    Form1->Aktu->Click();
    EXPECT_EQ(Form1->ComboBox1->Text(), "Mittel");
    EXPECT_EQ(Form1->ComboBox2->Text(), "Hoch"); // missing key reads as 0; the unsaved choice is gone
    // The field is four characters wide and fills a shorter number with blanks on the right, so
    // 640 comes back as "640 ".
    EXPECT_EQ(Form1->MaskEdit1->Text(), "640 ");
    EXPECT_FALSE(Form1->CheckBox1->Checked());
}

// The file goes only after Start, so the refresh is what meets the gap. It reports and carries on
// instead of closing the window.
TEST_F(ToolTest, RefreshWithMissingFileReportsAndKeepsTheWindowOpen) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=1\r\n");
    Start();
    fs::remove(dir / "setting.ini");
    Form1->Aktu->Click();
    EXPECT_EQ(platform.messages, std::vector<std::string>{Msg0En});
    EXPECT_FALSE(Form1->Closed());
    EXPECT_TRUE(Form1->Englisch1->Checked());
    // The rest of the refresh ran: every key now reads as 0.
    EXPECT_EQ(Form1->ComboBox1->Text(), "High");
}

// One click has to reach four places: LANG in system.ini, the shared Lang, the pair of menu marks
// and the captions. Going to English and back shows that neither direction leaves a remnant of the
// other.
TEST_F(ToolTest, LanguageCommandsWriteSwitchAndReload) {
    MakeGame();
    Start();
    // SetItemIndex sets the box directly, not as a player's pick. A pick made through
    // Player(...).Chooses survives a language command, as the Choices tests show, so the two are
    // not interchangeable here.
    Form1->ComboBox1->SetItemIndex(0); // unsaved, dropped by the reload
    Form1->Englisch1->Click();
    EXPECT_EQ(Ini("system.ini", "EDITTOOL", "LANG"), "1");
    EXPECT_EQ(Lang, 1);
    EXPECT_FALSE(Form1->Deutsch1->Checked());
    EXPECT_TRUE(Form1->Englisch1->Checked());
    EXPECT_EQ(Form1->Label3->Caption(), "Textures");
    // Item 0 would read "High", so "Low" can only come from the file being read again.
    EXPECT_EQ(Form1->ComboBox1->Text(), "Low");

    Form1->Deutsch1->Click();
    EXPECT_EQ(Ini("system.ini", "EDITTOOL", "LANG"), "0");
    EXPECT_TRUE(Form1->Deutsch1->Checked());
    EXPECT_FALSE(Form1->Englisch1->Checked());
    EXPECT_EQ(Form1->Label3->Caption(), "Texturen");
    EXPECT_EQ(Form1->ComboBox1->Text(), "Niedrig");
}

TEST_F(ToolTest, ChoosingTheLanguageInUseKeepsItsMarkAndReloads) {
    MakeGame();
    Start();
    ASSERT_TRUE(Form1->Deutsch1->Checked());
    Form1->ComboBox1->SetItemIndex(0);
    Form1->Deutsch1->Click(); // the click first flips the mark off
    // The command has to set both marks from the language itself. Left to the click's own flip,
    // the menu would show no language as chosen.
    EXPECT_TRUE(Form1->Deutsch1->Checked());
    EXPECT_FALSE(Form1->Englisch1->Checked());
    EXPECT_EQ(Form1->ComboBox1->Text(), "Niedrig");
}

// LANG=abc is no number. The single error counted covers the start and the command together, and
// the command replaces the bad value with a valid one.
TEST_F(ToolTest, LanguageCommandRepairsABrokenPreference) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=abc\r\n");
    Start();
    Form1->Englisch1->Click();
    EXPECT_EQ(platform.errors.size(), 1u);
    EXPECT_EQ(Ini("system.ini", "EDITTOOL", "LANG"), "1");
    EXPECT_EQ(Form1->Label3->Caption(), "Textures");
    EXPECT_EQ(Form1->ComboBox1->Text(), "Low");
}

// A language command that finds a game file gone (a patcher replacing it, a
// folder in its place) says so as the start does, in the window's language,
// makes no file and changes nothing: language, texts and marks stay.
TEST_F(ToolTest, LanguageCommandWithAGameFileGoneSaysSoAndChangesNothing) {
    const struct {
        const char* name;
        int stored; // LANG, the window's language
        int chosen;
        const char* gone;
        bool folder; // a folder in the file's place
        // The expected language follows the stored value, not the chosen one, because a refused
        // command leaves the window's language alone.
        const char* message;
    } rows[] = {
        {"system.ini gone", 0, 1, "system.ini", false, Msg3De},
        {"system.ini gone, the language in use chosen", 0, 0, "system.ini", false, Msg3De},
        {"a folder in system.ini's place", 0, 1, "system.ini", true, Msg3De},
        {"setting.ini gone, English window", 1, 0, "setting.ini", false, Msg0En},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=" + std::to_string(row.stored) + "\r\n");
        Start();
        fs::remove(dir / row.gone);
        if (row.folder) fs::create_directory(dir / row.gone);
        // Taken after the removal, so a file the command makes anew counts as a difference.
        const std::vector<std::string> before = scratch::Names(dir);
        platform.messages.clear();
        (row.chosen == 0 ? Form1->Deutsch1 : Form1->Englisch1)->Click();
        EXPECT_EQ(platform.messages, std::vector<std::string>{row.message});
        EXPECT_TRUE(platform.errors.empty());
        EXPECT_EQ(scratch::Names(dir), before) << "a file was made";
        // False where the file is merely gone, true where a folder stands in its place: the
        // command must neither create nor remove that folder.
        EXPECT_EQ(fs::is_directory(dir / row.gone), row.folder);
        EXPECT_EQ(Lang, row.stored);
        EXPECT_EQ(Form1->Deutsch1->Checked(), row.stored == 0);
        EXPECT_EQ(Form1->Englisch1->Checked(), row.stored == 1);
        EXPECT_EQ(Form1->Label3->Caption(), row.stored ? "Textures" : "Texturen");
        // Each row needs a fresh folder and window, so the fixture is ended and begun again by
        // hand. The order keeps the pairs matched: the framework's SetUp belongs to the first
        // row's TearDown, and the last SetUp to the framework's TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(ToolTest, QuitClosesWithoutSaving) {
    MakeGame();
    Start();
    std::string before = Settings();
    // Gives Quit something to lose. With nothing changed, a save on closing could leave the same
    // bytes and go unnoticed.
    Form1->ComboBox1->SetItemIndex(0);
    Form1->Been->Click();
    EXPECT_TRUE(Form1->Closed());
    EXPECT_EQ(Settings(), before);
    EXPECT_TRUE(platform.messages.empty());
}

// The box is opened once per language and the two texts compared, so the German line is expected
// in the English window too.
TEST_F(ToolTest, InfoIsTheSameInBothLanguages) {
    MakeGame();
    Start();
    Form1->Info1->Click();
    Form1->Englisch1->Click();
    Form1->Info1->Click();
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0], platform.messages[1]);
    EXPECT_NE(platform.messages[0].find("1.2.0.0"), std::string::npos);
    EXPECT_NE(platform.messages[0].find("Bearbeiten der VYR-Online Optionen"), std::string::npos);
}

// The name becomes part of the test's name, where googletest takes only letters, digits and
// underscores, each name once.
struct LaunchCase {
    const char* name;
    std::vector<const char*> clients;
    const char* started;
};

// Together the rows fix the whole order: VyrOnline0, VyrOnline, VyrOnlineEng0, VyrOnlineEng. The
// first puts VyrOnline0 ahead of VyrOnline, the second VyrOnline ahead of VyrOnlineEng0, the third
// VyrOnlineEng0 ahead of VyrOnlineEng.
const LaunchCase LaunchCases[] = {
    {"zero_wins", {"VyrOnline.exe", "VyrOnline0.exe", "VyrOnlineEng.exe"}, "VyrOnline0.exe"},
    {"plain_before_eng", {"VyrOnline.exe", "VyrOnlineEng0.exe"}, "VyrOnline.exe"},
    {"eng0_wins", {"VyrOnlineEng.exe", "VyrOnlineEng0.exe"}, "VyrOnlineEng0.exe"},
    {"eng_alone", {"VyrOnlineEng.exe"}, "VyrOnlineEng.exe"},
};

class LaunchTest : public ToolTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, StartsTheFirstCandidateInTheGameFolderAfterSaving) {
    // The nullptr keeps MakeGame from adding its usual VyrOnline.exe, which would win over the
    // clients of the last two rows.
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=0\r\n", nullptr);
    for (const char* c : GetParam().clients) scratch::Put(dir / c, "MZ");
    Start();
    Form1->ComboBox1->SetItemIndex(0);
    Form1->SpeedButton1->Click();
    ASSERT_EQ(platform.launches.size(), 1u);
    EXPECT_EQ(platform.launches[0].file, dir / GetParam().started);
    // Appending an empty name gives the path a trailing separator, and path comparison tells that
    // apart from the plain folder.
    EXPECT_EQ(platform.launches[0].workDir, dir / "");
    EXPECT_EQ(Ini("setting.ini", "Visual", "TEXTURELOD"), "0");
    EXPECT_TRUE(Form1->Closed());
}

INSTANTIATE_TEST_SUITE_P(Candidates, LaunchTest, ::testing::ValuesIn(LaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolTest, NoCandidateShowsMessageOneAndChangesNothing) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=1\r\n");
    Start();
    fs::remove(dir / "VyrOnline.exe");
    std::string before = Settings();
    // An unsaved change makes a wrongly made save visible, since the file would then differ from
    // the copy taken before.
    Form1->ComboBox1->SetItemIndex(0);
    Form1->SpeedButton1->Click();
    EXPECT_EQ(platform.messages, std::vector<std::string>{Msg1En});
    EXPECT_TRUE(platform.launches.empty());
    EXPECT_EQ(Settings(), before);
    EXPECT_FALSE(Form1->Closed());
}

TEST_F(ToolTest, LaunchWithoutSavedOptionsKeepsTheWindow) {
    // Only the start button's own client is left: the save's check fails.
    MakeGame();
    Start();
    fs::remove(dir / "VyrOnline.exe");
    // The start button would accept this client, as the first launch row shows, so it is the
    // refused save that holds the launch back.
    scratch::Put(dir / "VyrOnline0.exe", "MZ");
    Form1->SpeedButton1->Click();
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.launches.empty());
    EXPECT_FALSE(Form1->Closed());
}

TEST_F(ToolTest, LaunchThatWindowsRefusesIsReported) {
    // In the window's language, with the client's name and the system's reason.
    const struct {
        const char* lang;
        // The reason stays German in the English row as well: the system's text is passed on as it
        // came, and only the sentence around it is translated.
        const char* says;
    } rows[] = {{"0", " kann nicht gestartet werden: Zugriff verweigert."},
                {"1", " cannot be started: Zugriff verweigert."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lang);
        MakeGame(FullSettings, std::string("[EDITTOOL]\r\nLANG=") + row.lang + "\r\n");
        Start();
        // The platform object lives on through both rows, so the first row's error has to go
        // before the second is counted.
        platform.errors.clear();
        platform.launchFailure = "Zugriff verweigert";
        Form1->SpeedButton1->Click();
        ASSERT_EQ(platform.errors.size(), 1u);
        const std::string& error = platform.errors[0];
        EXPECT_TRUE(error.ends_with(row.says)) << error;
        EXPECT_NE(error.find("VyrOnline.exe"), std::string::npos) << error;
        EXPECT_FALSE(Form1->Closed());
        // The window is destroyed before the next row writes its files and starts a new one.
        Form1.reset();
    }
}

TEST_F(ToolTest, FailedSaveStartsNoClient) {
    MakeGame();
    Start();
    fs::remove(dir / "setting.ini");
    // The file has to be removed first, because a folder cannot be created under a name a file
    // still holds.
    fs::create_directory(dir / "setting.ini");
    // The folder check sees no file, so nothing is written and nothing started.
    Form1->SpeedButton1->Click();
    EXPECT_TRUE(platform.launches.empty());
    EXPECT_FALSE(Form1->Closed());
}

TEST_F(ToolTest, FailedWriteStartsNoClient) {
    // A UTF-16 file cut in the middle of a character: read as far as it goes,
    // never rewritten, so the save's write fails.
    const std::string settings = Utf16(u"[Visual]\r\nTEXTURELOD=2\r\n") + "\x41";
    // The text is 24 UTF-16 units, an even number of bytes. The added 0x41 makes it odd, so the
    // last unit is only half there.
    MakeGame(settings);
    Start();
    ASSERT_TRUE(platform.errors.empty());
    // Item 0 differs from the stored 2, so the save has a line to change and must try to write.
    Player(Form1->ComboBox1).Chooses(0);
    Form1->SpeedButton1->Click();
    EXPECT_EQ(platform.errors, std::vector<std::string>{"In " + files::fileio::PathToUtf8(dir / "setting.ini") +
                                                        " kann nicht geschrieben werden."});
    EXPECT_TRUE(platform.launches.empty());
    EXPECT_FALSE(Form1->Closed());
    // Compares the raw bytes, the odd last one included, so a partial or tidied rewrite would
    // show.
    EXPECT_EQ(Settings(), settings);
}

} // namespace
