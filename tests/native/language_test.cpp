// The text table and putting a language on the window.
#include "tool_fixture.h"

namespace {

using Items = std::vector<std::string>;

struct Shown {
    const char* control;
    const char* german;
    const char* english;
};

// Where each text of the table goes: a control and its entry.
struct Placed {
    const char* control;
    int entry;
};

const Placed Captions[] = {
    {"Label3", 4},   {"Label2", 5},   {"Label11", 6},  {"Label5", 7},     {"Label12", 8},    {"Label6", 9},
    {"Label1", 10},  {"Label9", 11},  {"Label10", 12}, {"Label13", 13},   {"Label14", 14},   {"Label8", 15},
    {"Label15", 16}, {"Label16", 17}, {"Label17", 18}, {"Label19", 19},   {"Label18", 20},   {"Label21", 21},
    {"Label22", 22}, {"Label23", 23}, {"Label24", 24}, {"CheckBox1", 25}, {"CheckBox2", 26}, {"Spra", 32},
    {"Aktu", 33},    {"Spei", 34},    {"Been", 35},
};

const Placed Hints[] = {{"Label16", 27}, {"Label19", 28},   {"Label18", 29},  {"Label22", 30},
                        {"Label24", 31}, {"CheckBox1", 51}, {"CheckBox2", 52}};

struct ListCase {
    const char* control;
    std::vector<int> entries;
};

const ListCase Lists[] = {
    {"ComboBox1", {37, 38, 39}},         {"ComboBox2", {37, 38, 39}},         {"ComboBox3", {37, 38, 39, 42}},
    {"ComboBox4", {41, 42}},             {"ComboBox5", {41, 42}},             {"ComboBox7", {36, 37, 38, 39}},
    {"ComboBox8", {36, 37, 38, 39, 40}}, {"ComboBox9", {36, 37, 38, 39, 40}}, {"ComboBox10", {37, 38, 39}},
    {"ComboBox11", {43, 44}},            {"ComboBox12", {45, 46, 42}},        {"ComboBox13", {41, 42}},
    {"ComboBox14", {41, 42}},            {"ComboBox15", {55, 56}},            {"ComboBox16", {41, 42}},
    {"ComboBox17", {48, 49, 50}},        {"ComboBox18", {53, 54}},            {"ComboBox19", {48, 50, 49}},
    {"ComboBox20", {41, 42}},
};

// A few texts as they stand, misspellings included.
const Shown SpotChecks[] = {
    {"Label16", "Asynhonous", "Asynchonous"},
    {"Label14", "Auflösung", "Resolution"},
    {"Aktu", "Aktuellisieren", "Refresh"},
    {"Been", "Beenden", "Close"},
};

std::string CaptionOf(const vcl::TComponent* c) {
    if (auto* l = dynamic_cast<const vcl::TLabel*>(c)) return l->Caption();
    if (auto* b = dynamic_cast<const vcl::TCheckBox*>(c)) return b->Caption();
    if (auto* m = dynamic_cast<const vcl::TMenuItem*>(c)) return m->Caption();
    return "<no caption>";
}

class LanguageTest : public ToolTest {
protected:
    // A started tool with every value loaded, then only ApplyLanguage in lang.
    void ApplyOnly(int lang) {
        MakeGame();
        Start();
        Lang = lang;
        Form1->ApplyLanguage();
    }
};

TEST_F(LanguageTest, EveryTextOfBothLanguagesInPlace) {
    for (int lang : {0, 1}) {
        ApplyOnly(lang);
        for (const Placed& p : Captions) {
            SCOPED_TRACE(std::string(p.control) + " lang " + std::to_string(lang));
            EXPECT_EQ(CaptionOf(Form1->FindComponent(p.control)), Texts[lang][p.entry]);
        }
        for (const Placed& p : Hints) {
            SCOPED_TRACE(std::string(p.control) + " hint, lang " + std::to_string(lang));
            EXPECT_EQ(Form1->Find<vcl::TControl>(p.control)->Hint(), Texts[lang][p.entry]);
        }
        for (const ListCase& l : Lists) {
            SCOPED_TRACE(std::string(l.control) + " lang " + std::to_string(lang));
            Items expected;
            for (int e : l.entries) expected.push_back(Texts[lang][e]);
            EXPECT_EQ(Form1->Find<vcl::TComboBox>(l.control)->Items(), expected);
        }
        // Brightness keeps its design-time list.
        EXPECT_EQ(Form1->ComboBox6->Items(), (Items{"1", "2", "3", "4", "5"}));
        for (const Shown& s : SpotChecks)
            EXPECT_EQ(CaptionOf(Form1->FindComponent(s.control)), lang ? s.english : s.german) << s.control;
        EXPECT_EQ(Form1->Label15->Hint(), "real-world cameras"); // left as designed in both languages
        EXPECT_EQ(Form1->ComboBox15->Items(), lang ? (Items{"Aktive", "Passive"}) : (Items{"Aktiv", "Passiv"}));
        TearDown();
        SetUp();
    }
}

TEST_F(LanguageTest, RebuiltListsHaveNoSelectionAndOtherControlsKeepTheirState) {
    ApplyOnly(1);
    for (const auto& c : Form1->Components()) {
        auto* box = dynamic_cast<vcl::TComboBox*>(c.get());
        if (!box || box == Form1->ComboBox6) continue;
        SCOPED_TRACE(box->Name);
        EXPECT_EQ(box->ItemIndex(), -1);
        EXPECT_EQ(box->Text(), "");
    }
    EXPECT_EQ(Form1->ComboBox6->Text(), "5");
    EXPECT_EQ(Form1->MaskEdit1->Text(), "1024");
    EXPECT_TRUE(Form1->CheckBox1->Checked());
    EXPECT_EQ(Form1->Label7->Caption(), "X");
    EXPECT_EQ(Form1->SpeedButton1->Caption(), "start Client");
    EXPECT_EQ(Form1->Edit1->Caption(), "Data");
    EXPECT_EQ(Form1->Info1->Caption(), "Info");
    EXPECT_EQ(Form1->Deutsch1->Caption(), "Deutsch");
    EXPECT_EQ(Form1->Englisch1->Caption(), "English");
    EXPECT_EQ(Form1->Caption, "  VYR-Edit-Tool");
}

TEST_F(LanguageTest, ApplyingTwiceKeepsEachItemOnce) {
    ApplyOnly(0);
    Form1->ApplyLanguage();
    EXPECT_EQ(Form1->ComboBox8->Items(), (Items{"Maximal", "Hoch", "Mittel", "Niedrig", "Minimal"}));
}

TEST_F(LanguageTest, InputControlsAreNamedByTheirLabelsInTheLanguageShown) {
    const Shown names[] = {
        {"ComboBox1", "Texturen", "Textures"},
        {"ComboBox9", "Landschaft Sichtweite", "Terrain sight"},
        {"ComboBox13", "Asynhonous", "Asynchonous"},
        {"ComboBox20", "Kampf-Interface", "Battle-Interface"},
        {"MaskEdit1", "Auflösung Breite", "Resolution width"},
        {"MaskEdit2", "Auflösung Höhe", "Resolution height"},
    };
    for (int lang : {0, 1}) {
        ApplyOnly(lang);
        for (const Shown& n : names) {
            SCOPED_TRACE(std::string(n.control) + " lang " + std::to_string(lang));
            EXPECT_EQ(Form1->Find<vcl::TControl>(n.control)->AccessibleName(), lang ? n.english : n.german);
        }
        // Every list and field has a name; the check boxes say their own caption.
        for (const auto& c : Form1->Components()) {
            auto* control = dynamic_cast<vcl::TControl*>(c.get());
            bool input = control && (control->Kind() == vcl::TComponentKind::ComboBox ||
                                     control->Kind() == vcl::TComponentKind::MaskEdit);
            if (!input) continue;
            EXPECT_FALSE(control->AccessibleName().empty()) << control->Name;
        }
        TearDown();
        SetUp();
    }
}

TEST(TextTable, RowsAgreeOnWhatIsFilled) {
    Texts = {};
    FillTexts();
    for (int i = 0; i < TextCount; ++i) {
        SCOPED_TRACE(i);
        bool used = i != 2 && i != 47;
        EXPECT_EQ(!Texts[0][i].empty(), used);
        EXPECT_EQ(!Texts[1][i].empty(), used);
    }
    EXPECT_EQ(Texts[1][36], "Maximal");
    EXPECT_EQ(Texts[1][40], "Minimal");
    EXPECT_EQ(Texts[1][45], "Shader");
}

} // namespace
