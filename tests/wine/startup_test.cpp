// Start-up, the single-instance guard, the game folder check at start and
// shut-down, seen from outside the process.
#include "exe_fixture.h"

namespace wt {
namespace {

using namespace expect;

class Startup : public ExeTest {
protected:
    // A folder for the tool's working directory; a member, so that it goes
    // only after TearDown has ended the tool that holds it.
    std::optional<TempDir> workDir;
};

// Starts the tool once more and waits for it to end: its exit code, nullopt
// while it still runs (it is ended then); whether it showed a window.
std::optional<DWORD> RunSecond(const fs::path& tool, bool* showedWindow) {
    ToolProcess second(tool);
    WaitUntil([&] {
        *showedWindow = *showedWindow || !second.VisibleWindows().empty();
        return !second.Running();
    });
    return second.WaitExit(Ms(0));
}

TEST_F(Startup, SecondInstanceEndsAtOnceAndLeavesTheFirstAlone) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    const std::string setting = game->Read(L"setting.ini"), system = game->Read(L"system.ini");
    {
        bool showedWindow = false;
        const auto code = RunSecond(game->Tool(), &showedWindow);
        ASSERT_TRUE(code) << "the second instance still runs";
        EXPECT_EQ(*code, 0u);
        EXPECT_FALSE(showedWindow);
    }
    EXPECT_TRUE(tool->Running());
    EXPECT_EQ(tool->MainWindow(), w->main) << "the first window is still the one on screen";
    EXPECT_EQ(game->Read(L"setting.ini"), setting);
    EXPECT_EQ(game->Read(L"system.ini"), system);

    // The close button ends the tool with 0, and a new instance starts at once.
    PostMessageW(w->main, WM_SYSCOMMAND, SC_CLOSE, 0);
    auto code = tool->WaitExit();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0u);
    EXPECT_TRUE(StartWindow());
}

// An instance whose mutex this one may not open (an elevated one, seen from
// a normal one) runs all the same: this one ends as for any second instance.
TEST_F(Startup, AnInstanceWhoseMutexCannotBeOpenedCountsAsRunning) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const std::string setting = game->Read(L"setting.ini"), system = game->Read(L"system.ini");
    // The mutex with an access list that grants no one anything.
    SECURITY_DESCRIPTOR sd{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    ACL acl{};
    ASSERT_TRUE(InitializeAcl(&acl, sizeof acl, ACL_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE));
    SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
    HANDLE mutex = CreateMutexW(&sa, FALSE, L"VYR-Edit-Tool");
    ASSERT_TRUE(mutex) << GetLastError();
    ASSERT_NE(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // What the tool's own call meets.
    HANDLE again = CreateMutexW(nullptr, TRUE, L"VYR-Edit-Tool");
    const DWORD error = GetLastError();
    if (again) CloseHandle(again);
    ASSERT_FALSE(again) << "the mutex opened although its list grants nothing";
    ASSERT_EQ(error, DWORD(ERROR_ACCESS_DENIED));
    bool showedWindow = false;
    const auto code = RunSecond(game->Tool(), &showedWindow);
    EXPECT_TRUE(code) << "the instance runs beside the one it cannot see";
    if (code) {
        EXPECT_EQ(*code, 0u);
    }
    EXPECT_FALSE(showedWindow);
    CloseHandle(mutex);
    EXPECT_EQ(game->Read(L"setting.ini"), setting);
    EXPECT_EQ(game->Read(L"system.ini"), system);
}

TEST_F(Startup, UsesItsOwnFolderWhateverTheWorkingDirectory) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    // A working directory that looks like another game folder, in English.
    const TempDir& elsewhere = workDir.emplace();
    const std::string decoySetting = IniReplace(SampleSettingIni(), "TEXTURELOD", "0");
    const std::string decoySystem = SampleSystemIni("LANG=1");
    WriteBytes(elsewhere.Dir() / L"setting.ini", decoySetting);
    WriteBytes(elsewhere.Dir() / L"system.ini", decoySystem);

    Window* w = StartWindow(elsewhere.Dir());
    ASSERT_TRUE(w);
    EXPECT_EQ(Narrow(TextOf((*w)["Label3"])), "Texturen") << "the language of the tool's own folder";
    ExpectShowsValues(*w, German, SampleShown());

    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "WINDOWMODE"), "1")
        << "the save reached the tool's own folder";
    EXPECT_EQ(ReadBytes(elsewhere.Dir() / L"setting.ini"), decoySetting);
    EXPECT_EQ(ReadBytes(elsewhere.Dir() / L"system.ini"), decoySystem);
}

