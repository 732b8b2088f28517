#pragma once

// Where the suite's own files lie, found from the program's file so that no environment variable
// is needed. A build folder runs as it is: the program and its modules share bin/ and the data
// lies in the folder above it. Installed under a prefix, the program is bin/vkt, its modules and
// shared libraries lie in lib/vkt/ and its data in share/vkt/. Paths in the system's form.

#include <string>

// The folder of the program's modules (and of its model libraries' folder "models").
std::string modulefolder();
// The folder of the data shipped with the suite: libraries, models, templates, samples, help.
std::string installationfolder();
