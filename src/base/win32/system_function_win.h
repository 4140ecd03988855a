// Functions of the system that the program does not import, because older
// systems lack them or because their library is large and rarely needed.
#pragma once
#include <windows.h>

namespace base::win32 {

// The function name of the system library library, or null where the system
// has no such function. The library is loaded from the system folder only,
// never from the game folder or the current one, and stays loaded.
FARPROC SystemProc(const wchar_t* library, const char* name);

template <class Fn> Fn SystemFunction(const wchar_t* library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(SystemProc(library, name)));
}

// Functions of newer systems' user32, looked up so that the program still
// starts on older ones.
template <class Fn> Fn User32Function(const char* name) { return SystemFunction<Fn>(L"user32.dll", name); }

} // namespace base::win32
