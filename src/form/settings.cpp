// The game's options between the game's files and the window's controls. The
// options table (form/option_rows.h) holds every key a control reads or
// writes, and drives both directions, so loading and saving cannot drift
// apart; the options model (config/options_model.h) holds what the tool
// knows of each option, and the exchange (form/exchange.h) what each kind of
// control makes of a value.
#include <optional>
#include <type_traits>
#include <utility>

#include "Unit1.h"
#include "form/exchange.h"
#include "form/option_rows.h"
#include "config/save_words.h"

using namespace vcl;
using namespace files;
using base::Path;
using exchange::ShownValue, exchange::StandsFor, exchange::Value, exchange::WithControl;

namespace {

using rows::GameIni, rows::GameIniCount, rows::GameIniNames, rows::Key, rows::Options, rows::SettingIni;
using Option = rows::Row;
using Values = std::vector<std::optional<std::string>>;

bool DroppedDown(const TComboBox& box) { return box.DroppedDown(); }
bool DroppedDown(const TControl&) { return false; }

// The keys that the controls show, by row.
std::vector<files::IniKey> ShownKeys() {
    std::vector<files::IniKey> keys;
    for (const Option& o : Options) keys.push_back({o.Shown.Section, o.Shown.Name});
    return keys;
}

// A key that a save writes: an option's shown key, or a key it sets besides.
struct WrittenKey {
    size_t OptionIndex; // the option's index in the options table
    bool Companion;
    Key At;
};

// The keys that a save writes into one file, in the order it writes them.
std::vector<WrittenKey> KeysIn(GameIni file) {
    std::vector<WrittenKey> keys;
    for (size_t i = 0; i < std::size(Options); ++i) {
        if (Options[i].Shown.File == file) keys.push_back({i, false, Options[i].Shown});
        if (const auto& k = Options[i].Also; k && k->File == file) keys.push_back({i, true, *k});
    }
    return keys;
}

std::vector<files::IniKey> IniKeys(const std::vector<WrittenKey>& keys) {
    std::vector<files::IniKey> names;
    for (const WrittenKey& k : keys) names.push_back({k.At.Section, k.At.Name});
    return names;
}

// What a save writes for one option: what its control stands for, and what
// the key it sets besides stands for by its own value, as the control spells it.
struct Mine {
    std::optional<std::string> Value, Own;
};
// What the save's write of each key took, by row; nullopt where it left the key.
struct Took {
    std::optional<std::string> Shown, Companion;
};

// Writes each game file once, its values gathered first, so a save leaves each
// file wholly as it was or wholly saved; what is written is decided on the file
// as the write reads it. Sets what each key's write took, and returns why the
// save stopped after it wrote setting.ini; raises the fault of setting.ini.
std::optional<std::string> WriteOptions(const GameFiles& files, const options::Model& model,
                                        const std::vector<Mine>& mine, std::vector<Took>& took,
                                        files::WriteObserver* keep) {
    for (int file = 0; file < GameIniCount; ++file) {
        const std::vector<WrittenKey> keys = KeysIn(static_cast<GameIni>(file));
        Values values(keys.size());
        const auto decide = [&](const std::string& current) {
            const Values theirs = files::ini::ReadMany(current, IniKeys(keys));
            std::vector<files::IniEntry> edits;
            for (size_t k = 0; k < keys.size(); ++k) {
                const options::State& s = model[keys[k].OptionIndex];
                const Mine& m = mine[keys[k].OptionIndex];
                values[k] = keys[k].Companion
                                ? options::CompanionToWrite(s.Shown, s.Companion, theirs[k], m.Value, m.Own)
                                : options::ToWrite(s.Shown, theirs[k], m.Value);
                if (values[k]) edits.push_back({keys[k].At.Section, keys[k].At.Name, *values[k]});
            }
            return edits;
        };
        try {
            // Each write that changes setting.ini keeps its state.
            files.Write(GameIniNames[file], decide, file == SettingIni ? keep : nullptr);
        } catch (const SaveFault& fault) {
            if (file == SettingIni) throw;
            return save_words::SavedOnly(files.GameReads(GameIniNames[SettingIni]), fault);
        }
        for (size_t k = 0; k < keys.size(); ++k) {
            Took& t = took[keys[k].OptionIndex];
            (keys[k].Companion ? t.Companion : t.Shown) = values[k];
        }
    }
    return std::nullopt;
}

} // namespace

