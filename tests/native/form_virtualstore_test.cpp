// A game folder inside a redirected folder: the tool uses the files that the
// game itself uses, its VirtualStore copies.
#include "form_fixture.h"

#include "files/fileio.h"
#include "config/save_words.h"

namespace {

const char* const CopySettings = "[Visual]\r\nTEXTURELOD=0\r\nSHADOW=1\r\n[ETC]\r\nGUIDE=0\r\n";
const char* const GameSystem = "[EDITTOOL]\r\nLANG=0\r\n";
const char* const CopySystem = "[EDITTOOL]\r\nLANG=1\r\n";

class VirtualStore : public ToolTest {
protected:
    fs::path game, store;

    void SetUp() override {
        ToolTest::SetUp();
        game = dir / "Program Files (x86)" / "VYR-Online";
        fs::create_directories(game);
        platform.exePath = game / "VYRedittool.exe";
        platform.knownFolders = {{dir / "Program Files", dir / "Program Files (x86)", dir / "Windows"},
                                 dir / "AppData" / "Local"};
        fs::create_directories(platform.knownFolders.LocalAppData);
        // The drive's place is taken by the root on POSIX.
        store = dir / "AppData" / "Local" / "VirtualStore" / dir.relative_path() / "Program Files (x86)" / "VYR-Online";
        scratch::Put(game / "VyrOnline.exe", "MZ");
    }

    void PutCopy(const char* name, const std::string& bytes) {
        fs::create_directories(store);
        scratch::Put(store / name, bytes);
    }
};

TEST_F(VirtualStore, ACopyIsWhatTheToolShowsAndSavesAndTheOriginalsStayAsTheyWere) {
    scratch::Put(game / "setting.ini", FullSettings);
    scratch::Put(game / "system.ini", GameSystem);
    PutCopy("setting.ini", CopySettings);
    PutCopy("system.ini", CopySystem);

    Start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(Form1->Closed());
    EXPECT_EQ(Lang, 1); // LANG of the copy
    EXPECT_TRUE(Form1->Englisch1->Checked());
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0); // TEXTURELOD of the copy, 2 in the original
    EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 1);

    Form1->ComboBox1->SetItemIndex(1);
    Form1->CheckBox2->SetChecked(true);
    Form1->Spei->Click();
    Form1->Deutsch1->Click();
    EXPECT_TRUE(platform.errors.empty()) << platform.errors.front();

    auto read = [](const fs::path& file, const char* section, const char* key) {
        return files::TIniFile(file).ReadString(section, key, "Default");
    };
    EXPECT_EQ(read(store / "setting.ini", "Visual", "TEXTURELOD"), "1");
    EXPECT_EQ(read(store / "setting.ini", "Visual", "WINDOWMODE"), "1");
    EXPECT_EQ(read(store / "system.ini", "CLIENTVERSION", "MODE_WINDOW"), "1");
    EXPECT_EQ(read(store / "system.ini", "EDITTOOL", "LANG"), "0");
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), FullSettings);
    EXPECT_EQ(scratch::Bytes(game / "system.ini"), GameSystem);
}

TEST_F(VirtualStore, WithoutACopyTheGameFolderFilesAreReadAndWritten) {
    scratch::Put(game / "setting.ini", FullSettings);
    scratch::Put(game / "system.ini", CopySystem);
    Start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Lang, 1);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);
    Form1->ComboBox1->SetItemIndex(0);
    Form1->Spei->Click();
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(files::TIniFile(game / "setting.ini").ReadString("Visual", "TEXTURELOD", ""), "0");
    EXPECT_FALSE(fs::exists(dir / "AppData" / "Local" / "VirtualStore"));
}

// How the system treats the game decides which file the tool shows and which
// files a save writes.
struct UseCase {
    const char* what;
    bool elevated, otherAccount;
    std::optional<unsigned long> enableLua, enableVirtualization;
    bool original, copy;           // setting.ini in the game folder, in the VirtualStore
    int shown;                     // TEXTURELOD shown: 2 from the original, 0 from the copy
    bool originalSaved, copySaved; // where the save wrote TEXTURELOD
    bool told;                     // the message that names the files edited
};

