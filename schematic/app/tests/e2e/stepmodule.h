#pragma once

// The frame of the end-to-end modules: loaded by the program with "STEP REPORT [PROJECT]" on its
// command line, it answers every message box yes (keeping its text) and looks at the program on a
// 50 ms timer (`tick`) until its step is done.

#include <QTimer>

#include <sstream>
#include <string>
#include <vector>

#include "framework/appln/applnmodule.h"

class APPLNFRAME;
class IVKTPROJECT;
class TAVIAPP;

namespace e2e {

class STEPMODULE : public APPLNMODULE {
public:
    STEPMODULE(APPLNPROCESS* owner, const char* name, const char* title);

    void run(APPLNFRAME*, char* commandline) override;

protected:
    virtual void tick() = 0;
    APPLNFRAME* frame() const;
    // The schematic module once it is the active one; null before.
    TAVIAPP* tavi() const;
    IVKTPROJECT* project() const;
    // The texts of the message boxes answered so far, first first.
    static const std::vector<std::string>& messages();

    std::string step;
    std::string reportpath;
    std::string projectpath;
    std::ostringstream out;
    QTimer timer;
    int turns = 0;
    int settled = 0;
};

} // namespace e2e
