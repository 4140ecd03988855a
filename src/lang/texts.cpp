// Every text a player reads that the tool words itself: the window's texts
// that change with the interface language, and the tool's messages. Row 0
// German, row 1 English.
#include "lang/texts.h"

// Holds the German and English wording of each text in one compile-time table and hands texts out
// by id. There are two ways to read them. Text goes through Texts, the string copies that
// FillTexts makes, and picks the row by Lang, so it returns empty strings until FillTexts has run.
// GermanText, TextIn and TextInBoth search the table itself, so they need neither FillTexts nor
// Lang. Marks such as %s stay in the stored texts and are replaced only in the string returned to
// the caller. The checks on the table run while compiling, so a missing or doubled row stops the
// build.
int Lang = 0;
// The first index is the language, the second the number of the TextId. Each string is empty until
// FillTexts has run, and places 2 and 47 stay empty after it, as no row writes to them.
std::array<TTextRow, 2> Texts;

namespace {

// One row of the table. It holds plain pointers to string literals so that the whole table can be
// a constexpr array, which RowsAt and MissingRow read during compilation.
struct Entry {
    // Names the place the texts go to. The order of the rows is free, since lookups compare this
    // id and never use the row's position: ResolutionWidth is place 80, but its row stands right
    // after that of Resolution, place 14.
    TextId Id;
    // Must be neither null nor empty, or RowsAt does not count the row. GermanText returns this
    // very pointer, so it has to point to text that lives as long as the program, as a literal
    // does.
    const char* German;
    // Needed even where both languages share the words: CannotWrite repeats its German sentence
    // here, because an empty text would make the row count as missing. A mark may stand elsewhere
    // than in the German text: CopiesFolderUnusable has %k before %s in German and after it in
    // English, so marks are told apart by their letter, not by their order.
    const char* English;
};

// Places 2 and 47 are never read and stay empty.
constexpr Entry Table[] = {
    {TextId::SettingIniMissing,
     "Konnte die Datei \"setting.ini\" nicht laden. Starten Sie das Programm im Vyr-Online Verzeichnis.",
     "Could not load the file \"setting.ini\". Start the program in the Vyr-Online directory."},
    {TextId::ClientMissing,
     "Konnte die Datei \"VyrOnlineEng.exe\" oder \"VyrOnline.exe\" nicht finden. Starten Sie das Programm im "
     "Vyr-Online Verzeichnis.",
     "Could not found the file \"VyrOnlineEng.exe\" or \"VyrOnline.exe\". Start the program in the Vyr-Online "
     "directory."},
    {TextId::SystemIniMissing,
     "Konnte die Datei \"system.ini\" nicht finden. Starten Sie das Programm im Vyr-Online Verzeichnis.",
     "Could not found the file \"system.ini\". Start the program in the Vyr-Online directory."},
    {TextId::Textures, "Texturen", "Textures"},
    {TextId::Landscape, "Landschaft", "Landscape"},
    {TextId::Shadow, "Schatten", "Shadow"},
    {TextId::Plants, "Pflanzen", "Plants"},
    {TextId::WaterReflection, "Wassereffekte", "Water Reflection"},
    {TextId::Brightness, "Helligkeit", "Brightness"},
    {TextId::CharactersSight, "Charakter Sichtweite", "Characters sight"},
    {TextId::DungeonsSight, "Dungeon Sichtweite", "Dungeons sight"},
    {TextId::TerrainSight, "Landschaft Sichtweite", "Terrain sight"},
    {TextId::Effects, "Effekte", "Effects"},
    {TextId::Resolution, "Auflösung", "Resolution"},
    {TextId::ResolutionWidth, "Breite", "width"},
    {TextId::ResolutionHeight, "Höhe", "height"},
    {TextId::UserInterface, "Benutzer-Interface", "User-Interface"},
    {TextId::BloomEffect, "Bloom Effekt", "Bloom Effect"},
    {TextId::Asynchronous, "Asynhonous", "Asynchonous"},
    {TextId::Help, "Hilfe", "Help"},
    {TextId::ChattingType, "Chat Art", "Chatting Type"},
    {TextId::ChatFilter, "Sprachfilter", "Chat filter"},
    {TextId::Headgear, "Kopfbedeckung", "Headgear"},
    {TextId::DisplayHpMp, "Anzeige HP/MP", "Display HP/MP"},
    {TextId::HonorName, "Honor-Namen", "Honor Name"},
    {TextId::BattleInterface, "Kampf-Interface", "Battle-Interface"},
    {TextId::SpecialEffects, "Spezialeffekte", "Special effects"},
    {TextId::WindowMode, "Fenstermodus", "Windowmode"},
    {TextId::HintAsynchronous, "Hochgeschwindigkeitstechnologie (Verarbeitung der Informationen in Blöcken)",
     "High Technology (Processing of information in blocks)"},
    {TextId::HintChattingType,
     "Verändert die Eingabe. Methode 1: Enter Text Enter Text Enter Text - Methode 2: Enter + Eingabe + Enter "
     "und erneut Enter",
     "Changes the inputs. Method 1: Enter + Text + Enter + Text + Enter.. - Method 2: Enter + Text + Enter + "
     "Enter + Text + Enter + Enter..."},
    {TextId::HintChatFilter, "Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\".",
     "Filters bad words and replaces them with question mark \"?\"."},
    {TextId::HintDisplayHpMp, "Lebenspunkte und Mana als Zahl oben links im Fenster intigrieren.",
     "Life and mana points are shown in the windows on the left top as numbers."},
    {TextId::HintBattleInterface, "Der Schaden wird im Spiel über der jeweiligen Person eingeblendet.",
     "The battle damage appears in the game over persons"},
    {TextId::Language, "Sprache", "Language"},
    {TextId::Refresh, "Aktuellisieren", "Refresh"},
    {TextId::Save, "Speichern", "Save"},
    {TextId::Close, "Beenden", "Close"},
    {TextId::Maximal, "Maximal", "Maximal"},
    {TextId::High, "Hoch", "High"},
    {TextId::Medium, "Mittel", "Medium"},
    {TextId::Low, "Niedrig", "Low"},
    {TextId::Minimal, "Minimal", "Minimal"},
    {TextId::On, "An", "On"},
    {TextId::Off, "Aus", "Off"},
    {TextId::New, "Neues", "New"},
    {TextId::Old, "Altes", "Old"},
    {TextId::Shader, "Shader", "Shader"},
    {TextId::NoShader, "Kein Shader", "No Shader"},
    {TextId::AllOn, "Alle an", "All on"},
    {TextId::MyOff, "Meine aus", "My off"},
    {TextId::AllOff, "Alle aus", "All off"},
    {TextId::HintSpecialEffects, "Blut und Köpfe der geköpften Monster fallen auf den Boden.",
     "Blood and decapitated heads of the monsters fall to the ground."},
    {TextId::HintWindowMode, "VYR-Online wird im Windows-Fenstermodus gestartet. Beachtet die Auflösung.",
     "VYR-Online will start in window mode. Observed the resolution."},
    {TextId::Display, "Anzeigen", "Display"},
    {TextId::Hide, "Ausblenden", "Hide"},
    {TextId::Active, "Aktiv", "Aktive"},
    {TextId::Passive, "Passiv", "Passive"},
    // The resolution menu: the mark of the size the screen shows now, the line
    // for a size in the fields that the screen cannot show full-screen, and
    // the line for a screen that reports no sizes.
    {TextId::CurrentMode, "aktuell", "current"},
    {TextId::NotFullScreenMode, "kein Vollbildmodus dieses Bildschirms", "not a full-screen mode of this screen"},
    {TextId::NoFullScreenSizes, "Der Bildschirm meldet keine Vollbildgrößen",
     "The screen reports no full-screen sizes"},
    // Said once at start by a tool elevated as another account than the desktop's
    // (OtherAccountEditsNotElevated when not elevated).
    {TextId::OtherAccountEdits,
     "Das Programm läuft als Administrator unter einem anderen Konto als dem angemeldeten. Es bearbeitet "
     "setting.ini und system.ini in %s; Kopien im VirtualStore des angemeldeten Kontos bleiben, wie sie sind.",
     "The tool runs as administrator under another account than the one signed in. It edits setting.ini and "
     "system.ini in %s; copies in the VirtualStore of the signed-in account stay as they are."},
    // The same, said by a tool that runs under another account without being elevated.
    {TextId::OtherAccountEditsNotElevated,
     "Das Programm läuft unter einem anderen Konto als dem angemeldeten. Es bearbeitet setting.ini und system.ini "
     "in %s; Kopien im VirtualStore des angemeldeten Kontos bleiben, wie sie sind.",
     "The tool runs under another account than the one signed in. It edits setting.ini and system.ini in %s; "
     "copies in the VirtualStore of the signed-in account stay as they are."},
    {TextId::EarlierSettings, "Frühere Einstellungen", "Earlier settings"},
    {TextId::OneOptionDiffers, "1 Option anders", "1 option differs"},
    {TextId::OptionsDiffer, "%d Optionen anders", "%d options differ"},
    {TextId::BeforeFirstChange, "vor der ersten Änderung", "before the first change"},
    {TextId::NoEarlierSettings, "Noch keine früheren Einstellungen aufbewahrt", "No earlier settings kept yet"},
    {TextId::StatesNotKept, "Gespeichert. Frühere Einstellungen können aber nicht in %s aufbewahrt werden: %r",
     "Saved. But earlier settings cannot be kept in %s: %r"},
    {TextId::StatesSkipped, "Diese Dateien früherer Einstellungen sind beschädigt oder fremd und werden übergangen: %s",
     "These files of earlier settings are damaged or not ours and are passed over: %s"},
    {TextId::OptionsNotTaken,
     "Diese Optionen fehlen in den früheren Einstellungen oder sind ungültig und bleiben, wie sie sind: %s",
     "These options are missing from the earlier settings or not valid and stay as they are: %s"},
    // Said once a run, after a save while the game runs.
    {TextId::GameTakesOptionsAtStart,
     "Das Spiel läuft. Es übernimmt die gespeicherten Optionen bei seinem nächsten Start und schreibt womöglich "
     "seine eigenen, wenn es endet.",
     "The game is running. It takes the saved options at its next start and may write its own when it ends."},
    // Said once a run, when the game has written back options that the
    // player saved; %s: their labels.
    {TextId::GameSetOptionsBack, "Das Spiel hat diese gespeicherten Optionen zurückgesetzt: %s.",
     "The game has set back these saved options: %s."},
    {TextId::GameWithoutScaling, "Spiel ohne Windows-Skalierung", "Game without Windows scaling"},
    {TextId::HintGameWithoutScaling,
     "Windows vergrößert das Spielfenster nicht mit der Bildschirmskalierung: scharf und so groß wie eingestellt. "
     "Gilt für das angemeldete Konto, ab dem nächsten Start des Spiels.",
     "Windows does not enlarge the game's window by the screen's scale: sharp, at the size set. For the signed-in "
     "account, from the game's next start."},
    {TextId::HintScalingOtherAccount,
     "Nicht verfügbar: Das Programm läuft unter einem anderen Konto als dem angemeldeten, und diese Einstellung "
     "gilt je Konto. Starten Sie es normal unter dem angemeldeten Konto.",
     "Not available: the tool runs under another account than the one signed in, and this setting belongs to each "
     "account. Start it normally, under the signed-in account."},
    {TextId::ScalingNotChanged, "Die Windows-Skalierung kann für diese Programme nicht geändert werden:\n%s",
     "The Windows scaling cannot be changed for:\n%s"},
    {TextId::NotAString, "der Eintrag ist keine Zeichenkette", "the entry is not a string"},
    {TextId::ScalingAtNextStart, "Das Spiel läuft. Die Einstellung gilt ab seinem nächsten Start.",
     "The game is running. The setting takes effect at its next start."},
    {TextId::WindowScaled, "Fenstermodus bei %p: %s wird %z", "Window mode at %p: %s becomes %z"},
    {TextId::LargerThanScreen, " – größer als der Bildschirm", " – larger than the screen"},
    {TextId::TooLargeAsWindow, "zu groß als Fenster", "too large as a window"},
    // The messages of a save and of the recovery of a save cut short.
    {TextId::SaveChangedMeanwhile,
     "%s wurde während des Speicherns immer wieder von einem anderen Programm geändert; die Optionen wurden nicht "
     "gespeichert. Bitte versuchen Sie es erneut.",
     "%s was changed by another program again and again while saving; the options have not been saved. Please try "
     "again."},
    {TextId::SaveUnreadable,
     "%k kann gerade nicht gelesen werden, so kann ein unterbrochenes Speichern in %s nicht abgeschlossen werden; "
     "die Optionen wurden nicht gespeichert. Bitte versuchen Sie es gleich noch einmal.",
     "%k cannot be read right now, so an interrupted save to %s cannot be settled; the options have not been saved. "
     "Please try again in a moment."},
    {TextId::LoadUnreadable,
     "%k kann gerade nicht gelesen werden, so kann ein unterbrochenes Speichern in %s nicht abgeschlossen werden; "
     "die Optionen wurden nicht geladen. Bitte laden Sie sie gleich noch einmal (F5).",
     "%k cannot be read right now, so an interrupted save to %s cannot be settled; the options have not been "
     "loaded. Please load them again in a moment (F5)."},
    {TextId::SaveKeptOther,
     "%s wurde nach einem unterbrochenen Speichern von einem anderen Programm geschrieben und bleibt so; die "
     "Optionen von vor diesem Speichern liegen in %k. Die Optionen wurden noch nicht gespeichert; bitte speichern "
     "Sie erneut.",
     "%s was written by another program after a save was interrupted and stays as it is; the options from before "
     "that save are in %k. The options have not been saved yet; please save again."},
    {TextId::LoadKeptOther,
     "%s wurde nach einem unterbrochenen Speichern von einem anderen Programm geschrieben und bleibt so; die "
     "Optionen von vor diesem Speichern liegen in %k.",
     "%s was written by another program after a save was interrupted and stays as it is; the options from before "
     "that save are in %k."},
    {TextId::CopiesFolderUnusable,
     "Im Ordner %k können die Sicherungskopien für %s nicht angelegt werden; die Optionen wurden nicht gespeichert.",
     "The safety copies for %s cannot be made in the folder %k; the options have not been saved."},
    {TextId::BrokenLink,
     "%s ist eine Verknüpfung, deren Ziel nicht bestimmt werden kann; sie wird nicht ersetzt, die Optionen wurden "
     "nicht gespeichert.",
     "%s is a link whose target cannot be determined; it is not replaced, and the options have not been saved."},
    {TextId::CopyNotMade,
     "%s kann nicht angelegt werden; die Optionen wurden nicht gespeichert, %k bleibt unverändert.",
     "%s cannot be made; the options have not been saved, and %k stays as it was."},
    {TextId::WriteFailedKeptIn, "In %s kann nicht geschrieben werden; die bisherigen Optionen liegen in %k.",
     "%s cannot be written; the previous options are in %k."},
    {TextId::RestoredAfterCut, "Das Speichern in %s wurde unterbrochen; die Optionen wurden wiederhergestellt.",
     "Saving to %s was interrupted; the options have been restored."},
    {TextId::NotRestored, "%s kann nicht wiederhergestellt werden; die bisherigen Optionen liegen in %k.",
     "%s cannot be restored; the previous options are in %k."},
    {TextId::TooLargeCopy,
     "%s ist größer als jede Sicherungskopie dieses Programms und bleibt unberührt; Sie können sie löschen, wenn Sie "
     "sie nicht brauchen.",
     "%s is larger than any safety copy of this tool and is left as it is; you may delete it if you do not need it."},
    {TextId::ClientNotStarted, "%s kann nicht gestartet werden: %r", "%s cannot be started: %r"},
    {TextId::CannotWrite, "In %s kann nicht geschrieben werden", "In %s kann nicht geschrieben werden"},
    {TextId::SavedOnly, "Die Optionen wurden in %s gespeichert, in %k aber nicht.",
     "The options have been saved to %s, but not to %k."},
    {TextId::NothingDiffers, "Keine Option anders als im Fenster", "No option differs from the window"},
    {TextId::NotInState, "nicht in diesem Stand", "not in this state"},
    {TextId::AndMore, "und %d weitere", "and %d more"},
};

// Every place of the table but the two unused ones has exactly one row, with
// a German and an English text: a new TextId without its row does not build.
constexpr bool Unused(int place) { return place == 2 || place == 47; }
// Counts the complete rows for one place. The result is 1 for a proper place, 0 when the row is
// absent or lacks one of its texts, and 2 when two complete rows carry the same id.
constexpr int RowsAt(int place) {
    // A count rather than a yes or no, so that a doubled id shows up as well. Without it the
    // second row would go unnoticed: FillTexts would keep the last row, while GermanText and
    // TextIn would return the first.
    int rows = 0;
    // The pointers are tested before they are dereferenced, as reading through a null pointer is
    // not allowed in a constant expression and would break the build with a less telling error
    // than the assertion's.
    for (const Entry& e : Table)
        if (static_cast<int>(e.Id) == place && e.German && *e.German && e.English && *e.English) ++rows;
    return rows;
}
// Gives the first place whose number of rows is wrong, or -1 when the table is complete. If the
// row of Save were deleted, for instance, RowsAt(34) would be 0 instead of 1 and the result would
// be 34.
constexpr int MissingRow() {
    // Goes over the numbers 0 to TextCount - 1 instead of over the rows, because a missing row can
    // only be noticed from the side of the ids. The last ids have no written number and follow on
    // from 79, which makes Count 101. A new id placed above Count is therefore covered without a
    // change here.
    for (int place = 0; place < TextCount; ++place)
        if (RowsAt(place) != (Unused(place) ? 0 : 1)) return place;
    // -1 cannot be mistaken for a place, since places start at 0.
    return -1;
}
// The whole search happens in the compiler and costs nothing at run time. The unused places are
// held to zero rows, so giving one of them a text also means taking it out of Unused, or the build
// stops here.
static_assert(MissingRow() == -1, "a TextId has no row, or two, in the text table");

} // namespace

