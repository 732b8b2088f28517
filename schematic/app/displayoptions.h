#pragma once

// The rules of the display options form: which of its controls the chosen graphics mode leaves
// working, and the multisampling choices the view device offers.

#include <string>
#include <vector>

// The framework's strings telling whether the view could draw through OpenGL: this one for "no",
// the next for "yes".
constexpr unsigned long STR_OPENGLTEST = 57904;

// The bit of the editor's supported modes (APPLNEDITOR::getsupportedgraphicsmodes) that offers
// OpenGL, the one mode that multisamples.
constexpr int GRAPHICSMODE_OPENGLBIT = 0x04;

// The editor's display settings the form edits besides the graphics mode: auto-pan's trigger
// distance (pixels), steps and step time (ms); the highlight animation's interval (ms), rise and
// fall per tick (thousandths); the multisampling sample count (0: none).
struct DISPLAYSETTINGS {
    int apdistance;
    int apsteps;
    int aptime;
    int hainterval;
    int haattack;
    int harelease;
    int multisampling;
};

struct DISPLAYENABLES {
    bool highlight; // the highlight animation's interval, attack and release
    bool multisampling;
};

// The highlight animation needs an accelerated mode (2 or 3); multisampling needs OpenGL (2) on a
// view that offers it.
DISPLAYENABLES displayenables(int mode, int supported);

// The sample counts a multisampling mask offers (bit i - 1: i samples, for 2 to 32), after 0 for
// none.
std::vector<int> multisamplecounts(unsigned mask);
// "Off" for 0, else "<count>x".
std::string multisamplename(int count);
