// A game in a protected folder: the tool reads and writes the files that the
// game itself uses. Wine redirects nothing by itself, so the test places the
// VirtualStore copy, as a real Windows leaves it behind after the game has
// saved its options once, and sets the UAC policy of a Windows that
// virtualizes (Wine's own says it does not).
#include "exe_fixture.h"

#include <knownfolders.h>
#include <shlobj.h>

namespace wt {
namespace {

using namespace expect;

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    fs::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    return result;
}

// What the window shows for the copy below.
Shown CopyShown() {
    return SampleShown().With({{"ComboBox1", L"0"},
                               {"ComboBox3", L"1"},
                               {"ComboBox6", L"0"},
                               {"ComboBox17", L"2"},
                               {"MaskEdit1", L"1920"},
                               {"CheckBox1", L"0"}});
}

// The copy's own values, each different from the original's.
std::string CopySettingIni() {
    std::string s = SampleSettingIni();
    for (auto [key, value] : {std::pair{"TEXTURELOD", "0"},
                              {"SHADOW", "1"},
                              {"GAMMA", "0"},
                              {"SHOWMELMET", "2"},
                              {"RESOLUTIONWIDTH", "1920"},
                              {"HIGH_EFFECT", "0"},
                              {"HIGH_EFFECT2", "0"}})
        s = IniReplace(s, key, value);
    return s;
}

class VirtualStore : public ExeTest {
protected:
    fs::path gameDir, storeDir;

    void SetUp() override {
        const fs::path programFiles = KnownFolder(FOLDERID_ProgramFilesX86);
        const fs::path local = KnownFolder(FOLDERID_LocalAppData);
        ASSERT_FALSE(programFiles.empty() || local.empty()) << "the system names no such folders";
        gameDir = programFiles / L"VYR-Online";
        storeDir = local / L"VirtualStore" / gameDir.relative_path();
        // A real game installed there is never touched.
        ASSERT_FALSE(fs::exists(gameDir)) << Narrow(gameDir.wstring()) << " is there already";
        ASSERT_FALSE(fs::exists(storeDir)) << Narrow(storeDir.wstring()) << " is there already";
        ours_ = true;
        // A Windows with UAC, and the tool started as a player starts the game.
        policy_ = std::make_unique<PolicyValues>(1, 1);
        elevation = Elevation::Limited;
    }

    void TearDown() override {
        ExeTest::TearDown(); // ends the tool and removes the game folder
        policy_.reset();
        if (!ours_) return;
        std::error_code ec;
        fs::remove_all(storeDir, ec);
        // The folders above it, where the test made them and nothing else is in them.
        RemoveDirectoryW(storeDir.parent_path().c_str());
        RemoveDirectoryW(storeDir.parent_path().parent_path().c_str());
    }

    void MakeProtectedGame(std::optional<std::string> settingIni, std::optional<std::string> systemIni) {
        game = std::make_unique<GameFolder>(gameDir, std::move(settingIni), std::move(systemIni));
    }

    void PutCopy(const std::wstring& name, const std::string& bytes) {
        fs::create_directories(storeDir);
        WriteBytes(storeDir / name, bytes);
    }

    // The tool started from another name of its own file; null (with a
    // failure) when its window did not come.
    Window* StartWindowFrom(const fs::path& exe) {
        tool = std::make_unique<ToolProcess>(exe, fs::path(), elevation);
        return FindWindow();
    }

    // A change through the window and its save.
    void ChangeAndSave(Window& w, int texture) {
        ChooseItem(w["ComboBox1"], texture);
        ASSERT_TRUE(SaveByKeyboard());
    }

private:
    bool ours_ = false; // the folders were not there before this test
    std::unique_ptr<PolicyValues> policy_;
};

TEST_F(VirtualStore, TheWindowShowsTheCopyAndASaveChangesTheCopyOnly) {
    MakeProtectedGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    PutCopy(L"setting.ini", CopySettingIni());
    PutCopy(L"system.ini", SampleSystemIni("LANG=1"));

    Window* w = StartWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(tool->Elevated());
    ExpectShowsValues(*w, English, CopyShown()); // English: LANG of the copy

    ChooseItem((*w)["ComboBox1"], 1);
    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(ReadBytes(storeDir / L"setting.ini"),
              IniReplace(IniReplace(CopySettingIni(), "TEXTURELOD", "1"), "WINDOWMODE", "1"));
    EXPECT_EQ(ReadBytes(storeDir / L"system.ini"), IniReplace(SampleSystemIni("LANG=1"), "MODE_WINDOW", "1"));
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
    EXPECT_EQ(game->Read(L"system.ini"), SampleSystemIni("LANG=0"));
}

TEST_F(VirtualStore, WithoutACopyTheGameFolderFilesAreReadAndWritten) {
    MakeProtectedGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    ExpectShowsValues(*w, German, SampleShown());

    ChooseItem((*w)["ComboBox1"], 0);
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(SampleSettingIni(), "TEXTURELOD", "0"));
    EXPECT_FALSE(fs::exists(storeDir));
}

