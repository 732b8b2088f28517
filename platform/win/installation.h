#pragma once

// Where the suite's own files lie, found from the program's file so that no environment variable
// is needed. A build folder runs as it is: the program and its modules share bin/ and the data
// lies in the folder above it. Installed under a prefix, the program is bin/vkt, its modules and
// shared libraries lie in lib/vkt/ and its data in share/vkt/. Paths in the system's form.

#include <string>

// The folder of the program's modules (and of its model libraries' folder "models").
std::string modulefolder();
// The model library file (NAME.so) along the folders (Windows paths separated by ';'), then in the
// folder "models" of the program's modules, where the libraries built with the suite lie: its
// Windows path, empty when none holds it. The simulator and the schematic's active parts look
// their libraries up alike, so that a part that simulates also animates.
std::string findmodellibrary(const std::string& folders, const std::string& file);
// The folder of the data shipped with the suite: libraries, models, templates, samples, help.
std::string installationfolder();
