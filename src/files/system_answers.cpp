/*
 * Keeps an unowned pointer to the current answers; with none set, Answers() returns the empty
 * defaults.
 */
#include "files/system_answers.h"

namespace files {

namespace {
SystemAnswers* current = nullptr;
} // namespace

void SetSystemAnswers(SystemAnswers* answers) { current = answers; }

SystemAnswers& Answers() {
    static SystemAnswers none;
    return current ? *current : none;
}

} // namespace files
