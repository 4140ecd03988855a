// A game folder inside a redirected folder: the tool uses the files that the
// game itself uses, its VirtualStore copies.
#include "tool_fixture.h"

#include "vcl/fileio.h"

namespace {

// TEXTURELOD is 0 here and 2 in FullSettings, so the index of ComboBox1 tells which file was
// loaded. WINDOWMODE is absent, so a save has to add it.
const char* const CopySettings = "[Visual]\r\nTEXTURELOD=0\r\nSHADOW=1\r\n[ETC]\r\nGUIDE=0\r\n";
const char* const GameSystem = "[EDITTOOL]\r\nLANG=0\r\n";
const char* const CopySystem = "[EDITTOOL]\r\nLANG=1\r\n";

class VirtualStoreTest : public ToolTest {
protected:
    // SetUp makes the game folder but not the store. It exists only once PutCopy or the tool
    // creates it, so tests can check whether the tool did.
    fs::path game, store;

    void SetUp() override {
        ToolTest::SetUp();
        game = dir / "Program Files (x86)" / "VYR-Online";
        fs::create_directories(game);
        // The exe lies below the second of the known folders set next, which makes the game folder
        // a redirected one.
        platform.exePath = game / "VYRedittool.exe";
        platform.knownFolders = {{dir / "Program Files", dir / "Program Files (x86)", dir / "Windows"},
                                 dir / "AppData" / "Local"};
        fs::create_directories(platform.knownFolders.LocalAppData);
        // The drive's place is taken by the root on POSIX.
        store = dir / "AppData" / "Local" / "VirtualStore" / dir.relative_path() / "Program Files (x86)" / "VYR-Online";
        scratch::Put(game / "VyrOnline.exe", "MZ");
    }

    // Creating the folder again does no harm, so a test may put several copies.
    void PutCopy(const char* name, const std::string& bytes) {
        fs::create_directories(store);
        scratch::Put(store / name, bytes);
    }
};

TEST_F(VirtualStoreTest, ACopyIsWhatTheToolShowsAndSavesAndTheOriginalsStayAsTheyWere) {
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
    // The save goes to both files: the check box is stored as WINDOWMODE in setting.ini and as
    // MODE_WINDOW in system.ini.
    Form1->Spei->Click();
    // The copy began with LANG=1, so the 0 read below can only come from this click.
    Form1->Deutsch1->Click();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(platform.errors.empty()) << platform.errors.front();

    auto read = [](const fs::path& file, const char* section, const char* key) {
        // The file is opened anew for each value, so the answer comes from the disk. A missing key
        // would give "Default" and fail the comparison.
        return vcl::TIniFile(file).ReadString(section, key, "Default");
    };
    EXPECT_EQ(read(store / "setting.ini", "Visual", "TEXTURELOD"), "1");
    EXPECT_EQ(read(store / "setting.ini", "Visual", "WINDOWMODE"), "1");
    EXPECT_EQ(read(store / "system.ini", "CLIENTVERSION", "MODE_WINDOW"), "1");
    EXPECT_EQ(read(store / "system.ini", "EDITTOOL", "LANG"), "0");
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), FullSettings);
    EXPECT_EQ(scratch::Bytes(game / "system.ini"), GameSystem);
}

TEST_F(VirtualStoreTest, WithoutACopyTheGameFolderFilesAreReadAndWritten) {
    scratch::Put(game / "setting.ini", FullSettings);
    scratch::Put(game / "system.ini", CopySystem);
    Start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Lang, 1);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);
    Form1->ComboBox1->SetItemIndex(0);
    Form1->Spei->Click();
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(vcl::TIniFile(game / "setting.ini").ReadString("Visual", "TEXTURELOD", ""), "0");
    // Not even an empty store may be left behind when the game folder can be written.
    EXPECT_FALSE(fs::exists(dir / "AppData" / "Local" / "VirtualStore"));
}

// Where each game file lies: in the game folder, in the VirtualStore, or nowhere.
struct PlaceCase {
    const char* what;
    bool settingInGame, settingInStore, systemInGame, systemInStore;
    // Expected both at the start and at the save. Where this is empty, the window must also stay
    // open.
    std::vector<std::string> messages;
};

