// The messages of the file layer's outcomes: which text of the table, with
// which names in its marks.
#include "config/save_words.h"

#include "lang/texts.h"

namespace save_words {

namespace {

// The text of the outcome as the stage meets it.
TextId TextIdOf(files::Outcome outcome, Stage stage) {
    using files::Outcome;
    const bool save = stage == Stage::Save;
    switch (outcome) {
    case Outcome::NotWritten:
        return TextId::CannotWrite;
    case Outcome::ChangedMeanwhile:
        return TextId::SaveChangedMeanwhile;
    case Outcome::CopiesFolderUnusable:
        return TextId::CopiesFolderUnusable;
    case Outcome::BrokenLink:
        return TextId::BrokenLink;
    case Outcome::CopyNotMade:
        return TextId::CopyNotMade;
    case Outcome::KeptAside:
        return save ? TextId::WriteFailedKeptIn : TextId::NotRestored;
    case Outcome::Restored:
        return TextId::RestoredAfterCut;
    case Outcome::Unreadable:
        return save ? TextId::SaveUnreadable : TextId::LoadUnreadable;
    case Outcome::KeptOther:
        return save ? TextId::SaveKeptOther : TextId::LoadKeptOther;
    case Outcome::TooLargeCopy:
        return TextId::TooLargeCopy;
    }
    return TextId::CannotWrite;
}

} // namespace

std::string Of(const files::Report& report, Stage stage) {
    const TextId text = TextIdOf(report.outcome, stage);
    // The commonest fault keeps the framework's German words in either language.
    if (text == TextId::CannotWrite) return TextIn(0, text, {{'s', report.file}});
    // A copy too large to be ours is the one name it is about.
    const std::string& first = report.outcome == files::Outcome::TooLargeCopy ? report.other : report.file;
    if (stage == Stage::Start) return TextInBoth(text, {{'s', first}, {'k', report.other}});
    return TextIn(Lang, text, {{'s', first}, {'k', report.other}});
}

std::string SavedOnly(const base::Path& saved, const SaveFault& fault) {
    const std::string savedName = files::fileio::PathToUtf8(saved);
    return TextIn(Lang, TextId::SavedOnly, {{'s', savedName}, {'k', fault.File()}}) + "\n\n" + fault.what();
}

} // namespace save_words