TEST_F(VirtualStore, HowTheSystemTreatsTheGameDecidesTheFilesUsed) {
    using std::nullopt;
    const UseCase cases[] = {
        {"not elevated, policy unset, copy", false, false, nullopt, nullopt, true, true, 0, false, true, false},
        {"not elevated, policy unset, no copy", false, false, nullopt, nullopt, true, false, 2, true, false, false},
        {"not elevated, policy on, copy", false, false, 1, 1, true, true, 0, false, true, false},
        {"not elevated, EnableLUA 0, copy", false, false, 0, 1, true, true, 2, true, false, false},
        {"not elevated, EnableVirtualization 0, copy", false, false, 1, 0, true, true, 2, true, false, false},
        {"elevated, policy on, copy", true, false, 1, 1, true, true, 0, true, true, false},
        {"elevated, policy unset, copy", true, false, nullopt, nullopt, true, true, 0, true, true, false},
        {"elevated, policy on, no copy", true, false, 1, 1, true, false, 2, true, false, false},
        {"elevated, EnableLUA 0, copy", true, false, 0, nullopt, true, true, 2, true, false, false},
        {"elevated, EnableVirtualization 0, copy", true, false, nullopt, 0, true, true, 2, true, false, false},
        {"elevated, both policy values 0, copy", true, false, 0, 0, true, true, 2, true, false, false},
        {"elevated, only the copy", true, false, 1, 1, false, true, 0, false, true, false},
        {"elevated as another account, copy", true, true, 1, 1, true, true, 2, true, false, true},
        {"elevated as another account, EnableLUA 0", true, true, 0, 1, true, true, 2, true, false, false},
        // "Run as different user": that account's VirtualStore is not the player's either.
        {"not elevated as another account, copy", false, true, 1, 1, true, true, 2, true, false, true},
        {"not elevated as another account, policy unset, copy", false, true, nullopt, nullopt, true, true, 2, true,
         false, true},
        {"not elevated as another account, no copy", false, true, 1, 1, true, false, 2, true, false, true},
        {"not elevated as another account, EnableVirtualization 0", false, true, 1, 0, true, true, 2, true, false,
         false},
    };
    const std::string edits = "Es bearbeitet setting.ini und system.ini in " + (game / "").string() +
                              "; Kopien im VirtualStore des angemeldeten Kontos bleiben, wie sie sind.";
    const std::string toldElevated =
        "Das Programm läuft als Administrator unter einem anderen Konto als dem angemeldeten. " + edits;
    const std::string toldNotElevated = "Das Programm läuft unter einem anderen Konto als dem angemeldeten. " + edits;
    auto texture = [](const fs::path& file) {
        return fs::exists(file) ? files::TIniFile(file).ReadString("Visual", "TEXTURELOD", "Default") : "none";
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(store);
        fs::remove(game / "setting.ini");
        if (c.original) scratch::Put(game / "setting.ini", FullSettings);
        if (c.copy) PutCopy("setting.ini", CopySettings);
        scratch::Put(game / "system.ini", GameSystem);
        platform.account = {};
        platform.account.elevated = c.elevated;
        if (c.otherAccount) platform.account.Other();
        platform.enableLua = c.enableLua;
        platform.enableVirtualization = c.enableVirtualization;
        platform.messages.clear();
        Start();
        const std::string told = c.elevated ? toldElevated : toldNotElevated;
        EXPECT_EQ(platform.messages, c.told ? std::vector<std::string>{told} : std::vector<std::string>{});
        EXPECT_EQ(Form1->ComboBox1->ItemIndex(), c.shown);

        Player(Form1->ComboBox1).Chooses(1);
        Form1->Spei->Click();
        EXPECT_TRUE(platform.errors.empty()) << platform.errors.front();
        EXPECT_EQ(texture(game / "setting.ini"), c.originalSaved ? "1" : c.original ? "2" : "none");
        EXPECT_EQ(texture(store / "setting.ini"), c.copySaved ? "1" : c.copy ? "0" : "none");
        // The other keys of each file stay.
        if (c.original) EXPECT_EQ(files::TIniFile(game / "setting.ini").ReadString("Visual", "SOUNDVOLUME", ""), "80");
        EXPECT_EQ(fs::exists(store / "system.ini"), false);
    }
}

// A game folder reached by another name is judged by where that name leads.
struct PathCase {
    const char* what;
    fs::path reached; // the folder the tool is started from, relative to dir
    bool copyShown;
};