// The check for missing files looks where the game looks.
TEST_F(VirtualStore, AFileThatIsOnlyInTheVirtualStoreCountsAsPresent) {
    MakeProtectedGame(std::nullopt, SampleSystemIni("LANG=0"));
    PutCopy(L"setting.ini", CopySettingIni());
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value());
    ExpectShowsValues(*w, German, CopyShown());

    ChooseItem((*w)["ComboBox1"], 2);
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(ReadBytes(storeDir / L"setting.ini"), IniReplace(CopySettingIni(), "TEXTURELOD", "2"));
    EXPECT_FALSE(game->Exists(L"setting.ini"));
}

// A message that names a game file names the copy that the tool used.
TEST_F(VirtualStore, AWriteErrorNamesTheCopy) {
    MakeProtectedGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    PutCopy(L"setting.ini", CopySettingIni());
    if (!SetFileAttributesW((storeDir / L"setting.ini").c_str(), FILE_ATTRIBUTE_READONLY))
        FAIL() << "cannot make the copy read-only";
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    ChooseItem((*w)["ComboBox1"], 1);
    PressCtrlS();
    auto box = tool->WaitMessageBox();
    ExpectErrorBox(box, L"In " + (storeDir / L"setting.ini").wstring() + L" kann nicht geschrieben werden.");
    if (box) {
        EXPECT_TRUE(tool->PressOk(*box));
    }
    SetFileAttributesW((storeDir / L"setting.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(storeDir / L"setting.ini"), CopySettingIni());
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
}

// Where the system virtualizes nothing, the game reads the originals, and so
// does the tool, whatever copy lies in the VirtualStore.
TEST_F(VirtualStore, WithVirtualizationOffTheCopyIsIgnored) {
    for (auto [lua, virtualization] : {std::pair<DWORD, DWORD>{0, 1}, {1, 0}}) {
        SCOPED_TRACE("EnableLUA " + std::to_string(lua) + ", EnableVirtualization " + std::to_string(virtualization));
        PolicyValues off(lua, virtualization);
        MakeProtectedGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
        PutCopy(L"setting.ini", CopySettingIni());
        PutCopy(L"system.ini", SampleSystemIni("LANG=1"));
        Window* w = StartWindow();
        ASSERT_TRUE(w);
        EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value());
        ExpectShowsValues(*w, German, SampleSettingIni()); // German: LANG of the original
        ChangeAndSave(*w, 1);
        EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(SampleSettingIni(), "TEXTURELOD", "1"));
        EXPECT_EQ(ReadBytes(storeDir / L"setting.ini"), CopySettingIni());
        EXPECT_EQ(ReadBytes(storeDir / L"system.ini"), SampleSystemIni("LANG=1"));
        tool.reset();
        game.reset();
        fs::remove_all(storeDir);
    }
}

// Run as administrator: the window shows the copy, which a client started
// normally reads, and a save reaches the original too, which a client started
// from the elevated tool reads. Each file keeps its other bytes.
TEST_F(VirtualStore, AnElevatedToolSavesIntoTheOriginalAndTheCopy) {
    elevation = Elevation::AsTheTest;
    MakeProtectedGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const std::string copy = CopySettingIni() + "[OnlyInTheCopy]\r\nKEY=1\r\n";
    PutCopy(L"setting.ini", copy);
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    if (!tool->Elevated()) GTEST_SKIP() << "the test does not run elevated";
    ExpectShowsValues(*w, German, CopyShown());
    ChangeAndSave(*w, 1);
    EXPECT_EQ(ReadBytes(storeDir / L"setting.ini"), IniReplace(copy, "TEXTURELOD", "1"));
    // The original takes the player's choice and keeps its own lines and its
    // own values of the options the player did not touch.
    EXPECT_EQ(game->Read(L"setting.ini"), IniReplace(SampleSettingIni(), "TEXTURELOD", "1"));
    EXPECT_FALSE(fs::exists(storeDir / L"system.ini")); // a write that changes nothing makes no copy
}

