// Start-up: the folder check, the language preference and what the first
// window shows, for each kind of game folder.
#include "form_fixture.h"

namespace {

// Checks one program start at a time: a test lays out a scratch game folder, calls Start, then
// compares the recorded messages and error boxes, the global Lang, the controls of Form1 and the
// ini files left on disk. A table feeds the parameterised test with the combinations of ini files,
// client and LANG value. The tests after it cover filled controls, the working directory, a
// missing program path and a directory in place of a file. Everything a case depends on has to be
// in place before Start, because the checks and the load happen inside it.
const char* const Msg0De =
    "Konnte die Datei \"setting.ini\" nicht laden. Starten Sie das Programm im Vyr-Online Verzeichnis.";
// Expected only when setting.ini was found: with both ini files gone, Msg0De alone appears.
const char* const Msg3De =
    "Konnte die Datei \"system.ini\" nicht finden. Starten Sie das Programm im Vyr-Online Verzeichnis.";
const char* const Msg1De = "Konnte die Datei \"VyrOnlineEng.exe\" oder \"VyrOnline.exe\" nicht finden. Starten Sie "
                           "das Programm im Vyr-Online Verzeichnis.";
// This message needs both languages because LANG is read before the client is looked for; a
// missing setting.ini is reported in German even with LANG=1 stored.
const char* const Msg1En = "Could not found the file \"VyrOnlineEng.exe\" or \"VyrOnline.exe\". Start the program in "
                           "the Vyr-Online directory.";

struct StartCase {
    const char* name;
    const char* system;  // system.ini, "" for none
    bool settings;       // setting.ini present
    const char* client;  // client file, null for none
    // One string is enough because the start stops at the first check that fails.
    const char* message; // the one plain message, "" for none
    const char* error;   // the error box, "" for none
    bool closes;         // no window
    // Stays 0 when LANG is not a number or the start ends before reading it.
    int lang;
    // Both are false when no language was applied, and also for a number other than 0 or 1.
    bool deutschChecked, englischChecked;
    const char* storedLang; // LANG afterwards, "Default" when absent
    const char* label3;     // caption of Label3 in the first window
};

const StartCase StartCases[] = {
    {"no_edittool_section", "[CLIENTVERSION]\r\nVER=7\r\n", true, "VyrOnline.exe", "", "", false, 0, true, false, "0",
     "Texturen"},
    {"english", "[EDITTOOL]\r\nLANG=1\r\n", true, "VyrOnline.exe", "", "", false, 1, false, true, "1", "Textures"},
    {"default_word", "[EDITTOOL]\r\nLANG=Default\r\n", true, "VyrOnline.exe", "", "", false, 0, true, false, "0",
     "Texturen"},
    {"leading_zero", "[EDITTOOL]\r\nLANG=01\r\n", true, "VyrOnline.exe", "", "", false, 1, false, true, "01",
     "Textures"},
    {"other_number", "[EDITTOOL]\r\nLANG=2\r\n", true, "VyrOnline.exe", "", "", false, 0, false, false, "2",
     "Texturen"},
    {"not_a_number", "[EDITTOOL]\r\nLANG=abc\r\n", true, "VyrOnline.exe", "", "'abc' ist kein gültiger Integerwert.",
     false, 0, false, false, "abc", "Texturen"},
    {"empty", "[EDITTOOL]\r\nLANG=\r\n", true, "VyrOnline.exe", "", "'' ist kein gültiger Integerwert.", false, 0,
     false, false, "", "Texturen"},
    {"no_setting_ini_english_stored", "[EDITTOOL]\r\nLANG=1\r\n", false, "VyrOnline.exe", Msg0De, "", true, 0, false,
     false, "1", "Texturen"},
    {"no_ini_at_all", "", false, "VyrOnline.exe", Msg0De, "", true, 0, false, false, "", "Texturen"},
    {"no_system_ini", "", true, "VyrOnline.exe", Msg3De, "", true, 0, false, false, "", "Texturen"},
    {"no_client_english", "[EDITTOOL]\r\nLANG=1\r\n", true, nullptr, Msg1En, "", true, 1, false, true, "1", "Textures"},
    {"no_client_german", "[EDITTOOL]\r\nLANG=0\r\n", true, nullptr, Msg1De, "", true, 0, true, false, "0", "Texturen"},
    {"only_eng0_client", "[EDITTOOL]\r\nLANG=0\r\n", true, "VyrOnlineEng0.exe", "", "", false, 0, true, false, "0",
     "Texturen"},
    {"only_start_button_client", "[EDITTOOL]\r\nLANG=0\r\n", true, "VyrOnline0.exe", Msg1De, "", true, 0, true, false,
     "0", "Texturen"},
};

class Startup : public ToolTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(Startup, FolderCheckAndLanguage) {
    const StartCase& c = GetParam();
    MakeGame(c.settings ? FullSettings : "", c.system, c.client);
    Start();

