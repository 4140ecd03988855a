// The messages of a save and of the recovery of a save cut short: which text
// of the table, with which names in its marks.
#include "files/save_text.h"

#include "lang/texts.h"

namespace files::save_text {

// Each pair ties a mark's letter in the text to the name put there; 's' takes the file being
// saved.
std::string ChangedMeanwhile(const std::string& file) {
    return TextInBoth(TextId::SaveChangedMeanwhile, {{'s', file}});
}

std::string Unreadable(const std::string& file, const std::string& unreadable) {
    return TextInBoth(TextId::SaveUnreadable, {{'s', file}, {'k', unreadable}});
}

// Fills the same marks as Unreadable, but in the text for a load.
std::string UnreadableAtLoad(const std::string& file, const std::string& unreadable) {
    return TextInBoth(TextId::LoadUnreadable, {{'s', file}, {'k', unreadable}});
}

std::string KeptOther(const std::string& file, const std::string& kept) {
    return TextInBoth(TextId::SaveKeptOther, {{'s', file}, {'k', kept}});
}

std::string KeptOtherAtLoad(const std::string& file, const std::string& kept) {
    return TextInBoth(TextId::LoadKeptOther, {{'s', file}, {'k', kept}});
}

// Here 'k' takes the folder, not a kept copy.
std::string CopiesFolder(const std::string& file, const std::string& folder) {
    return TextInBoth(TextId::CopiesFolderUnusable, {{'s', file}, {'k', folder}});
}

// The link's own name goes in, since its target has none to show.
std::string BrokenLink(const std::string& link) { return TextInBoth(TextId::BrokenLink, {{'s', link}}); }

// The copy that could not be made goes to 's', the file it was to be made from to 'k'. Both are
// plain strings, so swapped arguments would still compile and name the wrong file.
std::string CopyNotMade(const std::string& copy, const std::string& original) {
    return TextInBoth(TextId::CopyNotMade, {{'s', copy}, {'k', original}});
}

std::string WriteFailedKeptIn(const std::string& file, const std::string& kept) {
    return TextInBoth(TextId::WriteFailedKeptIn, {{'s', file}, {'k', kept}});
}

std::string RestoredAfterCut(const std::string& file) { return TextInBoth(TextId::RestoredAfterCut, {{'s', file}}); }

std::string NotRestored(const std::string& file, const std::string& kept) {
    return TextInBoth(TextId::NotRestored, {{'s', file}, {'k', kept}});
}

// 's' takes the copy's own name here, not that of the file it would belong to.
std::string TooLargeCopy(const std::string& copy) { return TextInBoth(TextId::TooLargeCopy, {{'s', copy}}); }

} // namespace files::save_text
