// A random player on the shipped tool: random sequences of a player's steps
// with real keys and clicks (a list's item picked, digits typed and erased in
// a resolution field, a box ticked, the language switched, F5, Ctrl+S, an
// earlier state taken), mixed with what other programs do meanwhile (the game
// writes setting.ini whole or one key of it, system.ini is made read-only and
// writable again, a file is held open). After each step the files and the
// window are checked against a model (player_model.h). ./dev fuzz runs many more.
#include <windows.h>

#include <cstdio>
#include <random>

#include "exe_fixture.h"
#include "player_model.h"
#include "save_helpers.h"
#include "system/win32/windows_system_win.h"
#include "files/fileio.h"
#include "files/kept_states.h"
#include "vcl/mask.h"

namespace wt {
namespace {

using namespace expect;
using player::Model;
using player::Opt;
using player::Opts;

// How another program holds a game file open: as the game does (reads and
// writes shared), or sharing nothing, so that no write gets through.
enum class Hold { None, Shared, Exclusive };

const char* const kWidths[] = {"800", "1024", "1280", "1600", "1920", "2560", "7680", "11520"};
const char* const kHeights[] = {"600", "768", "1080", "1440", "2160"};

// A save's outcome that the model allows: which files it wrote, and whether a
// box names the file it could not write.
struct Outcome {
    bool setting = false, system = false;
    enum { NoBox, Box, MayBox } box = NoBox;
    std::wstring names; // the file the box names
};

class PlayerSequences : public ExeTest {
protected:
    int steps = 0;
    // The kinds of step left out, as ",name,name," (VYR_PLAYER_WITHOUT=name,name).
    std::string without_ = ",";

    // One sequence; false once it found a fault, which it reports.
    bool RunSequence(unsigned seed);

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <class T, size_t N> const T& OneOf(const T (&items)[N]) { return items[Pick(static_cast<int>(N))]; }
    // The seed and the steps, for a failure's message: the sequence ends after it.
    std::string Failing() {
        failed_ = true;
        return "seed " + std::to_string(seed_) +
               (without_ == "," ? "" : " (VYR_PLAYER_WITHOUT=" + without_.substr(1, without_.size() - 2) + ")") +
               ", steps:" + trail_;
    }
    void Note(const std::string& step) { trail_ += "\n  " + step + ";"; }
    int Lang() const { return model_.system.Value("EDITTOOL/LANG") == "1" ? English : German; }
    bool SystemWritable() const { return !readOnly_ && systemHold_ == Hold::None; }

    std::string RandomValue(const Opt& o);
    std::string RandomFiles(std::string& system);
    bool Step();

    // The player's steps.
    bool PickItem();
    bool TypeInField();
    bool TypeValue(const Opt& o, HWND field);
    bool TypeAndErase(const Opt& o, HWND field);
    bool TickBox();
    bool SwitchLanguage();
    bool Refresh();
    bool Save();
    bool TakeEarlierState();
    // Other programs.
    bool GameWritesOneKey();
    bool GameWritesWhole();
    bool ToggleReadOnly();
    bool HoldFile();
    void ReleaseHolds();

    // Helpers of the steps.
    std::vector<Outcome> SaveOutcomes(const Model::Edits& edits) const;
    bool SaveMatches(const Outcome& o, const Model::Edits& edits, const std::optional<MessageBoxInfo>& box);
    std::string OutsideValue(const Opt& o);
    void GameWrites(const std::string& setting, const std::optional<std::string>& system, bool rename);
    std::vector<MenuEntry> OpenMenuByKeys(const std::vector<std::wstring>& path);
    bool Settle(HWND before);
    bool WaitField(HWND field, const std::string& shown);
    fs::path StatesFolder() const;

    // The checks after a step.
    bool Check();
    std::string WindowDifferences();
    std::string FileDifferences(const Model& model) const;
    void EndSequence();

