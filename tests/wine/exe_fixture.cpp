/*
 * Runs the tool as a separate process against a prepared game folder and compares the window, menu
 * and message boxes it shows with the tables in expected.h. MakeGame has to run before Start,
 * since Start takes the tool's path from the game folder. FindWindow then fills win, which the key
 * and click helpers dereference without a check. The probe is made on first use for the tool that
 * is running and dropped before another one starts. The ini helpers work on plain bytes and need
 * no running tool, so a test can prepare a file, let the tool save, and compare.
 */
#include "exe_fixture.h"

#include "../common/options.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <set>
#include <sstream>

namespace wt {
namespace {

// The sizes are compared first because std::equal reads b for as long as a runs; a shorter b would
// be read past its end.
bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Strips blanks and tabs only, so a carriage return has to be gone before. A string of nothing but
// blanks gives an empty one. For "768 " b is 0 and e is 2, so three characters stay.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// A null result tells the Window constructor to accept a child of any class and to go by position
// alone.
const wchar_t* ClassFor(expect::Kind kind) {
    switch (kind) {
    case expect::Kind::Label:
        return L"Static";
    case expect::Kind::Combo:
        return L"ComboBox";
    case expect::Kind::Mask:
        return L"Edit";
    case expect::Kind::Check:
        return L"Button";
    case expect::Kind::Button:
        return nullptr; // a speed button is no Windows button: any class
    }
    // Every Kind returns inside the switch; this serves a value outside the enum, which is then
    // treated like a button.
    return nullptr;
}

// lround rounds halves away from zero: 34 at a scale of 1.25 is 42.5 and becomes 43, while 13
// gives 16.25 and becomes 16.
int Scaled(int value, double scale) { return static_cast<int>(std::lround(value * scale)); }

// The tolerance is inclusive: with 1, an expected 43 accepts 42, 43 and 44.
bool Near(LONG actual, int expected, int tolerance) { return std::abs(actual - expected) <= tolerance; }

// A tip can belong to a control in three ways: its id is the control's window, its window is the
// control, or it sits on the panel with exactly the control's rectangle. The first match that has
// a text wins, and no match gives an empty string, which ExpectTexts reads as "no hint".
std::wstring HintOf(const std::vector<Tip>& tips, const Window& win, HWND control) {
    RECT inPanel = RectIn(control, win.panel);
    for (const auto& tip : tips) {
        // A tip without text must not end the search, as a later one for the same control may
        // carry the hint.
        if (tip.text.empty()) continue;
        if (tip.idIsWindow ? tip.idWindow == control
                           : tip.window == control || (tip.window == win.panel && EqualRect(&tip.rect, &inPanel)))
            return tip.text;
    }
    return L"";
}

// The sample as first written down.
std::string WrittenSettingIni() {
    // The values here and the list in SampleShown describe the same state from two sides, file and
    // window, so a change to one needs the same change to the other. The blank after 768 matters:
    // IniRaw returns it, and the field is expected to show "768_".
    return "; VYR-Online options\r\n"
           "[Visual]\r\n"
           "TEXTURELOD=2\r\n"
           "TERRAINLOD=1\r\n"
           "SHADOW=3\r\n"
           "GRASSRENDERING=1\r\n"
           "WATEREFFECT=0\r\n"
           "GAMMA=3\r\n"
           "CHARFOV=2\r\n"
           "DUNGEONS_SIGHT=4\r\n"
           "TERRAIN_SIGHT=3\r\n"
           "EFFECT=1\r\n"
           "RENEWALLUI=1\r\n"
           "POSTPROCESS=1\r\n"
           "OBJECTLOADTYPE=1\r\n"
           "SOUNDVOLUME=80\r\n"
           "RESOLUTIONWIDTH=1024\r\n"
           "RESOLUTIONHEIGHT=768 \r\n"
           "HIGH_EFFECT=1\r\n"
           "HIGH_EFFECT2=1\r\n"
           "WINDOWMODE=0\r\n"
           "\r\n"
           "[ETC]\r\n"
           "GUIDE=0\r\n"
           "CHATTINGTYPE=1\r\n"
           "FILTERONOFF=1\r\n"
           "SHOWMELMET=1\r\n"
           "HPNUMSHOW=1\r\n"
           "SHOWHONORGRADE=1\r\n"
           "BATTLEINDICATOR=0\r\n"
           "\r\n"
           "[Sound]\r\n"
           "BGM=1\r\n";
}

} // namespace

std::string SampleSettingIni() {
    // As written down, and each option of the table beyond it.
    return options::WithEveryOption(WrittenSettingIni(), options::SampleValue);
}

std::string SampleSystemIni(const std::string& langLine) {
    std::string ini = "[CLIENTVERSION]\r\nVERSION=1041\r\nMODE_WINDOW=0\r\n\r\n[EDITTOOL]\r\n";
    // The line lands under [EDITTOOL], the last section. An empty langLine leaves that section
    // with its header and no entry.
    if (!langLine.empty()) ini += langLine + "\r\n";
    return ini;
}

// Reads line by line and remembers the last section header passed. The first line that fits both
// section and key wins, so a repeated key further down has no effect.
std::optional<std::string> IniRaw(const std::string& bytes, const std::string& section, const std::string& key) {
    std::istringstream in(bytes);
    std::string line, current;
    while (std::getline(in, line)) {
        // getline splits at the line feed only; without this the carriage return of a CRLF line
        // would become part of the returned value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = Trim(line);
        // Both brackets must be there, so t has at least two characters and t.size() - 2 cannot
        // wrap around.
        if (!t.empty() && t.front() == '[' && t.back() == ']') {
            current = Trim(t.substr(1, t.size() - 2));
            continue;
        }
        // The first equals sign splits the line, so a value may itself contain others. Only the
        // key is trimmed; the value keeps its blanks for tests that compare what was written
        // exactly.
        size_t eq = line.find('=');
        if (eq != std::string::npos && SameNoCase(current, section) && SameNoCase(Trim(line.substr(0, eq)), key))
            return line.substr(eq + 1);
    }
    return std::nullopt;
}

namespace {
// The start of the key's line and the end of its value.
std::pair<size_t, size_t> KeyLine(const std::string& bytes, const std::string& key) {
    // The equals sign belongs to the search text so that HIGH_EFFECT does not match the line of
    // HIGH_EFFECT2. Unlike IniRaw, this matches case, allows no blanks around the key and ignores
    // sections: the first such line in the file is taken.
    std::string head = key + "=";
    for (size_t pos = 0; pos < bytes.size();) {
        // The end stops before the line break, so callers that replace a value leave CRLF or LF as
        // it was. A last line without a break ends with the bytes.
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        if (bytes.compare(pos, head.size(), head) == 0) return {pos, end};
        pos = bytes.find('\n', end);
        if (pos == std::string::npos) break;
        ++pos;
    }
    // Throwing stops a test whose key is misspelt; returning the bytes unchanged would let it run
    // on with a file it did not mean.
    throw std::runtime_error("no line for " + key);
}
} // namespace

std::string IniReplace(std::string bytes, const std::string& key, const std::string& value) {
    auto [start, end] = KeyLine(bytes, key);
    // The replaced part starts behind the equals sign. For "GAMMA=3" at offset 0, start is 0 and
    // end is 7, so one character at offset 6 is exchanged.
    return bytes.replace(start + key.size() + 1, end - start - key.size() - 1, value);
}

std::string IniRemove(std::string bytes, const std::string& key) {
    auto [start, end] = KeyLine(bytes, key);
    // The line feed goes with the line, so no blank line is left behind. For "BGM=1" plus CRLF at
    // offset 0, end is 5, next is 6 and seven characters are erased. Without a line feed the rest
    // of the bytes goes.
    size_t next = bytes.find('\n', end);
    return bytes.erase(start, (next == std::string::npos ? bytes.size() : next + 1) - start);
}

Shown Shown::With(std::initializer_list<std::pair<const std::string, std::wstring>> changed) const {
    Shown shown = *this;
    for (const auto& [control, value] : changed) {
        // A new name is refused because ExpectShowsValues walks the options table: an entry under
        // a misspelt control would never be looked at and the test would prove nothing.
        if (!shown.controls.count(control)) throw std::runtime_error("no option control " + control);
        shown.controls[control] = value;
    }
    return shown;
}

Shown CompletedFrom(Shown shown, const std::string& settingIni) {
    // An option control that shown does not name shows the file's value: a
    // list's item by its number, a field's digits, a check box's 0 or 1.
    for (const auto& o : expect::Options()) {
        // Values written down by hand take precedence over the file; the file fills in the others.
        if (shown.controls.count(o.control)) continue;
        // A key that is missing from the file counts as 0, the first item of a list or a cleared
        // check box. Trimming turns the stored "768 " into "768" before the field's text is built.
        const std::string value = Trim(IniRaw(settingIni, o.section, o.key).value_or("0"));
        std::wstring wide(value.begin(), value.end());
        // The field is expected to show four places, with an underscore for each empty one: "768"
        // becomes "768_", and "1024" stays as it is.
        if (o.kind == expect::Value::Resolution) wide.resize(4, L'_');
        shown.controls[o.control] = wide;
    }
    return shown;
}

const Shown& SampleShown() {
    // Built once, on the first call. CompletedFrom adds the controls of rows that the options
    // table has beyond the ones named here.
    static const Shown shown =
        CompletedFrom(Shown{{
                          {"ComboBox1", L"2"},    {"ComboBox2", L"1"},    {"ComboBox3", L"3"},  {"ComboBox4", L"1"},
                          {"ComboBox5", L"0"},    {"ComboBox6", L"3"},    {"ComboBox7", L"2"},  {"ComboBox8", L"4"},
                          {"ComboBox9", L"3"},    {"ComboBox10", L"1"},   {"ComboBox11", L"1"}, {"ComboBox12", L"1"},
                          {"ComboBox13", L"1"},   {"ComboBox14", L"0"},   {"ComboBox15", L"1"}, {"ComboBox16", L"1"},
                          {"ComboBox17", L"1"},   {"ComboBox18", L"1"},   {"ComboBox19", L"1"}, {"ComboBox20", L"0"},
                          {"MaskEdit1", L"1024"}, {"MaskEdit2", L"768_"}, {"CheckBox1", L"1"},  {"CheckBox2", L"0"},
                      }},
                      SampleSettingIni());
    return shown;
}

RECT ScaledRect(const expect::Control& c, double scale) {
    // The right and bottom edges are scaled as edges, not as position plus scaled size. CheckBox1
    // with top 225 and height 17 at 1.5 runs from 338 to 363, 25 high, whereas 17 scaled alone
    // would give 26.
    return {Scaled(c.x, scale), Scaled(c.y, scale), Scaled(c.x + c.w, scale), Scaled(c.y + c.h, scale)};
}

// ---- Window.

Window::Window(HWND mainWindow, double s) : main(mainWindow), scale(s) {
    // At scale 1 positions must match exactly; at any other scale one pixel is allowed for
    // rounding that differs from Scaled.
    int tolerance = scale == 1.0 ? 0 : 1;
    RECT client{};
    GetClientRect(main, &client);
    for (HWND child : Children(main)) {
        RECT r = RectIn(child, main);
        if (Near(r.left, 0, tolerance) && Near(r.top, 0, tolerance) && Near(r.right, client.right, tolerance) &&
            Near(r.bottom, client.bottom, tolerance))
            panel = child;
    }
    if (!panel) {
        // Without a panel there is nothing to measure against. The controls stay unfound, so
        // operator[] throws for every name, and the text in problems tells the caller why.
        problems = "no Panel1 covering the client area\n";
        return;
    }
    std::vector<HWND> children = Children(panel);
    for (const auto& c : expect::Controls()) {
        RECT want = ScaledRect(c, scale);
        HWND found = nullptr;
        for (HWND child : children) {
            RECT r = RectIn(child, panel);
            const wchar_t* cls = ClassFor(c.kind);
            // Only the left and top edges are compared, since labels have no listed size. If
            // several children fit, the last one is kept, so no two expected controls of one class
            // may share a position.
            if ((!cls || _wcsicmp(ClassOf(child).c_str(), cls) == 0) && Near(r.left, want.left, tolerance) &&
                Near(r.top, want.top, tolerance))
                found = child;
        }
        if (found) {
            controls_[c.name] = found;
        } else {
            const wchar_t* cls = ClassFor(c.kind);
            // Missing controls are gathered instead of stopping at the first, so one run reports
            // them all.
            problems += std::string(c.name) + ": no " + (cls ? Narrow(cls) : "window") + " at (" +
                        std::to_string(want.left) + ", " + std::to_string(want.top) + ")\n";
        }
    }
    if (!problems.empty()) {
        problems += "children of the panel:\n";
        for (HWND child : children) problems += "  " + Narrow(Describe(child)) + "\n";
    }
}

HWND Window::operator[](const std::string& name) const {
    auto it = controls_.find(name);
    // find is used so that an unknown name throws here instead of handing a null window to the key
    // and click helpers.
    if (it == controls_.end()) throw std::runtime_error(name + " was not found in the window");
    return it->second;
}

// ---- The fixture.

void ExeTest::TearDown() {
    // The probe was built on the tool and the tool was started from the game folder's path, so
    // they go in the reverse order of their making.
    probe_.reset();
    tool.reset(); // ends a tool that still runs
    game.reset();
}

GameFolder& ExeTest::MakeGame(std::optional<std::string> settingIni, std::optional<std::string> systemIni,
                              std::vector<std::wstring> clients) {
    // The new folder replaces the one of an earlier call, so a reference returned before is no
    // longer valid.
    game = std::make_unique<GameFolder>(std::move(settingIni), std::move(systemIni), std::move(clients));
    return *game;
}

ToolProcess& ExeTest::Start(const fs::path& workDir) {
    // Probe and window belong to the previous tool and must not outlive it. The new process is
    // created before the assignment ends the old one, so on a second Start both exist for a
    // moment.
    probe_.reset();
    win.reset();
    tool = std::make_unique<ToolProcess>(game->Tool(), workDir, elevation);
    return *tool;
}

Window* ExeTest::StartWindow(const fs::path& workDir) {
    Start(workDir);
    return FindWindow();
}

Window* ExeTest::StartPastTheBox() {
    Start();
    auto box = tool->WaitMessageBox();
    // The box is checked before it is dereferenced; PressOk runs only if one came.
    if (!box || !tool->PressOk(*box)) {
        ADD_FAILURE() << "no message box to answer at start";
        return nullptr;
    }
    return FindWindow();
}

Window* ExeTest::FindWindow() {
    HWND main = tool->WaitMainWindow();
    if (!main) {
        // The wait for the window is already over, so this only asks with a zero wait whether a
        // box is there, to name its text in the failure.
        auto box = tool->WaitMessageBox(Ms(0));
        ADD_FAILURE() << "no main window; "
                      << (box ? "a message box says: " + Narrow(box->text) : std::string("no message box"));
        return nullptr;
    }
    // This uses the default scale of 1, so the positions must be exact; a test at another dpi has
    // to build its own Window with the scale.
    win = std::make_unique<Window>(main);
    EXPECT_EQ(win->problems, "");
    return win->problems.empty() ? win.get() : nullptr;
}

Probe& ExeTest::TheProbe() {
    if (!probe_) probe_ = std::make_unique<Probe>(*tool);
    return *probe_;
}

bool ExeTest::PressAndSettle(WORD vk, bool ctrl) {
    // The focus has to be read before the keys go out, or a fast tool could have moved it already
    // and the wait would compare with the new place.
    HWND before = tool->Focused();
    PressKey(vk, ctrl);
    PressKey(VK_TAB);
    return WaitUntil([&] {
        HWND focus = tool->Focused();
        // No focus at all does not count as having moved on.
        return focus && focus != before;
    });
}

bool ExeTest::SaveByKeyboard() {
    FocusControl(*tool, (*win)["ComboBox1"]);
    return PressAndSettle('S', true);
}

bool ExeTest::RefreshByKeyboard() {
    FocusControl(*tool, (*win)["ComboBox1"]);
    return PressAndSettle(VK_F5);
}

void ExeTest::PressCtrlS() {
    FocusControl(*tool, (*win)["ComboBox1"]);
    PressKey('S', true);
}

bool ExeTest::ToggleCheck(const std::string& name) {
    HWND box = (*win)[name];
    // The old state is kept so that the wait works in both directions, for setting and for
    // clearing.
    bool before = IsChecked(box);
    ClickCenter(box);
    return WaitUntil([&] { return IsChecked(box) != before; });
}

bool ExeTest::ChooseByKeys(const std::vector<std::wstring>& path) {
    const auto menu = TheProbe().Menu(win->main);
    std::vector<WORD> letters;
    for (size_t i = 1; i <= path.size(); ++i) {
        // Each letter is looked up with the path up to its own level: i = 2 passes the first two
        // captions. All letters are known before the first key is pressed, so a missing one leaves
        // no menu open. The path needs at least one caption.
        const WORD key = AcceleratorKey(menu, {path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i)});
        if (!key) {
            ADD_FAILURE() << "no menu item with an accelerator letter: " << Narrow(path[i - 1]);
            return false;
        }
        letters.push_back(key);
    }
    const auto menusOpen = [&] { return MenuWindows(*tool).size(); };
    FocusControl(*tool, (*win)["ComboBox1"]);
    PressKey(letters[0], false, false, true);
    // Each letter but the last opens the next menu.
    for (size_t i = 1; i < letters.size(); ++i) {
        // For a path of three, the second letter waits for one open menu and the third for two; a
        // letter sent sooner could reach the wrong menu.
        if (!WaitUntil([&] { return menusOpen() == i; })) return false;
        PressKey(letters[i]);
    }
    return WaitUntil([&] { return menusOpen() == 0; });
}

