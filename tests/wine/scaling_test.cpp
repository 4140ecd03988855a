// "Data > Spiel ohne Windows-Skalierung" on the shipped exe, worked with real
// keys: what it writes into and removes from the current user's compatibility
// settings and keeps in its own, read back through the registry; and the
// resolution list's warning on a screen at 150 %.
#include <map>

#include "exe_fixture.h"
#include "system/win32/windows_system_win.h"

namespace wt {
namespace {

const wchar_t* const kLayers = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
// Where the tool keeps the scaling tokens it replaced, by the same names.
const wchar_t* const kKept = L"Software\\VYR-Edit-Tool\\Scaling";

// Every value of a key (the Layers key unless named): its type and its bytes, by name.
using Values = std::map<std::wstring, std::pair<DWORD, std::vector<BYTE>>>;

Values ReadLayers(const wchar_t* keyName = kLayers) {
    Values values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameSize = 16384, type = 0, size = 65536;
        std::vector<BYTE> data(size);
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
        data.resize(size);
        values[std::wstring(name, nameSize)] = {type, data};
    }
    RegCloseKey(key);
    return values;
}

void SetLayer(const std::wstring& name, DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kLayers, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

std::vector<BYTE> Sz(const std::wstring& text) {
    const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
    return {p, p + (text.size() + 1) * sizeof(wchar_t)};
}

// A string value as the registry API reads it; "(none)" when it is not there.
std::string Layer(const std::wstring& name, const wchar_t* keyName = kLayers) {
    wchar_t text[4096];
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, keyName, name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return "(none)";
    return Narrow(text);
}

std::wstring LongForm(const fs::path& path) {
    wchar_t buffer[32768];
    const DWORD n = GetLongPathNameW(path.c_str(), buffer, 32768);
    return n > 0 && n < 32768 ? std::wstring(buffer, n) : path.wstring();
}

// The open menu window of the tool (class "#32768"), or null.
HWND OpenMenuWindow(const ToolProcess& tool) {
    for (HWND w : tool.VisibleWindows())
        if (ClassOf(w) == L"#32768") return w;
    return nullptr;
}

// Puts a key's values back as they were: the prefix is shared with the other tests.
void RestoreValues(const wchar_t* keyName, const Values& before) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    for (const auto& [name, value] : ReadLayers(keyName))
        if (!before.count(name)) RegDeleteValueW(key, name.c_str());
    for (const auto& [name, value] : before)
        RegSetValueExW(key, name.c_str(), 0, value.first, value.second.data(), static_cast<DWORD>(value.second.size()));
    RegCloseKey(key);
}

class ScalingItem : public ExeTest {
protected:
    // The Layers key and the tool's own as the test found them, put back at
    // the end; the tool's keys go where the test made them.
    Values before = ReadLayers(), keptBefore = ReadLayers(kKept);
    const bool keptKeyThere = KeyThere(kKept), toolKeyThere = KeyThere(L"Software\\VYR-Edit-Tool");
    ~ScalingItem() override {
        RestoreValues(kLayers, before);
        RestoreValues(kKept, keptBefore);
        if (!keptKeyThere) RegDeleteKeyW(HKEY_CURRENT_USER, kKept);
        if (!toolKeyThere) RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VYR-Edit-Tool");
    }
    static bool KeyThere(const wchar_t* keyName) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }

    // Alt+D, then the item's accelerator letter (Spiel ohne W&indows-Skalierung,
    // the letters before it being taken); waits until the menu has closed.
    void UseItem() {
        FocusControl(*tool, (*win)["ComboBox1"]);
        PressKey('D', false, false, true);
        ASSERT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) != nullptr; })) << "Alt+D opened no menu";
        PressKey('I');
        ASSERT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) == nullptr; })) << "the menu stayed open";
    }

    bool ItemChecked() {
        const MenuEntry* item = FindMenu(TheProbe().Menu(win->main), {L"Data", L"Spiel ohne Windows-Skalierung"});
        return item && item->checked;
    }
};