    unsigned seed_ = 0;
    std::mt19937 random_;
    std::string trail_;
    Model model_;
    bool failed_ = false;
    bool readOnly_ = false;
    Hold settingHold_ = Hold::None, systemHold_ = Hold::None;
    std::unique_ptr<Holder> settingHolder_, systemHolder_;
};

// ---- The sequence.

bool PlayerSequences::RunSequence(unsigned seed) {
    random_.seed(seed);
    seed_ = seed;
    trail_.clear();
    failed_ = false;
    model_ = Model{};
    std::string system;
    const std::string setting = RandomFiles(system);
    MakeGame(setting, system);
    std::error_code ec;
    fs::remove_all(StatesFolder(), ec);
    model_.setting = player::Read(setting);
    model_.system = player::Read(system);
    bool ok = false;
    try {
        // A start may take long on a loaded machine; the window is waited for.
        Start().WaitMainWindow(3 * kWait);
        ok = FindWindow() && Check();
        for (int n = 0, length = 6 + Pick(12); ok && !failed_ && n < length; ++n)
            if (Step() && !failed_) {
                ++steps;
                ok = Check();
            }
    } catch (const std::exception& e) {
        ADD_FAILURE() << Failing() << "\n" << e.what();
    }
    EndSequence();
    return ok && !failed_;
}

void PlayerSequences::EndSequence() {
    ReleaseHolds();
    tool.reset();
    if (game) game->SetReadOnly(L"system.ini", false);
    readOnly_ = false;
    std::error_code ec;
    if (game) fs::remove_all(StatesFolder(), ec);
    game.reset();
}

// A value another program may write for an option: any the control can
// show, and for the width also one it cannot.
std::string PlayerSequences::RandomValue(const Opt& o) {
    switch (o.option->kind) {
    case Value::List:
        return std::to_string(Pick(o.items));
    case Value::Resolution:
        return std::string(o.option->key) == "RESOLUTIONWIDTH" ? OneOf(kWidths) : OneOf(kHeights);
    case Value::Switch:
        return std::to_string(Pick(2));
    }
    return "0";
}

// The game's files at the start: random values, the keys set besides each
// option's the same as it, and often a width the field cannot show.
std::string PlayerSequences::RandomFiles(std::string& system) {
    std::string setting = SampleSettingIni();
    system = SampleSystemIni(Chance(50) ? "LANG=0" : "LANG=1");
    for (const Opt& o : Opts()) {
        std::string value = RandomValue(o);
        if (std::string(o.option->key) == "RESOLUTIONWIDTH" && Chance(30)) value = "11520";
        setting = IniReplace(setting, o.option->key, value);
        if (o.also) {
            std::string& file = o.also->File == rows::SettingIni ? setting : system;
            file = IniReplace(file, o.also->Name, value);
        }
    }
    return setting;
}

bool PlayerSequences::Step() {
    // Holds end now and then, as the other program closes the file.
    if (Chance(30)) ReleaseHolds();
    // Each kind of step by its share of a hundred.
    struct Kind {
        const char* name;
        int share;
        bool (PlayerSequences::*step)();
    };
    static const Kind kinds[] = {
        {"pick", 22, &PlayerSequences::PickItem},
        {"type", 14, &PlayerSequences::TypeInField},
        {"tick", 9, &PlayerSequences::TickBox},
        {"language", 6, &PlayerSequences::SwitchLanguage},
        {"f5", 5, &PlayerSequences::Refresh},
        {"save", 16, &PlayerSequences::Save},
        {"earlier", 6, &PlayerSequences::TakeEarlierState},
        {"onekey", 7, &PlayerSequences::GameWritesOneKey},
        {"whole", 4, &PlayerSequences::GameWritesWhole},
        {"readonly", 6, &PlayerSequences::ToggleReadOnly},
        {"hold", 5, &PlayerSequences::HoldFile},
    };
    int at = Pick(100);
    for (const Kind& k : kinds) {
        if (at >= k.share) {
            at -= k.share;
            continue;
        }
        // A kind left out, to look past a fault it finds first.
        if (without_.find("," + std::string(k.name) + ",") != std::string::npos) return false;
        return (this->*k.step)();
    }
    return false;
}

// ---- The player's steps.

bool PlayerSequences::PickItem() {
    std::vector<const Opt*> lists;
    for (const Opt& o : Opts())
        if (o.option->kind == Value::List && o.enabled) lists.push_back(&o);
    const Opt& o = *lists[Pick(static_cast<int>(lists.size()))];
    const int index = Pick(o.items);
    Note(std::string("pick ") + o.option->control + " item " + std::to_string(index));
    ChooseItem((*win)[o.option->control], index);
    model_.Set(o, std::to_string(index));
    return true;
}

// The keys reach the field that has the focus when the tool takes them: the
// step goes on only once the field shows what they did.
bool PlayerSequences::WaitField(HWND field, const std::string& shown) {
    if (WaitUntil([&] { return Narrow(TextOf(field)) == shown; })) return true;
    ADD_FAILURE() << Failing() << "\nthe field shows \"" << Narrow(TextOf(field)) << "\", the keys made \"" << shown
                  << "\"";
    return false;
}

bool PlayerSequences::TypeInField() {
    const Opt& o = player::OptOf(Chance(70) ? "MaskEdit1" : "MaskEdit2");
    const HWND field = (*win)[o.option->control];
    ClickCenter(field);
    if (!WaitUntil([&] { return tool->Focused() == field; }))
        throw std::runtime_error("a click did not focus " + std::string(o.option->control));
    PressKey(VK_HOME);
    return Chance(50) ? TypeAndErase(o, field) : TypeValue(o, field);
}

// Digits typed over the whole field, or the field emptied.
bool PlayerSequences::TypeValue(const Opt& o, HWND field) {
    const std::string before = Narrow(TextOf(field));
    PressKey(VK_END, false, true);
    vcl::mask::Edit e{before, 0};
    if (Chance(20)) {
        Note(std::string("empty ") + o.option->control);
        PressKey(VK_DELETE);
        e = vcl::mask::Delete(before, 0, 4);
    } else {
        const std::string digits = std::string(o.option->key) == "RESOLUTIONWIDTH" ? OneOf(kWidths) : OneOf(kHeights);
        const std::string typed = digits.substr(0, 4);
        Note(std::string("type ") + typed + " in " + o.option->control);
        TypeText(Widen(typed));
        e = vcl::mask::TypeChar(before, 0, 4, static_cast<char32_t>(typed[0]));
        for (size_t i = 1; i < typed.size(); ++i)
            e = vcl::mask::TypeChar(e.display, e.caret, e.caret, static_cast<char32_t>(typed[i]));
    }
    if (!WaitField(field, e.display)) return false;
    model_.Set(o, e.display);
    return true;
}

// A digit typed and taken back at one place: the field shows what it showed.
bool PlayerSequences::TypeAndErase(const Opt& o, HWND field) {
    const std::string before = Narrow(TextOf(field));
    if (before.size() != 4) throw std::runtime_error(std::string(o.option->control) + " shows " + before);
    const int at = Pick(4);
    for (int i = 0; i < at; ++i) PressKey(VK_RIGHT);
    if (before[at] == '_') {
        const char digit = static_cast<char>('0' + Pick(10));
        Note(std::string("type ") + digit + " at " + std::to_string(at) + " in " + o.option->control + " and erase it");
        TypeText(Widen(std::string(1, digit)));
        if (!WaitField(field, vcl::mask::TypeChar(before, at, at, static_cast<char32_t>(digit)).display)) return false;
        PressKey(VK_BACK);
    } else {
        Note(std::string("erase ") + before[at] + " at " + std::to_string(at) + " in " + o.option->control +
             " and type it again");
        PressKey(VK_DELETE);
        if (!WaitField(field, vcl::mask::Delete(before, at, at).display)) return false;
        TypeText(Widen(std::string(1, before[at])));
    }
    if (!WaitField(field, before)) return false;
    model_.Set(o, before);
    return true;
}

bool PlayerSequences::TickBox() {
    const Opt& o = player::OptOf(Chance(50) ? "CheckBox1" : "CheckBox2");
    // Whether a box set back to one of two keys that read differently is a
    // choice is not the model's to say.
    if (model_.Split(o) && !model_.choices.count(o.option->control)) return false;
    Note(std::string("tick ") + o.option->control);
    if (!ToggleCheck(o.option->control))
        throw std::runtime_error("a click did not flip " + std::string(o.option->control));
    model_.Set(o, IsChecked((*win)[o.option->control]) ? "1" : "0");
    return true;
}

// Opens the menu along path with the keys of its accelerator letters, as a
// player does (Alt and the letter, then the letters); returns the entries of
// the last sub-menu once it shows them, or nothing for a command.
std::vector<MenuEntry> PlayerSequences::OpenMenuByKeys(const std::vector<std::wstring>& path) {
    FocusControl(*tool, (*win)["ComboBox1"]);
    const auto menu = TheProbe().Menu(win->main);
    for (size_t level = 0; level < path.size(); ++level) {
        const std::vector<std::wstring> upTo(path.begin(), path.begin() + static_cast<long>(level) + 1);
        const WORD key = AcceleratorKey(menu, upTo);
        if (!key) throw std::runtime_error("no accelerator letter for " + Narrow(path[level]));
        PressKey(key, false, false, level == 0);
        if (!FindMenu(menu, upTo)->popup) return {};
        std::vector<MenuEntry> items;
        const bool open = WaitUntil([&] {
            const auto now = TheProbe().Menu(win->main);
            const MenuEntry* sub = FindMenu(now, upTo);
            if (sub && MenuWindows(*tool).size() >= level + 1) items = sub->items;
            return !items.empty();
        });
        if (!open) throw std::runtime_error("the menu " + Narrow(path[level]) + " did not open");
        if (level + 1 == path.size()) return items;
    }
    return {};
}

// A key after a command given with the focus on before: once the focus moved
// on (or into a box), the tool has handled the command.
bool PlayerSequences::Settle(HWND before) {
    PressKey(VK_TAB);
    return WaitUntil([&] {
        HWND focus = tool->Focused();
        return focus && focus != before;
    });
}

bool PlayerSequences::SwitchLanguage() {
    ReleaseHolds();
    const int to = Chance(50) ? German : English;
    Note(std::string("language ") + LangName(to) + (readOnly_ ? " (system.ini read-only)" : ""));
    OpenMenuByKeys(MenuPath({kData, kSprache, to == German ? kDeutsch : kEnglish}, Lang()));
    if (!WaitUntil([&] { return MenuWindows(*tool).empty(); })) throw std::runtime_error("the menu stayed open");
    const bool changes = Lang() != to;
    auto box = tool->WaitMessageBox(readOnly_ && changes ? kWait : Ms(0));
    if (readOnly_ && changes) {
        if (!box || box->text.find(game->File(L"system.ini").wstring()) == std::wstring::npos) {
            ADD_FAILURE() << Failing() << "\nno box names system.ini, which the language cannot be written to"
                          << (box ? ": " + Narrow(box->text) : std::string());
            return false;
        }
        tool->PressOk(*box);
    } else if (box) {
        ADD_FAILURE() << Failing() << "\na box: " << Narrow(box->text);
        return false;
    } else {
        model_.system.values["EDITTOOL/LANG"] = to == German ? "0" : "1";
    }
    if (!Settle((*win)["ComboBox1"]))
        throw std::runtime_error("the tool did not take a key after the language command");
    // The menu's check marks name the language the window shows.
    const int shown = TextOf((*win)["Label3"]) == L"Textures" ? English : German;
    const auto menu = TheProbe().Menu(win->main);
    const MenuEntry* de = FindMenu(menu, MenuPath({kData, kSprache, kDeutsch}, shown));
    const MenuEntry* en = FindMenu(menu, MenuPath({kData, kSprache, kEnglish}, shown));
    if (!de || !en || de->checked != (shown == German) || en->checked != (shown == English)) {
        ADD_FAILURE() << Failing() << "\nthe window shows " << LangName(shown) << ", the menu's check marks say "
                      << (de && de->checked ? "Deutsch " : "") << (en && en->checked ? "English" : "");
        return false;
    }
    return true;
}

bool PlayerSequences::Refresh() {
    ReleaseHolds();
    Note("F5");
    FocusControl(*tool, (*win)["ComboBox1"]);
    PressKey(VK_F5);
    if (!Settle((*win)["ComboBox1"])) throw std::runtime_error("the tool did not take a key after F5");
    model_.choices.clear();
    return true;
}

// ---- Ctrl+S.

// What a save may rightly do: a file it cannot write stays as it is and a box
// names it; a file with nothing to change need not be written or read.
std::vector<Outcome> PlayerSequences::SaveOutcomes(const Model::Edits& e) const {
    const std::wstring setting = game->File(L"setting.ini").wstring(), system = game->File(L"system.ini").wstring();
    // setting.ini written (or left, with nothing to change), then system.ini.
    Outcome both;
    both.setting = both.system = true;
    if (readOnly_ || systemHold_ == Hold::Exclusive) {
        both.system = false;
        both.box = e.systemChanges ? Outcome::Box : systemHold_ == Hold::Exclusive ? Outcome::MayBox : Outcome::NoBox;
        both.names = system;
    }
    if (settingHold_ != Hold::Exclusive) return {both};
    Outcome refused;
    refused.box = Outcome::Box;
    refused.names = setting;
    if (e.settingChanges) return {refused};
    both.setting = false;
    return {refused, both};
}

bool PlayerSequences::SaveMatches(const Outcome& o, const Model::Edits& e, const std::optional<MessageBoxInfo>& box) {
    if (o.box == Outcome::NoBox && box) return false;
    if (o.box == Outcome::Box && !box) return false;
    if (box && box->text.find(o.names) == std::wstring::npos) return false;
    Model after = model_;
    after.Saved(e, o.setting, o.system);
    return FileDifferences(after).empty();
}

bool PlayerSequences::Save() {
    const Model::Edits edits = model_.SaveEdits();
    const auto outcomes = SaveOutcomes(edits);
    Note("Ctrl+S");
    FocusControl(*tool, (*win)["ComboBox1"]);
    PressKey('S', true);
    if (!Settle((*win)["ComboBox1"])) throw std::runtime_error("the tool did not take a key after Ctrl+S");
    bool boxDue = false;
    for (const Outcome& o : outcomes) boxDue = boxDue || o.box == Outcome::Box;
    const auto box = tool->WaitMessageBox(boxDue ? kWait : Ms(200));
    for (const Outcome& o : outcomes) {
        if (!SaveMatches(o, edits, box)) continue;
        if (box) tool->PressOk(*box);
        model_.Saved(edits, o.setting, o.system);
        return true;
    }
    // Against the outcome that writes the most.
    Model expected = model_;
    expected.Saved(edits, outcomes.back().setting, outcomes.back().system);
    ADD_FAILURE() << Failing() << "\nthe save did what the model does not allow"
                  << (box ? "; a box says: " + Narrow(box->text) : std::string("; no box"))
                  << (boxDue ? "; a box was due naming " + Narrow(outcomes.front().names) : std::string()) << "\n"
                  << FileDifferences(expected);
    return false;
}

// ---- Earlier settings.

fs::path PlayerSequences::StatesFolder() const {
    return fs::path(files::states::FolderFor(sys::win32::WindowsSystem().GetKnownFolders().LocalAppData,
                                             files::fileio::RealPath(game->File(L"setting.ini").wstring()))
                        .native());
}

bool PlayerSequences::TakeEarlierState() {
    for (const Opt& o : Opts())
        if (model_.Split(o) && !model_.choices.count(o.option->control)) return false;
    const std::string real = files::fileio::PathToUtf8(files::fileio::RealPath(game->File(L"setting.ini").wstring()));
    const auto listed = files::states::List(StatesFolder().wstring(), real, {});
    if (listed.states.empty()) return false;
    ReleaseHolds();
    const auto entries = OpenMenuByKeys(MenuPath({kData, kFrue}, Lang()));
    if (entries.size() != listed.states.size())
        throw std::runtime_error("the menu lists " + std::to_string(entries.size()) + " states, the folder holds " +
                                 std::to_string(listed.states.size()));
    std::vector<size_t> choosable;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].grayed) choosable.push_back(i);
    if (choosable.empty()) {
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);
        WaitUntil([&] { return MenuWindows(*tool).empty(); });
        return false;
    }
    const size_t target = choosable[Pick(static_cast<int>(choosable.size()))];
    Note("earlier state " + std::to_string(target) + " of " + std::to_string(entries.size()));
    // Down until the line is highlighted, whatever line the keys open on.
    const auto highlighted = [&] {
        const auto menu = TheProbe().Menu(win->main);
        const MenuEntry* sub = FindMenu(menu, MenuPath({kData, kFrue}, Lang()));
        for (size_t i = 0; sub && i < sub->items.size(); ++i)
            if (sub->items[i].highlighted) return static_cast<int>(i);
        return -1;
    };
    for (size_t n = 0; highlighted() != static_cast<int>(target); ++n) {
        if (n > 2 * entries.size()) throw std::runtime_error("the arrow keys did not reach the state's line");
        const int at = highlighted();
        PressKey(VK_DOWN);
        WaitUntil([&] { return highlighted() != at; }, Ms(2000));
    }
    const auto state = files::states::Load(listed.states[target], {});
    if (!state) throw std::runtime_error("the state chosen cannot be read");
    PressKey(VK_RETURN);
    if (!WaitUntil([&] { return MenuWindows(*tool).empty(); })) throw std::runtime_error("the menu stayed open");
    if (!Settle((*win)["ComboBox1"])) throw std::runtime_error("the tool did not take a key after the state");
    // Each value the control can show is on it as the player's choice. An
    // option the state lacks, or holds a value of that its control cannot
    // show, stays as it is, and a box names it.
    const player::Reading kept = player::Read(state->bytes);
    bool notTaken = false;
    for (const Opt& o : Opts()) {
        const auto value = kept.Value(player::KeyName(o.option->section, o.option->key));
        if (!value || (o.option->kind == Value::Resolution && value->size() > 4)) {
            notTaken = true;
            continue;
        }
        const std::string shown = player::ShownFor(o, value);
        if (shown != model_.Expected(o)) model_.Set(o, shown);
    }
    if (!notTaken) return true;
    const auto box = tool->WaitMessageBox();
    if (!box) {
        ADD_FAILURE() << Failing() << "\nno box names the options the state could not give";
        return false;
    }
    tool->PressOk(*box);
    return true;
}

