/* The program's version, set here and nowhere else: the resource script, the
   Info box and the release archive's name (./dev release) all take it from
   this file. */
#pragma once

#define VYR_VERSION_MAJOR 1
#define VYR_VERSION_MINOR 2
#define VYR_VERSION_PATCH 0
#define VYR_VERSION_BUILD 0

#define VYR_STR_(x) #x
#define VYR_STR(x) VYR_STR_(x)

#define VYR_FILEVERSION VYR_VERSION_MAJOR, VYR_VERSION_MINOR, VYR_VERSION_PATCH, VYR_VERSION_BUILD
#define VYR_PRODUCTVERSION VYR_FILEVERSION
#define VYR_FILEVERSION_TEXT VYR_STR(VYR_VERSION_MAJOR.VYR_VERSION_MINOR.VYR_VERSION_PATCH.VYR_VERSION_BUILD)
/* The product version text is a fixed text of its own; the numeric product
   version above follows the file version. */
#define VYR_PRODUCTVERSION_TEXT "0.5.0.0"
#define VYR_PRODUCTNAME "VYR-Edit-Tool"
#define VYR_DESCRIPTION "Bearbeiten der VYR-Online Optionen"
