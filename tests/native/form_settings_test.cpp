// Loading setting.ini into the controls and saving the controls back.
#include "form_fixture.h"

namespace {

// One key's stored text and what its control shows after a load.
struct LoadCase {
    const char* key;
    const char* stored; // nullptr: the key is missing
    const char* control;
    const char* shown; // combo box: item text ("" for none); mask edit: text read; check box: "1"/"0"
    const char* saved; // the key after an unchanged save
};

const LoadCase LoadCases[] = {
    {"TEXTURELOD", "2", "ComboBox1", "Niedrig", "2"},
    {"TEXTURELOD", nullptr, "ComboBox1", "Hoch", "0"},
    {"TEXTURELOD", "5", "ComboBox1", "", "5"}, // unknown to the list: kept
    {"TEXTURELOD", "-7", "ComboBox1", "", "-7"},
    {"TEXTURELOD", "$2", "ComboBox1", "Niedrig", "2"},
    {"TEXTURELOD", " +01 ", "ComboBox1", "Mittel", "1"},
    {"GAMMA", "0", "ComboBox6", "1", "0"},
    {"GAMMA", "4", "ComboBox6", "5", "4"},
    {"SHOWMELMET", "1", "ComboBox17", "Meine aus", "1"},
    {"SHOWHONORGRADE", "1", "ComboBox19", "Alle aus", "1"},
    {"RENEWALLUI", "1", "ComboBox11", "Altes", "1"},
    {"RENEWALLUI", "9", "ComboBox11", "", "9"},
    {"RESOLUTIONWIDTH", "1024", "MaskEdit1", "1024", "1024"},
    {"RESOLUTIONWIDTH", "800", "MaskEdit1", "800 ", "800"},     // "800 " reads as 800: not rewritten
    {"RESOLUTIONWIDTH", "19200", "MaskEdit1", "    ", "19200"}, // too long to show whole: kept
    {"RESOLUTIONWIDTH", nullptr, "MaskEdit1", "0   ", "0   "},
    {"RESOLUTIONHEIGHT", "7a8", "MaskEdit2", "7a8 ", "7a8"},
    {"RESOLUTIONHEIGHT", "7 8", "MaskEdit2", "7 8 ", "7 8"},
    {"RESOLUTIONHEIGHT", "\"768\"", "MaskEdit2", "768 ", "\"768\""},
    {"HIGH_EFFECT", "1", "CheckBox1", "1", "1"},
    {"HIGH_EFFECT", "2", "CheckBox1", "1", "1"},
    {"HIGH_EFFECT", "-1", "CheckBox1", "1", "1"},
    {"HIGH_EFFECT", "true", "CheckBox1", "1", "1"},
    {"HIGH_EFFECT", "0", "CheckBox1", "0", "0"},
    {"HIGH_EFFECT", "False", "CheckBox1", "0", "0"},
    {"WINDOWMODE", nullptr, "CheckBox2", "0", "0"},
};

std::string Shown(const vcl::TComponent* c) {
    if (auto* b = dynamic_cast<const vcl::TComboBox*>(c)) return b->Text();
    if (auto* m = dynamic_cast<const vcl::TMaskEdit*>(c)) return m->Text();
    if (auto* k = dynamic_cast<const vcl::TCheckBox*>(c)) return k->Checked() ? "1" : "0";
    return "?";
}

// FullSettings with one key's line replaced (or removed).
std::string WithKey(const char* key, const char* value) {
    std::string s = FullSettings;
    size_t at = s.find(std::string("\n") + key + "=") + 1;
    size_t end = s.find("\r\n", at) + 2;
    return s.replace(at, end - at, value ? std::string(key) + "=" + value + "\r\n" : std::string());
}

class LoadSaveTest : public ToolTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSaveTest, LoadShowsAndUnchangedSaveWritesBack) {
    const LoadCase& c = GetParam();
    MakeGame(WithKey(c.key, c.stored));
    Start();
    ASSERT_TRUE(platform.errors.empty()) << platform.errors[0];
    EXPECT_EQ(Shown(Form1->FindComponent(c.control)), c.shown);
    Form1->Spei->Click();
    ASSERT_TRUE(platform.errors.empty()) << platform.errors[0];
    // The raw line, with the blanks that the mask reads as empty positions.
    std::string line = std::string("\n") + c.key + "=" + c.saved + "\r\n";
    EXPECT_NE(Settings().find(line), std::string::npos) << Settings();
}