// A game folder that fails the check at start: one plain message box, then
// the tool ends by itself with 0 and leaves the files as they were.
struct FailedCheck {
    const char* name;
    std::optional<std::string> settingIni;
    std::optional<std::string> systemIni;
    std::vector<std::wstring> clients;
    std::wstring message;
};

void PrintTo(const FailedCheck& row, std::ostream* os) { *os << row.name; }

class StartupCheck : public ExeTest, public ::testing::WithParamInterface<FailedCheck> {};

TEST_P(StartupCheck, ShowsOneMessageAndEnds) {
    const FailedCheck& row = GetParam();
    MakeGame(row.settingIni, row.systemIni, row.clients);
    Start();
    auto box = tool->WaitMessageBox();
    ExpectPlainBox(box, row.message);
    ASSERT_TRUE(box);
    EXPECT_EQ(tool->MainWindow(), nullptr) << "no window while the message is shown";
    ASSERT_TRUE(tool->PressOk(*box));
    auto code = tool->WaitExit();
    ASSERT_TRUE(code) << "the tool did not end after the message";
    EXPECT_EQ(*code, 0u);
    for (const auto& [name, bytes] :
         {std::pair{L"setting.ini", row.settingIni}, std::pair{L"system.ini", row.systemIni}}) {
        if (bytes) {
            EXPECT_EQ(game->Read(name), *bytes) << Narrow(name) << " changed";
        } else EXPECT_FALSE(game->Exists(name)) << Narrow(name) << " was created";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartupCheck,
    ::testing::Values(
        // Messages about missing INI files come before the language is read: German.
        FailedCheck{
            "NoSettingIniEnglishStored", std::nullopt, SampleSystemIni("LANG=1"), {L"VyrOnline.exe"}, kNoSettingIni[0]},
        FailedCheck{"NeitherIniFile", std::nullopt, std::nullopt, {L"VyrOnline.exe"}, kNoSettingIni[0]},
        FailedCheck{"NoSystemIni", SampleSettingIni(), std::nullopt, {L"VyrOnline.exe"}, kNoSystemIni[0]},
        // The missing client is reported in the stored language.
        FailedCheck{"NoClientEnglishStored", SampleSettingIni(), SampleSystemIni("LANG=1"), {}, kNoClient[1]},
        // The check does not count the start button's own first candidate.
        FailedCheck{
            "OnlyVyrOnline0", SampleSettingIni(), SampleSystemIni("LANG=0"), {L"VyrOnline0.exe"}, kNoClient[0]}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, StoredLanguageThatIsNoNumberShowsTheErrorThenAUsableWindow) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=abc"));
    Start();
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, L"'abc' ist kein gültiger Integerwert.");
    ASSERT_TRUE(box);
    ASSERT_TRUE(tool->PressOk(*box));

    Window* w = FindWindow();
    ASSERT_TRUE(w);
    // Design-time texts, no values from setting.ini, no language checked.
    EXPECT_EQ(Narrow(TextOf((*w)["Label16"])), "Asynchonous");
    EXPECT_EQ(ComboSelection((*w)["ComboBox1"]), -1);
    ExpectMenu(TheProbe().Menu(w->main), Design, false, false);
    // The scaling item owes nothing to the game's files: it is usable once the window is up.
    EXPECT_TRUE(WaitUntil([&] {
        const auto menu = TheProbe().Menu(w->main);
        const MenuEntry* item = FindMenu(menu, MenuPath({kData, kSkal}, Design));
        return item && !item->grayed;
    })) << "the scaling item stays greyed";

    // Choosing a language applies it, loads the values and repairs LANG.
    Choose(TheProbe(), w->main, MenuPath({kData, kSprache, kDeutsch}, Design));
    EXPECT_TRUE(WaitUntil([&] { return TextOf((*w)["Label16"]) == L"Asynhonous"; }));
    ExpectShowsValues(*w, German, SampleShown());
    EXPECT_EQ(IniRaw(game->Read(L"system.ini"), "EDITTOOL", "LANG"), "0");
}

} // namespace
} // namespace wt
