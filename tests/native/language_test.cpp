// The text table and putting a language on the window.
#include "form_fixture.h"

#include <array>
#include <string_view>
#include <utility>

#include "../wine/expected.h"

namespace {

using Items = std::vector<std::string>;

// One expected accessible name per language for a control. The strings are plain UTF-8 literals,
// so they compare directly with what the tool returns, without going through Utf8.
struct Shown {
    const char* control;
    const char* german;
    const char* english;
};

// The window's texts as written down for the end-to-end tests, independently
// of the tool's tables; there they are wide strings, here the tool's UTF-8.
std::string Utf8(std::wstring_view wide) {
    std::string out;
    // Each wide character is encoded on its own in one to three bytes, so the input has to stay at
    // or below U+FFFF. For example ö, U+00F6, takes the two-byte branch: 0xC0 | 3 gives C3 and
    // 0x80 | 0x36 gives B6.
    for (const wchar_t c : wide) {
        const auto u = static_cast<char32_t>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | u >> 6);
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | u >> 12);
            out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Converts entry by entry and keeps the order, because the combo box comparison checks position as
// well as text.
Items Utf8(const wt::expect::List& wide) {
    Items items;
    for (const auto& w : wide) items.push_back(Utf8(w));
    return items;
}

// Tries the control types in turn, since the caption is read through the concrete class. A null
// pointer fails every cast as well, so a component that was not found yields "<no caption>" and a
// failed comparison instead of a crash.
std::string CaptionOf(const vcl::TComponent* c) {
    if (auto* l = dynamic_cast<const vcl::TLabel*>(c)) return l->Caption();
    if (auto* b = dynamic_cast<const vcl::TCheckBox*>(c)) return b->Caption();
    if (auto* s = dynamic_cast<const vcl::TSpeedButton*>(c)) return s->Caption();
    if (auto* m = dynamic_cast<const vcl::TMenuItem*>(c)) return m->Caption();
    return "<no caption>";
}

class LanguageTest : public ToolTest {
protected:
    // A started tool with every value loaded, then only ApplyLanguage in lang.
    void ApplyOnly(int lang) {
        MakeGame();
        Start();
        // ApplyLanguage takes no argument, so the language has to be set before the call.
        Lang = lang;
        Form1->ApplyLanguage();
    }
};

TEST_F(LanguageTest, EveryTextOfBothLanguagesInPlace) {
    namespace expect = wt::expect;
    const std::pair<const char*, std::array<const wchar_t*, 3>> menu[] = {
        {"Spra", expect::kSprache},     {"Aktu", expect::kAktu},         {"Spei", expect::kSpei},
        {"Been", expect::kBeen},        {"Edit1", expect::kData},        {"Info1", expect::kInfo},
        {"Deutsch1", expect::kDeutsch}, {"Englisch1", expect::kEnglish},
    };
    for (int lang : {0, 1}) {
        // The expected tables have their own language index, so the tool's 0 and 1 are mapped to
        // it instead of being used directly.
        const int shown = lang == 0 ? expect::German : expect::English;
        ApplyOnly(lang);
        for (const auto& c : expect::Captions()) {
            SCOPED_TRACE(std::string(c.control) + " lang " + std::to_string(lang));
            EXPECT_EQ(CaptionOf(Form1->FindComponent(c.control)), Utf8(c.text[shown]));
        }
        for (const auto& [name, captions] : menu)
            EXPECT_EQ(CaptionOf(Form1->FindComponent(name)), Utf8(captions[shown])) << name << " lang " << lang;
        for (const auto& h : expect::Hints()) {
            SCOPED_TRACE(std::string(h.control) + " hint, lang " + std::to_string(lang));
            EXPECT_EQ(Form1->Find<vcl::TControl>(h.control)->Hint(), Utf8(h.text[shown]));
        }
        for (const auto& l : expect::ComboItems()) {
            SCOPED_TRACE(std::string(l.control) + " lang " + std::to_string(lang));
            EXPECT_EQ(Form1->Find<vcl::TComboBox>(l.control)->Items(), Utf8(l.items[shown]));
        }
        // Each language gets a fresh fixture. The framework has already run SetUp once and will
        // run TearDown once after the body, so this pair in this order keeps the calls balanced,
        // even after the last pass.
        TearDown();
        SetUp();
    }
}

TEST_F(LanguageTest, RebuiltListsHaveNoSelectionAndOtherControlsKeepTheirState) {
    ApplyOnly(1);
    for (const auto& c : Form1->Components()) {
        auto* box = dynamic_cast<vcl::TComboBox*>(c.get());
        // ComboBox6 is left out because it keeps its value through the language change; its text
        // is checked below.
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
    // The second call runs on lists that are already filled. If it appended instead of rebuilding,
    // ComboBox8 would hold ten items and the exact comparison would fail.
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
            // The cast gives null for components that are not controls, so the null test must come
            // before Kind().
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
    // Clears the table first, so that an entry left from an earlier fill cannot pass for one
    // written by this call.
    Texts = {};
    FillTexts();
    for (int i = 0; i < TextCount; ++i) {
        SCOPED_TRACE(i);
        // Slots 2 and 47 must be empty in both rows and every other slot filled. Comparing with
        // used checks both directions, so a text appearing in an unused slot fails too.
        bool used = i != 2 && i != 47;
        EXPECT_EQ(!Texts[0][i].empty(), used);
        EXPECT_EQ(!Texts[1][i].empty(), used);
    }
    // The loop only sees whether a slot is filled, not with what; these fixed positions would
    // reveal texts that had shifted to a neighbouring index.
    EXPECT_EQ(Texts[1][36], "Maximal");
    EXPECT_EQ(Texts[1][40], "Minimal");
    EXPECT_EQ(Texts[1][45], "Shader");
}

} // namespace