INSTANTIATE_TEST_SUITE_P(Keys, LoadSaveTest, ::testing::ValuesIn(LoadCases), [](const auto& info) {
    std::string n = std::string(info.param.key) + "_" + std::to_string(info.index);
    return n;
});

TEST_F(ToolTest, UnchangedSaveRewritesTheSameFileAndAddsOnlyTheCompanionKeys) {
    std::string settings = FullSettings;
    MakeGame(settings, "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n");
    Start();
    Form1->Spei->Click();
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(System(), "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n");
}

TEST_F(ToolTest, SaveWritesEveryChoiceAndTheCompanionKeys) {
    MakeGame("[Visual]\r\n", "[EDITTOOL]\r\nLANG=0\r\n");
    Start();
    Player(Form1->ComboBox3).Chooses(3);
    Form1->MaskEdit1->SetText("1280");
    Form1->CheckBox1->SetChecked(true);
    Form1->CheckBox2->SetChecked(true);
    Form1->Spei->Click();
    EXPECT_EQ(Ini("setting.ini", "Visual", "SHADOW"), "3");
    EXPECT_EQ(Ini("setting.ini", "Visual", "TEXTURELOD"), "0");
    EXPECT_EQ(Ini("setting.ini", "ETC", "BATTLEINDICATOR"), "0");
    EXPECT_EQ(Ini("setting.ini", "Visual", "RESOLUTIONWIDTH"), "1280");
    EXPECT_EQ(Ini("setting.ini", "Visual", "HIGH_EFFECT"), "1");
    EXPECT_EQ(Ini("setting.ini", "Visual", "HIGH_EFFECT2"), "1");
    EXPECT_EQ(Ini("setting.ini", "Visual", "WINDOWMODE"), "1");
    EXPECT_EQ(Ini("system.ini", "CLIENTVERSION", "MODE_WINDOW"), "1");
    // HIGH_EFFECT2 follows HIGH_EFFECT in the file.
    std::string s = Settings();
    EXPECT_LT(s.find("HIGH_EFFECT=1"), s.find("HIGH_EFFECT2=1"));
}

// The keys of a game file as a save of an untouched window adds them to a
// file without them: by section, in the order of the options, each companion
// key right after the key its control shows; a list or a box 0, a field its
// four places "0   ".
std::string AddedKeys(rows::GameIni file) {
    std::vector<std::pair<std::string, std::string>> sections; // name, lines
    for (const rows::Row& row : rows::Options)
        for (const rows::Key* key : {&row.Shown, row.Also ? &*row.Also : nullptr}) {
            if (!key || key->File != file) continue;
            auto at = std::find_if(sections.begin(), sections.end(), [&](auto& s) { return s.first == key->Section; });
            if (at == sections.end()) at = sections.insert(at, {key->Section, ""});
            at->second +=
                std::string(key->Name) + (key == &row.Shown && options::IsField(row) ? "=0   " : "=0") + "\r\n";
        }
    std::string bytes;
    for (const auto& [name, lines] : sections) bytes += "[" + name + "]\r\n" + lines;
    return bytes;
}

TEST_F(ToolTest, SaveIntoFilesWithoutTheKeysAddsEachInTheOrderOfTheOptions) {
    MakeGame("[Visual]\r\n", "[EDITTOOL]\r\nLANG=0\r\n");
    Start();
    Form1->Spei->Click();
    ASSERT_TRUE(platform.errors.empty()) << platform.errors[0];
    EXPECT_EQ(Settings(), AddedKeys(rows::SettingIni));
    EXPECT_EQ(System(), "[EDITTOOL]\r\nLANG=0\r\n" + AddedKeys(rows::SystemIni));
}