// ---- Shared checks.

void ExpectPlainBox(const std::optional<MessageBoxInfo>& box, const std::wstring& text) {
    // An ASSERT leaves this function only, not the calling test. It protects the dereferences
    // below.
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(Narrow(box->caption), Narrow(expect::kTitle));
    EXPECT_EQ(Narrow(box->text), Narrow(text));
    EXPECT_EQ(Narrow(box->icon), "none");
    EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
}

void ExpectErrorBox(const std::optional<MessageBoxInfo>& box, const std::wstring& text) {
    ASSERT_TRUE(box) << "no error box";
    EXPECT_EQ(Narrow(box->caption), Narrow(expect::kTitle));
    EXPECT_EQ(Narrow(box->text), Narrow(text));
    EXPECT_EQ(Narrow(box->icon), "stop");
    EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
}

void ExpectTexts(const Window& win, Probe& probe, int lang) {
    SCOPED_TRACE(std::string("texts: ") + expect::LangName(lang));
    for (const auto& c : expect::Captions())
        EXPECT_EQ(Narrow(TextOf(win[c.control])), Narrow(c.text[lang])) << "caption of " << c.control;
    for (const auto& c : expect::ComboItems()) {
        std::vector<std::string> actual, expected;
        // wt::ComboItems reads the items from the live control, while expect::ComboItems is the
        // table; the two must not be confused.
        for (const auto& item : wt::ComboItems(win[c.control])) actual.push_back(Narrow(item));
        for (const auto& item : c.items[lang]) expected.push_back(Narrow(item));
        EXPECT_EQ(actual, expected) << "items of " << c.control;
    }
    auto tips = probe.Tips();
    // The loop runs over all controls, not over the hints, so a control without an entry is
    // checked for showing no hint.
    for (const auto& c : expect::Controls()) {
        std::wstring expected;
        for (const auto& h : expect::Hints())
            if (std::string(h.control) == c.name) expected = h.text[lang];
        EXPECT_EQ(Narrow(HintOf(tips, win, win[c.name])), Narrow(expected)) << "hint of " << c.name;
    }
    // In the design state both are false: neither language item may carry a check mark.
    bool de = lang == expect::German, en = lang == expect::English;
    ExpectMenu(probe.Menu(win.main), lang, de, en);
}

