/*
 * Pairs each message that the design's loading, saving, undo and sheet navigation report with its
 * number in the module's message table; each text is a printf-style format whose "%s" the caller
 * fills, mostly with a file's name.
 */
#pragma once

// The messages the design's files and sheets report, by the numbers of the module's message table.

#include "schematic/objects/modelfaults.h"

// The undo code shows this text as the first "%s" of a longer message that adds why the backup
// could not be read and that the design or sheet is kept as it is.
constexpr MODELMESSAGE MSG_RELOADFAILED { 9225, "Failed to reload backup data." };
constexpr MODELMESSAGE MSG_CIRCUITCORRUPT { 9226, "Circuit file is corrupt." };
constexpr MODELMESSAGE MSG_NOEXTERNALFILE { 9227, "Cannot open external file '%s'." };
constexpr MODELMESSAGE MSG_READONLY { 9229,
    "File '%s' is marked as read only and cannot be saved.\n\nYou may wish to either "
    "change the permissions on the file or save the currently\nmodified file under a "
    "different name." };
constexpr MODELMESSAGE MSG_CANNOTCREATE { 9232, "Could not open new file '%s'." };
constexpr MODELMESSAGE MSG_DISKFULL { 9233, "Filing error... disk may be full." };
constexpr MODELMESSAGE MSG_NEWDESIGN { 9234, "New design file: '%s'." };
constexpr MODELMESSAGE MSG_NOTADESIGN { 9235, "File '%s' is corrupt or not a TAVI schematic file." };
constexpr MODELMESSAGE MSG_TOOOLD { 9236,
    "File '%s' is too old for this version of TAVI - use appropriate converter.\nConverter "
    "files can be found on the system CD or on the Support Files section of the "
    "website.\n" };
constexpr MODELMESSAGE MSG_TOONEW { 9237,
    "File '%s' has a later version than this copy of TAVI.\nIn order to load to this file "
    "you must have the same or later version of Corvane than that\nwith which the file "
    "was originally designed. Information on the version of Corvane you are\nrunning is "
    "available via the 'Help' Menu under the 'About TAVI' command." };
constexpr MODELMESSAGE MSG_LOADFAILED { 9239, "Failed to load design file '%s'." };
// Takes an unsigned long error code, shown as eight uppercase hex digits followed by h, then the
// converter's path.
constexpr MODELMESSAGE MSG_NOCONVERTER { 9240, "Cannot load file converter (Error=%08lXh):\n '%s'." };
constexpr MODELMESSAGE MSG_CONVERTERENTRIES { 9241,
    "Cannot locate functions in DLL: %s\n\nConversion aborted." };
// Its "%s" takes the whole reason text, on a line of its own after a blank line.
constexpr MODELMESSAGE MSG_CONVERSIONFAILED { 9242, "Conversion failed:\n\n%s" };
// Two "%s": the sheet instance's name first, then the circuit's.
constexpr MODELMESSAGE MSG_RECURSIVECIRCUIT { 9243,
    "Sheet instance '%s' is recursively defined in terms of circuit "
    "'%s'.\nAn empty child circuit will be created instead." };
constexpr MODELMESSAGE MSG_BADOBJECTRECORD { 9244, "Bad object record - circuit data lost." };
constexpr MODELMESSAGE MSG_NOSECTION { 9224, "Could not open Section File '%s'." };
// A major number and a two-digit minor one, so 7 and 5 show as 7.05, then the converter's name.
constexpr MODELMESSAGE MSG_CONVERTING { 9222, "Converting TAVI %d.%02d design using '%s'." };
constexpr MODELMESSAGE MSG_CONVERTED { 9223, "Conversion completed." };
constexpr MODELMESSAGE MSG_LASTSHEET { 8463,
    "Cannot remove last sheet or a non-root sheet from the design." };
constexpr MODELMESSAGE MSG_NOCHILDSHEET { 12289,
    "The object under the mouse doesn't have a have sub-sheet!" };
constexpr MODELMESSAGE MSG_ATROOT { 12290, "Cannot exit sheet - already at root level!" };
constexpr MODELMESSAGE MSG_REDOQUESTION { 9252, "Redo previous action on the schematic?" };
constexpr MODELMESSAGE MSG_UNDOQUESTION { 9253, "Undo previous action on the schematic?" };
constexpr MODELMESSAGE MSG_CANNOTOPEN { 11266, "Cannot open file '%s'!\n" };
constexpr MODELMESSAGE MSG_ADIERRORS { 11777, "ADI error(s) encountered!" };