// ---- Other programs.

void PlayerSequences::ReleaseHolds() {
    if (settingHold_ != Hold::None || systemHold_ != Hold::None) Note("the other program lets go");
    settingHolder_.reset();
    systemHolder_.reset();
    settingHold_ = systemHold_ = Hold::None;
}

// A value for an option another program writes: never the player's unsaved
// choice (whether a choice that a file came to hold stays the player's is not
// the model's to say).
std::string PlayerSequences::OutsideValue(const Opt& o) {
    const auto it = model_.choices.find(o.option->control);
    const auto mine = it == model_.choices.end() ? std::nullopt : player::WrittenFor(o, it->second);
    for (;;) {
        const std::string value = RandomValue(o);
        if (value != mine) return value;
    }
}

// The game writes its files: setting.ini in place or renamed over it (tried
// until it lands, as Wine replaces no file the tool holds open while it
// reads), then system.ini.
void PlayerSequences::GameWrites(const std::string& setting, const std::optional<std::string>& system, bool rename) {
    if (rename) {
        game->Write(L"setting.new", setting);
        if (!WaitUntil([&] {
                return MoveFileExW(game->File(L"setting.new").c_str(), game->File(L"setting.ini").c_str(),
                                   MOVEFILE_REPLACE_EXISTING) != 0;
            }))
            throw std::runtime_error("the game's rename did not land");
    } else {
        game->Write(L"setting.ini", setting);
    }
    if (system) game->Write(L"system.ini", *system);
    model_.setting = player::Read(setting);
    if (system) model_.system = player::Read(*system);
}

