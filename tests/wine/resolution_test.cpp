// The resolution list under "Data" and as the fields' context menu, worked
// with real keys and clicks; compared with what the system reports in this
// process for the monitor that shows the tool's window. ./dev runs these once
// more in a Wine virtual desktop, which reports several modes.
#include <algorithm>
#include <iostream>
#include <set>

#include "exe_fixture.h"

namespace wt {
namespace {

struct Size {
    int width, height;
    auto operator<=>(const Size&) const = default;
};

struct Reported {
    std::vector<Size> sizes; // each once, largest first, 640 x 480 and up
    Size current{};
};

// What a resolution field shows for a size of up to four digits: the digits,
// then an empty place ("_") for each digit less.
std::wstring FieldShows(int n) {
    std::wstring shown = std::to_wstring(n);
    shown.resize(4, L'_');
    return shown;
}

// What EnumDisplaySettingsExW says for the monitor of window.
Reported ReportedFor(HWND window) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    Reported r;
    std::set<Size, std::greater<>> sizes;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (DWORD i = 0; EnumDisplaySettingsExW(info.szDevice, i, &mode, 0); ++i) {
        Size s{static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)};
        if (s.width >= 640 && s.height >= 480) sizes.insert(s);
    }
    r.sizes.assign(sizes.begin(), sizes.end());
    if (EnumDisplaySettingsExW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode, 0))
        r.current = {static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)};
    return r;
}

std::string SizeText(Size s) { return std::to_string(s.width) + " \u00d7 " + std::to_string(s.height); }

// "1920 × 1080 (16:9)" -> 1920 x 1080; 0 x 0 for anything else.
Size SizeOf(const std::wstring& caption) {
    int w = 0, h = 0;
    if (swscanf(caption.c_str(), L"%d \u00d7 %d (", &w, &h) != 2 || caption.find(L'(') == std::wstring::npos) return {};
    return {w, h};
}

// The open menu window of the tool (class "#32768"), or null.
HWND OpenMenuWindow(const ToolProcess& tool) {
    HWND found = nullptr;
    for (HWND w : tool.VisibleWindows())
        if (ClassOf(w) == L"#32768") found = w;
    return found;
}

class ResolutionMenu : public ExeTest {
protected:
    // Opens "Data" > "Auflösung" with the keyboard, as a player does, and
    // returns its entries once the menu window shows them.
    std::vector<MenuEntry> OpenSubMenu() {
        FocusControl(*tool, (*win)["ComboBox1"]);
        PressKey('D', false, false, true);
        EXPECT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) != nullptr; })) << "Alt+D opened no menu";
        PressKey('U'); // the item's accelerator letter: A&uflösung
        std::vector<MenuEntry> entries;
        WaitUntil([&] {
            const auto menu = TheProbe().Menu(win->main);
            const MenuEntry* sub = FindMenu(menu, {L"Data", L"Aufl\u00f6sung"});
            if (sub && !sub->items.empty() && CountMenuWindows() >= 2) entries = sub->items;
            return !entries.empty();
        });
        return entries;
    }

    void CloseMenus() {
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) == nullptr; })) << "the menu stayed open";
    }

    int CountMenuWindows() const {
        int n = 0;
        for (HWND w : tool->VisibleWindows()) n += ClassOf(w) == L"#32768";
        return n;
    }

    // What the list must show: a line for a full-screen size the screen cannot
    // show, then every reported size, the current one marked, the fields' one checked.
    void ExpectList(const std::vector<MenuEntry>& entries, const Reported& reported, Size fields, bool windowed) {
        size_t at = 0;
        bool listed = std::find(reported.sizes.begin(), reported.sizes.end(), fields) != reported.sizes.end();
        if (!listed && !windowed) {
            ASSERT_FALSE(entries.empty());
            EXPECT_EQ(Narrow(entries[0].caption), SizeText(fields) + ": kein Vollbildmodus dieses Bildschirms");
            EXPECT_TRUE(entries[0].grayed) << "the line is no choice";
            at = 1;
        }
        ASSERT_EQ(entries.size() - at, reported.sizes.size()) << "entries: " << entries.size();
        for (size_t i = 0; i < reported.sizes.size(); ++i) {
            const MenuEntry& e = entries[at + i];
            const Size s = reported.sizes[i];
            SCOPED_TRACE(SizeText(s));
            EXPECT_EQ(SizeOf(e.caption), s) << Narrow(e.caption);
            EXPECT_EQ(Narrow(e.shortcut), s == reported.current ? "aktuell" : "");
            EXPECT_EQ(e.checked, s == fields);
            EXPECT_FALSE(e.grayed);
        }
    }
};

