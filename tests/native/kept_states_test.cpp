// The kept states of setting.ini: their file format, which states are kept,
// bad files in their folder, and the "Earlier settings" menu that brings one back.
#include <regex>

#include "files/fileio.h"
#include "files/kept_states.h"
#include "form_fixture.h"

namespace {

namespace st = files::states;

const std::vector<files::IniKey> Keys = TForm1::OptionKeys();

std::string WithValue(const std::string& ini, const std::string& key, const std::string& value) {
    auto edited = files::ini::Write(ini, key == "GUIDE" || key == "SHOWMELMET" ? "ETC" : "Visual", key, value);
    return *edited;
}

TEST(StateFile, ReadsBackOnlyWhenWhole) {
    const st::State state{
        st::Kind::First,
        7,
        1765899720,
        "C:\\Games\\VYR\\setting.ini",
        {{{"Visual", "TEXTURELOD"}, "2"}, {{"Visual", "SHADOW"}, std::nullopt}, {{"ETC", "GUIDE"}, ""}},
        FullSettings};
    const std::string good = st::Encode(state);
    const auto back = st::Decode(good);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, state.kind);
    EXPECT_EQ(back->sequence, state.sequence);
    EXPECT_EQ(back->time, state.time);
    EXPECT_EQ(back->realPath, state.realPath);
    EXPECT_EQ(back->options, state.options);
    EXPECT_EQ(back->bytes, state.bytes);
    EXPECT_TRUE(st::Decode(st::Encode({st::Kind::Saved, 1, -5, "", {}, ""}))) << "an empty file is a state too";

    // The header alone, from the front of the file, given the file's size.
    const std::size_t contentAt = good.size() - state.bytes.size();
    const auto header = st::DecodeHeader(good.substr(0, contentAt), good.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->sequence, state.sequence);
    EXPECT_EQ(header->realPath, state.realPath);
    EXPECT_EQ(header->options, state.options);
    EXPECT_TRUE(header->bytes.empty());
    EXPECT_FALSE(st::DecodeHeader(good.substr(0, contentAt - 1), good.size()));

    // Every cut, every changed byte and anything after the end is found: in
    // the header by the header, in the content by the whole.
    for (std::size_t n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(st::Decode(good.substr(0, n))) << "cut at " << n;
        EXPECT_FALSE(st::DecodeHeader(good, n)) << "a file of " << n << " bytes";
        std::string flipped = good;
        flipped[n] = static_cast<char>(flipped[n] ^ 0x20);
        EXPECT_FALSE(st::Decode(flipped)) << "byte " << n << " changed";
        EXPECT_EQ(bool(st::DecodeHeader(flipped, good.size())), n >= contentAt) << "byte " << n << " changed";
    }
    EXPECT_FALSE(st::Decode(good + '\0'));
    EXPECT_FALSE(st::DecodeHeader(good, good.size() + 1));
    const std::string foreign[] = {"", FullSettings, "VYRSTATE", std::string(4096, '\0'),
                                   // A header whose lengths run far past the end.
                                   "VYRSTATE" + std::string("\x01\0\0\0\x01\0\0\0", 8) + std::string(24, '\xff')};
    for (const std::string& bytes : foreign) EXPECT_FALSE(st::Decode(bytes)) << bytes.size() << " bytes";
}

TEST(StateFolder, OneFolderPerFileAsWindowsComparesNames) {
    const fs::path root = "/data";
    const auto folder = [&](const char* file) { return st::FolderFor(root, file); };
    EXPECT_EQ(folder("C:\\Games\\VYR\\setting.ini"), folder("c:/games/vyr/SETTING.INI"));
    EXPECT_NE(folder("C:\\Games\\VYR\\setting.ini"), folder("C:\\Games\\VYR2\\setting.ini"));
    EXPECT_NE(folder("C:\\Games\\VYR\\setting.ini"), folder("C:\\Games\\VYR\\system.ini"));
    EXPECT_EQ(folder("C:\\Games\\VYR\\setting.ini").parent_path(), root / "VYR-Edit-Tool" / "states");
}

class KeptStates : public ::testing::Test {
protected:
    scratch::Dir dir{"vyr-states-"};
    fs::path folder = dir / "states";
    const std::string real = "C:\\Games\\VYR\\setting.ini";

    // A setting.ini whose options differ by n, as GAMMA.
    static std::string Version(int n) { return WithValue(FullSettings, "GAMMA", std::to_string(n)); }

