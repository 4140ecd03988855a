// The earlier settings under "Data", worked with real keys and clicks: the
// states that saves keep, the menu that lists them, and a state brought back.
#include <iostream>

#include "files/fileio.h"
#include "files/kept_states.h"
#include "exe_fixture.h"
#include "system/win32/windows_system_win.h"
#include "vcl/win32/platform_win.h"

namespace wt {
namespace {

using namespace expect;

// The open menu window of the tool (class "#32768"), or null.
HWND OpenMenuWindow(const ToolProcess& tool) {
    HWND found = nullptr;
    for (HWND w : tool.VisibleWindows())
        if (ClassOf(w) == L"#32768") found = w;
    return found;
}

// A moment as the player's settings show it: the short date and the time without seconds.
std::wstring PlayersDateTime(std::int64_t seconds) {
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds + 11644473600ll) * 10000000ull;
    const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal, local;
    FileTimeToSystemTime(&utc, &universal);
    SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
    wchar_t date[128], time[128];
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 128, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, 128);
    return std::wstring(date) + L" " + time;
}

class EarlierSettings : public ExeTest {
protected:
    fs::path states;

    // A game folder whose states folder holds nothing yet.
    void MakeFreshGame() {
        MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
        states = fs::path(files::states::FolderFor(sys::win32::WindowsSystem().GetKnownFolders().LocalAppData,
                                                   files::fileio::RealPath(game->File(L"setting.ini").wstring()))
                              .native());
        std::error_code ec;
        fs::remove_all(states, ec);
    }

    void TearDown() override {
        ExeTest::TearDown();
        std::error_code ec;
        if (!states.empty()) fs::remove_all(states, ec);
    }

    // Opens "Data" > "Frühere Einstellungen" with the keyboard, as a player
    // does, and returns its entries once the menu window shows them.
    std::vector<MenuEntry> OpenSubMenu(int lang = German) {
        const std::vector<std::wstring> path = MenuPath({kData, kFrue}, lang);
        const MenuEntry* item = nullptr;
        const auto menu = TheProbe().Menu(win->main);
        item = FindMenu(menu, path);
        if (!item) {
            ADD_FAILURE() << "no item Data > Frühere Einstellungen";
            return {};
        }
        const size_t amp = item->raw.find(L'&');
        if (amp == std::wstring::npos || amp + 1 >= item->raw.size()) {
            ADD_FAILURE() << "no accelerator letter: " << Narrow(item->raw);
            return {};
        }
        FocusControl(*tool, (*win)["ComboBox1"]);
        PressKey('D', false, false, true);
        EXPECT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) != nullptr; })) << "Alt+D opened no menu";
        PressKey(static_cast<WORD>(towupper(item->raw[amp + 1])));
        std::vector<MenuEntry> entries;
        WaitUntil([&] {
            int menus = 0;
            for (HWND w : tool->VisibleWindows()) menus += ClassOf(w) == L"#32768";
            const auto now = TheProbe().Menu(win->main);
            const MenuEntry* sub = FindMenu(now, path);
            if (sub && !sub->items.empty() && menus >= 2) entries = sub->items;
            return !entries.empty();
        });
        return entries;
    }

    // The hint shown beside the highlighted menu entry once it reads
    // expected or also, else the last one seen ("" while none shows).
    std::wstring ShownMenuHint(const std::wstring& expected, const std::wstring& also) {
        std::wstring shown;
        WaitUntil([&] {
            shown.clear();
            bool visible = false;
            for (HWND w : tool->VisibleWindows()) visible = visible || ClassOf(w) == L"tooltips_class32";
            if (!visible) return false;
            // The one tip that follows the menu: no control's, at no place.
            for (const Tip& tip : TheProbe().Tips())
                if (!tip.idIsWindow && !tip.idWindow) shown = tip.text;
            return shown == expected || shown == also;
        });
        return shown;
    }

    // Presses keys in the open sub-menu and waits until the menus are closed.
    void PickWith(std::initializer_list<WORD> keys) {
        for (WORD k : keys) PressKey(k);
        ASSERT_TRUE(WaitUntil([&] { return OpenMenuWindow(*tool) == nullptr; })) << "the menu stayed open";
    }

    // The kept states, each read in full, and the files passed over.
    struct KeptStates {
        std::vector<files::states::State> states;
        std::vector<base::Path> skipped;
    };
    KeptStates Kept() const {
        auto listed = files::states::List(states.wstring(), StatesRealPath(), {});
        KeptStates kept{{}, std::move(listed.skipped)};
        for (const auto& entry : listed.states) {
            if (auto whole = files::states::Load(entry, {})) kept.states.push_back(std::move(*whole));
            else kept.skipped.push_back(entry.file);
        }
        return kept;
    }
    std::string StatesRealPath() const {
        return files::fileio::PathToUtf8(files::fileio::RealPath(game->File(L"setting.ini").wstring()));
    }
};