void TForm1::BindOptions() {
    OptionModel = options::Model(std::size(Options));
    for (size_t i = 0; i < std::size(Options); ++i)
        WithControl(*this, Options[i], [this, i](auto& control) {
            control.OnUserChange = [this, i](TObject*) { ControlChanged(i, options::SetBy::Player); };
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(control)>, TComboBox>)
                control.OnCloseUp = [this](TObject*) {
                    if (std::exchange(FollowWhenClosed, false)) FollowSoon();
                };
        });
}

void TForm1::SetByCommand(const vcl::TControl& control) {
    for (size_t i = 0; i < std::size(Options); ++i)
        if (WithControl(*this, Options[i], [&](vcl::TControl& c) { return &c == &control; }))
            ControlChanged(i, options::SetBy::Command);
}

void TForm1::ControlChanged(size_t i, options::SetBy by) {
    const options::State& s = OptionModel[i];
    // While the option is the player's, the file may have changed under it:
    // the same value is the one the file holds now, as a follow would show it.
    std::optional<std::optional<std::string>> fileNow;
    if (s.Players() && s.Shown.FromFile)
        if (const std::optional<std::string> bytes = ReadFollowed())
            fileNow = files::ini::ReadMany(*bytes, {{Options[i].Shown.Section, Options[i].Shown.Name}})[0];
    const bool followAgain = WithControl(*this, Options[i], [&](const auto& control) {
        const options::WouldShow nowShows = fileNow ? StandsFor(control, ShownValue(*fileNow)) : options::WouldShow{};
        return OptionModel.Changed(i, by, Value(control), fileNow, nowShows);
    });
    // Set back to what the file held: the window follows the file again,
    // which another program may have changed meanwhile.
    if (followAgain) FollowSoon();
}

void TForm1::ShowPlayersChoices() {
    for (size_t i = 0; i < std::size(Options); ++i) {
        const options::State& s = OptionModel[i];
        if (!s.Players() || !s.Mine) continue;
        WithControl(*this, Options[i], [&](auto& control) {
            if (Value(control) != s.Mine) exchange::Show(control, *s.Mine);
        });
    }
}

void TForm1::LoadSettings(const GameFiles& files, Choices choices) {
    // LoadSequence began the load: nothing counts as the file's until this
    // load has put it on the control. The files as they are on disk now, each read once for every key. A
    // file that cannot be read stops the load here, with no control set from it.
    Values values, companions(std::size(Options));
    for (int file = 0; file < GameIniCount; ++file) {
        const std::vector<WrittenKey> keys = KeysIn(static_cast<GameIni>(file));
        const Values read = files::TIniFile(files.GameReads(GameIniNames[file])).ReadValues(IniKeys(keys));
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].Companion) companions[keys[k].OptionIndex] = read[k];
            else if (file == SettingIni) values.push_back(read[k]);
        }
    }
    // The keys a control sets besides its own: no control shows them, and
    // each keeps its own value as its base.
    for (size_t i = 0; i < std::size(Options); ++i)
        if (Options[i].Also) OptionModel.CompanionRead(i, companions[i]);
    const auto kept = [&](size_t i) { return choices == Choices::Keep && OptionModel[i].Players(); };
    for (size_t i = 0; i < std::size(Options); ++i)
        WithControl(*this, Options[i], [&](auto& control) {
            // The player's unsaved choice stays, unless F5 shows the files.
            if (kept(i)) return OptionModel.KeptThrough(i, values[i], StandsFor(control, ShownValue(values[i])));
            bool shown = false;
            try {
                shown = exchange::Show(control, ShownValue(values[i]));
            } catch (const base::EConvertError&) {
                // The load ends here; this control and the ones after it show
                // the file's values once it holds ones they can show.
                for (size_t j = i; j < std::size(Options); ++j)
                    if (!kept(j))
                        WithControl(*this, Options[j],
                                    [&](auto& c) { OptionModel.Shown(j, values[j], false, Value(c)); });
                throw;
            }
            // The control now shows the file's value, and no change of the
            // player's; or, for a value a field cannot show whole, nothing.
            OptionModel.Shown(i, values[i], shown, Value(control));
        });
}

