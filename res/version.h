/* The program's version, shared by the resource script and the code. */
#pragma once

#define VYR_FILEVERSION 1, 2, 0, 0
#define VYR_PRODUCTVERSION 1, 2, 0, 0
#define VYR_FILEVERSION_TEXT "1.2.0.0"
#define VYR_PRODUCTVERSION_TEXT "0.5.0.0"
#define VYR_PRODUCTNAME "VYR-Edit-Tool"
#define VYR_DESCRIPTION "Bearbeiten der VYR-Online Optionen"