TEST_F(VirtualStore, AFolderReachedThroughALinkIsJudgedByWhereItLeads) {
    fs::create_directories(dir / "Games");
    fs::create_directories(dir / "Windows");
    fs::create_directory_symlink(game, dir / "Games" / "VYR-Link");
    fs::create_directory_symlink(dir / "Program Files (x86)", dir / "Programme");
    // Inside a protected folder by its name, outside by where it leads.
    fs::create_directories(dir / "Games" / "VYR-Real");
    fs::create_directory_symlink(dir / "Games" / "VYR-Real", dir / "Program Files (x86)" / "VYR-Out");
    const fs::path outStore = store.parent_path() / "VYR-Out";
    const PathCase cases[] = {
        {"a link to the game folder", "Games/VYR-Link", true},
        {"a link to the protected folder above", "Programme/VYR-Online", true},
        {"a path through another folder and back", "Windows/../Program Files (x86)/./VYR-Online", true},
        {"a link inside the protected folder that leads out", "Program Files (x86)/VYR-Out", false},
    };
    scratch::Put(game / "setting.ini", FullSettings);
    scratch::Put(game / "system.ini", GameSystem);
    scratch::Put(dir / "Games" / "VYR-Real" / "setting.ini", FullSettings);
    scratch::Put(dir / "Games" / "VYR-Real" / "system.ini", GameSystem);
    scratch::Put(dir / "Games" / "VYR-Real" / "VyrOnline.exe", "MZ");
    PutCopy("setting.ini", CopySettings);
    fs::create_directories(outStore);
    scratch::Put(outStore / "setting.ini", CopySettings);
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        platform.exePath = dir / c.reached / "VYRedittool.exe";
        Start();
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(Form1->ComboBox1->ItemIndex(), c.copyShown ? 0 : 2);
    }
}

// Where each game file lies: in the game folder, in the VirtualStore, or nowhere.
struct PlaceCase {
    const char* what;
    bool settingInGame, settingInStore, systemInGame, systemInStore;
    std::vector<std::string> messages;
};

TEST_F(VirtualStore, TheCheckCountsAFileThatIsOnlyInTheVirtualStore) {
    const std::string noSetting =
        "Konnte die Datei \"setting.ini\" nicht laden. Starten Sie das Programm im Vyr-Online Verzeichnis.";
    const std::string noSystem =
        "Konnte die Datei \"system.ini\" nicht finden. Starten Sie das Programm im Vyr-Online Verzeichnis.";
    const PlaceCase cases[] = {
        {"setting.ini only in the store", false, true, true, false, {}},
        {"system.ini only in the store", true, false, false, true, {}},
        {"both only in the store", false, true, false, true, {}},
        {"setting.ini nowhere", false, false, true, true, {noSetting}},
        {"system.ini nowhere", true, true, false, false, {noSystem}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(store);
        fs::remove(game / "setting.ini");
        fs::remove(game / "system.ini");
        if (c.settingInGame) scratch::Put(game / "setting.ini", FullSettings);
        if (c.settingInStore) PutCopy("setting.ini", CopySettings);
        if (c.systemInGame) scratch::Put(game / "system.ini", GameSystem);
        if (c.systemInStore) PutCopy("system.ini", GameSystem);
        platform.messages.clear();
        Start();
        EXPECT_EQ(platform.messages, c.messages);
        EXPECT_EQ(Form1->Closed(), !c.messages.empty());
        // Loaded from the copy where there is one.
        if (c.messages.empty()) {
            EXPECT_EQ(Form1->ComboBox1->ItemIndex(), c.settingInStore ? 0 : 2);
        }
        // The same view when saving.
        platform.messages.clear();
        Form1->Spei->Click();
        EXPECT_EQ(platform.messages, c.messages);
        EXPECT_TRUE(platform.errors.empty());
        EXPECT_EQ(fs::exists(game / "setting.ini"), c.settingInGame);
        EXPECT_EQ(fs::exists(game / "system.ini"), c.systemInGame);
    }
}

// What the tool showed: its messages and error boxes, one a line.
std::string Shown(const RecordingPlatform& p) {
    std::string out;
    for (const auto& m : p.messages) out += "message: " + m + "\n";
    for (const auto& e : p.errors) out += "error: " + e + "\n";
    return out;
}

class RefusedAccess : public VirtualStore {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
        VirtualStore::SetUp();
        // The game folder belongs to root; the user's own folders to nobody.
        scratch::Put(game / "setting.ini", FullSettings);
        scratch::Put(game / "system.ini", GameSystem);
        ASSERT_EQ(::chown((dir / "AppData").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((dir / "AppData" / "Local").c_str(), 65534, 65534), 0);
        fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
};

TEST_F(RefusedAccess, AGameFolderWithoutWriteAccessGetsItsFilesCopiedToTheVirtualStoreOnTheFirstChange) {
    const std::string system = std::string(GameSystem) + "[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n";
    scratch::Put(game / "system.ini", system);
    const std::string shown = RunAsNobody([this] {
        std::string log;
        if (!files::fileio::AccessDenied(game / "setting.ini")) log += "setting.ini not seen as refused\n";
        // A start, a refresh and a save write nothing new: no copy, as Windows makes none.
        Start();
        Form1->Aktu->Click();
        Form1->Spei->Click();
        if (fs::exists(store)) log += "a copy made by a write that changed nothing\n";
        Player(Form1->ComboBox1).Chooses(0);
        Player(Form1->CheckBox2).Clicks();
        Form1->Spei->Click();
        return log + Shown(platform);
    });
    EXPECT_EQ(shown, "");
    // The originals as they were; the copies hold them with the save applied.
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), FullSettings);
    EXPECT_EQ(scratch::Bytes(game / "system.ini"), system);
    std::string expected = FullSettings;
    expected.replace(expected.find("TEXTURELOD=2"), 12, "TEXTURELOD=0");
    expected.replace(expected.find("WINDOWMODE=1"), 12, "WINDOWMODE=0");
    EXPECT_EQ(scratch::Bytes(store / "setting.ini"), expected);
    EXPECT_EQ(scratch::Bytes(store / "system.ini"), std::string(GameSystem) + "[CLIENTVERSION]\r\nMODE_WINDOW=0\r\n");
}

