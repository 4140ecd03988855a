// The main window's description: every component with its place, font,
// design-time texts, tab order and event binding. Built into components by
// TForm::Load, the way a stored form is loaded.
#include "Unit1.h"

using namespace vcl;

namespace {

// Describes the main window as plain data: small helpers each fill one kind of ComponentDesc with
// its fixed size and settings, and Build lists the results in one FormDesc. Components refer to
// each other and to their click handlers by name, as strings the compiler cannot check, so a
// renamed component or handler must be changed wherever its name is written. Form1Description
// builds the description at its first call and returns the same object from then on.
const TFont LabelFont{"MS Sans Serif", 13, true, clWindowText, false};
// Descriptions keep the address of a font and not a copy, so these fonts must outlive them. That
// is why they stand at namespace scope and not inside the helpers.
const TFont ComboFont{"MS Sans Serif", 11, false, clBlack, false};
const TFont ButtonFont{"Angel", 21, true, clWindowText, true};

using K = TComponentKind;

// The y given is 2 more than that of the field beside it: Label3 at 10 belongs to ComboBox1 at 8.
// A caption in the left column has to end before the fields at 172; the widest, Label10, ends at
// 13 + 150 = 163.
ComponentDesc Label(const char* name, int x, int y, int w, const char* caption, const char* hint = "",
                    bool enabled = true) {
    ComponentDesc d{K::Label, name, "Panel1", x, y, w, 16, caption};
    d.Hint = hint;
    d.Enabled = enabled;
    d.Font = &LabelFont;
    return d;
}

// The tab numbers of combo boxes, resolution fields and check boxes form one sequence in which 0
// to 23 each occur once, so a new control means renumbering or going on at 24. They do not simply
// follow the rows: ComboBox7 has 6, but ComboBox8 below it has 12.
ComponentDesc Combo(const char* name, const char* label, int x, int y, int tab, std::vector<std::string> items,
                    bool enabled = true) {
    ComponentDesc d{K::ComboBox, name, "Panel1", x, y, 90, 21};
    d.LabeledBy = label;
    // The list came in by value, so moving it empties only the parameter. Shared lists such as
    // OnOff were copied at the call and stay whole for the next combo box.
    d.Items = std::move(items);
    d.TabOrder = tab;
    d.Enabled = enabled;
    d.Font = &ComboFont;
    d.Cursor = TCursor::crHandPoint;
    return d;
}

// One of the two resolution fields, which share a row, so only x varies. The first covers 172 to
// 206, the "X" label 212 to 222 and the second 228 to 262, where the combo boxes above also end
// (172 + 90).
ComponentDesc Mask(const char* name, int x, int tab, const char* namePart) {
    ComponentDesc d{K::MaskEdit, name, "Panel1", x, 248, 34, 19, "0000"};
    d.LabeledBy = "Label14";
    // Both fields name Label14 as their label, so this word is what tells them apart.
    d.NamePart = namePart;
    d.TabOrder = tab;
    d.Cursor = TCursor::crIBeam;
    return d;
}

// The left edge of 272 keeps the check boxes clear of the left column, whose fields end at 262.
ComponentDesc Check(const char* name, int y, int tab, const char* caption, const char* hint) {
    ComponentDesc d{K::CheckBox, name, "Panel1", 272, y, 89, 17, caption};
    d.TabOrder = tab;
    d.Hint = hint;
    d.Cursor = TCursor::crHandPoint;
    return d;
}

// The parent's name makes the tree: Deutsch1 is under Spra, Spra under Edit1 and Edit1 under
// MainMenu1. Items that only open a submenu, and the separator with the caption "-", leave onClick
// empty.
ComponentDesc Item(const char* name, const char* parent, const char* caption, const char* onClick = "",
                   TShortCut shortCut = 0, bool autoCheck = false) {
    ComponentDesc d{K::MenuItem, name, parent};
    d.Caption = caption;
    d.OnClick = onClick;
    d.ShortCut = shortCut;
    d.AutoCheck = autoCheck;
    return d;
}

// Only lists used by several combo boxes are shared. ComboBox3 adds "Aus" and ComboBox7 lacks
// "Minimal", so both write out their own; a change here reaches each combo box that uses the list.
const std::vector<std::string> HighMediumLow{"Hoch", "Mittel", "Niedrig"};
const std::vector<std::string> OnOff{"An", "Aus"};
const std::vector<std::string> Sight{"Maximal", "Hoch", "Mittel", "Niedrig", "Minimal"};

// Each parent and each label stands before the components that name it; new entries should keep
// that order. The German words are separate from the text table: Label23 reads "Honorrangnamen"
// here, while the table has "Honor-Namen", so changing one leaves the other as it is.
FormDesc Build() {
    // As large as the window itself, 505 by 353. The controls name it as their parent, so their
    // positions count from its corner.
    ComponentDesc panel{K::Panel, "Panel1", "", 0, 0, 505, 353};
    panel.TabOrder = 0;
    ComponentDesc button{K::SpeedButton, "SpeedButton1", "Panel1", 296, 312, 193, 33, "start Client"};
    button.Font = &ButtonFont;
    button.Cursor = TCursor::crHandPoint;
    button.OnClick = "SpeedButton1Click";

    return FormDesc{
        "Form1",
        "  VYR-Edit-Tool",
        505,
        353,
        TFont{"MS Sans Serif", 11, false, clWindowText, false},
        "FormCreate",
        "FormShow",
        {
            panel,
            // Left column.
            Label("Label3", 13, 10, 61, "Texturen"),
            Combo("ComboBox1", "Label3", 172, 8, 0, HighMediumLow),
            Label("Label2", 13, 34, 76, "Landschaft"),
            Combo("ComboBox2", "Label2", 172, 32, 1, HighMediumLow),
            Label("Label11", 13, 58, 61, "Schatten"),
            Combo("ComboBox3", "Label11", 172, 56, 2, {"Hoch", "Mittel", "Niedrig", "Aus"}),
            Label("Label5", 13, 82, 60, "Pflanzen"),
            Combo("ComboBox4", "Label5", 172, 80, 3, OnOff),
            Label("Label12", 13, 106, 101, "Wassereffekte"),
            Combo("ComboBox5", "Label12", 172, 104, 4, OnOff),
            Label("Label6", 13, 130, 67, "Helligkeit"),
            Combo("ComboBox6", "Label6", 172, 128, 5, {"1", "2", "3", "4", "5"}),
            Label("Label1", 13, 154, 142, "Charakter Sichtweite"),
            Combo("ComboBox7", "Label1", 172, 152, 6, {"Maximal", "Hoch", "Mittel", "Niedrig"}),
            Label("Label9", 13, 178, 137, "Dungeon Sichtweite"),
            Combo("ComboBox8", "Label9", 172, 176, 12, Sight),
            Label("Label10", 13, 202, 150, "Landschaft Sichtweite"),
            Combo("ComboBox9", "Label10", 172, 200, 14, Sight),
            Label("Label13", 13, 226, 49, "Effekte"),
            Combo("ComboBox10", "Label13", 172, 224, 7, HighMediumLow),
            Label("Label14", 13, 250, 69, "Auflösung"),
            Mask("MaskEdit1", 172, 8, "Breite"),
            Label("Label7", 212, 250, 10, "X"),
            Mask("MaskEdit2", 228, 9, "Höhe"),
            Label("Label8", 13, 274, 126, "Benutzer-Interface", "", false),
            Combo("ComboBox11", "Label8", 172, 272, 10, {"Neues", "Altes"}, false),
            Label("Label15", 13, 298, 88, "Bloom Effekt", "real-world cameras"),
            Combo("ComboBox12", "Label15", 172, 296, 13, {"Shader", "kein Shader", "Aus"}),
            Label("Label16", 13, 322, 93, "Asynchonous",
                  "Hochgeschwindigkeitstechnologie (Verarbeitung der Informationen in Blöcken)"),
            Combo("ComboBox13", "Label16", 172, 320, 15, OnOff),
            // Right column.
            Label("Label17", 277, 10, 33, "Hilfe"),
            Combo("ComboBox14", "Label17", 401, 8, 16, OnOff),
            Label("Label19", 277, 34, 55, "Chat Art",
                  "Verändert die Eingabe. Methode 1: Enter Text Enter Text Enter Text - Methode 2: Enter + "
                  "Eingabe + Enter und erneut Enter"),
            Combo("ComboBox15", "Label19", 401, 32, 17, {"Methode 1", "Methode 2"}),
            Label("Label18", 277, 58, 80, "Sprachfilter",
                  "Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\". "),
            Combo("ComboBox16", "Label18", 401, 56, 18, OnOff),
            Label("Label21", 277, 82, 109, "Kopfbedeckung"),
            Combo("ComboBox17", "Label21", 401, 80, 19, {"Alle an", "Meine aus", "Alle aus"}),
            Label("Label22", 277, 106, 109, "Anzeige HP/MP",
                  "Lebenspunkte und Mana als Zahl oben links im Fenster intigrieren."),
            Combo("ComboBox18", "Label22", 401, 104, 20, {"Anzeigen", "Ausblenden"}),
            Label("Label23", 277, 130, 120, "Honorrangnamen"),
            Combo("ComboBox19", "Label23", 401, 128, 21, {"Alle an", "Alle aus", "Mein aus"}),
            Label("Label24", 277, 154, 109, "Kampf-Interface",
                  "Der Schaden wird im Spiel über der jeweiligen Person eingeblendet."),
            Combo("ComboBox20", "Label24", 401, 152, 23, OnOff),
            Check("CheckBox1", 225, 11, "Spezialeffekte", "Blut und Köpfe der geköpften Monster fallen auf den Boden."),
            Check("CheckBox2", 249, 22, "Fenstermodus",
                  "VYR-Online kann im Windows-Fenstermodus gestartet werden.Stellt die Auflösung dazu ein. ( "
                  "DIESE FUNKTION IST SEID 2010 NUR NOCH VOM CLIEANTEN STEUERBAR)"),
            button,
            // Menu.
            ComponentDesc{K::MainMenu, "MainMenu1", ""},
            Item("Edit1", "MainMenu1", "Data"),
            Item("Spra", "Edit1", "Sprache"),
            Item("Deutsch1", "Spra", "Deutsch", "Deutsch1Click", 0, true),
            Item("Englisch1", "Spra", "English", "Englisch1Click", 0, true),
            Item("Aktu", "Edit1", "Aktuallisieren", "AktuClick", 116),
            Item("Spei", "Edit1", "Speichern", "SpeiClick", scCtrl + 'S'),
            Item("N1", "Edit1", "-"),
            Item("Been", "Edit1", "Beenden", "BeenClick"),
            Item("Info1", "MainMenu1", "Info", "Info1Click"),
        },
    };
}

} // namespace

const FormDesc& Form1Description() {
    // Built on first use and not at program start, because Build reads the fonts and lists above,
    // which must be initialized first. Another file's static initializer should therefore not call
    // this. The reference stays valid until the program ends.
    static const FormDesc desc = Build();
    return desc;
}
