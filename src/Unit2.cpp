#include "Unit2.h"

#include <windows.h>

TInstanceGuard::TInstanceGuard() : InstanceMutex(CreateMutexW(nullptr, TRUE, L"VYR-Edit-Tool")) {
    anotherInstance_ = GetLastError() == ERROR_ALREADY_EXISTS;
}