// A copy that the game makes after the save found none is never replaced
// blind: the edits go onto what the game wrote.
TEST_F(RefusedAccess, ACopyTheGameMakesWhileTheSaveMakesOneKeepsItsLines) {
    const std::string gameCopy = "[Visual]\r\nTEXTURELOD=1\r\nGAMMA=0\r\n";
    const std::string shown = RunAsNobody([&] {
        int decided = 0;
        try {
            GameFiles(game).Write("setting.ini", [&](const std::string&) {
                if (decided++ == 0) PutCopy("setting.ini", gameCopy);
                return std::vector<files::IniEntry>{{"Visual", "SHADOW", "0"}};
            });
        } catch (const std::exception& e) {
            return std::string("error: ") + e.what();
        }
        return decided == 2 ? std::string() : "decided " + std::to_string(decided) + " times";
    });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(scratch::Bytes(store / "setting.ini"), "[Visual]\r\nTEXTURELOD=1\r\nGAMMA=0\r\nSHADOW=0\r\n");
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), FullSettings);
}

// A read-only file is no lack of access: the game would not be redirected
// either, so nothing is copied and the write error names the original.
TEST_F(RefusedAccess, AReadOnlyFileIsReportedAndNotCopied) {
    fs::permissions(game / "setting.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string shown = RunAsNobody([this] {
        std::string log;
        if (files::fileio::AccessDenied(game / "setting.ini")) log += "read-only setting.ini seen as refused\n";
        Start();
        Form1->ComboBox1->SetItemIndex(0);
        Form1->Spei->Click();
        return log + Shown(platform);
    });
    EXPECT_EQ(shown, "error: In " + (game / "setting.ini").string() + " kann nicht geschrieben werden.\n");
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), FullSettings);
    EXPECT_FALSE(fs::exists(store / "setting.ini"));
}

// A copy that cannot be made (a file where its folder would be) is named in
// the error, and neither file is written.
TEST_F(RefusedAccess, ACopyThatCannotBeMadeIsNamedAndNothingIsWritten) {
    scratch::Put(dir / "AppData" / "Local" / "VirtualStore", "not a folder");
    const std::string shown = RunAsNobody([this] {
        Start();
        Player(Form1->ComboBox1).Chooses(0);
        Form1->Spei->Click();
        return Shown(platform);
    });
    EXPECT_EQ(shown, "error: " +
                         TextInBoth(TextId::CopyNotMade, {{'s', files::fileio::PathToUtf8(store / "setting.ini")},
                                                          {'k', files::fileio::PathToUtf8(game / "setting.ini")}}) +
                         "\n");
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), FullSettings);
    EXPECT_FALSE(fs::is_directory(dir / "AppData" / "Local" / "VirtualStore"));
}

} // namespace

namespace {

// No VirtualStore folder yet: its nearest folder that exists is watched, so
// the game's first redirected write is seen; the folder made is watched then,
// and the window shows the copy, the file the game reads from then on.
TEST_F(VirtualStore, TheGamesFirstRedirectedWriteIsFollowed) {
    scratch::Put(game / "setting.ini", FullSettings);
    scratch::Put(game / "system.ini", GameSystem);
    Start();
    EXPECT_EQ(platform.watched, (std::vector<fs::path>{game / "", dir / "AppData" / "Local"}));
    PutCopy("setting.ini", CopySettings);
    ASSERT_TRUE(platform.onFolderChange);
    platform.onFolderChange();
    EXPECT_EQ(platform.watched, (std::vector<fs::path>{game / "", store}));
    for (int i = 0; i < 10 && platform.RunLater();) ++i;
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0); // the copy's; 2 in the original
    EXPECT_EQ(Form1->ComboBox3->ItemIndex(), 1);
}

} // namespace
