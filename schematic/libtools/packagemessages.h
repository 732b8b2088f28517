/*
 * Each entry pairs a number in the module's message table with its default text, whose %s and %d
 * slots follow printf rules as in messagetext. Several texts are openings with no end of their
 * own: they stop at ": " or "because " so that a pin list or a reason can follow.
 */
#pragma once

// The messages of the pin-information reader, the packaging table and the package tool, by the
// numbers of the module's message table (group "PackageTool").

#include "schematic/objects/modelfaults.h"

constexpr MODELMESSAGE MSG_SCRIPTLOADFAILED { 19054,
    "The Script Loader did not successfully load the specified file.\nIf the file came from a "
    "supported tool, please send it with the program's bug report so that we can look into it." };
constexpr MODELMESSAGE MSG_NOPININFO { 19055, "No pins information in the file" };
// The only entry with id 0; its 16 MB limit is written in the text and is held in no constant
// here.
constexpr MODELMESSAGE MSG_PININFOTOOLARGE { 0,
    "The file is larger than 16 MB, the most a pin information file may hold: it is not read." };

// One %s, the pin's name; the rest is fixed advice with embedded line breaks.
constexpr MODELMESSAGE MSG_ALREADYSWAPPED { 19004,
    "«L»Pin '%s' is already marked as swapped.\nThe same pin cannot be in two different groups of swapable "
    "pins.\n\nIt may be that you need to contain a single group of swappable pins that includes all the "
    "pins\nin the "
    "existing group and the group you are trying to create. For example, if A and B are already\nmarked as "
    "swappable "
    "and you are trying to create a new group containing B and C, then you probably\nneed to delete the "
    "existing "
    "group and create a new group containing A,B and C." };
constexpr MODELMESSAGE MSG_HIDDENSWAP { 19005, "The hidden pin ('%s') cannot be marked as swapable." };
constexpr MODELMESSAGE MSG_LEADINGCOMMA { 19015,
    "A multiple pin number for pin '%s' contains a leading or trailing comma." };
constexpr MODELMESSAGE MSG_PADNOTFOUND { 19017,
    "The pin number '%s' specified for pin %s was not found in the PCB package." };
// Ends in ": " with no %s, so the pins go after the text rather than into it.
constexpr MODELMESSAGE MSG_NOPINNUMBER { 19018, "No pin number has been entered for pin(s): " };
constexpr MODELMESSAGE MSG_DUPLICATEPAD { 19021, "Pin number '%s' is duplicated in pin(s): " };
// The %s is the packaging's name, and the text stops at "because " for the reason that follows.
constexpr MODELMESSAGE MSG_NOTSAVED { 19022, "Packaging %s could not be saved because " };
constexpr MODELMESSAGE MSG_COMPILEFAILED { 19023,
    "Internal error: the packaging could not be compiled.\nPlease report this with the program's "
    "bug report, quoting the text below." };
constexpr MODELMESSAGE MSG_SWAPNOTPRESENT { 19027,
    "Pin '%s' is listed as swappable but is not present in packaging." };
constexpr MODELMESSAGE MSG_SWAPSUPPRESSED { 19028,
    "Pin '%s' is listed as swappable but is suppressed in this packaging." };
constexpr MODELMESSAGE MSG_REPLACEPACKAGING { 19029,
    "An existing packaging has been detected with the same name ('%s') as the pinout you are pasting.\nDo "
    "you wish "
    "to replace the existing packaging with the one on the clipboard?" };
constexpr MODELMESSAGE MSG_PASTEBADSCRIPT { 19030,
    "Pinout '%s' is syntactically incorrect and cannot be pasted into the packaging tool.\nThe paste "
    "operation has "
    "been aborted." };
// A name with a number in it, not a sentence.
constexpr MODELMESSAGE MSG_NEWPIN { 19042, "NEW_%d" };
// A joining piece, with spaces on both sides, for lists of names.
constexpr MODELMESSAGE MSG_LISTAND { 19041, " and " };
// Stands in for a list that would be too long, with the count in %d.
constexpr MODELMESSAGE MSG_TOOMANYPINS { 19043, "too many pins to list (%d)" };
// This and the next three are lines of a script-loading report: a pin missing, a pin left without
// a number, a pin given a number, and a pin moved from one number to another.
constexpr MODELMESSAGE MSG_MISSINGPIN { 19056, "Error: Missing pin '%s', number '%s'" };
constexpr MODELMESSAGE MSG_PINUNASSIGNED { 19057, "Error: Pin '%s' not assigned to a number" };
constexpr MODELMESSAGE MSG_PINASSIGNED { 19058, "Pin '%s' assigned to number '%s'" };
constexpr MODELMESSAGE MSG_PINREASSIGNED { 19059, "Pin '%s' reassigned from number '%s' to number '%s'" };
// The heading line of that report.
constexpr MODELMESSAGE MSG_LOADLOG { 19060, "Script Loading log:" };
constexpr MODELMESSAGE MSG_DISCARDPACKAGING { 19061,
    "Do you wish to discard this packaging and load another?\n" };

// Formats a message's text with its arguments, as printf does.
std::string messagetext(const char* format, ...) __attribute__((format(printf, 1, 2)));