    bool Keep(const std::string* before, const std::string& after, std::int64_t now = 100) {
        return !st::Keep(folder, real, before, after, now, Keys);
    }
    // What the list holds: "F" or "S", then the GAMMA value of each state.
    std::vector<std::string> Kept() {
        std::vector<std::string> out;
        for (const auto& listed : st::List(folder, real, Keys).states) {
            const auto s = st::Load(listed, Keys);
            out.push_back(!s ? "damaged"
                             : (s->kind == st::Kind::First ? "F" : "S") +
                                   files::ini::Read(s->bytes, "Visual", "GAMMA").value_or("?"));
        }
        return out;
    }
};

TEST_F(KeptStates, FirstStaysTenRollAndRepeatsAreNotKept) {
    const std::string before = Version(0);
    ASSERT_TRUE(Keep(&before, Version(1)));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S1", "F0"}));

    // The same options again, also with other lines changed, are not kept;
    // "before" of a later save never replaces the first state.
    const std::string otherLines = Version(1) + "[Extra]\r\nX=1\r\n", again = Version(5);
    ASSERT_TRUE(Keep(&again, Version(1)));
    ASSERT_TRUE(Keep(&again, otherLines));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S1", "F0"}));

    // Going back to an earlier value is a new state.
    ASSERT_TRUE(Keep(&again, Version(0)));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S0", "S1", "F0"}));

    // Eleven more saves: the newest ten stay, then the first.
    for (int i = 2; i <= 12; ++i) {
        const std::string v = Version(i);
        ASSERT_TRUE(Keep(&v, Version(i)));
    }
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S12", "S11", "S10", "S9", "S8", "S7", "S6", "S5", "S4", "S3", "F0"}));
    EXPECT_EQ(scratch::Names(folder).size(), 11u) << "no temporary file left";
}

TEST_F(KeptStates, NewFileHasNoFirstState) {
    ASSERT_TRUE(Keep(nullptr, Version(3)));
    const std::string before = Version(3);
    ASSERT_TRUE(Keep(&before, Version(4)));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S4", "S3"})) << "the first save's state is no 'before'";
}

TEST_F(KeptStates, DamagedLargeAndForeignFilesAreSkippedNamedAndNeverBreakAKeep) {
    const std::string before = Version(0);
    ASSERT_TRUE(Keep(&before, Version(1)));
    ASSERT_TRUE(Keep(&before, Version(2)));
    const std::string whole = scratch::Bytes(folder / "saved-0.vyrstate");
    struct Bad {
        const char* slot;
        std::function<void(const fs::path&)> make;
    };
    const Bad bad[] = {
        {"saved-2.vyrstate", [&](const fs::path& p) { scratch::Put(p, whole.substr(0, whole.size() - 3)); }},
        {"saved-3.vyrstate",
         [&](const fs::path& p) {
             scratch::Put(p, st::Encode({st::Kind::Saved, 99, 1, "C:\\Other\\setting.ini", {}, Version(7)}));
         }},
        {"saved-4.vyrstate",
         [&](const fs::path& p) {
             scratch::Put(p, "");
             fs::resize_file(p, st::kMaxStateFile + 1);
         }},
        // A whole state, too large to be one the tool keeps.
        {"saved-7.vyrstate",
         [&](const fs::path& p) {
             scratch::Put(p, st::Encode({st::Kind::Saved, 97, 1, real, {}, std::string(st::kMaxStateFile, ' ')}));
         }},
        {"saved-5.vyrstate", [&](const fs::path& p) { scratch::Put(p, FullSettings); }},
        // A crafted state whose sequence number the next keep would wrap to 0.
        {"saved-9.vyrstate",
         [&](const fs::path& p) {
             scratch::Put(p, st::Encode({st::Kind::Saved, UINT64_MAX, INT64_MAX, real, {}, Version(6)}));
         }},
        // A state before the first change in a slot of saved ones.
        {"saved-6.vyrstate",
         [&](const fs::path& p) {
             scratch::Put(p, st::Encode({st::Kind::First, 98, 1, real, {}, Version(8)}));
         }},
    };
    for (const Bad& b : bad) b.make(folder / b.slot);

    const st::Listed listed = st::List(folder, real, Keys);
    std::vector<std::string> skipped;
    for (const fs::path& p : listed.skipped) skipped.push_back(p.filename().string());
    EXPECT_EQ(skipped,
              (std::vector<std::string>{"saved-2.vyrstate", "saved-3.vyrstate", "saved-4.vyrstate", "saved-5.vyrstate",
                                        "saved-6.vyrstate", "saved-7.vyrstate", "saved-9.vyrstate"}));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S2", "S1", "F0"}));

    // A good header over damaged content is listed, but not taken.
    std::string damaged = st::Encode({st::Kind::Saved, 50, 1, real, {}, Version(9)});
    damaged.back() = static_cast<char>(damaged.back() ^ 1);
    scratch::Put(folder / "saved-8.vyrstate", damaged);
    EXPECT_EQ(Kept(), (std::vector<std::string>{"damaged", "S2", "S1", "F0"}));
    fs::remove(folder / "saved-8.vyrstate");

    // Keeping goes on: free slots first, then damaged ones, never a good one.
    for (int i = 3; i <= 10; ++i) {
        const std::string v = Version(i);
        ASSERT_TRUE(Keep(&v, Version(i))) << i;
    }
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S10", "S9", "S8", "S7", "S6", "S5", "S4", "S3", "S2", "S1", "F0"}));
}