bool PlayerSequences::GameWritesOneKey() {
    ReleaseHolds();
    std::string setting = game->Read(L"setting.ini");
    std::optional<std::string> system;
    const int options = static_cast<int>(Opts().size()), which = Pick(options + 2);
    if (which == options) {
        const std::string volume = std::to_string(Pick(101));
        Note("the game writes SOUNDVOLUME=" + volume);
        GameWrites(IniReplace(setting, "SOUNDVOLUME", volume), system, false);
        return true;
    }
    // The special effects' second key alone, as a launcher may write it; or
    // an option, with the key it has besides.
    const bool alsoAlone = which > options;
    const Opt& o = alsoAlone ? player::OptOf("CheckBox1") : Opts()[which];
    if (alsoAlone && model_.choices.count(o.option->control)) return false;
    const bool toSystem = o.also && o.also->File == rows::SystemIni;
    if (toSystem && !SystemWritable()) return false;
    const std::string value = OutsideValue(o);
    Note(std::string("the game writes ") + (alsoAlone ? o.also->Name : o.option->key) + "=" + value +
         (o.also && !alsoAlone ? std::string(" and ") + o.also->Name : ""));
    if (!alsoAlone) setting = IniReplace(setting, o.option->key, value);
    if (o.also && !toSystem) setting = IniReplace(setting, o.also->Name, value);
    if (toSystem) system = IniReplace(game->Read(L"system.ini"), o.also->Name, value);
    GameWrites(setting, system, false);
    return true;
}

