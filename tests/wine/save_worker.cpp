// Saves a file over and over, as the tool's save does, until it is killed:
// alternately every option at "1" and every option at "2", each save one edit
// of the file. Signals the named event given once its first save is done.
#include <windows.h>

#include <string>

#include "save_states.h"
#include "vcl/inifile.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return 2;
    const vcl::Path file = argv[1];
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    for (int i = 0;; ++i) {
        try {
            vcl::TIniFile(file).WriteStrings(wt::SaveEntries(i % 2 ? "1" : "2"));
        } catch (const std::exception&) {
            return 1;
        }
        if (i == 0 && ready)
            SetEvent(ready);
    }
}
