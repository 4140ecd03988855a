// The common ground of the end-to-end tests: sample game files, a fixture
// that runs one tool per test and always ends it, the window's controls found
// by position and class, and checks shared by several test groups.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "driver.h"
#include "expected.h"

namespace wt {

// A setting.ini as the game writes it: CRLF, a comment, a blank line, an
// unknown key and an unknown section, and every option with a value that
// differs from its neighbours' (resolution height "768 " is kept as the
// tool writes a three-digit value back).
std::string SampleSettingIni();
// A system.ini with its own entries and the given LANG line ("" for none).
std::string SampleSystemIni(const std::string& langLine);

// The raw value of a key (section and key without regard to case), without
// trimming; nullopt if absent.
std::optional<std::string> IniRaw(const std::string& bytes, const std::string& section, const std::string& key);
// The bytes with the value of a key's line replaced; the key must be present.
std::string IniReplace(std::string bytes, const std::string& key, const std::string& value);
// The bytes without the key's line; the key must be present.
std::string IniRemove(std::string bytes, const std::string& key);

// The controls of the tool's window, found by their class and their position
// relative to Panel1 (scaled for the screen's dpi).
class Window {
public:
    Window(HWND main, double scale = 1.0);
    HWND main = nullptr;
    HWND panel = nullptr;
    double scale;
    // The control's window; throws if it was not found.
    HWND operator[](const std::string& name) const;
    // The controls not found, with what was there instead.
    std::string problems;

private:
    std::map<std::string, HWND> controls_;
};

// A control's expected rectangle in Panel1 at a dpi scale.
RECT ScaledRect(const expect::Control& control, double scale);

class ExeTest : public ::testing::Test {
protected:
    void TearDown() override;

    GameFolder& MakeGame(std::optional<std::string> settingIni, std::optional<std::string> systemIni,
                         std::vector<std::wstring> clients = {L"VyrOnline.exe"});
    ToolProcess& Start(const fs::path& workDir = {});
    // Starts the tool and finds its window; null (with a failure) if none came.
    Window* StartWindow(const fs::path& workDir = {});
    // The window of the running tool; null (with a failure) if it has none.
    Window* FindWindow();
    // Starts the tool, answers the one message box of its start with OK and
    // finds the window; null (with a failure) if either did not come.
    Window* StartPastTheBox();
    Probe& TheProbe();
    // A key pressed where the focus is, then Tab: once the focus has moved on,
    // the tool has handled the key (it handles input in order). False if the
    // focus did not move.
    bool PressAndSettle(WORD vk, bool ctrl = false);
    // Ctrl+S and F5 with the focus on ComboBox1, waiting until they are handled.
    bool SaveByKeyboard();
    bool RefreshByKeyboard();
    // Ctrl+S alone, for a save that ends in a message box.
    void PressCtrlS();
    // Clicks a check box and waits until its state has flipped.
    bool ToggleCheck(const std::string& name);
    // Chooses a menu command as a player does with the keyboard: Alt and the
    // accelerator letter of each entry along path (captions from the menu
    // bar down); true once the menu has closed.
    bool ChooseByKeys(const std::vector<std::wstring>& path);

    std::unique_ptr<GameFolder> game;
    // How Start starts the tool.
    Elevation elevation = Elevation::AsTheTest;
    std::unique_ptr<ToolProcess> tool;
    std::unique_ptr<Window> win;

private:
    std::unique_ptr<Probe> probe_;
};

// A plain message box: the tool's title, the text, no icon, one OK button.
void ExpectPlainBox(const std::optional<MessageBoxInfo>& box, const std::wstring& text);
// The error box: the tool's title, the text, the stop icon, one OK button.
void ExpectErrorBox(const std::optional<MessageBoxInfo>& box, const std::wstring& text);

// Every caption, list, hint and menu caption of one language state.
void ExpectTexts(const Window& win, Probe& probe, int lang);
// The menu's structure, captions, shortcut texts, accelerator letters and
// the check marks of the two language items.
void ExpectMenu(const std::vector<MenuEntry>& menu, int lang, bool deutschChecked, bool englishChecked);
// What the 24 option controls show, written down by control: a list's
// selected position ("-1": none), a resolution field's text as displayed, a
// check box's state ("0" or "1").
struct Shown {
    std::map<std::string, std::wstring> controls;
    // The same with some controls showing something else.
    Shown With(std::initializer_list<std::pair<const std::string, std::wstring>> changed) const;
};
// What the window shows for SampleSettingIni().
const Shown& SampleShown();
// shown, with each option control it does not name showing settingIni's value.
Shown CompletedFrom(Shown shown, const std::string& settingIni);
// Every option control shows what shown says (a list also the item's text).
void ExpectShowsValues(const Window& win, int lang, const Shown& shown);
// The same for the sample file: settingIni must be SampleSettingIni().
void ExpectShowsValues(const Window& win, int lang, const std::string& settingIni);

// The per-user dpi of the Wine prefix, read by every process at its start.
class ScopedLogPixels {
public:
    explicit ScopedLogPixels(DWORD dpi) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key_, nullptr);
        DWORD size = sizeof(old_);
        had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
               ERROR_SUCCESS;
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
    }
    ~ScopedLogPixels() {
        if (had_) RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof(old_));
        else RegDeleteValueW(key_, L"LogPixels");
        RegCloseKey(key_);
    }

private:
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
};

// Runs a menu command found by its captions in the current menu.
void Choose(Probe& probe, HWND main, const std::vector<std::wstring>& path);

} // namespace wt