TEST_F(KeptStates, AHeaderLongerThanTheFrontReadFirstIsListed) {
    std::vector<st::Option> options = st::OptionsOf(Version(2), Keys);
    options[0].value = std::string(10000, '7');
    fs::create_directories(folder);
    scratch::Put(folder / "saved-0.vyrstate", st::Encode({st::Kind::Saved, 4, 1, real, options, Version(2)}));
    const st::Listed listed = st::List(folder, real, Keys);
    ASSERT_EQ(listed.states.size(), 1u);
    EXPECT_EQ(listed.states[0].state.options, options);
    EXPECT_TRUE(st::Load(listed.states[0], Keys));
}

// A state file as the tool's first release with kept states wrote it.
std::string FirstFormat(st::Kind kind, std::uint64_t sequence, const std::string& realPath,
                        const std::string& content) {
    std::string out = "VYRSTATE";
    const auto put = [&](std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i, value >>= 8) out.push_back(static_cast<char>(value & 0xff));
    };
    put(1, 4);
    put(static_cast<std::uint32_t>(kind), 4);
    put(sequence, 8);
    put(1765899720, 8);
    put(realPath.size(), 4);
    out += realPath;
    put(content.size(), 8);
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : out + content) hash = (hash ^ c) * 1099511628211ull;
    put(hash, 8);
    return out + content;
}

TEST_F(KeptStates, StatesOfTheFirstFormatAreListedTakenAndStay) {
    fs::create_directories(folder);
    const std::string first = FirstFormat(st::Kind::First, 1, real, Version(0));
    scratch::Put(folder / "first.vyrstate", first);
    scratch::Put(folder / "saved-0.vyrstate", FirstFormat(st::Kind::Saved, 2, real, Version(1)));
    std::string damaged = FirstFormat(st::Kind::Saved, 3, real, Version(2));
    damaged.back() = static_cast<char>(damaged.back() ^ 1);
    scratch::Put(folder / "saved-1.vyrstate", damaged);

    const st::Listed listed = st::List(folder, real, Keys);
    ASSERT_EQ(listed.states.size(), 2u);
    EXPECT_EQ(listed.states[0].state.options, st::OptionsOf(Version(1), Keys)) << "options read from the content";
    EXPECT_TRUE(listed.states[0].state.bytes.empty());
    ASSERT_EQ(listed.skipped.size(), 1u);
    EXPECT_EQ(listed.skipped[0].filename(), "saved-1.vyrstate");
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S1", "F0"}));

    // Keeping goes on beside them: a repeat of the newest is not kept, the
    // first state is never written again.
    const std::string before = Version(1);
    ASSERT_TRUE(Keep(&before, Version(1)));
    ASSERT_TRUE(Keep(&before, Version(4)));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S4", "S1", "F0"}));
    EXPECT_EQ(scratch::Bytes(folder / "first.vyrstate"), first);
}

