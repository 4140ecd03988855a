// The messages of a save and of the recovery of a save cut short.
#include "files/save_text.h"

namespace files::save_text {

std::string ChangedMeanwhile(const std::string& file) {
    return file + " wurde während des Speicherns immer wieder von einem anderen Programm geändert; die Optionen " +
           "wurden nicht gespeichert. Bitte versuchen Sie es erneut.\n\n" + file +
           " was changed by another program again and again while saving; the options have not been saved. Please "
           "try again.";
}

namespace {

// A save cut short earlier that cannot be settled now; the tails say what did
// not happen (the save, or the load) and what to do.
std::string UnreadableText(const std::string& file, const std::string& unreadable, const char* german,
                           const char* english) {
    return unreadable + " kann gerade nicht gelesen werden, so kann ein unterbrochenes Speichern in " + file +
           " nicht abgeschlossen werden; die Optionen wurden nicht " + german + "\n\n" + unreadable +
           " cannot be read right now, so an interrupted save to " + file +
           " cannot be settled; the options have not been " + english;
}

// Another program's write after a save cut short; the tails say what a save adds.
std::string KeptOtherText(const std::string& file, const std::string& kept, const char* german, const char* english) {
    return file + " wurde nach einem unterbrochenen Speichern von einem anderen Programm geschrieben und bleibt so; " +
           "die Optionen von vor diesem Speichern liegen in " + kept + "." + german + "\n\n" + file +
           " was written by another program after a save was interrupted and stays as it is; the options from "
           "before that save are in " +
           kept + "." + english;
}

} // namespace

std::string Unreadable(const std::string& file, const std::string& unreadable) {
    return UnreadableText(file, unreadable, "gespeichert. Bitte versuchen Sie es gleich noch einmal.",
                          "saved. Please try again in a moment.");
}

std::string UnreadableAtLoad(const std::string& file, const std::string& unreadable) {
    return UnreadableText(file, unreadable, "geladen. Bitte laden Sie sie gleich noch einmal (F5).",
                          "loaded. Please load them again in a moment (F5).");
}

std::string KeptOther(const std::string& file, const std::string& kept) {
    return KeptOtherText(file, kept, " Die Optionen wurden noch nicht gespeichert; bitte speichern Sie erneut.",
                         " The options have not been saved yet; please save again.");
}

std::string KeptOtherAtLoad(const std::string& file, const std::string& kept) {
    return KeptOtherText(file, kept, "", "");
}

std::string CopiesFolder(const std::string& file, const std::string& folder) {
    return "Im Ordner " + folder + " können die Sicherungskopien für " + file +
           " nicht angelegt werden; die Optionen wurden nicht gespeichert.\n\nThe safety copies for " + file +
           " cannot be made in the folder " + folder + "; the options have not been saved.";
}

std::string BrokenLink(const std::string& link) {
    return link + " ist eine Verknüpfung, deren Ziel nicht bestimmt werden kann; sie wird nicht ersetzt, die " +
           "Optionen wurden nicht gespeichert.\n\n" + link +
           " is a link whose target cannot be determined; it is not replaced, and the options have not been saved.";
}

std::string CopyNotMade(const std::string& copy, const std::string& original) {
    return copy + " kann nicht angelegt werden; die Optionen wurden nicht gespeichert, " + original +
           " bleibt unverändert.\n\n" + copy + " cannot be made; the options have not been saved, and " + original +
           " stays as it was.";
}

std::string TooLargeCopy(const std::string& copy) {
    return copy + " ist größer als jede Sicherungskopie dieses Programms und bleibt unberührt; Sie können sie " +
           "löschen, wenn Sie sie nicht brauchen.\n\n" + copy +
           " is larger than any safety copy of this tool and is left as it is; you may delete it if you do not need "
           "it.";
}

} // namespace files::save_text
