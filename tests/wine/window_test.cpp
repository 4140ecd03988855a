// The main window: frame, layout, fonts, texts, hints and menu in each
// language state; keyboard behaviour; scaling at 144 dpi.
#include "exe_fixture.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace wt {
namespace {

using namespace expect;

std::string LangLine(int lang) { return lang == Design ? "LANG=abc" : lang == German ? "LANG=0" : "LANG=1"; }

// Tool window with a close button only, client area 505 x 353, centred on the desktop.
void ExpectFrame(HWND main, double scale) {
    LONG style = GetWindowLongW(main, GWL_STYLE), ex = GetWindowLongW(main, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW) << "a tool window";
    EXPECT_TRUE(style & WS_SYSMENU) << "a close button";
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "no sizing frame";
    EXPECT_FALSE(IsIconic(main) || IsZoomed(main));
    RECT client{};
    GetClientRect(main, &client);
    EXPECT_NEAR(client.right, 505 * scale, scale == 1.0 ? 0 : 1);
    EXPECT_NEAR(client.bottom, 353 * scale, scale == 1.0 ? 0 : 1);
    RECT frame{};
    GetWindowRect(main, &frame);
    int desktopWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN), desktopHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_NEAR(frame.left - GetSystemMetrics(SM_XVIRTUALSCREEN),
                std::max(0L, (desktopWidth - (frame.right - frame.left)) / 2), 1);
    EXPECT_NEAR(frame.top - GetSystemMetrics(SM_YVIRTUALSCREEN),
                std::max(0L, (desktopHeight - (frame.bottom - frame.top)) / 2), 1);
}

// The control of the same row that a label names; a label must end before it.
const char* RowControl(const Control& label) {
    if (std::string(label.name) == "Label7") return "MaskEdit2";
    for (const auto& c : Controls())
        if (c.kind != Kind::Label && c.y == label.y - 2 && (c.x > label.x)) return c.name;
    return nullptr;
}