// State files as the tool's last release wrote them (format 3, the options'
// values by their place in the table) for C:\Games\VYR\setting.ini: the
// state before the first change (GAMMA 0) and one save (GAMMA 1).
// The setting.ini whose states the fixtures of the last release keep (its
// GAMMA is 1), as it was then: FullSettings gains a line with each new option.
const char* const SettingsOfTheLastRelease =
    "[Visual]\r\n"
    "TEXTURELOD=2\r\nTERRAINLOD=1\r\nSHADOW=3\r\nGRASSRENDERING=1\r\nWATEREFFECT=1\r\nGAMMA=1\r\n"
    "CHARFOV=3\r\nDUNGEONS_SIGHT=4\r\nTERRAIN_SIGHT=2\r\nEFFECT=1\r\nRENEWALLUI=1\r\nPOSTPROCESS=2\r\n"
    "OBJECTLOADTYPE=1\r\nRESOLUTIONWIDTH=1024\r\nRESOLUTIONHEIGHT=1080\r\nHIGH_EFFECT=1\r\nHIGH_EFFECT2=1\r\n"
    "WINDOWMODE=1\r\nSOUNDVOLUME=80\r\n"
    "[ETC]\r\n"
    "GUIDE=1\r\nCHATTINGTYPE=1\r\nFILTERONOFF=1\r\nSHOWMELMET=2\r\nHPNUMSHOW=1\r\nSHOWHONORGRADE=2\r\n"
    "BATTLEINDICATOR=1\r\n";

TEST_F(KeptStates, StatesOfTheLastReleaseStillReadAfterAnOptionIsAdded) {
    fs::create_directories(folder);
    fs::copy_file(fs::path(FIXTURES_DIR) / "third_format_first.vyrstate", folder / "first.vyrstate");
    fs::copy_file(fs::path(FIXTURES_DIR) / "third_format_saved.vyrstate", folder / "saved-0.vyrstate");
    // The options table as it is, and with a row added since.
    std::vector<files::IniKey> added = Keys;
    added.push_back({"Visual", "NEWOPTION"});
    for (const auto& keys : {Keys, added}) {
        SCOPED_TRACE(keys.size());
        const st::Listed listed = st::List(folder, real, keys);
        ASSERT_EQ(listed.states.size(), 2u);
        EXPECT_TRUE(listed.skipped.empty());
        EXPECT_EQ(st::ValuesFor(listed.states[0].state, keys), files::ini::ReadMany(SettingsOfTheLastRelease, keys));
        const auto taken = st::Load(listed.states[0], keys);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->bytes, SettingsOfTheLastRelease);
    }
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S1", "F0"}));
    // Keeping goes on beside them, and the first state stays as it is.
    const std::string first = scratch::Bytes(folder / "first.vyrstate");
    const std::string before = SettingsOfTheLastRelease;
    ASSERT_TRUE(Keep(&before, before));
    ASSERT_TRUE(Keep(&before, Version(4)));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S4", "S1", "F0"}));
    EXPECT_EQ(scratch::Bytes(folder / "first.vyrstate"), first);
}

TEST_F(KeptStates, AStateKeptBeforeAnOptionWasAddedLacksOnlyThatOption) {
    // Kept while the options table had no row for SHADOW, the third.
    std::vector<files::IniKey> fewer = Keys;
    ASSERT_EQ(fewer[2].key, "SHADOW");
    fewer.erase(fewer.begin() + 2);
    const std::string before = Version(0);
    ASSERT_FALSE(st::Keep(folder, real, &before, Version(1), 100, fewer));
    const st::Listed listed = st::List(folder, real, Keys);
    ASSERT_EQ(listed.states.size(), 2u);
    EXPECT_TRUE(listed.skipped.empty());
    std::vector<std::optional<std::string>> want = files::ini::ReadMany(Version(1), Keys);
    want[2] = std::nullopt;
    EXPECT_EQ(st::ValuesFor(listed.states[0].state, Keys), want);
    EXPECT_TRUE(st::Load(listed.states[0], Keys));
    // The same values saved again with the option added: the state now names
    // it too, so it is kept.
    const std::string again = Version(1);
    ASSERT_TRUE(Keep(&again, Version(1)));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S1", "S1", "F0"}));
}

