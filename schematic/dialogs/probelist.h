#pragma once

// The probes or generators of a design as the probe selector offers them: every sheet walked,
// each object named by its sheet's module path and its own name, sorted as names are
// (alnumcmp), the current sheet selected again afterwards.
// Callers: PROBESEL; the design bench times the walk.

#include <string>
#include <vector>

class DESIGN;

// One entry: its name (the module path, a prefix letter and the object's name; whole, never cut)
// and the object's reference. The empty record stands for no choice.
struct PROBE_INSTANCE {
    std::string instance;
    std::string reference;
};

// Selection modes: bit 0x80 puts "<NONE>" first (the empty record); 0 lists probes ("PROBENAME"),
// 1 generators ("SOURCENAME", prefix "G"); another mode lists the objects whose reference starts
// with the letter in its top byte.
constexpr int PROBESEL_WITHNONE = 0x80;
constexpr int PROBESEL_PROBES = 0;
constexpr int PROBESEL_GENERATORS = 1;
constexpr const char* PROBESEL_NONE = "<NONE>";

// The entries of the mode, "<NONE>" not included.
std::vector<PROBE_INSTANCE> listprobes(DESIGN& design, int mode);
