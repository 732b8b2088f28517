#pragma once

// The readable source of one sample project (resources/samples/README.md gives the language): its
// description (file name, category, title, description, keywords) and the commands that draw and
// simulate its circuit, each kept with its line number so that the builder's complaints name the
// place. Reading checks the description; the builder gives the commands their meaning.
// Callers: the sample compiler and its tests.

#include <string>
#include <vector>

#include "resources/libraries/tool/libsource.h"

struct SAMPLESOURCE {
    std::string file; // as given, for messages
    std::string name; // the project file's name without its extension
    std::string category; // the folder it goes into
    std::string title;
    std::string description;
    std::vector<std::string> keywords;
    std::vector<SOURCELINE> commands; // part, terminal, generator, wire, probe, graph, trace

    // "file:line: what", ready to throw.
    LIBSOURCEERROR fault(int line, const std::string& what) const;
    // The word as a value with the engineering letters ("100n", "1MEG"); throws the fault of the
    // line when it is none.
    double number(int line, const std::string& word) const;
};

// The source in text, read from file (named in messages). Throws LIBSOURCEERROR.
SAMPLESOURCE parsesamplesource(const std::string& text, const std::string& file);
// The source in the file. Throws LIBSOURCEERROR, also when the file cannot be read.
SAMPLESOURCE readsamplesource(const std::string& file);