// States whose newest number leaves no room for the next (crafted files, or
// one below the largest 64-bit value): the keep numbers them again in their
// order first, so that no state reads back as damaged or wraps to the
// oldest, in this run and in the next.
TEST_F(KeptStates, NumbersAtTheLargestAreNumberedAgainInTheirOrder) {
    constexpr std::uint64_t last = st::kLastSequence;
    const struct Planted {
        const char* slot;
        st::Kind kind;
        std::uint64_t number;
        int gamma;
    } F = {"first", st::Kind::First, 0, 0};
    const auto saved = [](int slot, std::uint64_t number, int gamma) {
        static const char* const names[] = {"saved-0", "saved-1", "saved-2"};
        return Planted{names[slot], st::Kind::Saved, number, gamma};
    };
    const struct {
        std::vector<Planted> planted;
        std::vector<std::string> kept; // after three keeps, the last in a run of its own
    } rows[] = {
        {{saved(0, last, 1)}, {"S52", "S51", "S50", "S1"}},
        {{saved(0, last - 1, 1)}, {"S52", "S51", "S50", "S1"}},
        {{{F.slot, F.kind, 3, 0}, saved(0, 7, 1), saved(1, last, 2)}, {"S52", "S51", "S50", "S2", "S1", "F0"}},
        {{saved(0, last, 2), saved(1, last - 5, 1), saved(2, 0, 3)}, {"S52", "S51", "S50", "S2", "S1", "S3"}},
        {{{F.slot, F.kind, last, 0}}, {"S52", "S51", "S50", "F0"}},
    };
    const fs::path states = folder;
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        folder = states / std::to_string(r);
        fs::create_directories(folder);
        for (const Planted& p : rows[r].planted)
            scratch::Put(
                folder / (std::string(p.slot) + ".vyrstate"),
                st::Encode({p.kind, p.number, 1, real, st::OptionsOf(Version(p.gamma), Keys), Version(p.gamma)}));
        for (int gamma = 50; gamma <= 52; ++gamma) {
            if (gamma == 52) st::ForgetSlots();
            const std::string before = Version(gamma - 1);
            ASSERT_TRUE(Keep(&before, Version(gamma))) << gamma;
        }
        EXPECT_EQ(Kept(), rows[r].kept);
        EXPECT_EQ(st::List(folder, real, Keys).skipped, std::vector<fs::path>{});
    }
}

// A renumbering cut off after its first write (the next state's write
// fails): the states still read oldest to newest, and once the fault is
// gone the next keep numbers them again and carries on.
TEST_F(KeptStates, ARenumberingCutOffAfterItsFirstWriteKeepsTheOrder) {
    constexpr std::uint64_t last = st::kLastSequence;
    const struct {
        const char* slot;
        std::uint64_t number;
        int gamma;
    } planted[] = {{"saved-0", 5, 1}, {"saved-1", 9, 2}, {"saved-2", last, 3}};
    fs::create_directories(folder);
    for (const auto& p : planted)
        scratch::Put(
            folder / (std::string(p.slot) + ".vyrstate"),
            st::Encode({st::Kind::Saved, p.number, 1, real, st::OptionsOf(Version(p.gamma), Keys), Version(p.gamma)}));
    // The second state written again, the next oldest, cannot be written: a
    // folder holds the name of its temporary file.
    const fs::path blocked = folder / "saved-1.vyrstate.tmp";
    fs::create_directory(blocked);
    const std::string before = Version(3);
    const auto failure = st::Keep(folder, real, &before, Version(4), 100, Keys);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->place, folder / "saved-1.vyrstate");
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S3", "S2", "S1"}));
    int renumbered = 0;
    for (const auto& listed : st::List(folder, real, Keys).states)
        renumbered += listed.state.sequence != 5 && listed.state.sequence != 9 && listed.state.sequence != last;
    EXPECT_EQ(renumbered, 1) << "the cut comes after the first write";

    fs::remove(blocked);
    ASSERT_TRUE(Keep(&before, Version(4)));
    EXPECT_EQ(Kept(), (std::vector<std::string>{"S4", "S3", "S2", "S1"}));
}

TEST_F(KeptStates, AWriteThatFailsIsReportedWithItsPlace) {
    scratch::Put(dir / "file", "x");
    folder = dir / "file" / "states";
    const std::string before = Version(0);
    const auto failure = st::Keep(folder, real, &before, Version(1), 1, Keys);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->place.parent_path(), folder);
    EXPECT_FALSE(failure->reason.empty());
}

// The menu and the window.
class EarlierSettings : public ToolTest {
protected:
    scratch::Dir data{"vyr-appdata-"};

    void SetUp() override {
        ToolTest::SetUp();
        platform.knownFolders.LocalAppData = data.path();
    }