TEST_F(ToolTest, TextTypedThatNoItemBeginsKeepsTheStoredValue) {
    MakeGame();
    Start();
    // The player typed "x", with which no item begins.
    Player(Form1->ComboBox1).Types("x");
    Form1->Spei->Click();
    EXPECT_EQ(Ini("setting.ini", "Visual", "TEXTURELOD"), "2");
}

struct BrokenCase {
    const char* key;
    const char* stored;
    const char* error;
};

const BrokenCase BrokenCases[] = {
    {"TEXTURELOD", "default", "'default' ist kein gültiger Integerwert."},
    {"TEXTURELOD", "", "'' ist kein gültiger Integerwert."},
    {"BATTLEINDICATOR", "1a", "'1a' ist kein gültiger Integerwert."},
    {"HIGH_EFFECT", "ja", "'ja' ist kein gültiger boolescher Wert."},
};

class BrokenValueTest : public ToolTest, public ::testing::WithParamInterface<BrokenCase> {};

// A value that does not convert stops the load there; a save afterwards
// writes none of the keys that the load did not reach, so nothing the player
// had is lost.
TEST_P(BrokenValueTest, LoadStopsAndSaveLosesNothing) {
    const BrokenCase& c = GetParam();
    std::string settings = WithKey(c.key, c.stored);
    MakeGame(settings);
    Start();
    EXPECT_EQ(platform.errors, std::vector<std::string>{c.error});
    EXPECT_FALSE(Form1->Closed());
    Form1->Spei->Click();
    EXPECT_EQ(platform.errors.size(), 1u);
    EXPECT_EQ(Settings(), settings);
}

INSTANTIATE_TEST_SUITE_P(Values, BrokenValueTest, ::testing::ValuesIn(BrokenCases), [](const auto& info) {
    return std::string(info.param.key) + "_" + std::to_string(info.index);
});

TEST_F(ToolTest, BrokenTextureValueLeavesEveryRebuiltListEmpty) {
    MakeGame(WithKey("TEXTURELOD", "default"));
    Start();
    for (const auto& c : Form1->Components()) {
        auto* box = dynamic_cast<vcl::TComboBox*>(c.get());
        if (!box || box == Form1->ComboBox6) continue;
        SCOPED_TRACE(box->Name);
        EXPECT_EQ(box->ItemIndex(), -1);
    }
}

TEST_F(ToolTest, SaveAfterLanguageErrorKeepsThePlayersValues) {
    std::string settings = FullSettings;
    MakeGame(settings, "[EDITTOOL]\r\nLANG=abc\r\n");
    Start();
    Form1->Spei->Click();
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(scratch::Bytes(dir / "system.ini"), "[EDITTOOL]\r\nLANG=abc\r\n");
}

TEST_F(ToolTest, PlayersOwnChangeIsSavedEvenWhenTheLoadDidNotRun) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=abc\r\n");
    Start();
    // Checked and cleared again: the player's own choice, which the file then takes.
    Player(Form1->CheckBox1).Clicks();
    Player(Form1->CheckBox1).Clicks();
    Player(Form1->MaskEdit2).Types("600_");
    Form1->Spei->Click();
    EXPECT_EQ(Ini("setting.ini", "Visual", "HIGH_EFFECT"), "0");
    EXPECT_EQ(Ini("setting.ini", "Visual", "HIGH_EFFECT2"), "0");
    EXPECT_EQ(Ini("setting.ini", "Visual", "RESOLUTIONHEIGHT"), "600");
    EXPECT_EQ(Ini("setting.ini", "Visual", "RESOLUTIONWIDTH"), "1024");
    EXPECT_EQ(Ini("setting.ini", "Visual", "WINDOWMODE"), "1");
}

