// The menu commands and the start button.
#include "exe_fixture.h"

namespace wt {
namespace {

using namespace expect;

// Ignores case and trailing separators, as the client reports its folder in its own spelling:
// "C:\Game\" equals "c:\game". Separators inside the path are not made equal.
bool SameFolder(const std::wstring& a, const fs::path& b) {
    // Takes its argument by value, so it can shorten the text without touching the caller's.
    auto strip = [](std::wstring s) {
        while (!s.empty() && (s.back() == L'\\' || s.back() == L'/')) s.pop_back();
        return s;
    };
    return _wcsicmp(strip(a).c_str(), strip(b.wstring()).c_str()) == 0;
}

// Every value of setting.ini changed against the sample.
std::string ChangedSettingIni() {
    std::string ini = SampleSettingIni();
    // The first entry names std::pair and so fixes the element type of the list; the others can
    // then be plain braces. Each replacement works on the result of the one before.
    for (auto [key, value] : {std::pair{"TEXTURELOD", "0"},
                              {"TERRAINLOD", "2"},
                              {"SHADOW", "1"},
                              {"GRASSRENDERING", "0"},
                              {"WATEREFFECT", "1"},
                              {"GAMMA", "0"},
                              {"CHARFOV", "3"},
                              {"DUNGEONS_SIGHT", "0"},
                              {"TERRAIN_SIGHT", "1"},
                              {"EFFECT", "2"},
                              {"RENEWALLUI", "0"},
                              {"POSTPROCESS", "2"},
                              {"OBJECTLOADTYPE", "0"},
                              {"GUIDE", "1"},
                              {"CHATTINGTYPE", "0"},
                              {"FILTERONOFF", "0"},
                              {"SHOWMELMET", "2"},
                              {"HPNUMSHOW", "0"},
                              {"SHOWHONORGRADE", "2"},
                              {"BATTLEINDICATOR", "1"},
                              {"RESOLUTIONWIDTH", "1920"},
                              {"RESOLUTIONHEIGHT", "1080"},
                              {"HIGH_EFFECT", "0"},
                              {"WINDOWMODE", "1"}})
        ini = IniReplace(ini, key, value);
    return ini;
}

// The files put into the game folder and the one that must be started. The order of clients does
// not decide: in the first row VyrOnline.exe is listed first, yet VyrOnline0.exe has to win.
struct Launch {
    const char* name;
    std::vector<std::wstring> clients;
    std::wstring started;
};

// GoogleTest finds this by its name and argument type, and prints the row's name in place of the
// raw bytes of the struct.
void PrintTo(const Launch& row, std::ostream* os) { *os << row.name; }

class StartButton : public ExeTest, public ::testing::WithParamInterface<Launch> {};

TEST_P(StartButton, SavesStartsTheFirstCandidateInTheGameFolderAndEnds) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"), GetParam().clients);
    TempDir elsewhere; // the client must start in the game folder all the same
    Window* w = StartWindow(elsewhere.Dir());
    ASSERT_TRUE(w);
    // A change not yet saved, so that the files show below whether the button saved it.
    ASSERT_TRUE(ToggleCheck("CheckBox2"));

    ClickCenter((*w)["SpeedButton1"]);
    // The tool has to end by itself after starting the client; without an exit code there is
    // nothing to compare, hence the assertion.
    auto code = tool->WaitExit();
    ASSERT_TRUE(code) << "the tool did not end";
    EXPECT_EQ(*code, 0u);
    // The client runs on its own and may write its line after the tool has ended, so the test
    // waits for it.
    ASSERT_TRUE(WaitUntil([&] { return !game->ClientStarts().empty(); })) << "no client started";
    auto starts = game->ClientStarts();
    // The number is checked before starts[0] is used, and a second start would fail here as well.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(Narrow(starts[0].exe), Narrow(GetParam().started));
    EXPECT_TRUE(SameFolder(starts[0].cwd, game->Dir())) << "started in " << Narrow(starts[0].cwd);
    EXPECT_EQ(Narrow(starts[0].args), "");
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "WINDOWMODE"), "1") << "saved before the start";
    EXPECT_EQ(IniRaw(game->Read(L"system.ini"), "CLIENTVERSION", "MODE_WINDOW"), "1");
}