// The window as the layout has it in a language state: frame, every control
// in its place with its class, size, font, state and tab stop, nothing else on
// the panel, the focusable controls made in tab order, and every text.
void ExpectLayout(const Window& w, Probe& probe, int lang) {
    ExpectFrame(w.main, 1.0);
    for (const auto& c : Controls()) {
        SCOPED_TRACE(c.name);
        HWND hwnd = w[c.name];
        RECT r = RectIn(hwnd, w.panel);
        EXPECT_EQ(IsWindowEnabled(hwnd) != FALSE, c.enabled) << "enabled";
        EXPECT_EQ((GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP) != 0, c.tab >= 0) << "tab stop";
        if (c.kind == Kind::Button) continue; // the start button's font is its own and may be replaced
        FontInfo font = probe.Font(hwnd, TextOf(hwnd));
        EXPECT_EQ(Narrow(font.face), "MS Sans Serif");
        if (c.kind == Kind::Label) {
            EXPECT_EQ(font.height, -13);
            EXPECT_EQ(font.weight, FW_BOLD);
            // A label sizes itself to its caption and ends before its row's control.
            EXPECT_EQ(r.right - r.left, font.extent.cx) << "width of \"" << Narrow(TextOf(hwnd)) << "\"";
            EXPECT_EQ(r.bottom - r.top, font.extent.cy) << "height";
            if (const char* next = RowControl(c)) {
                EXPECT_LE(r.right, RectIn(w[next], w.panel).left) << "runs into " << next;
            }
        } else {
            EXPECT_EQ(r.right - r.left, c.w) << "width";
            EXPECT_EQ(r.bottom - r.top, c.h) << "height";
            EXPECT_EQ(font.height, -11);
            EXPECT_EQ(font.weight, FW_NORMAL);
        }
    }
    const std::vector<HWND> children = Children(w.panel);
    EXPECT_EQ(children.size(), Controls().size()) << "windows on the panel";
    // The dialog keys walk the controls in the order they were made.
    std::vector<std::string> made, byTab;
    for (HWND child : children)
        for (const auto& c : Controls())
            if (c.tab >= 0 && w[c.name] == child) made.push_back(c.name);
    std::vector<const Control*> focusable;
    for (const auto& c : Controls())
        if (c.tab >= 0) focusable.push_back(&c);
    std::sort(focusable.begin(), focusable.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
    for (const Control* c : focusable) byTab.push_back(c->name);
    EXPECT_EQ(made, byTab) << "the focusable controls in the order of making";
    ExpectTexts(w, probe, lang);
}

class WindowLayout : public ExeTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowLayout, EveryControlInPlaceWithItsFontTextsAndHints) {
    const int lang = GetParam();
    MakeGame(SampleSettingIni(), SampleSystemIni(LangLine(lang)));
    Start();
    if (lang == Design) { // the stored language is no number: the error box comes first
        auto box = tool->WaitMessageBox();
        ASSERT_TRUE(box);
        ASSERT_TRUE(tool->PressOk(*box));
    }
    Window* w = FindWindow();
    ASSERT_TRUE(w);
    ExpectLayout(*w, TheProbe(), lang);
    if (lang == Design) { // nothing was loaded from setting.ini
        for (const auto& o : Options()) {
            HWND hwnd = (*w)[o.control];
            switch (o.kind) {
            case Value::List:
                EXPECT_EQ(ComboSelection(hwnd), -1) << o.control;
                break;
            case Value::Resolution:
                EXPECT_EQ(Narrow(TextOf(hwnd)), "0000") << o.control;
                break;
            case Value::Switch:
                EXPECT_FALSE(IsChecked(hwnd)) << o.control;
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, WindowLayout, ::testing::Values(Design, German, English),
                         [](const auto& info) { return std::string(LangName(info.param)); });

// The start-up benchmark measures the tool against a plain program of the same
// window; that program must show the window the tool shows (in German), or its
// figure is the floor of another window.
TEST(PlainWindow, ShowsTheToolsWindow) {
    const fs::path exe = PlainWindowExe();
    ASSERT_TRUE(fs::exists(exe)) << Narrow(exe.wstring()) << " was not built";
    TempDir dir;
    ToolProcess plain(exe, dir.Dir());
    HWND main = plain.WaitMainWindow();
    ASSERT_TRUE(main) << "the plain window did not show";
    Window w(main);
    ASSERT_EQ(w.problems, "");
    Probe probe(plain);
    ExpectLayout(w, probe, German);
}

class WindowKeys : public ExeTest {
protected:
    void SetUp() override {
        MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
        ASSERT_TRUE(StartWindow());
    }
    // The focusable controls in tab order; the disabled ComboBox11 is skipped.
    std::vector<const Control*> TabOrder() const {
        std::vector<const Control*> order;
        for (const auto& c : Controls())
            if (c.tab >= 0 && c.enabled) order.push_back(&c);
        std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
        return order;
    }
    // The control that holds the focus (a combo box's field counts as the box).
    std::string FocusedControl() const {
        HWND focus = tool->Focused();
        for (const auto& c : Controls()) {
            HWND hwnd = (*win)[c.name];
            if (focus && (focus == hwnd || IsChild(hwnd, focus))) return c.name;
        }
        return focus ? Narrow(Describe(focus)) : "nothing";
    }
};

TEST_F(WindowKeys, TabWalksTheFocusableControlsInTabOrder) {
    auto order = TabOrder();
    // Every enabled option's control takes the focus, and nothing else does.
    ASSERT_EQ(order.size(), static_cast<size_t>(std::count_if(std::begin(::rows::Options), std::end(::rows::Options),
                                                              [](const ::rows::Row& row) { return row.Enabled; })));
    FocusControl(*tool, (*win)[order[0]->name]);
    ASSERT_EQ(FocusedControl(), order[0]->name);
    // Once round and back to the first: the start button is never reached.
    for (size_t i = 1; i <= order.size(); ++i) {
        std::string before = FocusedControl();
        PressKey(VK_TAB);
        WaitUntil([&] { return FocusedControl() != before; });
        const char* expected = order[i % order.size()]->name;
        ASSERT_EQ(FocusedControl(), expected) << "Tab from " << before;
    }
}

TEST_F(WindowKeys, MaskEditTakesDigitsOnlyAndCombosCompleteTypedText) {
    HWND width = (*win)["MaskEdit1"];
    FocusControl(*tool, width);
    PressKey(VK_HOME);
    PressKey(VK_END, false, true);
    PressKey(VK_DELETE);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(width) == L"____"; })) << Narrow(TextOf(width));
    TypeText(L"ab8x0-0");
    EXPECT_TRUE(WaitUntil([&] { return TextOf(width) == L"800_"; })) << Narrow(TextOf(width));