    struct Line {
        std::string caption;
        bool checked, enabled;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> Open() {
        Form1->Frue->Popup();
        std::vector<Line> lines;
        for (const auto& c : Form1->Frue->Choices) lines.push_back({c.Caption, c.Checked, c.Enabled});
        return lines;
    }
    // The lines' captions without the date in front.
    std::vector<std::string> Tails() {
        std::vector<std::string> out;
        const std::regex dated("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d \u2013 (.*)");
        for (const Line& l : Open()) {
            std::smatch m;
            out.push_back(std::regex_match(l.caption, m, dated) ? m[1].str() : "undated: " + l.caption);
        }
        return out;
    }
    void Save() { ASSERT_TRUE(Form1->SaveSettings()); }
};

TEST_F(EarlierSettings, ListsEachSaveWithItsDifferencesAndTakesOneBack) {
    MakeGame();
    Start();
    EXPECT_EQ(Open(), (std::vector<Line>{{"Noch keine früheren Einstellungen aufbewahrt", false, false}}));

    // Three saves: one, two and three options changed from the last.
    Player(Form1->ComboBox1).Chooses(0);
    Save();
    Player(Form1->ComboBox2).Chooses(0);
    Player(Form1->CheckBox1).Clicks();
    Save();
    Player(Form1->MaskEdit1).Types("800_");
    Player(Form1->ComboBox20).Chooses(0);
    Player(Form1->CheckBox2).Clicks();
    Save();
    EXPECT_EQ(Tails(), (std::vector<std::string>{"0 Optionen anders", "3 Optionen anders", "5 Optionen anders",
                                                 "6 Optionen anders\tvor der ersten Änderung"}));
    const auto lines = Open();
    EXPECT_TRUE(lines[0].checked && !lines[0].enabled) << "the state the window shows";
    EXPECT_TRUE(!lines[3].checked && lines[3].enabled);

    // The player's own change, not yet written; F5 drops it.
    const std::string saved = Settings(), system = System();
    Form1->Frue->Choose(3);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 2);
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    EXPECT_TRUE(Form1->CheckBox2->Checked());
    EXPECT_EQ(Settings(), saved);
    EXPECT_EQ(Tails().back(), "0 Optionen anders\tvor der ersten Änderung");
    Form1->AktuClick(nullptr);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(Form1->MaskEdit1->Text(), "800 ");

    // Chosen and saved: the file is what it was, MODE_WINDOW follows.
    Open();
    Form1->Frue->Choose(3);
    Save();
    EXPECT_EQ(Settings(), FullSettings);
    EXPECT_EQ(Ini("system.ini", "CLIENTVERSION", "MODE_WINDOW"), "1");
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front();
}