bool PlayerSequences::GameWritesWhole() {
    ReleaseHolds();
    std::string setting = game->Read(L"setting.ini");
    std::optional<std::string> system;
    for (const Opt& o : Opts()) {
        const bool toSystem = o.also && o.also->File == rows::SystemIni;
        if (Chance(70) || (toSystem && !SystemWritable())) continue;
        const std::string value = OutsideValue(o);
        setting = IniReplace(setting, o.option->key, value);
        if (o.also && !toSystem) setting = IniReplace(setting, o.also->Name, value);
        if (toSystem) system = IniReplace(game->Read(L"system.ini"), o.also->Name, value);
    }
    setting = IniReplace(setting, "SOUNDVOLUME", std::to_string(Pick(101)));
    const bool rename = Chance(50);
    Note(std::string("the game writes setting.ini whole") + (rename ? " by a rename" : "") +
         (system ? " and system.ini" : ""));
    GameWrites(setting, system, rename);
    return true;
}

bool PlayerSequences::ToggleReadOnly() {
    readOnly_ = !readOnly_;
    Note(std::string("system.ini made ") + (readOnly_ ? "read-only" : "writable"));
    game->SetReadOnly(L"system.ini", readOnly_);
    return true;
}

bool PlayerSequences::HoldFile() {
    const bool setting = Chance(50);
    // A read-only file is not opened for writing.
    if (!setting && readOnly_) return false;
    const Hold hold = Chance(50) ? Hold::Shared : Hold::Exclusive;
    Note(std::string("another program holds ") + (setting ? "setting.ini" : "system.ini") +
         (hold == Hold::Shared ? " sharing reads and writes" : " sharing nothing"));
    auto& holder = setting ? settingHolder_ : systemHolder_;
    holder.reset();
    const DWORD share = hold == Hold::Shared ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    const fs::path file = game->File(setting ? L"setting.ini" : L"system.ini");
    // Opened once the tool is not reading it; a read-only file is opened for reading.
    if (!WaitUntil([&] {
            holder = std::make_unique<Holder>(file, share);
            return holder->Holds();
        }))
        throw std::runtime_error("the file could not be held");
    (setting ? settingHold_ : systemHold_) = hold;
    return true;
}