// Ignores Lang and works before FillTexts has run. The pointer leads to a literal, so it stays
// valid for the whole run and must not be freed. Marks are returned unfilled.
const char* GermanText(TextId id) {
    // A plain search from the top. The ids are unique, so the first match is the only one.
    for (const Entry& e : Table)
        if (e.Id == id) return e.German;
    // Reached for an id without a row, such as Count or a number cast to TextId. The caller gets
    // an empty text and never a null pointer.
    return "";
}

// Has to run before the first call of either Text function. Running it again writes the same words
// into the same strings, so references that Text returned earlier stay valid, but a character
// pointer taken from one of them may not.
void FillTexts() {
    // Both languages are filled in one pass, so a later change of Lang needs no refill.
    for (const Entry& e : Table) {
        // The index comes from the id and not from a row counter, which is what allows the rows to
        // stand in any order. The index is not checked here, so a row must carry an id below
        // Count.
        Texts[0][static_cast<int>(e.Id)] = e.German;
        // Row 1 matches the value 1 of Lang. For Save, place 34, the two lines put "Speichern"
        // into Texts[0][34] and "Save" into Texts[1][34].
        Texts[1][static_cast<int>(e.Id)] = e.English;
    }
}

// Lang is read at each call, so a switch of language shows at the next call, while a reference
// taken before it still leads to the old language's text. Any Lang but 1 uses row 0, which keeps
// the first index in range. The second goes through at(), so an id of Count or above throws
// std::out_of_range instead of reading past the row.
const std::string& Text(TextId id) { return Texts[Lang == 1 ? 1 : 0].at(static_cast<int>(id)); }

