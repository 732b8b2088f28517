#pragma once

// The schematic editor's editing modes, as the mode bar numbers them: mode m is its command
// MODECOMMANDFIRST + m ("Selection Mode" 4096 ... "2D Graphics Markers Mode" 4135).

enum EDITMODES : int {
    MODE_SELECTION = 0,
    MODE_COMPONENT = 1,
    MODE_DOT = 2,
    MODE_WIRELABEL = 3,
    MODE_SCRIPT = 4,
    MODE_BUS = 5,
    MODE_SUBCIRCUIT = 6,
    MODE_TERMINAL = 16,
    MODE_DEVICEPIN = 17,
    MODE_GRAPH = 18,
    MODE_ACTIVEPOPUP = 19,
    MODE_GENERATOR = 20,
    MODE_PROBE = 21,
    MODE_INSTRUMENT = 22,
    MODE_2DLINE = 32,
    MODE_2DBOX = 33,
    MODE_2DCIRCLE = 34,
    MODE_2DARC = 35,
    MODE_2DPATH = 36,
    MODE_2DTEXT = 37,
    MODE_2DSYMBOL = 38,
    MODE_2DMARKER = 39,
    MODE_PREAMBLE = 64, // forced while the preamble's mode word is set
    MODE_GRAPHWINDOW = 128, // the current graph shown in its own window
};

constexpr unsigned short MODECOMMANDFIRST = 4096;

// Whether the mode draws a 2D graphic from a shape (line to text), in the current graphics style.
constexpr bool isgraphicsmode(int mode)
{
    return mode >= MODE_2DLINE && mode <= MODE_2DTEXT;
}