void ExpectMenu(const std::vector<MenuEntry>& menu, int lang, bool deutschChecked, bool englishChecked) {
    SCOPED_TRACE(std::string("menu: ") + expect::LangName(lang));
    using namespace expect;
    ASSERT_EQ(menu.size(), 2u) << "items in the menu bar";
    EXPECT_EQ(Narrow(menu[0].caption), Narrow(kData[lang]));
    EXPECT_TRUE(menu[0].popup);
    EXPECT_EQ(Narrow(menu[1].caption), Narrow(kInfo[lang]));
    EXPECT_FALSE(menu[1].popup) << "Info is a command in the menu bar";

    const auto& data = menu[0].items;
    // The eight entries include the separator at index 6; the ASSERT keeps the indexes below
    // within the list.
    ASSERT_EQ(data.size(), 8u) << "items under Data";
    EXPECT_EQ(Narrow(data[0].caption), Narrow(kSprache[lang]));
    EXPECT_TRUE(data[0].popup);
    EXPECT_EQ(Narrow(data[1].caption), Narrow(kAktu[lang]));
    EXPECT_EQ(Narrow(data[1].shortcut), "F5");
    EXPECT_EQ(Narrow(data[2].caption), Narrow(kSpei[lang]));
    // The platform names the Ctrl key: "Ctrl" or "Strg" on Windows, as the keyboard names it on Wine.
    wchar_t ctrl[64] = {};
    // GetKeyNameTextW expects the scan code from bit 16 on, as in a key message, hence the shift.
    GetKeyNameTextW(static_cast<LONG>(MapVirtualKeyW(VK_CONTROL, MAPVK_VK_TO_VSC)) << 16, ctrl, 64);
    EXPECT_TRUE(data[2].shortcut == L"Ctrl+S" || data[2].shortcut == L"Strg+S" ||
                data[2].shortcut == std::wstring(ctrl) + L"+S")
        << Narrow(data[2].shortcut);
    EXPECT_EQ(Narrow(data[3].caption), Narrow(kAufl[lang]));
    EXPECT_TRUE(data[3].popup) << "the resolution list is a sub-menu";
    EXPECT_EQ(Narrow(data[4].caption), Narrow(kFrue[lang]));
    EXPECT_TRUE(data[4].popup) << "the earlier settings are a sub-menu";
    EXPECT_EQ(Narrow(data[5].caption), Narrow(kSkal[lang]));
    EXPECT_FALSE(data[5].popup) << "the scaling override is a command";
    EXPECT_TRUE(data[6].separator);
    EXPECT_EQ(Narrow(data[7].caption), Narrow(kBeen[lang]));
    EXPECT_EQ(Narrow(data[7].shortcut), "");

    const auto& spra = data[0].items;
    ASSERT_EQ(spra.size(), 2u) << "items under Sprache";
    EXPECT_EQ(Narrow(spra[0].caption), "Deutsch");
    EXPECT_EQ(Narrow(spra[1].caption), "English");
    EXPECT_EQ(spra[0].checked, deutschChecked) << "check mark of Deutsch";
    EXPECT_EQ(spra[1].checked, englishChecked) << "check mark of English";

    // The platform gives every item an accelerator letter, unique within its menu.
    for (const auto* level : {&menu, &data, &spra}) {
        std::set<wchar_t> letters;
        for (const auto& entry : *level) {
            // A separator has no caption and therefore no letter.
            if (entry.separator) continue;
            size_t amp = entry.raw.find(L'&');
            ASSERT_TRUE(amp != std::wstring::npos && amp + 1 < entry.raw.size())
                << "no accelerator letter in " << Narrow(entry.raw);
            // Letters are compared in lower case, so "S" and "s" clash. insert reports false for
            // one already seen, and the set starts empty for each menu.
            EXPECT_TRUE(letters.insert(static_cast<wchar_t>(std::towlower(entry.raw[amp + 1]))).second)
                << "accelerator letter used twice: " << Narrow(entry.raw);
        }
    }
}