TEST_F(EarlierSettings, SavesAreListedAndTheFirstStateComesBackByCtrlS) {
    MakeFreshGame();
    ASSERT_TRUE(StartWindow());
    auto entries = OpenSubMenu();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Narrow(entries[0].caption), "Noch keine früheren Einstellungen aufbewahrt");
    EXPECT_TRUE(entries[0].grayed);
    PickWith({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});

    // Three saves: one, two and three options changed.
    ChooseItem((*win)["ComboBox1"], 0);
    ASSERT_TRUE(SaveByKeyboard());
    ChooseItem((*win)["ComboBox2"], 0);
    ASSERT_TRUE(ToggleCheck("CheckBox1"));
    ASSERT_TRUE(SaveByKeyboard());
    ChooseItem((*win)["ComboBox3"], 0);
    ChooseItem((*win)["ComboBox20"], 1);
    ASSERT_TRUE(ToggleCheck("CheckBox2"));
    ASSERT_TRUE(SaveByKeyboard());

    const auto kept = Kept();
    ASSERT_EQ(kept.states.size(), 4u);
    EXPECT_EQ(kept.states.back().bytes, SampleSettingIni()) << "the file as it was before the first save";
    entries = OpenSubMenu();
    ASSERT_EQ(entries.size(), 4u);
    const char* const counts[] = {"0 Optionen anders", "3 Optionen anders", "5 Optionen anders", "6 Optionen anders"};
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].caption, PlayersDateTime(kept.states[i].time) + L" \u2013 " + Widen(counts[i]));
        EXPECT_EQ(Narrow(entries[i].shortcut), i == 3 ? "vor der ersten Änderung" : "");
        EXPECT_EQ(entries[i].checked, i == 0);
        EXPECT_EQ(entries[i].grayed, i == 0);
    }
    std::cout << "a line of the menu: " << Narrow(entries[3].caption) << "\n";

    // The first state: shown at once, written by Ctrl+S, every other line kept.
    PickWith({VK_END, VK_RETURN});
    EXPECT_TRUE(WaitUntil([&] { return TextOf((*win)["ComboBox1"]).find(L"Niedrig") != std::wstring::npos; }));
    ExpectShowsValues(*win, German, SampleShown());
    EXPECT_NE(IniRaw(game->Read(L"setting.ini"), "Visual", "TEXTURELOD"), "2") << "saved by itself";
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_EQ(game->Read(L"setting.ini"), SampleSettingIni());
    EXPECT_EQ(game->Read(L"system.ini"), IniReplace(SampleSystemIni("LANG=0"), "MODE_WINDOW", "0"));

    // Another state chosen, then F5: the window shows the file again.
    entries = OpenSubMenu();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[4].grayed && entries[4].checked) << "the first state is what the window shows";
    // Down from where the keyboard opens the list: to the third or the second
    // save, both with the first option at "Hoch".
    PickWith({VK_DOWN, VK_RETURN});
    EXPECT_TRUE(WaitUntil([&] { return TextOf((*win)["ComboBox1"]).find(L"Hoch") != std::wstring::npos; }));
    ASSERT_TRUE(RefreshByKeyboard());
    ExpectShowsValues(*win, German, SampleShown());
}

