// The text table and putting a language on the window.
#include "tool_fixture.h"

namespace {

using Items = std::vector<std::string>;

struct Shown {
    const char* control;
    const char* german;
    const char* english;
};

// A sample from every step: captions, label hints, menu captions, check box hints.
const Shown Captions[] = {
    {"Label3", "Texturen", "Textures"},
    {"Label14", "Auflösung", "Resolution"},
    {"Label16", "Asynhonous", "Asynchonous"},
    {"Label23", "Honor-Namen", "Honor Name"},
    {"Label24", "Kampf-Interface", "Battle-Interface"},
    {"CheckBox1", "Spezialeffekte", "Special effects"},
    {"CheckBox2", "Fenstermodus", "Windowmode"},
    {"Spra", "Sprache", "Language"},
    {"Aktu", "Aktuellisieren", "Refresh"},
    {"Spei", "Speichern", "Save"},
    {"Been", "Beenden", "Close"},
};

const Shown Hints[] = {
    {"Label16", "Hochgeschwindigkeitstechnologie (Verarbeitung der Informationen in Blöcken)",
     "High Technology (Processing of information in blocks)"},
    {"Label18", "Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\".",
     "Filters bad words and replaces them with question mark \"?\"."},
    {"Label24", "Der Schaden wird im Spiel über der jeweiligen Person eingeblendet.",
     "The battle damage appears in the game over persons"},
    {"CheckBox2", "VYR-Online wird im Windows-Fenstermodus gestartet. Beachtet die Auflösung.",
     "VYR-Online will start in window mode. Observed the resolution."},
    // Left as designed in both languages.
    {"Label15", "real-world cameras", "real-world cameras"},
};

struct ListCase {
    const char* control;
    Items german, english;
};

const ListCase Lists[] = {
    {"ComboBox1", {"Hoch", "Mittel", "Niedrig"}, {"High", "Medium", "Low"}},
    {"ComboBox3", {"Hoch", "Mittel", "Niedrig", "Aus"}, {"High", "Medium", "Low", "Off"}},
    {"ComboBox7", {"Maximal", "Hoch", "Mittel", "Niedrig"}, {"Maximal", "High", "Medium", "Low"}},
    {"ComboBox9",
     {"Maximal", "Hoch", "Mittel", "Niedrig", "Minimal"},
     {"Maximal", "High", "Medium", "Low", "Minimal"}},
    {"ComboBox11", {"Neues", "Altes"}, {"New", "Old"}},
    {"ComboBox12", {"Shader", "Kein Shader", "Aus"}, {"Shader", "No Shader", "Off"}},
    {"ComboBox15", {"Aktiv", "Passiv"}, {"Aktive", "Passive"}},
    {"ComboBox17", {"Alle an", "Meine aus", "Alle aus"}, {"All on", "My off", "All off"}},
    {"ComboBox18", {"Anzeigen", "Ausblenden"}, {"Display", "Hide"}},
    {"ComboBox19", {"Alle an", "Alle aus", "Meine aus"}, {"All on", "All off", "My off"}},
    {"ComboBox20", {"An", "Aus"}, {"On", "Off"}},
    // Brightness keeps its design-time list.
    {"ComboBox6", {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}},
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
        for (const Shown& s : Captions) {
            SCOPED_TRACE(std::string(s.control) + " lang " + std::to_string(lang));
            EXPECT_EQ(CaptionOf(Form1->FindComponent(s.control)), lang ? s.english : s.german);
        }
        for (const Shown& s : Hints) {
            SCOPED_TRACE(std::string(s.control) + " hint, lang " + std::to_string(lang));
            EXPECT_EQ(Form1->Find<vcl::TControl>(s.control)->Hint(), lang ? s.english : s.german);
        }
        for (const ListCase& l : Lists) {
            SCOPED_TRACE(std::string(l.control) + " lang " + std::to_string(lang));
            EXPECT_EQ(Form1->Find<vcl::TComboBox>(l.control)->Items(), lang ? l.english : l.german);
        }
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