    // Typing the start of an item selects it; other text or a backspace selects none.
    HWND texture = (*win)["ComboBox1"], terrain = (*win)["ComboBox2"], shadow = (*win)["ComboBox3"];
    FocusControl(*tool, texture);
    PressKey(VK_HOME);
    PressKey(VK_END, false, true);
    TypeText(L"m");
    EXPECT_TRUE(WaitUntil([&] { return ComboSelection(texture) == 1; }));
    EXPECT_EQ(Narrow(TextOf(texture)), "Mittel");
    FocusControl(*tool, terrain);
    PressKey(VK_HOME);
    PressKey(VK_END, false, true);
    TypeText(L"x");
    EXPECT_TRUE(WaitUntil([&] { return TextOf(terrain) == L"x"; }));
    EXPECT_EQ(ComboSelection(terrain), -1);
    FocusControl(*tool, shadow);
    PressKey(VK_END);
    PressKey(VK_BACK);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(shadow) == L"Au"; }));
    EXPECT_EQ(ComboSelection(shadow), -1);

    // The save writes what the fields read; a box without a selection keeps the file's value.
    ASSERT_TRUE(PressAndSettle('S', true));
    std::string saved = game->Read(L"setting.ini");
    EXPECT_EQ(IniRaw(saved, "Visual", "TEXTURELOD"), "1");
    EXPECT_EQ(IniRaw(saved, "Visual", "RESOLUTIONWIDTH"), "800 ");
    EXPECT_EQ(IniRaw(saved, "Visual", "TERRAINLOD"), "1");
    EXPECT_EQ(IniRaw(saved, "Visual", "SHADOW"), "3");
}

// The clipboard's text, as this process puts it there and reads it back.
bool PutClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool ok = false;
    if (data) {
        std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(data);
        ok = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
        if (!ok) GlobalFree(data);
    }
    CloseClipboard();
    return ok;
}

std::wstring ClipboardText() {
    std::wstring text = L"(no text)";
    if (!OpenClipboard(nullptr)) return L"(clipboard not open)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

TEST_F(WindowKeys, ResolutionFieldsPasteAndCutThroughTheMaskAndUndoNothing) {
    HWND width = (*win)["MaskEdit1"], height = (*win)["MaskEdit2"];
    ASSERT_EQ(Narrow(TextOf(width)), "1024");
    ASSERT_EQ(Narrow(TextOf(height)), "768_");

    // Ctrl+V over the whole field: its digits, typed from the start.
    ASSERT_TRUE(PutClipboard(L"8x0-0"));
    FocusControl(*tool, width);
    PressKey(VK_HOME);
    PressKey(VK_END, false, true);
    PressKey('V', true);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(width) == L"800_"; })) << Narrow(TextOf(width));

    // Ctrl+Z and the context menu's Undo bring back nothing from before the mask's edit.
    FocusControl(*tool, width);
    ASSERT_TRUE(PressAndSettle('Z', true));
    EXPECT_EQ(Narrow(TextOf(width)), "800_") << "after Ctrl+Z";
    SendMessageW(width, WM_UNDO, 0, 0);
    EXPECT_EQ(Narrow(TextOf(width)), "800_") << "after Undo";

    // Ctrl+X of the first two places: they go to the clipboard and are emptied.
    FocusControl(*tool, height);
    PressKey(VK_HOME);
    PressKey(VK_RIGHT, false, true);
    PressKey(VK_RIGHT, false, true);
    PressKey('X', true);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(height) == L"__8_"; })) << Narrow(TextOf(height));
    EXPECT_EQ(Narrow(ClipboardText()), "76");

    // The save writes what the fields show.
    ASSERT_TRUE(SaveByKeyboard());
    std::string saved = game->Read(L"setting.ini");
    EXPECT_EQ(IniRaw(saved, "Visual", "RESOLUTIONWIDTH"), "800 ");
    EXPECT_EQ(IniRaw(saved, "Visual", "RESOLUTIONHEIGHT"), "  8 ");
}

TEST_F(WindowKeys, F5AndCtrlSWorkWhereverTheFocusIs) {
    const std::string systemWithoutMode = "[CLIENTVERSION]\r\nVERSION=1041\r\n\r\n[EDITTOOL]\r\nLANG=0\r\n";
    HWND effect = (*win)["ComboBox10"];
    // A system.ini without MODE_WINDOW, loaded: each save adds the key,
    // which shows that Ctrl+S saved.
    game->Write(L"system.ini", systemWithoutMode);
    FocusControl(*tool, (*win)["ComboBox1"]);
    ASSERT_TRUE(PressAndSettle(VK_F5));
    for (const Control* c : TabOrder()) {
        SCOPED_TRACE(c->name);
        FocusControl(*tool, (*win)[c->name]);
        ASSERT_TRUE(PressAndSettle('S', true));
        EXPECT_TRUE(IniRaw(game->Read(L"system.ini"), "CLIENTVERSION", "MODE_WINDOW")) << "Ctrl+S did not save";
        // F5: a value changed outside shows up.
        int value = (ComboSelection(effect) + 1) % 3;
        game->Write(L"setting.ini", IniReplace(SampleSettingIni(), "EFFECT", std::to_string(value)));
        game->Write(L"system.ini", systemWithoutMode);
        FocusControl(*tool, (*win)[c->name]);
        ASSERT_TRUE(PressAndSettle(VK_F5));
        EXPECT_EQ(ComboSelection(effect), value) << "F5 did not refresh";
    }
}

