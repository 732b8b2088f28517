#pragma once

// A sample's project file, written as the program writes a project: through the project archive,
// whole into a temporary beside the target that replaces it only when every entry went in. It
// holds PROJECT.XML (the title as ROOT's TITLE, the description's TEXT and KEYWORDS, the file
// version), the design database and the design now on the module's design.
// Callers: the sample compiler and its tests.

#include <string>

struct SAMPLESOURCE;

// false with the reason in error.
bool writesampleproject(const SAMPLESOURCE& source, const std::string& path, std::string& error);
