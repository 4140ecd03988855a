// What the window must show: positions at 96 dpi relative to Panel1, tab
// order, captions, list items, hints and menu captions in the three states the
// user can meet (design-time texts, German, English), and which control shows
// which option. The window as it was first written down here, independently of
// the tool's own tables, holds every change of the window to account; an
// option that the tool's options table (form/option_rows.h) has beyond it is
// expected as that table describes it, so a new option needs no line here.
#pragma once
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepoints.h"
#include "form/option_rows.h"
#include "lang/texts.h"

namespace wt::expect {

// The design-time texts appear when the stored language is no number.
enum Lang { Design = 0, German = 1, English = 2 };
// lang is used as an index without a check and must be 0, 1 or 2, in the order of Lang. The checks
// put the name into their trace, so a failure tells which of the three states it belongs to.
inline const char* LangName(int lang) {
    static const char* names[] = {"design", "German", "English"};
    return names[lang];
}

// The kind decides which window class a control is searched by: ClassFor in the fixture turns it
// into Static, ComboBox, Edit or Button, and for Button into no class at all.
enum class Kind { Label, Combo, Mask, Check, Button };

// One control as it should stand in the panel at scale 1. The fixture finds the real window by
// kind, x and y, and gives it this name, so the position is the identity: moving a control in the
// tool without changing it here makes it count as missing.
struct Control {
    const char* name;
    Kind kind;
    int x, y, w, h; // a label's w and h follow its caption and are not listed
    int tab;        // -1: takes no focus
    bool enabled = true;
};

// The options table's rows beyond the written-down window, and the texts they
// have in the three states.
namespace rows_beyond {
// The option's control is one of the window as written down.
inline bool Written(const char* name);
// Collects the table's rows whose control is not among the written ones, in the order of the
// table. The pointers lead into rows::Options itself, so nothing is copied. The list is made anew
// on each call, but the tables below call it while they are first built and keep their own result.
inline std::vector<const ::rows::Row*> Rows() {
    std::vector<const ::rows::Row*> rows;
    for (const ::rows::Row& row : ::rows::Options)
        if (!Written(row.Name)) rows.push_back(&row);
    return rows;
}
// A text of the table as the window shows it; storage that stays.
inline const wchar_t* Wide(const std::string& utf8) {
    // A deque is needed because the returned pointer leads into the stored string: adding at the
    // end of a deque leaves the earlier elements in place, while a vector could move them, and a
    // short string's characters with them. Each call stores one more string, even for a text it
    // has seen, and keeps it until the program ends.
    static std::deque<std::wstring> kept;
    std::wstring& wide = kept.emplace_back();
    std::size_t pos = 0;
    while (pos < utf8.size()) wide += static_cast<wchar_t>(base::NextUtf8(utf8, pos).value_or(U'?'));
    return wide.c_str();
}
// In the three states: the design-time text (the row's own, else the German), German, English.
inline std::array<const wchar_t*, 3> InThreeStates(TextId id, const char* design) {
    // The result is indexed by Lang, but TextIn counts from German: 0 is German and 1 is English,
    // so each sits one place later here. A row without a design text is expected to show the
    // German one at first, because a null design falls back to TextIn(0, id).
    return {Wide(design ? design : TextIn(0, id)), Wide(TextIn(0, id)), Wide(TextIn(1, id))};
}
// Member is a variant of pointers to form members, so the type it holds tells which sort of
// control the row describes. The same question decides the control's kind, its caption and how its
// option is read, so these agree for each row.
inline bool IsCheck(const ::rows::Row& row) { return std::holds_alternative<vcl::TCheckBox * TForm1::*>(row.Member); }
} // namespace rows_beyond

inline const std::vector<Control>& Controls() {
    // The lambda runs once, on the first call, and its result stays for the whole program.
    // References and pointers into the list therefore remain valid for later callers.
    static const std::vector<Control> controls = [] {
        // Rows lie 24 pixels apart: the lists of the left column stand at 8, 32, 56 and so on,
        // their labels two pixels lower. The tab numbers 0 to 23 occur once each and do not follow
        // the position: ComboBox8 at 176 has 12, while ComboBox10 below it at 224 has 7. Label8
        // and ComboBox11 are the pair expected to be disabled.
        std::vector<Control> controls = {
            {"Label3", Kind::Label, 13, 10, 0, 0, -1},
            {"Label2", Kind::Label, 13, 34, 0, 0, -1},
            {"Label11", Kind::Label, 13, 58, 0, 0, -1},
            {"Label5", Kind::Label, 13, 82, 0, 0, -1},
            {"Label12", Kind::Label, 13, 106, 0, 0, -1},
            {"Label6", Kind::Label, 13, 130, 0, 0, -1},
            {"Label1", Kind::Label, 13, 154, 0, 0, -1},
            {"Label9", Kind::Label, 13, 178, 0, 0, -1},
            {"Label10", Kind::Label, 13, 202, 0, 0, -1},
            {"Label13", Kind::Label, 13, 226, 0, 0, -1},
            {"Label14", Kind::Label, 13, 250, 0, 0, -1},
            {"Label7", Kind::Label, 212, 250, 0, 0, -1},
            {"Label8", Kind::Label, 13, 274, 0, 0, -1, false},
            {"Label15", Kind::Label, 13, 298, 0, 0, -1},
            {"Label16", Kind::Label, 13, 322, 0, 0, -1},
            {"Label17", Kind::Label, 277, 10, 0, 0, -1},
            {"Label19", Kind::Label, 277, 34, 0, 0, -1},
            {"Label18", Kind::Label, 277, 58, 0, 0, -1},
            {"Label21", Kind::Label, 277, 82, 0, 0, -1},
            {"Label22", Kind::Label, 277, 106, 0, 0, -1},
            {"Label23", Kind::Label, 277, 130, 0, 0, -1},
            {"Label24", Kind::Label, 277, 154, 0, 0, -1},
            {"ComboBox1", Kind::Combo, 172, 8, 90, 21, 0},
            {"ComboBox2", Kind::Combo, 172, 32, 90, 21, 1},
            {"ComboBox3", Kind::Combo, 172, 56, 90, 21, 2},
            {"ComboBox4", Kind::Combo, 172, 80, 90, 21, 3},
            {"ComboBox5", Kind::Combo, 172, 104, 90, 21, 4},
            {"ComboBox6", Kind::Combo, 172, 128, 90, 21, 5},
            {"ComboBox7", Kind::Combo, 172, 152, 90, 21, 6},
            {"ComboBox8", Kind::Combo, 172, 176, 90, 21, 12},
            {"ComboBox9", Kind::Combo, 172, 200, 90, 21, 14},
            {"ComboBox10", Kind::Combo, 172, 224, 90, 21, 7},
            {"MaskEdit1", Kind::Mask, 172, 248, 34, 19, 8},
            {"MaskEdit2", Kind::Mask, 228, 248, 34, 19, 9},
            {"ComboBox11", Kind::Combo, 172, 272, 90, 21, 10, false},
            {"ComboBox12", Kind::Combo, 172, 296, 90, 21, 13},
            {"ComboBox13", Kind::Combo, 172, 320, 90, 21, 15},
            {"ComboBox14", Kind::Combo, 401, 8, 90, 21, 16},
            {"ComboBox15", Kind::Combo, 401, 32, 90, 21, 17},
            {"ComboBox16", Kind::Combo, 401, 56, 90, 21, 18},
            {"ComboBox17", Kind::Combo, 401, 80, 90, 21, 19},
            {"ComboBox18", Kind::Combo, 401, 104, 90, 21, 20},
            {"ComboBox19", Kind::Combo, 401, 128, 90, 21, 21},
            {"ComboBox20", Kind::Combo, 401, 152, 90, 21, 23},
            {"CheckBox1", Kind::Check, 272, 225, 89, 17, 11},
            {"CheckBox2", Kind::Check, 272, 249, 89, 17, 22},
            {"SpeedButton1", Kind::Button, 296, 312, 193, 33, -1},
        };
        // The rows beyond the written window are appended last, so a new option is searched for
        // without a line above. A row that places its own label yields two entries, the label and
        // the control, and both take the row's enabled state. The label gets 0 for width and
        // height and -1 for the tab, like the written labels.
        for (const ::rows::Row* row : rows_beyond::Rows()) {
            if (row->PlacesLabel())
                controls.push_back(
                    {row->LabelName, Kind::Label, row->LabelLeft, row->LabelTop, 0, 0, -1, row->Enabled});
            // What is neither a check box nor a mask edit is taken as a combo box. A new sort of
            // member in the options table would need its own case here, in ClassFor and in Options
            // below, or it would be searched for under the wrong class.
            const Kind kind = rows_beyond::IsCheck(*row)                                        ? Kind::Check
                              : std::holds_alternative<vcl::TMaskEdit * TForm1::*>(row->Member) ? Kind::Mask
                                                                                                : Kind::Combo;
            // Unlike the label, the control takes width, height and tab number from the row.
            controls.push_back({row->Name, kind, row->Left, row->Top, row->Width, row->Height, row->Tab, row->Enabled});
        }
        return controls;
    }();
    return controls;
}

// Captions of labels, check boxes and the start button: design, German, English.
struct Caption {
    // The control's name must be one that Controls lists, since ExpectTexts looks it up in the
    // window and an unknown name throws. The three texts are in the order of Lang; the same struct
    // serves captions and hints.
    const char* control;
    std::array<const wchar_t*, 3> text;
};
inline const std::vector<Caption>& Captions() {
    // As with the controls, the list is built once and then shared.
    static const std::vector<Caption> captions = [] {
        // The texts are compared character by character, spelling included, so each state stands
        // in full even where two are the same. Label23, for example, reads "Honorrangnamen" in the
        // design state and "Honor-Namen" in German; taking one for the other would fail the test.
        std::vector<Caption> captions = {
            {"Label3", {L"Texturen", L"Texturen", L"Textures"}},
            {"Label2", {L"Landschaft", L"Landschaft", L"Landscape"}},
            {"Label11", {L"Schatten", L"Schatten", L"Shadow"}},
            {"Label5", {L"Pflanzen", L"Pflanzen", L"Plants"}},
            {"Label12", {L"Wassereffekte", L"Wassereffekte", L"Water Reflection"}},
            {"Label6", {L"Helligkeit", L"Helligkeit", L"Brightness"}},
            {"Label1", {L"Charakter Sichtweite", L"Charakter Sichtweite", L"Characters sight"}},
            {"Label9", {L"Dungeon Sichtweite", L"Dungeon Sichtweite", L"Dungeons sight"}},
            {"Label10", {L"Landschaft Sichtweite", L"Landschaft Sichtweite", L"Terrain sight"}},
            {"Label13", {L"Effekte", L"Effekte", L"Effects"}},
            {"Label14", {L"Auflösung", L"Auflösung", L"Resolution"}},
            {"Label7", {L"X", L"X", L"X"}},
            {"Label8", {L"Benutzer-Interface", L"Benutzer-Interface", L"User-Interface"}},
            {"Label15", {L"Bloom Effekt", L"Bloom Effekt", L"Bloom Effect"}},
            {"Label16", {L"Asynchonous", L"Asynhonous", L"Asynchonous"}},
            {"Label17", {L"Hilfe", L"Hilfe", L"Help"}},
            {"Label19", {L"Chat Art", L"Chat Art", L"Chatting Type"}},
            {"Label18", {L"Sprachfilter", L"Sprachfilter", L"Chat filter"}},
            {"Label21", {L"Kopfbedeckung", L"Kopfbedeckung", L"Headgear"}},
            {"Label22", {L"Anzeige HP/MP", L"Anzeige HP/MP", L"Display HP/MP"}},
            {"Label23", {L"Honorrangnamen", L"Honor-Namen", L"Honor Name"}},
            {"Label24", {L"Kampf-Interface", L"Kampf-Interface", L"Battle-Interface"}},
            {"CheckBox1", {L"Spezialeffekte", L"Spezialeffekte", L"Special effects"}},
            {"CheckBox2", {L"Fenstermodus", L"Fenstermodus", L"Windowmode"}},
            {"SpeedButton1", {L"start Client", L"start Client", L"start Client"}},
        };
        // A row's caption belongs to its label if it places one, otherwise to the check box
        // itself, which carries its own text. A list or field that places no label has nowhere to
        // show a caption, so it gets no entry here.
        for (const ::rows::Row* row : rows_beyond::Rows())
            if (row->PlacesLabel() || rows_beyond::IsCheck(*row))
                captions.push_back({row->PlacesLabel() ? row->LabelName : row->Name,
                                    rows_beyond::InThreeStates(row->Caption, row->DesignCaption)});
        return captions;
    }();
    return captions;
}

// The eight controls with a hint, and those of the rows beyond them; every
// other control has none.
inline const std::vector<Caption>& Hints() {
    // The list also says which controls have no hint: ExpectTexts asks for an empty one wherever a
    // control has no entry here. Removing an entry therefore does not skip a check but turns it
    // round.
    static const std::vector<Caption> hints = [] {
        // A hint stands at the label where there is one, so the list beside it is expected to have
        // none. Blanks count as well: the design text of Label18 ends with a blank after the full
        // stop and its German text does not.
        std::vector<Caption> hints = {
            {"Label15", {L"real-world cameras", L"real-world cameras", L"real-world cameras"}},
            {"Label16",
             {L"Hochgeschwindigkeitstechnologie (Verarbeitung der Informationen in Blöcken)",
              L"Hochgeschwindigkeitstechnologie (Verarbeitung der Informationen in Blöcken)",
              L"High Technology (Processing of information in blocks)"}},
            {"Label18",
             {L"Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\". ",
              L"Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\".",
              L"Filters bad words and replaces them with question mark \"?\"."}},
            {"Label19",
             {L"Verändert die Eingabe. Methode 1: Enter Text Enter Text Enter Text - Methode 2: Enter + Eingabe + "
              L"Enter "
              L"und erneut Enter",
              L"Verändert die Eingabe. Methode 1: Enter Text Enter Text Enter Text - Methode 2: Enter + Eingabe + "
              L"Enter "
              L"und erneut Enter",
              L"Changes the inputs. Method 1: Enter + Text + Enter + Text + Enter.. - Method 2: Enter + Text + Enter + "
              L"Enter + Text + Enter + Enter..."}},
            {"Label22",
             {L"Lebenspunkte und Mana als Zahl oben links im Fenster intigrieren.",
              L"Lebenspunkte und Mana als Zahl oben links im Fenster intigrieren.",
              L"Life and mana points are shown in the windows on the left top as numbers."}},
            {"Label24",
             {L"Der Schaden wird im Spiel über der jeweiligen Person eingeblendet.",
              L"Der Schaden wird im Spiel über der jeweiligen Person eingeblendet.",
              L"The battle damage appears in the game over persons"}},
            {"CheckBox1",
             {L"Blut und Köpfe der geköpften Monster fallen auf den Boden.",
              L"Blut und Köpfe der geköpften Monster fallen auf den Boden.",
              L"Blood and decapitated heads of the monsters fall to the ground."}},
            {"CheckBox2",
             {L"VYR-Online kann im Windows-Fenstermodus gestartet werden.Stellt die Auflösung dazu ein. ( DIESE "
              L"FUNKTION "
              L"IST SEID 2010 NUR NOCH VOM CLIEANTEN STEUERBAR)",
              L"VYR-Online wird im Windows-Fenstermodus gestartet. Beachtet die Auflösung.",
              L"VYR-Online will start in window mode. Observed the resolution."}},
        };
        // A row without a hint is left out, which makes the checks expect none. Otherwise the hint
        // goes to the label if the row places one, else to the control, the same choice as for
        // captions. InThreeStates fills the design state with the German text if the row has no
        // design hint.
        for (const ::rows::Row* row : rows_beyond::Rows())
            if (row->Hint != ::rows::NoText)
                hints.push_back({row->PlacesLabel() ? row->LabelName : row->Name,
                                 rows_beyond::InThreeStates(row->Hint, row->DesignHint)});
        return hints;
    }();
    return hints;
}

using List = std::vector<std::wstring>;
// The place of an item in its list is the number that setting.ini stores for it. TEXTURELOD=2
// therefore selects the third item of ComboBox1, "Niedrig" in German and "Low" in English.
// Changing the order here changes what each stored number is expected to show.
struct Items {
    const char* control;
    std::array<List, 3> items;
};
inline const std::vector<Items>& ComboItems() {
    // These lists are shared by several boxes and copied into the table below. They have to be
    // declared before it, because its lambda reads them while it runs on the first call.
    static const List highLowDe = {L"Hoch", L"Mittel", L"Niedrig"}, highLowEn = {L"High", L"Medium", L"Low"};
    static const List onOffDe = {L"An", L"Aus"}, onOffEn = {L"On", L"Off"};
    static const List sightDe = {L"Maximal", L"Hoch", L"Mittel", L"Niedrig", L"Minimal"};
    static const List sightEn = {L"Maximal", L"High", L"Medium", L"Low", L"Minimal"};
    static const std::vector<Items> items = [&] {
        std::vector<Items> items = {
            {"ComboBox1", {highLowDe, highLowDe, highLowEn}},
            {"ComboBox2", {highLowDe, highLowDe, highLowEn}},
            {"ComboBox3",
             {List{L"Hoch", L"Mittel", L"Niedrig", L"Aus"}, List{L"Hoch", L"Mittel", L"Niedrig", L"Aus"},
              List{L"High", L"Medium", L"Low", L"Off"}}},
            {"ComboBox4", {onOffDe, onOffDe, onOffEn}},
            {"ComboBox5", {onOffDe, onOffDe, onOffEn}},
            {"ComboBox6",
             {List{L"1", L"2", L"3", L"4", L"5"}, List{L"1", L"2", L"3", L"4", L"5"},
              List{L"1", L"2", L"3", L"4", L"5"}}},
            {"ComboBox7",
             {List{L"Maximal", L"Hoch", L"Mittel", L"Niedrig"}, List{L"Maximal", L"Hoch", L"Mittel", L"Niedrig"},
              List{L"Maximal", L"High", L"Medium", L"Low"}}},
            {"ComboBox8", {sightDe, sightDe, sightEn}},
            {"ComboBox9", {sightDe, sightDe, sightEn}},
            {"ComboBox10", {highLowDe, highLowDe, highLowEn}},
            {"ComboBox11", {List{L"Neues", L"Altes"}, List{L"Neues", L"Altes"}, List{L"New", L"Old"}}},
            {"ComboBox12",
             {List{L"Shader", L"kein Shader", L"Aus"}, List{L"Shader", L"Kein Shader", L"Aus"},
              List{L"Shader", L"No Shader", L"Off"}}},
            {"ComboBox13", {onOffDe, onOffDe, onOffEn}},
            {"ComboBox14", {onOffDe, onOffDe, onOffEn}},
            {"ComboBox15", {List{L"Methode 1", L"Methode 2"}, List{L"Aktiv", L"Passiv"}, List{L"Aktive", L"Passive"}}},
            {"ComboBox16", {onOffDe, onOffDe, onOffEn}},
            {"ComboBox17",
             {List{L"Alle an", L"Meine aus", L"Alle aus"}, List{L"Alle an", L"Meine aus", L"Alle aus"},
              List{L"All on", L"My off", L"All off"}}},
            {"ComboBox18",
             {List{L"Anzeigen", L"Ausblenden"}, List{L"Anzeigen", L"Ausblenden"}, List{L"Display", L"Hide"}}},
            {"ComboBox19",
             {List{L"Alle an", L"Alle aus", L"Mein aus"}, List{L"Alle an", L"Alle aus", L"Meine aus"},
              List{L"All on", L"All off", L"My off"}}},
            {"ComboBox20", {onOffDe, onOffDe, onOffEn}},
        };
        for (const ::rows::Row* row : rows_beyond::Rows()) {
            // Only combo boxes have items; check boxes and resolution fields are passed over.
            if (!std::holds_alternative<vcl::TComboBox * TForm1::*>(row->Member)) continue;
            std::array<List, 3> lists;
            // DesignItems may be shorter than Items or empty. From the first place it does not
            // reach, null is passed and InThreeStates uses the German text. With three items and
            // one design item, the design list is that one followed by two German ones, so the
            // three lists have the same length.
            for (std::size_t i = 0; i < row->Items.size(); ++i) {
                const auto texts = rows_beyond::InThreeStates(
                    row->Items[i], i < row->DesignItems.size() ? row->DesignItems[i] : nullptr);
                // Turns the three texts of one item into one more entry in each of the three
                // lists, so an item keeps its place in every language.
                for (int lang = 0; lang < 3; ++lang) lists[lang].push_back(texts[lang]);
            }
            items.push_back({row->Name, lists});
        }
        return items;
    }();
    return items;
}
// The control is compared by its characters, as a std::string against the table's name. The result
// is a reference into the table, so callers must not keep it as something of their own to change.
inline const List& ItemsOf(const std::string& control, int lang) {
    for (const auto& entry : ComboItems())
        if (control == entry.control) return entry.items[lang];
    // A control without a list gets an empty one. It is static because a reference is returned; a
    // local list would be gone by the time the caller reads it.
    static const List none;
    return none;
}

// The menu: captions by language, with their place and shortcut text.
struct MenuItem {
    std::vector<std::array<const wchar_t*, 3>> path; // captions from the menu bar down
    const wchar_t* shortcut;                         // F5, Ctrl+S or none
};
// Each of these captions holds the three states in the order of Lang. ExpectMenu compares them by
// their place in the menu, and MenuPath picks one language from them to find a command, so a
// changed caption affects both.
inline const std::array<const wchar_t*, 3> kData = {L"Data", L"Data", L"Data"};
inline const std::array<const wchar_t*, 3> kSprache = {L"Sprache", L"Sprache", L"Language"};
// The names of the two languages are the same in every state, so a path to them differs only in
// the entry above.
inline const std::array<const wchar_t*, 3> kDeutsch = {L"Deutsch", L"Deutsch", L"Deutsch"};
inline const std::array<const wchar_t*, 3> kEnglish = {L"English", L"English", L"English"};
// The design and the German text differ by one letter, so a path built for one state does not find
// the command in the other.
inline const std::array<const wchar_t*, 3> kAktu = {L"Aktuallisieren", L"Aktuellisieren", L"Refresh"};
inline const std::array<const wchar_t*, 3> kSpei = {L"Speichern", L"Speichern", L"Save"};
inline const std::array<const wchar_t*, 3> kAufl = {L"Aufl\u00f6sung", L"Aufl\u00f6sung", L"Resolution"};
inline const std::array<const wchar_t*, 3> kFrue = {L"Fr\u00fchere Einstellungen", L"Fr\u00fchere Einstellungen",
                                                    L"Earlier settings"};
inline const std::array<const wchar_t*, 3> kSkal = {L"Spiel ohne Windows-Skalierung", L"Spiel ohne Windows-Skalierung",
                                                    L"Game without Windows scaling"};
inline const std::array<const wchar_t*, 3> kBeen = {L"Beenden", L"Beenden", L"Close"};
inline const std::array<const wchar_t*, 3> kInfo = {L"Info", L"Info", L"Info"};
// Builds the path that Choose and ChooseByKeys take. MenuPath({kData, kSpei}, English) gives
// "Data" and "Save". lang has to be the state the window is in at that moment, because the entries
// are looked up by the captions they show.
inline std::vector<std::wstring> MenuPath(std::initializer_list<std::array<const wchar_t*, 3>> path, int lang) {
    std::vector<std::wstring> captions;
    for (const auto& level : path) captions.push_back(level[lang]);
    return captions;
}

// Which control shows which option of setting.ini, in the order of loading and saving.
enum class Value { List, Resolution, Switch };
// Ties a key in a section of setting.ini to the control that shows it. The kind says how the
// stored text is to be read: as an item's number for List, as digits in a field for Resolution, as
// 0 or 1 for Switch.
struct Option {
    const char* section;
    const char* key;
    const char* control;
    Value kind;
};
// As first written down.
inline const std::vector<Option>& WrittenOptions() {
    // This list stays apart from Options for a reason: Written searches it, Rows calls Written,
    // and Options calls Rows. If Written searched Options instead, building that static list would
    // enter itself again before it was finished.
    static const std::vector<Option> options = {
        {"Visual", "TEXTURELOD", "ComboBox1", Value::List},
        {"Visual", "TERRAINLOD", "ComboBox2", Value::List},
        {"Visual", "SHADOW", "ComboBox3", Value::List},
        {"Visual", "GRASSRENDERING", "ComboBox4", Value::List},
        {"Visual", "WATEREFFECT", "ComboBox5", Value::List},
        {"Visual", "GAMMA", "ComboBox6", Value::List},
        {"Visual", "CHARFOV", "ComboBox7", Value::List},
        {"Visual", "DUNGEONS_SIGHT", "ComboBox8", Value::List},
        {"Visual", "TERRAIN_SIGHT", "ComboBox9", Value::List},
        {"Visual", "EFFECT", "ComboBox10", Value::List},
        {"Visual", "RENEWALLUI", "ComboBox11", Value::List},
        {"Visual", "POSTPROCESS", "ComboBox12", Value::List},
        {"Visual", "OBJECTLOADTYPE", "ComboBox13", Value::List},
        {"ETC", "GUIDE", "ComboBox14", Value::List},
        {"ETC", "CHATTINGTYPE", "ComboBox15", Value::List},
        {"ETC", "FILTERONOFF", "ComboBox16", Value::List},
        {"ETC", "SHOWMELMET", "ComboBox17", Value::List},
        {"ETC", "HPNUMSHOW", "ComboBox18", Value::List},
        {"ETC", "SHOWHONORGRADE", "ComboBox19", Value::List},
        {"ETC", "BATTLEINDICATOR", "ComboBox20", Value::List},
        {"Visual", "RESOLUTIONWIDTH", "MaskEdit1", Value::Resolution},
        {"Visual", "RESOLUTIONHEIGHT", "MaskEdit2", Value::Resolution},
        {"Visual", "HIGH_EFFECT", "CheckBox1", Value::Switch},
        {"Visual", "WINDOWMODE", "CheckBox2", Value::Switch},
    };
    return options;
}
// The written options come first, then one for each row beyond them, in the table's order.
// CompletedFrom and ExpectShowsValues both walk this list, so a new row is given an expected value
// and is checked without further work.
inline const std::vector<Option>& Options() {
    static const std::vector<Option> options = [] {
        // A copy is extended, so WrittenOptions itself stays as it was and Written keeps giving
        // the same answers.
        std::vector<Option> options = WrittenOptions();
        for (const ::rows::Row* row : rows_beyond::Rows())
            options.push_back({row->Shown.Section, row->Shown.Name, row->Name,
                               rows_beyond::IsCheck(*row)                                        ? Value::Switch
                               : std::holds_alternative<vcl::TMaskEdit * TForm1::*>(row->Member) ? Value::Resolution
                                                                                                 : Value::List});
        return options;
    }();
    return options;
}

// Declared near the top, where Rows needs it, and defined here, where WrittenOptions is known. The
// string_view makes this a comparison of characters; comparing the two pointers would say nothing
// about equal names. Only controls that show an option are found, so a label's name gives false.
inline bool rows_beyond::Written(const char* name) {
    for (const Option& o : WrittenOptions())
        if (std::string_view(o.control) == name) return true;
    return false;
}

// The tool's messages.
inline const wchar_t* kTitle = L"VYR-Edit-Tool";
// The messages have two entries, not three: 0 is German and 1 is English, one less than the value
// in Lang. Indexing them with a Lang value would give the English text for German and run past the
// end for English.
inline const std::array<const wchar_t*, 2> kNoSettingIni = {
    L"Konnte die Datei \"setting.ini\" nicht laden. Starten Sie das Programm im Vyr-Online Verzeichnis.",
    L"Could not load the file \"setting.ini\". Start the program in the Vyr-Online directory."};
// The box checks compare the whole text, so the wording here has to stay exactly as the tool shows
// it, quotation marks included.
inline const std::array<const wchar_t*, 2> kNoClient = {
    L"Konnte die Datei \"VyrOnlineEng.exe\" oder \"VyrOnline.exe\" nicht finden. Starten Sie das Programm im "
    L"Vyr-Online Verzeichnis.",
    L"Could not found the file \"VyrOnlineEng.exe\" or \"VyrOnline.exe\". Start the program in the Vyr-Online "
    L"directory."};
// The German text differs from that of kNoSettingIni only in the file name and one verb, so a test
// that expects the wrong one of the two still fails.
inline const std::array<const wchar_t*, 2> kNoSystemIni = {
    L"Konnte die Datei \"system.ini\" nicht finden. Starten Sie das Programm im Vyr-Online Verzeichnis.",
    L"Could not found the file \"system.ini\". Start the program in the Vyr-Online directory."};

} // namespace wt::expect