TEST_F(ScalingItem, WritesAndRemovesTheOverrideForEachClientAndNothingElse) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"), {L"VyrOnline.exe", L"VyrOnlineEng.exe"});
    const std::wstring client = LongForm(game->File(L"VyrOnline.exe")), eng = LongForm(game->File(L"VyrOnlineEng.exe")),
                       absent = LongForm(game->Dir()) + L"\\VyrOnline0.exe";
    // Set by hand beforehand: a token of the player's, and other programs' values.
    SetLayer(eng, REG_SZ, Sz(L"~ RUNASADMIN"));
    SetLayer(L"C:\\Games\\Other\\other.exe", REG_SZ, Sz(L"~ DPIUNAWARE"));
    SetLayer(L"C:\\Games\\Other\\binary.exe", REG_BINARY, {1, 2, 3});
    const Values set = ReadLayers();
    ASSERT_TRUE(StartWindow());
    // The item's state is read once the window is up.
    ASSERT_TRUE(WaitUntil([&] {
        const MenuEntry* item = FindMenu(TheProbe().Menu(win->main), {L"Data", L"Spiel ohne Windows-Skalierung"});
        return item && !item->grayed;
    })) << "no item Data > Spiel ohne Windows-Skalierung, or it stays disabled";
    EXPECT_FALSE(ItemChecked());

    UseItem();
    ASSERT_TRUE(WaitUntil([&] { return Layer(client) != "(none)"; })) << "nothing written";
    EXPECT_EQ(Layer(client), "~ HIGHDPIAWARE");
    EXPECT_EQ(Layer(eng), "~ RUNASADMIN HIGHDPIAWARE");
    EXPECT_EQ(Layer(absent), "(none)") << "a client that is not there";
    Values expected = set;
    expected[client] = {REG_SZ, Sz(L"~ HIGHDPIAWARE")};
    expected[eng] = {REG_SZ, Sz(L"~ RUNASADMIN HIGHDPIAWARE")};
    EXPECT_TRUE(ReadLayers() == expected) << "another value of the key changed";
    EXPECT_TRUE(WaitUntil([&] { return ItemChecked(); })) << "the item shows no check mark";
    EXPECT_FALSE(tool->WaitMessageBox(Ms(300))) << "a box where nothing went wrong";

    UseItem();
    ASSERT_TRUE(WaitUntil([&] { return Layer(client) == "(none)"; })) << "not removed";
    EXPECT_EQ(Layer(eng), "~ RUNASADMIN") << "the player's own token stays";
    EXPECT_TRUE(ReadLayers() == set) << "the key is not as before";
    EXPECT_TRUE(WaitUntil([&] { return !ItemChecked(); }));
}

// The player's own choice ("System": DPIUNAWARE) gives way to the override,
// is kept in the tool's own key while it stands, and comes back after.
TEST_F(ScalingItem, KeepsThePlayersScalingChoiceAndPutsItBack) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const std::wstring client = LongForm(game->File(L"VyrOnline.exe"));
    SetLayer(client, REG_SZ, Sz(L"~ DPIUNAWARE"));
    ASSERT_TRUE(StartWindow());
    UseItem();
    ASSERT_TRUE(WaitUntil([&] { return Layer(client) == "~ HIGHDPIAWARE"; })) << Layer(client);
    EXPECT_EQ(Layer(client, kKept), "DPIUNAWARE");
    EXPECT_TRUE(WaitUntil([&] { return ItemChecked(); }));

    UseItem();
    ASSERT_TRUE(WaitUntil([&] { return Layer(client) == "~ DPIUNAWARE"; })) << Layer(client);
    EXPECT_TRUE(WaitUntil([&] { return Layer(client, kKept) == "(none)"; })) << "the kept value stays";
    EXPECT_TRUE(WaitUntil([&] { return !ItemChecked(); }));
    EXPECT_FALSE(tool->WaitMessageBox(Ms(300))) << "a box where nothing went wrong";
}

// Started through a link to the game folder (a junction where the system
// makes one), the client is named by the folder it really lies in.
TEST_F(ScalingItem, NamesTheClientByTheFolderItReallyLiesIn) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    const fs::path link =
        fs::path(game->Dir().root_path()) / (L"vyr-scaling-link-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                             std::to_wstring(GetTickCount64() % 100000));
    ASSERT_TRUE(MakeFolderLink(link, game->Dir())) << "cannot make a link";
    // The tool, started from the link, ends before the link goes.
    struct RemoveLink {
        fs::path link;
        std::unique_ptr<ToolProcess>& tool;
        ~RemoveLink() {
            tool.reset();
            RemoveFolderLink(link);
        }
    } removeLink{link, tool};
    tool = std::make_unique<ToolProcess>(link / L"VYRedittool.exe", fs::path(), elevation);
    ASSERT_TRUE(FindWindow());
    const std::wstring client = LongForm(game->File(L"VyrOnline.exe"));
    UseItem();
    ASSERT_TRUE(WaitUntil([&] { return Layer(client) == "~ HIGHDPIAWARE"; })) << "not named by the real folder";
    EXPECT_EQ(Layer((link / L"VyrOnline.exe").wstring()), "(none)") << "named by the link";
    Values expected = before;
    expected[client] = {REG_SZ, Sz(L"~ HIGHDPIAWARE")};
    EXPECT_TRUE(ReadLayers() == expected) << "another value of the key changed";
}