// The row names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Candidates, StartButton,
                         ::testing::Values(Launch{"VyrOnline0BeforeVyrOnline",
                                                  {L"VyrOnline.exe", L"VyrOnline0.exe", L"VyrOnlineEng.exe"},
                                                  L"VyrOnline0.exe"},
                                           Launch{"VyrOnlineEng0BeforeVyrOnlineEng",
                                                  {L"VyrOnlineEng.exe", L"VyrOnlineEng0.exe"},
                                                  L"VyrOnlineEng0.exe"}),
                         [](const auto& info) { return std::string(info.param.name); });

class StartButtonNoClient : public ExeTest, public ::testing::WithParamInterface<int> {};

// The button looks for a client before it saves: with none there, the ticked box must not reach
// either file. With a client, the test above expects the save and then the start.
TEST_P(StartButtonNoClient, ShowsMessage1InTheLanguageAndChangesNothing) {
    const int lang = GetParam();
    MakeGame(SampleSettingIni(), SampleSystemIni(lang == German ? "LANG=0" : "LANG=1"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    // Read once the window is up, so the comparison below covers the button alone and not what the
    // start may have written.
    const std::string setting = game->Read(L"setting.ini"), system = game->Read(L"system.ini");
    // Removed only now, so the tool starts with its client in place and has to notice at the click
    // that it is gone.
    game->Remove(L"VyrOnline.exe");
    ASSERT_TRUE(ToggleCheck("CheckBox2"));

    ClickCenter((*w)["SpeedButton1"]);
    auto box = tool->WaitMessageBox();
    // The texts are indexed with 0 for German and 1 for English, which is not the value of lang
    // itself.
    ExpectPlainBox(box, kNoClient[lang == German ? 0 : 1]);
    // The box is dereferenced on the next line, so the test must stop here when none came.
    ASSERT_TRUE(box);
    ASSERT_TRUE(tool->PressOk(*box));
    EXPECT_TRUE(tool->MainWindow()) << "the window stays";
    EXPECT_EQ(game->Read(L"setting.ini"), setting);
    EXPECT_EQ(game->Read(L"system.ini"), system);
    EXPECT_TRUE(game->ClientStarts().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, StartButtonNoClient, ::testing::Values(German, English),
                         [](const auto& info) { return std::string(LangName(info.param)); });

class Commands : public ExeTest {};

TEST_F(Commands, F5ShowsWhatWasStoredOutsideAndDropsUnsavedChanges) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    // Picks 0, while the file written next has SHADOW=1. If F5 kept the pick, ComboBox3 would show
    // 0 and not the expected 1.
    ChooseItem((*w)["ComboBox3"], 0); // not saved
    game->Write(L"setting.ini", ChangedSettingIni());
    ASSERT_TRUE(RefreshByKeyboard());
    // Each control must show its value from ChangedSettingIni: TERRAINLOD=2 gives index 2 in
    // ComboBox2, and HIGH_EFFECT=0 leaves CheckBox1 empty.
    ExpectShowsValues(*w, German,
                      SampleShown().With(
                          {{"ComboBox1", L"0"},    {"ComboBox2", L"2"},    {"ComboBox3", L"1"},  {"ComboBox4", L"0"},
                           {"ComboBox5", L"1"},    {"ComboBox6", L"0"},    {"ComboBox7", L"3"},  {"ComboBox8", L"0"},
                           {"ComboBox9", L"1"},    {"ComboBox10", L"2"},   {"ComboBox11", L"0"}, {"ComboBox12", L"2"},
                           {"ComboBox13", L"0"},   {"ComboBox14", L"1"},   {"ComboBox15", L"0"}, {"ComboBox16", L"0"},
                           {"ComboBox17", L"2"},   {"ComboBox18", L"0"},   {"ComboBox19", L"2"}, {"ComboBox20", L"1"},
                           {"MaskEdit1", L"1920"}, {"MaskEdit2", L"1080"}, {"CheckBox1", L"0"},  {"CheckBox2", L"1"}}));
    EXPECT_EQ(game->Read(L"setting.ini"), ChangedSettingIni()) << "a refresh writes no option";
}

TEST_F(Commands, LanguageItemsWriteLangAndSwitchEveryTextAndKeepTheUnsavedPick) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Probe& probe = TheProbe();
    ChooseItem((*w)["ComboBox3"], 0); // not saved: the switch keeps it, shown in the new language
    // The sample's values with that one pick changed. The same set is expected in both languages,
    // since a switch may change the texts but not the selection.
    const Shown picked = SampleShown().With({{"ComboBox3", L"0"}});

    // The menu path is given in the language shown at that moment, so the way back below uses the
    // English captions.
    Choose(probe, w->main, MenuPath({kData, kSprache, kEnglish}, German));
    // The switch goes on in another process, so the test waits for one known caption before it
    // reads the rest.
    ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["Label3"]) == L"Textures"; }));
    EXPECT_EQ(IniRaw(game->Read(L"system.ini"), "EDITTOOL", "LANG"), "1");
    ExpectTexts(*w, probe, English);
    ExpectShowsValues(*w, English, picked);

    Choose(probe, w->main, MenuPath({kData, kSprache, kDeutsch}, English));
    ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["Label3"]) == L"Texturen"; }));
    EXPECT_EQ(IniRaw(game->Read(L"system.ini"), "EDITTOOL", "LANG"), "0");
    ExpectTexts(*w, probe, German);
    ExpectShowsValues(*w, German, picked);
    // Two switches have written LANG to system.ini and must have left the unsaved pick out of
    // setting.ini.
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
    ASSERT_TRUE(SaveByKeyboard());
    // The pick has outlived both switches: the save writes SHADOW=0, and every other byte is still
    // the sample's.
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(SampleSettingIni(), "SHADOW", "0"));
}