class WindowDpi : public ExeTest {
protected:
    // Every control where the layout puts it at the scale, the others at their
    // scaled sizes, the labels at the size of their captions in their scaled
    // font and short of their row's control, every font scaled.
    void ExpectScaledLayout(HWND main, double scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        Window w(main, scale);
        ASSERT_EQ(w.problems, "");
        for (const auto& c : Controls()) {
            SCOPED_TRACE(c.name);
            RECT r = RectIn(w[c.name], w.panel), want = ScaledRect(c, scale);
            if (c.kind == Kind::Button) {
                EXPECT_NEAR(r.right - r.left, want.right - want.left, 2) << "width";
                EXPECT_NEAR(r.bottom - r.top, want.bottom - want.top, 2) << "height";
                continue;
            }
            FontInfo font = TheProbe().Font(w[c.name], TextOf(w[c.name]));
            if (c.kind == Kind::Label) {
                EXPECT_NEAR(font.height, -13 * scale, 1) << "font height";
                EXPECT_EQ(r.right - r.left, font.extent.cx) << "width of \"" << Narrow(TextOf(w[c.name])) << "\"";
                EXPECT_EQ(r.bottom - r.top, font.extent.cy) << "height";
                if (const char* next = RowControl(c)) {
                    EXPECT_LE(r.right, RectIn(w[next], w.panel).left) << "runs into " << next;
                }
            } else {
                EXPECT_NEAR(r.right - r.left, want.right - want.left, 2) << "width";
                EXPECT_NEAR(r.bottom - r.top, want.bottom - want.top, 2) << "height";
                if (c.kind == Kind::Combo) {
                    EXPECT_NEAR(font.height, -11 * scale, 1) << "font height";
                }
            }
        }
    }
};

TEST_F(WindowDpi, At144DpiTheWholeWindowIsOneAndAHalfTimesAsLarge) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    {
        ScopedLogPixels dpi(144);
        Start();
        ASSERT_TRUE(tool->WaitMainWindow());
    }
    HWND main = tool->MainWindow();
    // The prefix's dpi is the test's setting: a tool that does not see it is a failure.
    ASSERT_EQ(TheProbe().Dpi(), 144) << "the tool did not start at the system's dpi";
    ExpectFrame(main, 1.5);
    // The window's icons are drawn for its resolution: 48 and 24 pixels, not 32 and 16.
    auto [big, small] = TheProbe().IconWidths(main);
    EXPECT_EQ(big, 48) << "big icon";
    EXPECT_EQ(small, 24) << "small icon";
    ExpectScaledLayout(main, 1.5);
}

TEST_F(WindowDpi, OnAScreenOf144DpiAndBackTheWindowFollowsItsResolution) {
    MakeGame(SampleSettingIni(), SampleSystemIni("LANG=0"));
    Window* w = StartWindow();
    ASSERT_TRUE(w);
    Probe& probe = TheProbe();
    // The test's prefix runs at 96 dpi; anything else is a broken set-up, not a pass.
    ASSERT_EQ(probe.Dpi(), 96) << "the screen is not at 96 dpi";
    EXPECT_EQ(probe.IconWidths(w->main), std::make_pair(32, 16));
    std::map<std::string, RECT> before;
    for (const auto& c : Controls()) before[c.name] = RectIn((*w)[c.name], w->panel);

    // Moved to a screen of 144 dpi, as the system tells a window that has its own resolution.
    probe.DpiChanged(w->main, 144);
    EXPECT_EQ(probe.IconWidths(w->main), std::make_pair(48, 24)) << "big and small icon";
    RECT client{};
    GetClientRect(w->main, &client);
    EXPECT_NEAR(client.right, 505 * 1.5, 1);
    EXPECT_NEAR(client.bottom, 353 * 1.5, 1);
    ExpectScaledLayout(w->main, 1.5);

    // And back: the window is as it was at the start, to the pixel.
    probe.DpiChanged(w->main, 96);
    EXPECT_EQ(probe.IconWidths(w->main), std::make_pair(32, 16)) << "big and small icon";
    GetClientRect(w->main, &client);
    EXPECT_EQ(client.right, 505);
    EXPECT_EQ(client.bottom, 353);
    ExpectScaledLayout(w->main, 1.0);
    Window again(w->main);
    ASSERT_EQ(again.problems, "");
    for (const auto& c : Controls()) {
        RECT r = RectIn(again[c.name], again.panel);
        EXPECT_TRUE(EqualRect(&r, &before[c.name]))
            << c.name << " at " << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top
            << ", was at " << before[c.name].left << "," << before[c.name].top << " "
            << before[c.name].right - before[c.name].left << "x" << before[c.name].bottom - before[c.name].top;
    }
}

} // namespace
} // namespace wt
