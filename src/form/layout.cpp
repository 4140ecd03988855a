// The main window's description: every component with its place, font,
// design-time texts, tab order and event binding, as constant data that
// TForm::Load builds into components, the way a stored form is loaded.
#include "Unit1.h"

using namespace vcl;

namespace {

constexpr TFontDesc FormFont{"MS Sans Serif", 11, false, clWindowText, false};
constexpr TFontDesc LabelFont{"MS Sans Serif", 13, true, clWindowText, false};
constexpr TFontDesc ComboFont{"MS Sans Serif", 11, false, clBlack, false};
constexpr TFontDesc ButtonFont{"Angel", 21, true, clWindowText, true};

// A member of TForm1 and its name, which is the same.
#define M(name) &TForm1::name, #name

constexpr ComponentDesc Control(ComponentDesc d, short x, short y, short w, short h, const char* caption = "") {
    d.Parent = &TForm1::Panel1;
    d.Left = x;
    d.Top = y;
    d.Width = w;
    d.Height = h;
    d.Caption = caption;
    return d;
}

constexpr ComponentDesc Label(TLabel* TForm1::*member, const char* name, short x, short y, short w, const char* caption,
                              const char* hint = "", bool enabled = true) {
    ComponentDesc d = Control({member, name}, x, y, w, 16, caption);
    d.Hint = hint;
    d.Enabled = enabled;
    d.Font = &LabelFont;
    return d;
}

constexpr ComponentDesc Combo(TComboBox* TForm1::*member, const char* name, TLabel* TForm1::*label, short x, short y,
                              short tab, std::span<const char* const> items, bool enabled = true) {
    ComponentDesc d = Control({member, name}, x, y, 90, 21);
    d.LabeledBy = label;
    d.Items = items;
    d.TabOrder = tab;
    d.Enabled = enabled;
    d.Font = &ComboFont;
    d.Cursor = TCursor::crHandPoint;
    return d;
}

constexpr ComponentDesc Mask(TMaskEdit* TForm1::*member, const char* name, short x, short tab, const char* namePart) {
    ComponentDesc d = Control({member, name}, x, 248, 34, 19, "0000");
    d.LabeledBy = &TForm1::Label14;
    d.NamePart = namePart;
    d.TabOrder = tab;
    d.Cursor = TCursor::crIBeam;
    d.PopupMenu = &TForm1::Aufl;
    return d;
}

constexpr ComponentDesc Check(TCheckBox* TForm1::*member, const char* name, short y, short tab, const char* caption,
                              const char* hint) {
    ComponentDesc d = Control({member, name}, 272, y, 89, 17, caption);
    d.TabOrder = tab;
    d.Hint = hint;
    d.Cursor = TCursor::crHandPoint;
    return d;
}

constexpr ComponentDesc Button(TSpeedButton* TForm1::*member, const char* name, THandler onClick) {
    ComponentDesc d = Control({member, name}, 296, 312, 193, 33, "start Client");
    d.Font = &ButtonFont;
    d.Cursor = TCursor::crHandPoint;
    d.OnClick = onClick;
    return d;
}

template <class Parent>
constexpr ComponentDesc Item(TMenuItem* TForm1::*member, const char* name, Parent* TForm1::*parent, const char* caption,
                             THandler onClick = nullptr, TShortCut shortCut = 0, bool autoCheck = false) {
    ComponentDesc d{member, name, parent};
    d.Caption = caption;
    d.OnClick = onClick;
    d.ShortCut = shortCut;
    d.AutoCheck = autoCheck;
    return d;
}

// An item whose sub-menu onPopup makes each time it opens.
constexpr ComponentDesc Popup(TMenuItem* TForm1::*member, const char* name, TMenuItem* TForm1::*parent,
                              const char* caption, THandler onPopup) {
    ComponentDesc d = Item(member, name, parent, caption);
    d.OnPopup = onPopup;
    return d;
}

constexpr ComponentDesc Panel(TPanel* TForm1::*member, const char* name) {
    ComponentDesc d{member, name};
    d.Width = 505;
    d.Height = 353;
    d.TabOrder = 0;
    return d;
}

constexpr const char* HighMediumLow[] = {"Hoch", "Mittel", "Niedrig"};
constexpr const char* HighMediumLowOff[] = {"Hoch", "Mittel", "Niedrig", "Aus"};
constexpr const char* OnOff[] = {"An", "Aus"};
constexpr const char* Steps[] = {"1", "2", "3", "4", "5"};
constexpr const char* CharSight[] = {"Maximal", "Hoch", "Mittel", "Niedrig"};
constexpr const char* Sight[] = {"Maximal", "Hoch", "Mittel", "Niedrig", "Minimal"};
constexpr const char* NewOld[] = {"Neues", "Altes"};
constexpr const char* Bloom[] = {"Shader", "kein Shader", "Aus"};
constexpr const char* Methods[] = {"Methode 1", "Methode 2"};
constexpr const char* Headgear[] = {"Alle an", "Meine aus", "Alle aus"};
constexpr const char* ShowHide[] = {"Anzeigen", "Ausblenden"};
constexpr const char* Honor[] = {"Alle an", "Alle aus", "Mein aus"};

constexpr ComponentDesc Components[] = {
    Panel(M(Panel1)),
    // Left column.
    Label(M(Label3), 13, 10, 61, "Texturen"),
    Combo(M(ComboBox1), &TForm1::Label3, 172, 8, 0, HighMediumLow),
    Label(M(Label2), 13, 34, 76, "Landschaft"),
    Combo(M(ComboBox2), &TForm1::Label2, 172, 32, 1, HighMediumLow),
    Label(M(Label11), 13, 58, 61, "Schatten"),
    Combo(M(ComboBox3), &TForm1::Label11, 172, 56, 2, HighMediumLowOff),
    Label(M(Label5), 13, 82, 60, "Pflanzen"),
    Combo(M(ComboBox4), &TForm1::Label5, 172, 80, 3, OnOff),
    Label(M(Label12), 13, 106, 101, "Wassereffekte"),
    Combo(M(ComboBox5), &TForm1::Label12, 172, 104, 4, OnOff),
    Label(M(Label6), 13, 130, 67, "Helligkeit"),
    Combo(M(ComboBox6), &TForm1::Label6, 172, 128, 5, Steps),
    Label(M(Label1), 13, 154, 142, "Charakter Sichtweite"),
    Combo(M(ComboBox7), &TForm1::Label1, 172, 152, 6, CharSight),
    Label(M(Label9), 13, 178, 137, "Dungeon Sichtweite"),
    Combo(M(ComboBox8), &TForm1::Label9, 172, 176, 12, Sight),
    Label(M(Label10), 13, 202, 150, "Landschaft Sichtweite"),
    Combo(M(ComboBox9), &TForm1::Label10, 172, 200, 14, Sight),
    Label(M(Label13), 13, 226, 49, "Effekte"),
    Combo(M(ComboBox10), &TForm1::Label13, 172, 224, 7, HighMediumLow),
    Label(M(Label14), 13, 250, 69, "Auflösung"),
    Mask(M(MaskEdit1), 172, 8, "Breite"),
    Label(M(Label7), 212, 250, 10, "X"),
    Mask(M(MaskEdit2), 228, 9, "Höhe"),
    Label(M(Label8), 13, 274, 126, "Benutzer-Interface", "", false),
    Combo(M(ComboBox11), &TForm1::Label8, 172, 272, 10, NewOld, false),
    Label(M(Label15), 13, 298, 88, "Bloom Effekt", "real-world cameras"),
    Combo(M(ComboBox12), &TForm1::Label15, 172, 296, 13, Bloom),
    Label(M(Label16), 13, 322, 93, "Asynchonous",
          "Hochgeschwindigkeitstechnologie (Verarbeitung der Informationen in Blöcken)"),
    Combo(M(ComboBox13), &TForm1::Label16, 172, 320, 15, OnOff),
    // Right column.
    Label(M(Label17), 277, 10, 33, "Hilfe"),
    Combo(M(ComboBox14), &TForm1::Label17, 401, 8, 16, OnOff),
    Label(M(Label19), 277, 34, 55, "Chat Art",
          "Verändert die Eingabe. Methode 1: Enter Text Enter Text Enter Text - Methode 2: Enter + "
          "Eingabe + Enter und erneut Enter"),
    Combo(M(ComboBox15), &TForm1::Label19, 401, 32, 17, Methods),
    Label(M(Label18), 277, 58, 80, "Sprachfilter", "Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\". "),
    Combo(M(ComboBox16), &TForm1::Label18, 401, 56, 18, OnOff),
    Label(M(Label21), 277, 82, 109, "Kopfbedeckung"),
    Combo(M(ComboBox17), &TForm1::Label21, 401, 80, 19, Headgear),
    Label(M(Label22), 277, 106, 109, "Anzeige HP/MP",
          "Lebenspunkte und Mana als Zahl oben links im Fenster intigrieren."),
    Combo(M(ComboBox18), &TForm1::Label22, 401, 104, 20, ShowHide),
    Label(M(Label23), 277, 130, 120, "Honorrangnamen"),
    Combo(M(ComboBox19), &TForm1::Label23, 401, 128, 21, Honor),
    Label(M(Label24), 277, 154, 109, "Kampf-Interface",
          "Der Schaden wird im Spiel über der jeweiligen Person eingeblendet."),
    Combo(M(ComboBox20), &TForm1::Label24, 401, 152, 23, OnOff),
    Check(M(CheckBox1), 225, 11, "Spezialeffekte", "Blut und Köpfe der geköpften Monster fallen auf den Boden."),
    Check(M(CheckBox2), 249, 22, "Fenstermodus",
          "VYR-Online kann im Windows-Fenstermodus gestartet werden.Stellt die Auflösung dazu ein. ( "
          "DIESE FUNKTION IST SEID 2010 NUR NOCH VOM CLIEANTEN STEUERBAR)"),
    Button(M(SpeedButton1), On<&TForm1::SpeedButton1Click>),
    // Menu.
    ComponentDesc{M(MainMenu1)},
    Item(M(Edit1), &TForm1::MainMenu1, "Data"),
    Item(M(Spra), &TForm1::Edit1, "Sprache"),
    Item(M(Deutsch1), &TForm1::Spra, "Deutsch", On<&TForm1::Deutsch1Click>, 0, true),
    Item(M(Englisch1), &TForm1::Spra, "English", On<&TForm1::Englisch1Click>, 0, true),
    Item(M(Aktu), &TForm1::Edit1, "Aktuallisieren", On<&TForm1::AktuClick>, 116),
    Item(M(Spei), &TForm1::Edit1, "Speichern", On<&TForm1::SpeiClick>, scCtrl + 'S'),
    Popup(M(Aufl), &TForm1::Edit1, "Auflösung", On<&TForm1::AuflPopup>),
    Popup(M(Frue), &TForm1::Edit1, "Frühere Einstellungen", On<&TForm1::FruePopup>),
    Item(M(Skal), &TForm1::Edit1, "Spiel ohne Windows-Skalierung", On<&TForm1::SkalClick>),
    Item(M(N1), &TForm1::Edit1, "-"),
    Item(M(Been), &TForm1::Edit1, "Beenden", On<&TForm1::BeenClick>),
    Item(M(Info1), &TForm1::MainMenu1, "Info", On<&TForm1::Info1Click>),
};

constexpr FormDesc Form1Desc{
    "  VYR-Edit-Tool", 505, 353, FormFont, On<&TForm1::FormCreate>, On<&TForm1::FormShow>, Components,
};

#undef M

} // namespace

const FormDesc& Form1Description() { return Form1Desc; }