TEST_F(EarlierSettings, CountsWhatTakingWouldChange) {
    struct Row {
        const char* name;
        std::function<std::string(std::string)> state; // from the file the window shows
        int differ;
        std::vector<std::string> notTaken;
    };
    const Row rows[] = {
        {"the same", [](std::string s) { return s; }, 0, {}},
        {"the same read otherwise",
         [](std::string s) {
             s = WithValue(s, "TEXTURELOD", " 0x2 ");
             s = WithValue(s, "HIGH_EFFECT", "true");
             return WithValue(s, "RESOLUTIONWIDTH", "\"1024\"");
         },
         0,
         {}},
        {"other lines and LANG",
         [](std::string s) { return s + "[EDITTOOL]\r\nLANG=1\r\n[Other]\r\nSOUNDVOLUME=1\r\n"; },
         0,
         {}},
        {"a resolution of three digits", [](std::string s) { return WithValue(s, "RESOLUTIONWIDTH", "800"); }, 1, {}},
        {"values that cannot be taken",
         [](std::string s) {
             s = WithValue(s, "TEXTURELOD", "7");
             s = WithValue(s, "SHOWMELMET", "x");
             s = WithValue(s, "WINDOWMODE", "ja");
             return WithValue(s, "GUIDE", "0");
         },
         1,
         {"Texturen", "Kopfbedeckung", "Fenstermodus"}},
        {"a key missing", [](std::string s) { return s.replace(s.find("GAMMA=4\r\n"), 9, ""); }, 0, {"Helligkeit"}},
        {"a width too long for its field",
         [](std::string s) { return WithValue(s, "RESOLUTIONWIDTH", "11520"); },
         0,
         {"Auflösung Breite"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MakeGame();
        Start();
        std::vector<std::string> notTaken;
        const auto values = files::ini::ReadMany(r.state(FullSettings), Keys);
        EXPECT_EQ(Form1->TakeOptions(values, false, &notTaken), r.differ);
        EXPECT_EQ(notTaken, r.notTaken);
        // Taken: the window then shows the state, and what it lacks stays.
        notTaken.clear();
        Form1->TakeOptions(values, true, &notTaken);
        EXPECT_EQ(Form1->TakeOptions(values, false), 0);
        EXPECT_EQ(Form1->ComboBox6->ItemIndex(), 4);
        TearDown();
        SetUp();
    }
}

// Each line's hint names the options that differ, with the state's value and
// the window's as the lists name them; options a state lacks are named so and
// not counted.
TEST_F(EarlierSettings, EachLinesHintNamesWhatDiffersAndWhatTheStateLacks) {
    struct Row {
        const char* name;
        const char* lang;
        std::vector<std::pair<const char*, const char*>> values; // the state's, over FullSettings
        const char* lacks;                                       // a key the state was kept without
        std::string tail, hint;
    };
    const Row rows[] = {
        {"one different", "0", {{"SHADOW", "0"}}, nullptr, "1 Option anders", "Schatten: Hoch \u2192 Aus"},
        {"nine different, the resolution's fields one option",
         "0",
         {{"TEXTURELOD", "0"},
          {"TERRAINLOD", "0"},
          {"SHADOW", "0"},
          {"GRASSRENDERING", "0"},
          {"WATEREFFECT", "0"},
          {"GAMMA", "0"},
          {"CHARFOV", "0"},
          {"RESOLUTIONWIDTH", "800"},
          {"RESOLUTIONHEIGHT", "600"},
          {"HIGH_EFFECT", "0"}},
         nullptr,
         "9 Optionen anders",
         "Texturen: Hoch \u2192 Niedrig\nLandschaft: Hoch \u2192 Mittel\nSchatten: Hoch \u2192 Aus\n"
         "Pflanzen: An \u2192 Aus\nWassereffekte: An \u2192 Aus\nHelligkeit: 1 \u2192 5\n"
         "Charakter Sichtweite: Maximal \u2192 Niedrig\nAufl\u00f6sung: 800 \u00d7 600 \u2192 1024 \u00d7 1080\n"
         "und 1 weitere"},
        {"one lacking, one different",
         "0",
         {{"TEXTURELOD", "0"}},
         "GAMMA",
         "1 Option anders",
         "Texturen: Hoch \u2192 Niedrig\nHelligkeit: nicht in diesem Stand"},
        {"none different", "0", {}, nullptr, "0 Optionen anders", "Keine Option anders als im Fenster"},
        {"one lacking, in English",
         "1",
         {},
         "SHADOW",
         "0 options differ",
         "No option differs from the window\nShadow: not in this state"},
        // A save never writes blanks: an empty width is not taken.
        {"a field left empty, in English",
         "1",
         {{"RESOLUTIONWIDTH", ""}, {"WINDOWMODE", "0"}},
         nullptr,
         "1 option differs",
         "Windowmode: Off \u2192 On"},
        {"a width the field cannot show, named by the file's text",
         "0",
         {{"RESOLUTIONWIDTH", "11520"}, {"RESOLUTIONHEIGHT", "2160"}},
         nullptr,
         "1 Option anders",
         "Aufl\u00f6sung: \"11520\" \u00d7 2160 \u2192 1024 \u00d7 1080"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MakeGame(FullSettings, std::string("[EDITTOOL]\r\nLANG=") + r.lang + "\r\n");
        Start();
        std::string state = FullSettings;
        for (const auto& [key, value] : r.values) state = WithValue(state, key, value);
        std::vector<files::IniKey> keys = Keys;
        if (r.lacks) std::erase_if(keys, [&](const files::IniKey& k) { return k.key == r.lacks; });
        const std::string real = files::fileio::PathToUtf8(files::fileio::RealPath(dir / "setting.ini"));
        // Kept after a save from another state, which the line below it shows.
        const std::string before = WithValue(FullSettings, "OBJECTLOADTYPE", "0");
        ASSERT_FALSE(st::Keep(st::FolderFor(data.path(), real), real, &before, state, 100, keys));
        const auto tails = Tails();
        ASSERT_EQ(tails.size(), 2u);
        EXPECT_EQ(tails[0], r.tail);
        EXPECT_EQ(Form1->Frue->Choices[0].Hint, r.hint);
        TearDown();
        SetUp();
    }
}

TEST_F(EarlierSettings, AStateWritesOnlyTheOptionsAndSaysWhatItCouldNotTake) {
    const std::string odd = WithValue(WithValue(FullSettings, "SHADOW", "9"), "EFFECT", "0") +
                            "[EDITTOOL]\r\nLANG=1\r\n[Other]\r\nSOUNDVOLUME=1\r\n";
    MakeGame(odd);
    Start();
    Player(Form1->ComboBox10).Chooses(2);
    Save();
    Form1->Frue->Popup();
    ASSERT_EQ(Form1->Frue->Choices.size(), 2u);
    Form1->Frue->Choose(1);
    EXPECT_EQ(platform.messages,
              (std::vector<std::string>{"Diese Optionen fehlen in den früheren Einstellungen oder sind ungültig und "
                                        "bleiben, wie sie sind: Schatten"}));
    Save();
    EXPECT_EQ(Settings(), odd) << "the state's other lines come from the file, not from the state";
    EXPECT_EQ(Ini("system.ini", "EDITTOOL", "LANG"), "0");
}

TEST_F(EarlierSettings, AStateKeptBeforeAnOptionWasAddedIsListedAndTaken) {
    MakeGame();
    Start();
    // Kept by a tool whose options table had no row for SHADOW yet.
    const std::string real = files::fileio::PathToUtf8(files::fileio::RealPath(dir / "setting.ini"));
    const fs::path states = st::FolderFor(data.path(), real);
    std::vector<files::IniKey> fewer = Keys;
    ASSERT_EQ(fewer[2].key, "SHADOW");
    fewer.erase(fewer.begin() + 2);
    const std::string before = FullSettings;
    const std::string after = WithValue(WithValue(FullSettings, "TEXTURELOD", "0"), "SHADOW", "0");
    ASSERT_FALSE(st::Keep(states, real, &before, after, 100, fewer));

    EXPECT_EQ(Tails(), (std::vector<std::string>{"1 Option anders", "0 Optionen anders\tvor der ersten Änderung"}));
    EXPECT_TRUE(platform.messages.empty()) << "nothing is damaged or foreign";
    Form1->Frue->Choose(0);
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"Diese Optionen fehlen in den früheren Einstellungen oder "
                                                           "sind ungültig und bleiben, wie sie sind: Schatten"}));
    Save();
    EXPECT_EQ(Ini("setting.ini", "Visual", "TEXTURELOD"), "0");
    EXPECT_EQ(Ini("setting.ini", "Visual", "SHADOW"), "3") << "the option the state lacks stays as it is";
}