// ---- The checks.

std::string PlayerSequences::WindowDifferences() {
    std::string out;
    const int lang = Lang();
    const std::wstring label = TextOf((*win)["Label3"]);
    if (label != (lang == English ? L"Textures" : L"Texturen"))
        out += "  the window is not in " + std::string(LangName(lang)) + ": " + Narrow(label) + "\n";
    for (const Opt& o : Opts()) {
        const HWND control = (*win)[o.option->control];
        const std::string expected = model_.Expected(o);
        std::string shown;
        switch (o.option->kind) {
        case Value::List: {
            const int index = ComboSelection(control);
            shown = std::to_string(index);
            const auto& items = ItemsOf(o.option->control, lang);
            if (index >= 0 && index < static_cast<int>(items.size()) && TextOf(control) != items[index])
                shown += " (\"" + Narrow(TextOf(control)) + "\")";
            break;
        }
        case Value::Resolution:
            shown = Narrow(TextOf(control));
            break;
        case Value::Switch:
            shown = IsChecked(control) ? "1" : "0";
            break;
        }
        // A field the player emptied may show the file's value again once a
        // save kept it there.
        const bool emptied = player::ShowsNothing(o, expected) && shown == player::ShownFor(o, model_.FileValue(o));
        if (shown != expected && !emptied)
            out += "  " + std::string(o.option->control) + " (" + o.option->key + ") shows " + shown + ", expected " +
                   expected + (model_.choices.count(o.option->control) ? " (the player's)" : "") + "\n";
    }
    return out;
}