    // Comparing whole vectors also fails on an extra message, not just on a missing or different
    // one.
    std::vector<std::string> messages;
    if (*c.message) messages.push_back(c.message);
    EXPECT_EQ(platform.messages, messages);
    std::vector<std::string> errors;
    if (*c.error) errors.push_back(c.error);
    EXPECT_EQ(platform.errors, errors);
    EXPECT_EQ(Form1->Closed(), c.closes);
    EXPECT_EQ(Lang, c.lang);
    EXPECT_EQ(Form1->Deutsch1->Checked(), c.deutschChecked);
    EXPECT_EQ(Form1->Englisch1->Checked(), c.englischChecked);
    // Without a system.ini there is no stored value to compare, so storedLang is ignored in those
    // rows.
    if (*c.system) {
        EXPECT_EQ(Ini("system.ini", "EDITTOOL", "LANG"), c.storedLang);
    }
    EXPECT_EQ(Form1->Label3->Caption(), c.label3);
}

// The row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Folders, Startup, ::testing::ValuesIn(StartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolTest, StartFillsEveryControlFromTheFile) {
    MakeGame();
    Start();
    // Stops here on an error box, since a failed load would make the control checks below fail
    // without saying why.
    ASSERT_TRUE(platform.errors.empty());
    EXPECT_FALSE(Form1->Closed());
    EXPECT_EQ(Form1->ComboBox1->Text(), "Niedrig");
    EXPECT_EQ(Form1->ComboBox6->Text(), "5");
    EXPECT_EQ(Form1->ComboBox17->Text(), "Alle aus");
    EXPECT_EQ(Form1->ComboBox19->Text(), "Meine aus");
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    EXPECT_EQ(Form1->MaskEdit2->Text(), "1080");
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    EXPECT_TRUE(Form1->CheckBox2->Checked());
}

// The language is read before the settings, so a LANG that is no number ends the load early:
// captions, lists and fields keep their initial values, though the window stays open.
TEST_F(ToolTest, StartWithBadLanguageShowsDesignTimeWindow) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=abc\r\n");
    Start();
    EXPECT_FALSE(Form1->Closed());
    EXPECT_EQ(Form1->Label16->Caption(), "Asynchonous");
    EXPECT_EQ(Form1->ComboBox15->Items(), (std::vector<std::string>{"Methode 1", "Methode 2"}));
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(Form1->MaskEdit1->Text(), "0000");
    EXPECT_FALSE(Form1->CheckBox1->Checked());
    // The stored text is left for the player to see and repair.
    EXPECT_EQ(Ini("system.ini", "EDITTOOL", "LANG"), "abc");
}

TEST_F(ToolTest, StartUsesTheProgramFolderNotTheWorkingDirectory) {
    MakeGame();
    fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    // A decoy: reading from the working directory would select index 0, while the file in the
    // program folder gives 2.
    scratch::Put(elsewhere / "setting.ini", "[Visual]\r\nTEXTURELOD=0\r\n");
    fs::path before = fs::current_path();
    fs::current_path(elsewhere);
    Start();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // later tests.
    fs::current_path(before);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);
    // Paths compare element by element, so this also requires GameDir to end in a separator.
    EXPECT_EQ(GameDir, dir / "");
}

TEST_F(ToolTest, StartWithoutOwnPathTouchesNoFileAndCloses) {
    MakeGame();
    // Taken before Start, so that any write to either file shows up as a difference.
    std::string settingsBefore = Settings(), systemBefore = System();
    platform.exePath.clear();
    Start();
    EXPECT_TRUE(Form1->Closed());
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(Settings(), settingsBefore);
    EXPECT_EQ(System(), systemBefore);
}

TEST_F(ToolTest, FolderNamedLikeAFileCountsAsMissing) {
    // The empty text leaves system.ini out, which frees the name for the directory; mere existence
    // of the name must not satisfy the check.
    MakeGame(FullSettings, "");
    fs::create_directory(dir / "system.ini");
    Start();
    EXPECT_EQ(platform.messages, std::vector<std::string>{Msg3De});
    EXPECT_TRUE(Form1->Closed());
}

} // namespace
