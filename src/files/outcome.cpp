// The outcome of a recovery, as the layer above is told it.
#include "files/outcome.h"

namespace files {

// Maps each recovery result onto the outcome the player is told, pairing it with both paths as
// UTF-8 text.
std::optional<Report> ReportOf(fileio::RecoverResult result, const base::Path& file, const base::Path& other) {
    // Called only from the cases that report, so a recovery with nothing to settle converts no
    // paths.
    const auto report = [&](Outcome outcome) {
        return Report{outcome, fileio::PathToUtf8(file), fileio::PathToUtf8(other)};
    };
    switch (result) {
    case fileio::RecoverResult::Nothing:
        return std::nullopt;
    case fileio::RecoverResult::RestoredOld:
        return report(Outcome::Restored);
    case fileio::RecoverResult::Failed:
        return report(Outcome::KeptAside);
    case fileio::RecoverResult::Unreadable:
        return report(Outcome::Unreadable);
    case fileio::RecoverResult::KeptOther:
        return report(Outcome::KeptOther);
    case fileio::RecoverResult::TooLarge:
        return report(Outcome::TooLargeCopy);
    }
    // A result without a case above ends here and is treated like Nothing.
    return std::nullopt;
}

} // namespace files