void ExpectShowsValues(const Window& win, int lang, const Shown& shown) {
    SCOPED_TRACE(std::string("values: ") + expect::LangName(lang));
    for (const auto& o : expect::Options()) {
        const auto it = shown.controls.find(o.control);
        if (it == shown.controls.end()) {
            ADD_FAILURE() << "nothing written down for " << o.control;
            continue;
        }
        const std::wstring& want = it->second;
        HWND control = win[o.control];
        switch (o.kind) {
        case expect::Value::List: {
            const int index = std::stoi(want);
            const auto& items = expect::ItemsOf(o.control, lang);
            EXPECT_EQ(ComboSelection(control), index) << o.control << " for " << o.key;
            // With -1 nothing is selected and the text must be empty; items.at is not evaluated
            // then. An index beyond the list throws there.
            EXPECT_EQ(Narrow(TextOf(control)), index < 0 ? "" : Narrow(items.at(index))) << o.control;
            break;
        }
        case expect::Value::Resolution:
            EXPECT_EQ(Narrow(TextOf(control)), Narrow(want)) << o.control;
            break;
        case expect::Value::Switch:
            EXPECT_EQ(IsChecked(control), want == L"1") << o.control;
            break;
        }
    }
}

void ExpectShowsValues(const Window& win, int lang, const std::string& settingIni) {
    // SampleShown holds for the sample file only; for any other content the function stops here
    // before comparing with the wrong values.
    ASSERT_EQ(settingIni, SampleSettingIni()) << "write down what this file shows and pass that";
    ExpectShowsValues(win, lang, SampleShown());
}

void Choose(Probe& probe, HWND main, const std::vector<std::wstring>& path) {
    auto menu = probe.Menu(main);
    // entry points into menu, so menu has to live until ChooseMenu has returned.
    const MenuEntry* entry = FindMenu(menu, path);
    if (!entry) throw std::runtime_error("no menu item " + Narrow(path.back()));
    ChooseMenu(main, *entry);
}

} // namespace wt