// A client's name past the old limit of 260 characters: its long form in the
// plain form, as Windows names the program in its compatibility settings,
// whether it was asked in the plain form or the extended one, or by its short names.
TEST(LongName, PastTheOldLimitIsThePlainLongForm) {
    TempDir top;
    std::vector<fs::path> folders{top.Dir()};
    while (folders.back().wstring().size() < 270)
        folders.push_back(folders.back() / (L"a-folder-with-a-long-name-" + std::to_wstring(folders.size())));
    const auto extended = [](const fs::path& p) { return fs::path(L"\\\\?\\" + p.wstring()); };
    for (std::size_t i = 1; i < folders.size(); ++i) CreateDirectoryW(extended(folders[i]).c_str(), nullptr);
    const fs::path client = folders.back() / L"VyrOnline.exe";
    WriteBytes(extended(client), "MZ");
    sys::win32::WindowsSystem system;
    EXPECT_EQ(system.LongName(client).native(), client.wstring());
    EXPECT_EQ(system.LongName(extended(client)).native(), client.wstring());
    // By its short names: Wine (8) hands a name in the extended form back
    // unchanged, short names and all; Windows gives its long form.
    wchar_t shortName[32768], asked[32768];
    const DWORD n = GetShortPathNameW(extended(client).c_str(), shortName, 32768);
    EXPECT_TRUE(n > 0 && n < 32768 && shortName != extended(client).wstring()) << "no short name";
    const DWORD m = GetLongPathNameW(shortName, asked, 32768);
    if (m > 0 && m < 32768 && std::wstring(asked) != shortName) {
        EXPECT_EQ(system.LongName(shortName).native(), client.wstring()) << Narrow(shortName);
    }
    // Within the limit, the short names become long in the plain form.
    const fs::path shallow = folders[1];
    EXPECT_TRUE(GetShortPathNameW(shallow.c_str(), shortName, 32768) > 0);
    EXPECT_EQ(system.LongName(shortName).native(), shallow.wstring()) << Narrow(shortName);
    DeleteFileW(extended(client).c_str());
    for (std::size_t i = folders.size() - 1; i > 0; --i) RemoveDirectoryW(extended(folders[i]).c_str());
}

TEST_F(ScalingItem, At150PercentInWindowModeTheResolutionListNamesTheStretchedSize) {
    MakeGame(IniReplace(SampleSettingIni(), "WINDOWMODE", "1"), SampleSystemIni("LANG=0"));
    {
        ScopedLogPixels dpi(144);
        Start();
        ASSERT_TRUE(tool->WaitMainWindow());
    }
    ASSERT_EQ(TheProbe().Dpi(), 144) << "the tool did not start at the system's dpi";
    // The controls are found where the layout puts them at the scale.
    win = std::make_unique<Window>(tool->MainWindow(), 1.5);
    ASSERT_EQ(win->problems, "");
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));

    auto openList = [&] {
        FocusControl(*tool, (*win)["ComboBox1"]);
        PressKey('D', false, false, true);
        EXPECT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) != nullptr; })) << "Alt+D opened no menu";
        PressKey('U'); // A&uflösung
        // Read until two reads agree: under load an answer of the probe can
        // come back garbled, while the menu on screen is whole.
        std::vector<MenuEntry> entries;
        std::vector<std::wstring> last;
        WaitUntil([&] {
            // The sub-menu's window is the second menu window open.
            std::vector<HWND> open;
            for (HWND w : tool->VisibleWindows())
                if (ClassOf(w) == L"#32768") open.push_back(w);
            if (open.size() < 2) return false;
            std::vector<MenuEntry> shown;
            for (HWND w : open) {
                auto items = TheProbe().Menu(w);
                if (!items.empty() && FindMenu(items, {L"Sprache"}) == nullptr) shown = items;
            }
            if (shown.empty()) return false;
            std::vector<std::wstring> raw;
            for (const MenuEntry& e : shown) raw.push_back(e.raw);
            const bool settled = raw == last;
            last = raw;
            if (settled) entries = shown;
            return settled;
        });
        for (int i = 0; i < 3; ++i) PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) == nullptr; }));
        return entries;
    };
    // The fields hold 1024 x 768: Windows makes a window of 1536 x 1152 of it.
    const bool larger = mode.dmPelsWidth < 1536 || mode.dmPelsHeight < 1152;
    auto entries = openList();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(Narrow(entries[0].caption), std::string("Fenstermodus bei 150 %: 1024 \u00d7 768 wird 1536 \u00d7 1152") +
                                              (larger ? " \u2013 gr\u00f6\u00dfer als der Bildschirm" : ""));
    EXPECT_TRUE(entries[0].grayed) << "the line is no choice";

    // With the override set, the list is as at 100 %.
    UseItem();
    ASSERT_TRUE(WaitUntil([&] { return Layer(LongForm(game->File(L"VyrOnline.exe"))) == "~ HIGHDPIAWARE"; }));
    entries = openList();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(Narrow(entries[0].caption).find("Fenstermodus"), std::string::npos) << Narrow(entries[0].caption);
}

} // namespace
} // namespace wt
