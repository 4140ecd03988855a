// Every text of the window that changes with the interface language, and the
// messages for a missing game file: row 0 German, row 1 English.
#include "Unit1.h"

namespace {

struct Entry {
    int Index;
    const char* German;
    const char* English;
};

// Places 2 and 47 are never read and stay empty.
const Entry Table[] = {
    {0, "Konnte die Datei \"setting.ini\" nicht laden. Starten Sie das Programm im Vyr-Online Verzeichnis.",
     "Could not load the file \"setting.ini\". Start the program in the Vyr-Online directory."},
    {1,
     "Konnte die Datei \"VyrOnlineEng.exe\" oder \"VyrOnline.exe\" nicht finden. Starten Sie das Programm im "
     "Vyr-Online Verzeichnis.",
     "Could not found the file \"VyrOnlineEng.exe\" or \"VyrOnline.exe\". Start the program in the Vyr-Online "
     "directory."},
    {3, "Konnte die Datei \"system.ini\" nicht finden. Starten Sie das Programm im Vyr-Online Verzeichnis.",
     "Could not found the file \"system.ini\". Start the program in the Vyr-Online directory."},
    {4, "Texturen", "Textures"},
    {5, "Landschaft", "Landscape"},
    {6, "Schatten", "Shadow"},
    {7, "Pflanzen", "Plants"},
    {8, "Wassereffekte", "Water Reflection"},
    {9, "Helligkeit", "Brightness"},
    {10, "Charakter Sichtweite", "Characters sight"},
    {11, "Dungeon Sichtweite", "Dungeons sight"},
    {12, "Landschaft Sichtweite", "Terrain sight"},
    {13, "Effekte", "Effects"},
    {14, "Auflösung", "Resolution"},
    {15, "Benutzer-Interface", "User-Interface"},
    {16, "Bloom Effekt", "Bloom Effect"},
    {17, "Asynhonous", "Asynchonous"},
    {18, "Hilfe", "Help"},
    {19, "Chat Art", "Chatting Type"},
    {20, "Sprachfilter", "Chat filter"},
    {21, "Kopfbedeckung", "Headgear"},
    {22, "Anzeige HP/MP", "Display HP/MP"},
    {23, "Honor-Namen", "Honor Name"},
    {24, "Kampf-Interface", "Battle-Interface"},
    {25, "Spezialeffekte", "Special effects"},
    {26, "Fenstermodus", "Windowmode"},
    {27, "Hochgeschwindigkeitstechnologie (Verarbeitung der Informationen in Blöcken)",
     "High Technology (Processing of information in blocks)"},
    {28,
     "Verändert die Eingabe. Methode 1: Enter Text Enter Text Enter Text - Methode 2: Enter + Eingabe + Enter "
     "und erneut Enter",
     "Changes the inputs. Method 1: Enter + Text + Enter + Text + Enter.. - Method 2: Enter + Text + Enter + "
     "Enter + Text + Enter + Enter..."},
    {29, "Filtert böse Wörter und ersetzt sie durch Fragezeichen \"?\".",
     "Filters bad words and replaces them with question mark \"?\"."},
    {30, "Lebenspunkte und Mana als Zahl oben links im Fenster intigrieren.",
     "Life and mana points are shown in the windows on the left top as numbers."},
    {31, "Der Schaden wird im Spiel über der jeweiligen Person eingeblendet.",
     "The battle damage appears in the game over persons"},
    {32, "Sprache", "Language"},
    {33, "Aktuellisieren", "Refresh"},
    {34, "Speichern", "Save"},
    {35, "Beenden", "Close"},
    {36, "Maximal", "Maximal"},
    {37, "Hoch", "High"},
    {38, "Mittel", "Medium"},
    {39, "Niedrig", "Low"},
    {40, "Minimal", "Minimal"},
    {41, "An", "On"},
    {42, "Aus", "Off"},
    {43, "Neues", "New"},
    {44, "Altes", "Old"},
    {45, "Shader", "Shader"},
    {46, "Kein Shader", "No Shader"},
    {48, "Alle an", "All on"},
    {49, "Meine aus", "My off"},
    {50, "Alle aus", "All off"},
    {51, "Blut und Köpfe der geköpften Monster fallen auf den Boden.",
     "Blood and decapitated heads of the monsters fall to the ground."},
    {52, "VYR-Online wird im Windows-Fenstermodus gestartet. Beachtet die Auflösung.",
     "VYR-Online will start in window mode. Observed the resolution."},
    {53, "Anzeigen", "Display"},
    {54, "Ausblenden", "Hide"},
    {55, "Aktiv", "Aktive"},
    {56, "Passiv", "Passive"},
    // The resolution menu: the mark of the size the screen shows now, the line
    // for a size in the fields that the screen cannot show full-screen, and
    // the line for a screen that reports no sizes.
    {57, "aktuell", "current"},
    {58, "kein Vollbildmodus dieses Bildschirms", "not a full-screen mode of this screen"},
    {59, "Der Bildschirm meldet keine Vollbildgrößen", "The screen reports no full-screen sizes"},
    // Said once at start by a tool elevated as another account than the desktop's.
    {60,
     "Das Programm läuft als Administrator unter einem anderen Konto als dem angemeldeten. Es bearbeitet "
     "setting.ini und system.ini in %s; Kopien im VirtualStore des angemeldeten Kontos bleiben, wie sie sind.",
     "The tool runs as administrator under another account than the one signed in. It edits setting.ini and "
     "system.ini in %s; copies in the VirtualStore of the signed-in account stay as they are."},
};

} // namespace

void FillTexts() {
    for (const Entry& e : Table) {
        Texts[0][e.Index] = e.German;
        Texts[1][e.Index] = e.English;
    }
}

const std::string& Text(int index) { return Texts[Lang == 1 ? 1 : 0].at(index); }