TEST_F(EarlierSettings, AGameFolderReachedByALinkSharesItsStates) {
    MakeGame();
    const fs::path link = data / "link-to-game";
    fs::create_directory_symlink(dir, link);
    struct Way {
        const char* name;
        fs::path exe;
    };
    const Way ways[] = {{"by its own name", dir / "VYRedittool.exe"}, {"by a link", link / "VYRedittool.exe"}};
    int value = 0;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        platform.exePath = w.exe;
        Start();
        Player(Form1->ComboBox1).Chooses(value++);
        Save();
        Form1.reset();
    }
    Start();
    EXPECT_EQ(Tails(), (std::vector<std::string>{"0 Optionen anders", "1 Option anders",
                                                 "1 Option anders\tvor der ersten Änderung"}));
}

TEST_F(EarlierSettings, StatesThatCannotBeKeptAreSaidOnceAndTheSaveGoesOn) {
    MakeGame();
    scratch::Put(data / "VYR-Edit-Tool", "a file where the tool's folder would be");
    Start();
    for (int i = 0; i < 2; ++i) {
        Player(Form1->ComboBox1).Chooses(i);
        Save();
        EXPECT_EQ(Ini("setting.ini", "Visual", "TEXTURELOD"), std::to_string(i));
    }
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("Gespeichert. Frühere Einstellungen können aber nicht in " +
                                             (data / "VYR-Edit-Tool" / "states").string(),
                                         0),
              0u)
        << platform.messages[0];
}

TEST_F(EarlierSettings, BadStateFilesAreNamedOnceAndTheGoodOnesListed) {
    MakeGame();
    Start();
    Player(Form1->ComboBox1).Chooses(0);
    Save();
    const fs::path states = files::states::FolderFor(data.path(), files::fileio::RealPath(dir / "setting.ini"));
    const std::vector<std::string> both = {"0 Optionen anders", "1 Option anders\tvor der ersten Änderung"};
    scratch::Put(states / "saved-7.vyrstate", "VYRSTATE\x01");
    EXPECT_EQ(Tails(), both);
    Open();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find((states / "saved-7.vyrstate").string()), std::string::npos);

    // A good header over damaged content: listed; chosen, it is named and
    // the window stays as it is; then it is no longer listed.
    std::string first = scratch::Bytes(states / "first.vyrstate");
    first.back() = static_cast<char>(first.back() ^ 1);
    scratch::Put(states / "first.vyrstate", first);
    ASSERT_EQ(Tails(), both);
    Form1->Frue->Choose(1);
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), 0);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_NE(platform.messages[1].find((states / "first.vyrstate").string()), std::string::npos);
    EXPECT_EQ(Tails(), (std::vector<std::string>{"0 Optionen anders"}));
    EXPECT_EQ(platform.messages.size(), 2u);
}

} // namespace
