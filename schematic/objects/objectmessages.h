#pragma once

// The messages the objects report while they are read or placed, by the numbers of the module's
// message table.

#include "schematic/objects/modelfaults.h"

constexpr MODELMESSAGE MSG_PINOUTMISMATCH { 9245, "Pinout mismatch for type '%s'. Wiring will be lost." };
constexpr MODELMESSAGE MSG_DEVICENOTINLIBRARY { 9246, "Device '%s' used but not in library." };
constexpr MODELMESSAGE MSG_PORTWITHOUTBODY { 9250,
    "Failed to locate a parent body for subcircuit port '%s' to its parent. The port and its wiring will be "
    "lost.\n\nSubcircuit ports must be placed on the left and right edges of the subcircuit body." };
constexpr MODELMESSAGE MSG_NOPINOUTSCRIPT { 17665,
    "Cannot load the pinout '%s' (specified in '%s')!\n\nThis error is because the component being placed "
    "has "
    "been associated with a pinout script\nand TAVI cannot find the script either in the current design or "
    "any "
    "available device library.\n" };
constexpr MODELMESSAGE MSG_PINSYMBOLNOTINLIBRARY { 17921, "Pin type %s used but not in library" };
// The application's error box gives this one no number.
constexpr MODELMESSAGE MSG_EMBEDDEDPINOUT { 0,
    "Device '%s' - failed to compile embedded pinout script \"%s\"!\n%s" };