// A file held sharing nothing is not read: it cannot have changed.
std::string PlayerSequences::FileDifferences(const Model& model) const {
    std::string out;
    if (settingHold_ != Hold::Exclusive)
        if (const auto d = player::Difference(model.setting, player::Read(game->Read(L"setting.ini"))); !d.empty())
            out += " setting.ini:\n" + d;
    if (systemHold_ != Hold::Exclusive)
        if (const auto d = player::Difference(model.system, player::Read(game->Read(L"system.ini"))); !d.empty())
            out += " system.ini:\n" + d;
    return out;
}

bool PlayerSequences::Check() {
    std::string window;
    WaitUntil([&] { return (window = WindowDifferences()).empty(); });
    const std::string files = FileDifferences(model_);
    const auto box = tool->WaitMessageBox(Ms(0));
    const auto listing = Listing(game->Dir());
    const std::vector<std::wstring> ours = {L"VYRedittool.exe", L"VyrOnline.exe", L"setting.ini", L"system.ini"};
    if (window.empty() && files.empty() && !box && listing == ours) {
        // An emptied field the window shows the file's value in again is the file's.
        for (const Opt& o : Opts())
            if (model_.choices.count(o.option->control) && player::ShowsNothing(o, model_.Expected(o)) &&
                Narrow(TextOf((*win)[o.option->control])) != model_.Expected(o))
                model_.choices.erase(o.option->control);
        return true;
    }
    std::string names;
    for (const auto& n : listing) names += " " + Narrow(n);
    ADD_FAILURE() << Failing() << "\n"
                  << (window.empty() ? "" : "the window:\n" + window) << (files.empty() ? "" : "the files:\n" + files)
                  << (box ? "a box: " + Narrow(box->text) + "\n" : "")
                  << (listing == ours ? "" : "the game folder holds:" + names + "\n");
    return false;
}