TEST_F(ResolutionMenu, ListsTheMonitorsSizesAndAChosenOneIsSavedByCtrlS) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    ASSERT_TRUE(StartWindow());
    const Reported reported = ReportedFor(win->main);
    std::cout << "modes of the window's monitor, 640 x 480 and up:";
    for (Size s : reported.sizes) std::cout << " " << s.width << "x" << s.height;
    std::cout << "; current " << reported.current.width << "x" << reported.current.height << "\n";
    ASSERT_FALSE(reported.sizes.empty());

    auto entries = OpenSubMenu();
    ExpectList(entries, reported, {1024, 768}, false);
    if (HasFatalFailure()) return;
    // A size other than the fields' (1024 x 768): the last one listed but that.
    size_t pick = entries.size() - 1;
    if (SizeOf(entries[pick].caption) == Size{1024, 768} && pick > 0) --pick;
    const Size chosen = SizeOf(entries[pick].caption);
    ASSERT_NE(chosen, Size{}) << "no size to choose";
    // The keyboard opens a sub-menu on its first entry; a greyed one is passed over.
    PressKey(VK_END);
    for (size_t i = entries.size() - 1; i > pick; --i) PressKey(VK_UP);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) == nullptr; }));

    const std::string width = std::to_string(chosen.width), height = std::to_string(chosen.height);
    EXPECT_TRUE(WaitUntil([&] {
        return TextOf((*win)["MaskEdit1"]) == FieldShows(chosen.width) &&
               TextOf((*win)["MaskEdit2"]) == FieldShows(chosen.height);
    })) << Narrow(TextOf((*win)["MaskEdit1"]))
        << " x " << Narrow(TextOf((*win)["MaskEdit2"]));
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "RESOLUTIONWIDTH"), "1024") << "saved by itself";

    ASSERT_TRUE(SaveByKeyboard());
    const std::string saved = game->Read(L"setting.ini");
    // Written as a typed value is: four places, a blank for each empty one.
    EXPECT_EQ(IniRaw(saved, "Visual", "RESOLUTIONWIDTH"), (width + "    ").substr(0, 4));
    EXPECT_EQ(IniRaw(saved, "Visual", "RESOLUTIONHEIGHT"), (height + "    ").substr(0, 4));
    EXPECT_EQ(saved, IniReplace(IniReplace(SampleSettingIni(), "RESOLUTIONWIDTH", (width + "    ").substr(0, 4)),
                                "RESOLUTIONHEIGHT", (height + "    ").substr(0, 4)))
        << "nothing else changed";
}

TEST_F(ResolutionMenu, FieldsContextMenuShowsTheSameList) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    ASSERT_TRUE(StartWindow());
    const auto subMenu = OpenSubMenu();
    ASSERT_FALSE(subMenu.empty()) << "the sub-menu showed nothing";
    CloseMenus();

    struct Way {
        const char* name;
        const char* field;
        std::function<void(HWND)> open;
    };
    const Way ways[] = {
        {"right click", "MaskEdit1", [](HWND field) { ClickCenter(field, true); }},
        {"Shift+F10", "MaskEdit2",
         [this](HWND field) {
             FocusControl(*tool, field);
             PressKey(VK_F10, false, true);
         }},
        {"context-menu key", "MaskEdit1",
         [this](HWND field) {
             FocusControl(*tool, field);
             PressKey(VK_APPS);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open((*win)[way.field]);
        HWND menu = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (menu = OpenMenuWindow(*tool)) != nullptr; })) << "no context menu";
        std::vector<MenuEntry> entries;
        WaitUntil([&] { return !(entries = TheProbe().Menu(menu)).empty(); });
        ASSERT_EQ(entries.size(), subMenu.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(Narrow(entries[i].raw), Narrow(subMenu[i].raw));
            EXPECT_EQ(entries[i].checked, subMenu[i].checked);
            EXPECT_EQ(entries[i].grayed, subMenu[i].grayed);
        }
        CloseMenus();
    }

    // A choice from the context menu fills the fields too.
    ClickCenter((*win)["MaskEdit2"], true);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (menu = OpenMenuWindow(*tool)) != nullptr; }));
    // The probe answers from the tool's thread: once the menu's entries are
    // read, the menu's own loop runs and takes the keys.
    ASSERT_TRUE(WaitUntil([&] { return !TheProbe().Menu(menu).empty(); }));
    PressKey(VK_END);
    PressKey(VK_RETURN);
    const Size last = SizeOf(subMenu.back().caption);
    EXPECT_TRUE(WaitUntil([&] {
        return TextOf((*win)["MaskEdit1"]) == FieldShows(last.width) &&
               TextOf((*win)["MaskEdit2"]) == FieldShows(last.height);
    }));
}

TEST_F(ResolutionMenu, SizeTheScreenCannotShowIsSaidAndBlocksNothing) {
    std::string ini = IniReplace(IniReplace(SampleSettingIni(), "RESOLUTIONWIDTH", "1234"), "RESOLUTIONHEIGHT", "567");
    MakeGame(ini, SampleSystemIni("LANG=0"));
    ASSERT_TRUE(StartWindow());
    auto entries = OpenSubMenu();
    ExpectList(entries, ReportedFor(win->main), {1234, 567}, false);
    if (HasFatalFailure()) return;
    CloseMenus();

    // Window mode on: the game does not go full-screen, so nothing to say.
    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    entries = OpenSubMenu();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(SizeOf(entries[0].caption), ReportedFor(win->main).sizes[0]);
    CloseMenus();

    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_FALSE(tool->WaitMessageBox(Ms(500))) << "a box came up";
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "RESOLUTIONWIDTH"), "1234");
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "WINDOWMODE"), "1");
}

} // namespace
} // namespace wt