bool TForm1::SaveSettings() {
    const GameFiles files(GameDir);
    if (!GameFilesPresent(files, false)) return false;
    if (!CheckedClientPresent(files)) {
        vcl::ShowMessage(Text(TextId::ClientMissing));
        return false;
    }
    const size_t count = std::size(Options);
    std::vector<Mine> mine(count);
    for (size_t i = 0; i < count; ++i)
        WithControl(*this, Options[i], [&](const auto& control) {
            mine[i].Value = Value(control);
            const options::WouldShow own = StandsFor(control, ShownValue(OptionModel[i].Companion.Base));
            if (own.Can) mine[i].Own = own.As;
        });
    std::vector<Took> took(count);
    const auto stopped = WriteOptions(files, OptionModel, mine, took, &KeptStates);
    // What was written is now the file's value: the window follows the file
    // from here, as for a value it loaded. A choice whose other file was not
    // written stays the player's, so that the next save writes the rest.
    for (size_t i = 0; i < count; ++i) {
        const bool missed = stopped && Options[i].Also && Options[i].Also->File != SettingIni;
        OptionModel.Written(i, mine[i].Value, took[i].Shown, took[i].Companion, missed);
    }
    // A copy the save made is watched from now on, and the save ends as a
    // notice would: a change that came while a menu or a box was open, or
    // during the save, is shown.
    WatchGameFiles(files);
    FollowSoon();
    if (sys::GetSystem().ProgramRunning(ClientPrograms())) {
        GameSeen = true;
        if (!std::exchange(ToldGameRuns, true)) vcl::ShowMessage(Text(TextId::GameTakesOptionsAtStart));
    }
    KeptStates.TellNotKept();
    if (stopped) throw base::EIniFileException(*stopped);
    return true;
}

void TForm1::ShowFileValues(const std::string& bytes) {
    const Values values = files::ini::ReadMany(bytes, ShownKeys());
    std::string setBack;
    for (size_t i = 0; i < std::size(Options); ++i) {
        const options::State& s = OptionModel[i];
        // The player's changes stay. A value not shown, and an option that
        // no load reached, is tried again until it can be shown.
        const bool notShown = s.Shown.By == options::SetBy::NotShown || s.Shown.By == options::SetBy::Nothing;
        if ((s.Shown.By != options::SetBy::Load && !notShown) || (!notShown && values[i] == s.Shown.Base)) continue;
        WithControl(*this, Options[i], [&](auto& control) {
            // A list that the player has open is updated when it closes.
            if (DroppedDown(control)) {
                FollowWhenClosed = true;
                return;
            }
            // A value the control cannot show: a list keeps what it shows, a
            // field shows nothing, and a save keeps the file's value.
            bool shown = false;
            try {
                shown = exchange::Show(control, ShownValue(values[i]));
            } catch (const base::EConvertError&) {
            }
            OptionModel.Shown(i, values[i], shown, Value(control));
            // A value the player saved in this run, set otherwise since; one
            // the control cannot show whole is named with the file's text.
            if (!s.Saved || values[i] == s.Saved) return;
            OptionModel.SetBack(i);
            if (!setBack.empty()) setBack += ", ";
            setBack += exchange::NameOf(control);
            if (!StandsFor(control, ShownValue(values[i])).Whole()) setBack += " (\"" + values[i].value_or("") + "\")";
        });
    }
    if (setBack.empty() || ToldSetBack) return;
    if (!GameSeen && !sys::GetSystem().ProgramRunning(ClientPrograms())) return;
    ToldSetBack = true;
    vcl::ShowMessage(Text(TextId::GameSetOptionsBack, {{'s', setBack}}));
}

std::vector<files::IniKey> TForm1::OptionKeys() { return ShownKeys(); }

int TForm1::TakeOptions(const Values& values, bool take, std::vector<std::string>* notTaken) {
    int differ = 0;
    for (size_t i = 0; i < std::size(Options); ++i)
        WithControl(*this, Options[i], [&](auto& control) {
            // What the control would hold, as a load reads the value; nothing
            // for a value it cannot show whole.
            const options::WouldShow shows =
                i < values.size() && values[i] ? StandsFor(control, *values[i]) : options::WouldShow{};
            if (!shows.Whole()) {
                if (notTaken) notTaken->push_back(exchange::NameOf(control));
                return;
            }
            if (Value(control) == shows.As) return;
            ++differ;
            // Shown as a load shows it, then saved as the player's own choice.
            if (!take) return;
            exchange::Show(control, *values[i]);
            ControlChanged(i, options::SetBy::Command);
        });
    return differ;
}
