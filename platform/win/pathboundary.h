#pragma once

// The one place where Windows path texts meet the POSIX file system. Stored designs, libraries
// and decks carry Windows-style, often upper-cased names ("MODELS\X.LIB"), while the files lie on
// a case-sensitive disk ("models/x.lib"): the path functions of the core keep the Windows
// semantics, and every call that touches the disk converts here.
// Callers: paths and files (core), the process object (framework), crash reports, model libraries and
// partitions (simulator), the dialog library's path edits, the program's and the schematic's file
// selectors.

#include <string>

// The POSIX form of a Windows path: '\' becomes '/', a leading drive "X:" is dropped ("C:\a" gives
// "/a", "C:a" gives "a", a bare "C:" gives "."). The empty text stays empty.
std::string toposixpath(const char* path);

// The Windows form of a POSIX path: '/' becomes '\'.
std::string towindowspath(const std::string& path);

// The POSIX path of the existing file or folder that a Windows path names: the exact name when it
// exists, else each level matched without regard to ASCII case (the exact name first, then the
// matches in byte order, going on with the next when the levels below are missing in one). Empty
// when nothing matches.
std::string findexistingpath(const char* path);

// The POSIX path to create or overwrite: the existing levels matched as by findexistingpath, the
// first missing level and those after it kept as given, so that writing "MODELS\X.LIB" replaces
// "models/x.lib" rather than adding a second file beside it.
std::string pathforwriting(const char* path);

// The Windows path of the folder when it exists, else of the nearest one above it that does (a
// documents folder the desktop never made, a folder since removed), so that a file selector
// starts in a real folder.
std::string nearestfolder(const char* folder);
