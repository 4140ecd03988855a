// The program: the single-instance guard, then the application with its one
// window. It takes no arguments and always ends with exit code 0.
#include <windows.h>

#include <cstdlib>
#include <new>
#include <typeinfo>

#include "Unit1.h"
#include "Unit2.h"
#include "base/win32/system_function_win.h"
#include "vcl/win32/trace_win.h"
#include "vcl/win32/platform_win.h"
#include "system/win32/windows_system_win.h"
#include "config/system_answers.h"

namespace {

// The game's folder often holds DLLs of the game's own that must never load
// into the tool: libraries come from the system folder only. Looked up, as
// older systems lack the function.
void RestrictDllSearch() {
    auto setDefault = base::win32::SystemFunction<BOOL(WINAPI*)(DWORD)>(L"kernel32.dll", "SetDefaultDllDirectories");
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L""); // and never the current folder
}

// Truth values in the INI files may be decimal numbers in the user's notation.
void TakeDecimalSeparator() {
    wchar_t sep[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8) > 1 && sep[0] < 0x80)
        vcl::DecimalSeparator = static_cast<char>(sep[0]);
}

} // namespace

// An exception that nothing catches ends the program; it has no console to
// name the exception on, so the library's naming of it (and its demangler,
// a tenth of the program) is left out.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
} // namespace __gnu_cxx

// The library's own throws, without its exception classes: those keep their
// text in a second kind of string that would be linked in for them alone
// (a tenth of the program). Each marks a fault of the program; the error box
// shows its text as for any other error.
namespace std {
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_bad_exception() { throw bad_exception(); }
void __throw_logic_error(const char* what) { throw base::InternalError(what); }
void __throw_domain_error(const char* what) { throw base::InternalError(what); }
void __throw_invalid_argument(const char* what) { throw base::InternalError(what); }
void __throw_length_error(const char* what) { throw base::InternalError(what); }
void __throw_out_of_range(const char* what) { throw base::InternalError(what); }
void __throw_out_of_range_fmt(const char* format, ...) { throw base::InternalError(format); }
void __throw_runtime_error(const char* what) { throw base::InternalError(what); }
void __throw_range_error(const char* what) { throw base::InternalError(what); }
void __throw_overflow_error(const char* what) { throw base::InternalError(what); }
void __throw_underflow_error(const char* what) { throw base::InternalError(what); }
} // namespace std

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    VYR_TRACE("wWinMain");
    RestrictDllSearch();

    TInstanceGuard guard;
    if (guard.AnotherInstanceRuns()) return 0;

    TakeDecimalSeparator();
    vcl::win32::Win32Platform platform;
    vcl::SetPlatform(&platform);
    sys::win32::WindowsSystem system;
    sys::SetSystem(&system);
    system_answers::HandToFiles();
    VYR_TRACE("common controls initialised");

    try {
        vcl::Application->Title = "VYR-Edit-Tool";
        vcl::Application->CreateForm(Form1);
        VYR_TRACE("form created, FormCreate done");
        vcl::Application->Run();
    } catch (const std::exception& e) {
        // The window could not be made at all (the handlers' errors are shown
        // where they arise): say so rather than vanish.
        vcl::Application->HandleException(e);
    }

    // The window and its components go before the guard lets the next instance start.
    Form1.reset();
    sys::SetSystem(nullptr);
    vcl::SetPlatform(nullptr);
    return 0;
}
