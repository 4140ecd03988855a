#include "Unit2.h"

#include <windows.h>

TInstanceGuard::TInstanceGuard() : InstanceMutex(CreateMutexW(nullptr, TRUE, L"VYR-Edit-Tool")) {
    const DWORD error = GetLastError();
    // A mutex that exists but may not be opened (an elevated instance's, seen
    // from a normal one) is another instance's too.
    anotherInstance_ = error == ERROR_ALREADY_EXISTS || (!InstanceMutex && error == ERROR_ACCESS_DENIED);
}
