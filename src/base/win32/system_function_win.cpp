#include "base/win32/system_function_win.h"

namespace base::win32 {

FARPROC SystemProc(const wchar_t* library, const char* name) {
    // A library that is loaded already is only counted once more.
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? GetProcAddress(module, name) : nullptr;
}

} // namespace base::win32