// The hint beside the highlighted line names each option that taking the
// state would change, with the state's value and the window's, and nothing
// else; in the window's language.
TEST_F(EarlierSettings, TheHighlightedLinesHintNamesWhatTakingItWouldChange) {
    MakeFreshGame();
    ASSERT_TRUE(StartWindow());
    const HWND shadow = (*win)["ComboBox3"], gamma = (*win)["ComboBox6"];
    // The sample file's shadow is the list's fourth item.
    const std::wstring shadowWas = TextOf(shadow), gammaWas = TextOf(gamma);
    ASSERT_EQ(shadowWas, ComboItems(shadow)[3]);
    ChooseItem(shadow, 0);
    ASSERT_TRUE(SaveByKeyboard());
    ChooseItem(gamma, 0);
    ASSERT_TRUE(SaveByKeyboard());
    ASSERT_NE(TextOf(shadow), shadowWas);
    ASSERT_NE(TextOf(gamma), gammaWas);

    struct Language {
        int lang;
        const wchar_t *shadow, *brightness;
    };
    for (const Language& l :
         {Language{German, L"Schatten", L"Helligkeit"}, Language{English, L"Shadow", L"Brightness"}}) {
        SCOPED_TRACE(l.lang);
        if (l.lang == English) {
            // The command is posted: wait until the menu reads in English.
            Choose(TheProbe(), win->main, MenuPath({kData, kSprache, kEnglish}, German));
            ASSERT_TRUE(WaitUntil([&] {
                const auto menu = TheProbe().Menu(win->main);
                return FindMenu(menu, MenuPath({kData, kFrue}, English)) != nullptr;
            })) << "the menu stayed German";
        }
        // The arrow as the tooltip's font can draw it: plain characters where it has no arrow.
        const auto expected = [&](const wchar_t* arrow) {
            return std::wstring(l.shadow) + L": " + ComboItems(shadow)[3] + arrow + TextOf(shadow) + L"\r\n" +
                   l.brightness + L": " + gammaWas + arrow + TextOf(gamma);
        };
        const auto entries = OpenSubMenu(l.lang);
        ASSERT_EQ(entries.size(), 3u);
        PressKey(VK_END);
        const std::wstring hint = ShownMenuHint(expected(L" \u2192 "), expected(L" -> "));
        EXPECT_TRUE(hint == expected(L" \u2192 ") || hint == expected(L" -> ")) << Narrow(hint);
        std::cout << "the hint of the line before the first change:\n" << Narrow(hint) << "\n";
        PickWith({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    }
}

TEST_F(EarlierSettings, TheEleventhSaveDropsTheOldestButNotTheFirst) {
    MakeFreshGame();
    ASSERT_TRUE(StartWindow());
    for (int i = 0; i < 11; ++i) {
        ChooseItem((*win)["ComboBox7"], i % 4);
        ASSERT_TRUE(ToggleCheck("CheckBox1"));
        ASSERT_TRUE(SaveByKeyboard()) << i;
    }
    const auto kept = Kept();
    ASSERT_EQ(kept.states.size(), 11u);
    EXPECT_EQ(kept.states.back().kind, files::states::Kind::First);
    EXPECT_EQ(kept.states.back().bytes, SampleSettingIni());
    EXPECT_EQ(kept.states[9].sequence, 3u) << "the saved states 2 to 11, after the first state (1)";
    EXPECT_EQ(kept.states[0].bytes, game->Read(L"setting.ini"));
    EXPECT_TRUE(kept.skipped.empty());
    const auto entries = OpenSubMenu();
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(Narrow(entries[10].shortcut), "vor der ersten Änderung");
    PickWith({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
}

TEST_F(EarlierSettings, StatesThatCannotBeWrittenAreSaidOnceAndTheSaveGoesOn) {
    MakeFreshGame();
    // A file where the states folder would be: nothing can be written there.
    fs::create_directories(states.parent_path());
    WriteBytes(states, "not a folder");
    ASSERT_TRUE(StartWindow());
    ChooseItem((*win)["ComboBox1"], 0);
    PressCtrlS();
    const auto box = tool->WaitMessageBox();
    ASSERT_TRUE(box) << "nothing said";
    EXPECT_EQ(
        box->text.rfind(L"Gespeichert. Fr\u00fchere Einstellungen k\u00f6nnen aber nicht in " + states.wstring(), 0),
        0u)
        << Narrow(box->text);
    std::cout << "said: " << Narrow(box->text) << "\n";
    ASSERT_TRUE(tool->PressOk(*box));
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "TEXTURELOD"), "0");

    ChooseItem((*win)["ComboBox1"], 1);
    ASSERT_TRUE(SaveByKeyboard());
    EXPECT_FALSE(tool->WaitMessageBox(Ms(1000))) << "said twice";
    EXPECT_EQ(IniRaw(game->Read(L"setting.ini"), "Visual", "TEXTURELOD"), "1");
    fs::remove(states);
}

// A state file's time is the file's word: one beyond what the system's
// calendar holds (a crafted file) is shown by the plain calendar, never
// turned into another date by an overflow.
TEST(StateTimes, TimesBeyondTheSystemCalendarAreShownByThePlainCalendar) {
    vcl::win32::Win32Platform platform;
    vcl::Platform& plain = platform;
    for (const std::int64_t seconds :
         {INT64_MAX, INT64_MAX - 86400 * 365, std::int64_t(910692730086), INT64_MIN, std::int64_t(-11644473601)}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(platform.DateTimeText(seconds), plain.Platform::DateTimeText(seconds));
    }
}

} // namespace
} // namespace wt