// A game folder reached by its short name or through a link is judged by
// where it lies: the copy is what the game reads.
TEST_F(VirtualStore, AFolderReachedByAnotherNameIsJudgedByWhereItLies) {
    MakeProtectedGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    PutCopy(L"setting.ini", CopySettingIni());
    wchar_t shortName[32768];
    const DWORD n = GetShortPathNameW(gameDir.c_str(), shortName, 32768);
    ASSERT_TRUE(n > 0 && n < 32768);
    ASSERT_NE(fs::path(shortName), gameDir) << "the system gives the folder no short name";
    const fs::path link = fs::path(gameDir.root_path()) / (L"vyr-link-" + std::to_wstring(GetCurrentProcessId()) +
                                                           L"-" + std::to_wstring(GetTickCount64() % 100000));
    ASSERT_TRUE(MakeFolderLink(link, gameDir)) << "cannot make a link";
    struct RemoveLink {
        fs::path link;
        ~RemoveLink() { RemoveFolderLink(link); }
    } removeLink{link};
    struct Way {
        const char* what;
        fs::path exe;
        int texture;
    };
    for (const Way& way :
         {Way{"short name", fs::path(shortName) / L"VYRedittool.exe", 1}, Way{"link", link / L"VYRedittool.exe", 2}}) {
        SCOPED_TRACE(way.what);
        Window* w = StartWindowFrom(way.exe);
        ASSERT_TRUE(w);
        ExpectShowsValues(*w, German, CopyShown().With({{"ComboBox1", way.texture == 1 ? L"0" : L"1"}}));
        ChangeAndSave(*w, way.texture);
        EXPECT_EQ(ReadBytes(storeDir / L"setting.ini"),
                  IniReplace(CopySettingIni(), "TEXTURELOD", std::to_string(way.texture)));
        EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
        tool.reset();
    }
}

// A game folder that the user may read but not write, as Program Files is
// for a user without administrator rights. Wine runs as root in the other
// tests, and root writes anywhere; ./dev runs this one as the user nobody
// in a folder that belongs to root and names it in VYR_REFUSED_GAME.
class RefusedAccess : public ExeTest {};

TEST_F(RefusedAccess, OnlyAWriteThatChangesTheFileCopiesItIntoTheVirtualStore) {
    wchar_t dirText[32768];
    if (!GetEnvironmentVariableW(L"VYR_REFUSED_GAME", dirText, 32768))
        GTEST_SKIP() << "needs a game folder without write access in VYR_REFUSED_GAME";
    const fs::path dir = dirText;
    const fs::path store = KnownFolder(FOLDERID_LocalAppData) / L"VirtualStore" / dir.relative_path();
    const std::string setting = ReadBytes(dir / L"setting.ini");
    const std::string system = ReadBytes(dir / L"system.ini");
    ASSERT_FALSE(fs::exists(store / L"setting.ini") || fs::exists(store / L"system.ini"));
    // Really refused: the open for writing fails for lack of access.
    HANDLE h = CreateFileW((dir / L"setting.ini").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_EQ(h, INVALID_HANDLE_VALUE);
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    // A Windows with UAC, and the tool started as a player starts the game.
    PolicyValues virtualizing(1, 1);
    tool = std::make_unique<ToolProcess>(dir / L"VYRedittool.exe", fs::path(), Elevation::Limited);
    Window* w = FindWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(tool->Elevated());
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value());
    // The start, a refresh and a save that change nothing write nothing, so
    // Windows would make no copy, and the tool makes none.
    ASSERT_TRUE(RefreshByKeyboard());
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value());
    EXPECT_FALSE(fs::exists(store / L"setting.ini"));
    EXPECT_FALSE(fs::exists(store / L"system.ini"));

    const int texture = ComboSelection((*w)["ComboBox1"]);
    ASSERT_GE(texture, 0);
    ChooseItem((*w)["ComboBox1"], (texture + 1) % 3);
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_FALSE(tool->WaitMessageBox(Ms(0)).has_value());
    EXPECT_EQ(ReadBytes(store / L"setting.ini"), IniReplace(setting, "TEXTURELOD", std::to_string((texture + 1) % 3)));
    EXPECT_FALSE(fs::exists(store / L"system.ini")); // unchanged: still the original's
    EXPECT_EQ(ReadBytes(dir / L"setting.ini"), setting);
    EXPECT_EQ(ReadBytes(dir / L"system.ini"), system);

    // From now on the copy is what the tool shows.
    ASSERT_TRUE(RefreshByKeyboard());
    EXPECT_EQ(ComboSelection((*w)["ComboBox1"]), (texture + 1) % 3);
}

} // namespace
} // namespace wt
