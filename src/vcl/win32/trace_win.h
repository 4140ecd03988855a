// Start-up timestamps, in a build configured with -DVYR_STARTUP_TRACE=ON:
// each mark appends "<ms since the process was created> <what>" to
// startup-trace.txt in the working folder. Other builds compile them away.
#pragma once

#ifdef VYR_STARTUP_TRACE
namespace vcl::win32 {
void TraceMark(const char* what);
} // namespace vcl::win32
#define VYR_TRACE(what) ::vcl::win32::TraceMark(what)
#else
#define VYR_TRACE(what) ((void)0)
#endif
