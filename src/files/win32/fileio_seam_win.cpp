// The test's hold on the system calls of a save.
#include <iterator>

#include "files/win32/fileio_win.h"

namespace files::fileio {
namespace {

seam::Hook g_hook = nullptr;

} // namespace

// Asks the hook whether this call is to fail. A nonzero answer becomes the last error, so the
// caller's GetLastError() reads it as if the system call had failed; otherwise the last error is
// not set here.
bool Injected(seam::Call call) {
    if (!g_hook) return false;
    const DWORD error = g_hook(call);
    if (error == 0) return false;
    SetLastError(error);
    return true;
}

namespace seam {

// The names must stand in the order of seam::Call, whose value is the index.
const char* CallName(Call call) {
    static const char* const names[] = {
        "OpenOld",        "GetSecurity",    "CreateTemp",      "WriteTemp",     "FlushTemp",
        "CloseTemp",      "SetAttributes",  "SetSecurity",     "ReadAgain",     "Rename",
        "OpenInPlace",    "ReadInPlace",    "CreateNewCopy",   "WriteNewCopy",  "FlushNewCopy",
        "RenameNewCopy",  "CreateRecovery", "WriteRecovery",   "FlushRecovery", "CloseRecovery",
        "RenameRecovery", "WriteInPlace",   "TruncateInPlace", "FlushInPlace",  "RestoreInPlace",
    };
    // Catches a missing or surplus name, but not two that are swapped.
    static_assert(std::size(names) == static_cast<std::size_t>(Call::Count));
    return names[static_cast<int>(call)];
}

void SetHook(Hook hook) { g_hook = hook; }

} // namespace seam

} // namespace files::fileio