// Every way of quitting ends the tool with 0 and saves nothing.
enum class Quit { Beenden, CloseButton, AltF4 };

void PrintTo(Quit way, std::ostream* os) { *os << static_cast<int>(way); }

class Quitting : public ExeTest, public ::testing::WithParamInterface<Quit> {};

TEST_P(Quitting, EndsWithoutSaving) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    // Two unsaved changes, so that a save on the way out would show in the files.
    ChooseItem((*w)["ComboBox1"], 0);
    ASSERT_TRUE(ToggleCheck("CheckBox2"));

    switch (GetParam()) {
    case Quit::Beenden:
        Choose(TheProbe(), w->main, MenuPath({kData, kBeen}, German));
        break;
    case Quit::CloseButton: // what the caption's close button sends
        // Posted rather than sent, so the test does not wait inside the call while the window
        // closes.
        PostMessageW(w->main, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Quit::AltF4:
        // Key presses go to the window with the focus, so a control of the tool gets it first.
        FocusControl(*tool, (*w)["ComboBox1"]);
        PressKey(VK_F4, false, false, true);
        break;
    }
    auto code = tool->WaitExit();
    ASSERT_TRUE(code) << "the tool did not end";
    EXPECT_EQ(*code, 0u);
    // Both files are compared as a whole, so a single value written at the end would be noticed.
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni("LANG=0"));
}

std::string QuitName(const ::testing::TestParamInfo<Quit>& info) {
    static const char* names[] = {"Beenden", "CloseButton", "AltF4"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, Quitting, ::testing::Values(Quit::Beenden, Quit::CloseButton, Quit::AltF4), QuitName);

TEST_F(Commands, InfoShowsTheSameTextInBothLanguages) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Probe& probe = TheProbe();
    // The return type is spelled out because the two returns have different types. An ASSERT
    // cannot be used in a lambda that returns a value, so a missing box is reported as text.
    auto info = [&](int lang) -> std::wstring {
        Choose(probe, w->main, MenuPath({kInfo}, lang));
        auto box = tool->WaitMessageBox();
        if (!box) return L"(no box)";
        EXPECT_EQ(Narrow(box->caption), Narrow(kTitle));
        EXPECT_EQ(Narrow(box->icon), "none");
        EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_TRUE(tool->PressOk(*box));
        return box->text;
    };
    // If no box came, this holds "(no box)", and the search for the parts below fails. The
    // comparison at the end therefore cannot pass on two missing boxes.
    const std::wstring german = info(German);
    for (const wchar_t* part : {L"VYR-Edit-Tool", L"1.2.0.0", L"Bearbeiten der VYR-Online Optionen", L"Freeware"})
        EXPECT_NE(german.find(part), std::wstring::npos) << "Info names " << Narrow(part) << ": " << Narrow(german);

    // The menu has to be in English before info(English) looks for its item by the English path.
    Choose(probe, w->main, MenuPath({kData, kSprache, kEnglish}, German));
    ASSERT_TRUE(WaitUntil([&] { return TextOf((*w)["Label3"]) == L"Textures"; }));
    EXPECT_EQ(Narrow(info(English)), Narrow(german));
}

} // namespace
} // namespace wt
