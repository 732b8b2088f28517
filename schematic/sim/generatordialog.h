#pragma once

// The generator's edit dialog as the model sees it. The module installs its dialog
// (schematic/simdialogs) among the model's services (schematic/objects/modelservices.h);
// GENERATOR::edit fills the values, calls it and applies what came back, so that the rules of a
// confirmed edit hold without a window.

#include <string>

namespace tavi {

// What the dialog shows and gives back.
struct GENERATOREDIT {
    std::string name;
    int kind = 56; // the generator's kind code; the row chosen gives it back
    std::string properties; // the property text
    int currentsource = 0;
    int isolate = 0;
    std::string script; // the script kinds' own script text
};

class IGENERATORDIALOG {
public:
    // The dialog on the values; 1 when confirmed (the values then hold what was entered), 0 when
    // cancelled with the values as they were.
    virtual int editgenerator(GENERATOREDIT& values) = 0;

protected:
    ~IGENERATORDIALOG() = default;
};

} // namespace tavi