// A refresh that a broken value stops must not leave the values of the
// earlier load marked as the file's: the next save would write them over what
// the file holds now.
TEST_F(ToolTest, RefreshStoppedByABrokenValueLetsASaveKeepTheFilesNewerValues) {
    MakeGame();
    Start();
    ASSERT_TRUE(platform.errors.empty());
    std::string newer = WithKey("TEXTURELOD", "bad");
    for (auto [key, value] : {std::pair{"RESOLUTIONWIDTH", "800"},
                              {"RESOLUTIONHEIGHT", "600"},
                              {"GAMMA", "1"},
                              {"HIGH_EFFECT", "0"},
                              {"HIGH_EFFECT2", "0"},
                              {"WINDOWMODE", "0"}}) {
        const size_t at = newer.find(std::string("\n") + key + "=") + 1;
        newer.replace(at, newer.find("\r\n", at) - at, std::string(key) + "=" + value);
    }
    scratch::Put(dir / "setting.ini", newer);
    const std::string system = "[EDITTOOL]\r\nLANG=0\r\n[CLIENTVERSION]\r\nMODE_WINDOW=0\r\n";
    scratch::Put(dir / "system.ini", system);
    Form1->Aktu->Click();
    ASSERT_EQ(platform.errors, std::vector<std::string>{"'bad' ist kein gültiger Integerwert."});
    Form1->Spei->Click();
    EXPECT_EQ(platform.errors.size(), 1u);
    EXPECT_EQ(Settings(), newer);
    EXPECT_EQ(System(), system);
}

struct MissingCase {
    const char* name;
    const char* removed;
    const char* message;
};

const MissingCase MissingCases[] = {
    {"setting", "setting.ini",
     "Konnte die Datei \"setting.ini\" nicht laden. Starten Sie das Programm im Vyr-Online Verzeichnis."},
    {"system", "system.ini",
     "Konnte die Datei \"system.ini\" nicht finden. Starten Sie das Programm im Vyr-Online Verzeichnis."},
    {"client", "VyrOnline.exe",
     "Konnte die Datei \"VyrOnlineEng.exe\" oder \"VyrOnline.exe\" nicht finden. Starten Sie das Programm im "
     "Vyr-Online Verzeichnis."},
};

class SaveCheckTest : public ToolTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SaveCheckTest, MissingGameFileShowsItsMessageAndWritesNothing) {
    MakeGame();
    Start();
    fs::remove(dir / GetParam().removed);
    std::string settings = fs::exists(dir / "setting.ini") ? Settings() : "";
    std::string system = fs::exists(dir / "system.ini") ? System() : "";
    Form1->ComboBox1->SetItemIndex(0);
    Form1->Spei->Click();
    EXPECT_EQ(platform.messages, std::vector<std::string>{GetParam().message});
    EXPECT_EQ(fs::exists(dir / "setting.ini") ? Settings() : "", settings);
    EXPECT_EQ(fs::exists(dir / "system.ini") ? System() : "", system);
    EXPECT_FALSE(Form1->Closed());
}

INSTANTIATE_TEST_SUITE_P(Files, SaveCheckTest, ::testing::ValuesIn(MissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolTest, SaveWithOnlyEng0ClientWorks) {
    MakeGame(FullSettings, "[EDITTOOL]\r\nLANG=0\r\n", "VyrOnlineEng0.exe");
    Start();
    Form1->ComboBox1->SetItemIndex(0);
    Form1->Spei->Click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Ini("setting.ini", "Visual", "TEXTURELOD"), "0");
}

TEST_F(ToolTest, SaveThenRefreshShowsTheSameChoices) {
    MakeGame();
    Start();
    Form1->ComboBox8->SetItemIndex(1);
    Form1->MaskEdit1->SetText(" 80");
    Form1->CheckBox2->SetChecked(false);
    Form1->Spei->Click();
    Form1->Aktu->Click();
    EXPECT_EQ(Form1->ComboBox8->Text(), "Hoch");
    // Reading drops the blanks at the start of a value.
    EXPECT_EQ(Form1->MaskEdit1->Text(), "80  ");
    EXPECT_FALSE(Form1->CheckBox2->Checked());
}

} // namespace