// Random sequences of a player's steps and other programs' doings on the
// shipped tool, each checked after every step: the files hold only what the
// player saved or another program wrote, and the player's unsaved choices
// stand in the window. VYR_PLAYER_SEQUENCES sets how many sequences run,
// VYR_SEED the first seed (printed with each failure, which it replays).
TEST_F(PlayerSequences, EveryChoiceOfThePlayerSurvivesAndTheFilesHoldOnlyWhatWasSavedOrWritten) {
    const unsigned count = EnvNumber("VYR_PLAYER_SEQUENCES", 6);
    const unsigned firstSeed = EnvNumber("VYR_SEED", GetTickCount() % 100000);
    char without[256] = {};
    const DWORD n = GetEnvironmentVariableA("VYR_PLAYER_WITHOUT", without, sizeof without);
    if (n > 0 && n < sizeof without) without_ = "," + std::string(without) + ",";
    std::printf("    %u sequences from seed %u\n", count, firstSeed);
    std::vector<unsigned> failed;
    for (unsigned seed = firstSeed; seed < firstSeed + count && !HasFatalFailure(); ++seed)
        if (!RunSequence(seed)) failed.push_back(seed);
    std::string seeds;
    for (unsigned s : failed) seeds += " " + std::to_string(s);
    std::printf("    %d steps; failed seeds:%s\n", steps, seeds.empty() ? " none" : seeds.c_str());
}

} // namespace
} // namespace wt