TEST_F(VirtualStoreTest, TheCheckCountsAFileThatIsOnlyInTheVirtualStore) {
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
        // The cases share one folder, so the files of the last one go first. Removing what does
        // not exist is no error here.
        fs::remove_all(store);
        fs::remove(game / "setting.ini");
        fs::remove(game / "system.ini");
        if (c.settingInGame) scratch::Put(game / "setting.ini", FullSettings);
        if (c.settingInStore) PutCopy("setting.ini", CopySettings);
        if (c.systemInGame) scratch::Put(game / "system.ini", GameSystem);
        if (c.systemInStore) PutCopy("system.ini", GameSystem);
        // Cleared so that the messages of this start are compared alone.
        platform.messages.clear();
        Start();
        EXPECT_EQ(platform.messages, c.messages);
        EXPECT_EQ(Form1->Closed(), !c.messages.empty());
        // Loaded from the copy where there is one.
        if (c.messages.empty()) {
            // Where both places hold the file, the copy wins: 0 comes from CopySettings, 2 from
            // FullSettings.
            EXPECT_EQ(Form1->ComboBox1->ItemIndex(), c.settingInStore ? 0 : 2);
        }
        // The same view when saving.
        platform.messages.clear();
        // The click runs the same check again, also on a form that the start has closed, and has
        // to give the same message.
        Form1->Spei->Click();
        EXPECT_EQ(platform.messages, c.messages);
        EXPECT_TRUE(platform.errors.empty());
        // Neither the start nor the save may create a file in the game folder that was not there.
        EXPECT_EQ(fs::exists(game / "setting.ini"), c.settingInGame);
        EXPECT_EQ(fs::exists(game / "system.ini"), c.systemInGame);
    }
}

// What the tool showed: its messages and error boxes, one a line.
std::string Shown(const RecordingPlatform& p) {
    // Stays empty when the tool showed nothing, so a comparison with "" covers messages and errors
    // at once.
    std::string out;
    for (const auto& m : p.messages) out += "message: " + m + "\n";
    for (const auto& e : p.errors) out += "error: " + e + "\n";
    return out;
}

class RefusedAccessTest : public VirtualStoreTest {
protected:
    void SetUp() override {
        // Changing a file's owner and running as another user both need root. The skip returns
        // from SetUp, and the test body is not run.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
        VirtualStoreTest::SetUp();
        // The game folder belongs to root; the user's own folders to nobody.
        scratch::Put(game / "setting.ini", FullSettings);
        scratch::Put(game / "system.ini", GameSystem);
        // chown does not reach into subfolders, so each of the two folders is handed over by
        // itself. The user can then create the VirtualStore below them.
        ASSERT_EQ(::chown((dir / "AppData").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((dir / "AppData" / "Local").c_str(), 65534, 65534), 0);
        // Others need the execute right to pass through the test folder and the read right to list
        // it. With add, the rights already set stay.
        fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
};

TEST_F(RefusedAccessTest, AGameFolderWithoutWriteAccessGetsItsFilesCopiedToTheVirtualStoreOnTheFirstWrite) {
    // What goes wrong under the other user comes back as text, to be judged outside. An empty
    // string means that the steps passed and the tool showed nothing.
    const std::string shown = RunAsNobody([this] {
        std::string log;
        if (!vcl::fileio::AccessDenied(game / "setting.ini")) log += "setting.ini not seen as refused\n";
        Start(); // the check writes LANG: system.ini is copied
        if (!fs::exists(store / "system.ini")) log += "no copy of system.ini after the check\n";
        // Loading reads the original where it lies; a file is copied when it is first written.
        if (fs::exists(store / "setting.ini")) log += "setting.ini copied by a load\n";
        Form1->ComboBox1->SetItemIndex(0);
        Form1->CheckBox2->SetChecked(true);
        Form1->Spei->Click();
        return log + Shown(platform);
    });
    EXPECT_EQ(shown, "");
    // The originals as they were; the copies hold them with the save applied.
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), FullSettings);
    EXPECT_EQ(scratch::Bytes(game / "system.ini"), GameSystem);
    std::string expected = FullSettings;
    // The old and new text both have 12 characters, and the rest of the file must match byte for
    // byte. If FullSettings lost this line, find would give npos and replace would throw.
    expected.replace(expected.find("TEXTURELOD=2"), 12, "TEXTURELOD=0");
    EXPECT_EQ(scratch::Bytes(store / "setting.ini"), expected);
    // The section is new to this file and is appended after the unchanged LANG=0.
    EXPECT_EQ(scratch::Bytes(store / "system.ini"), std::string(GameSystem) + "[CLIENTVERSION]\r\nMODE_WINDOW=1\r\n");
}

// A read-only file is no lack of access: the game would not be redirected
// either, so nothing is copied and the write error names the original.
TEST_F(RefusedAccessTest, AReadOnlyFileIsReportedAndNotCopied) {
    // Replaces all rights, so even the owner has none to write. That marks the file itself as
    // read-only, unlike the refused folder of the test above.
    fs::permissions(game / "setting.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string shown = RunAsNobody([this] {
        std::string log;
        if (vcl::fileio::AccessDenied(game / "setting.ini")) log += "read-only setting.ini seen as refused\n";
        Start();
        Form1->ComboBox1->SetItemIndex(0);
        Form1->Spei->Click();
        return log + Shown(platform);
    });
    // Exactly one error line is allowed, and it must give the path in the game folder, not the one
    // in the store.
    EXPECT_EQ(shown, "error: In " + (game / "setting.ini").string() + " kann nicht geschrieben werden.\n");
    EXPECT_EQ(scratch::Bytes(game / "setting.ini"), FullSettings);
    EXPECT_FALSE(fs::exists(store / "setting.ini"));
}

} // namespace