// Takes the language as an argument and leaves Lang alone. As in Text, any value but 1 means
// German. With %d filled by 3, OptionsDiffer gives "3 options differ" for 1 and "3 Optionen
// anders" for 0.
std::string TextIn(int lang, TextId id, std::initializer_list<base::Mark> marks) {
    // From the table itself: a load's recovery words its messages before the
    // window has filled Texts, and tests may have no window.
    for (const Entry& e : Table)
        if (e.Id == id) return base::FillMarks(lang == 1 ? e.English : e.German, marks);
    // An id without a row gives an empty string here, where Text would throw for one outside the
    // table.
    return {};
}

// The same marks go into both languages, so their values, such as file names, should not be words
// of one language.
std::string TextInBoth(TextId id, std::initializer_list<base::Mark> marks) {
    // German comes first whatever Lang says. A text with the same words in both rows, like
    // CannotWrite, would appear twice.
    return TextIn(0, id, marks) + "\n\n" + TextIn(1, id, marks);
}

// The inner call has one argument and so picks the overload that returns a reference; it does not
// call itself. The stored text keeps its marks and the caller gets a string of its own, but
// FillTexts must have run, unlike for TextIn.
std::string Text(TextId id, std::initializer_list<base::Mark> marks) { return base::FillMarks(Text(id), marks); }
