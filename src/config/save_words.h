// The words of what a write of a game file, or the recovery of one, came to:
// the one place that turns the file layer's outcomes into the messages the
// player reads. Their rows are in the text table (lang/texts.cpp). They are
// said in the window's language; only a load at start, whose recovery speaks
// before the tool's language is read, says them in German and in English.
#pragma once
#include <string>

#include "base/errors.h"
#include "base/path.h"
#include "files/outcome.h"

namespace save_words {

// Whether a load or a save met the outcome: a save cut short earlier stops a
// save ("not saved") but only tells a load ("not loaded", or the load goes on).
// Start is the load at start, before the language is known: it words as a
// load, in both languages.
enum class Stage { Start, Load, Save };

// The message of the outcome.
std::string Of(const files::Report& report, Stage stage);

} // namespace save_words

// A write of a game file that did not happen, worded: what() is the message,
// File() the file that was not written.
class SaveFault : public base::EIniFileException {
public:
    SaveFault(const files::Report& report, save_words::Stage stage)
        : EIniFileException(save_words::Of(report, stage)), file_(report.file) {}
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

namespace save_words {

// The message of a save that wrote the file saved and then stopped at the
// file of fault: which was saved and which was not, then why.
std::string SavedOnly(const base::Path& saved, const SaveFault& fault);

} // namespace save_words
