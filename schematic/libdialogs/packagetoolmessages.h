/*
 * Each constant pairs a number in the module's message table with the English text kept for that
 * number. Questions are asked before a packaging is deleted, before changes are lost and before a
 * device is remade with no packagings. Hints name what a hovered or edited cell takes, errors give
 * why a cell or a choice is refused, notes stand in for the package preview, and the add and
 * rename forms take their titles, prompts and labels from here. A %s in a text stands for a
 * packaging's name.
 */
#pragma once

// The package tool's own texts by the numbers of the module's message table (group
// "PackageTool"): questions, errors of the status line, hints, the preview's notes and the names
// the name forms ask for. The model's messages are in schematic/libtools/packagemessages.h.

#include "schematic/objects/modelfaults.h"

// The %s takes the packaging's name.
constexpr MODELMESSAGE MSG_DELETEPACKAGING { 18981,
    "Are you sure you want to remove (delete) packaging '%s'?" };
constexpr MODELMESSAGE MSG_LOSECHANGES { 18982, "Do you want to lose changes?" };
constexpr MODELMESSAGE MSG_NOPACKAGINGS { 18983,
    "You are remaking the device with no packagings.\nAre you sure you want to do this?\n\nMulti-element "
    "devices "
    "will become single-element and all\ndevices will revert to using their default pin numbers." };

// Hints per kind of cell: the pin name, the symbol's pin, the hidden and common marks, the type,
// an element's pads and a cell whose pin is absent from that element.
constexpr MODELMESSAGE HINT_PINNAME { 18984,
    "Pin name: press F2 or double-click to edit the name of this pin." };
constexpr MODELMESSAGE HINT_SYMBOLPIN { 18985, "Pin name, as on the device symbol." };
constexpr MODELMESSAGE HINT_HIDDEN { 18987, "Whether the pin is hidden on the device symbol." };
constexpr MODELMESSAGE HINT_COMMON { 18988,
    "Click to choose whether one pad serves this pin in every element." };
constexpr MODELMESSAGE HINT_TYPE { 18989, "The electrical type of the pin." };
constexpr MODELMESSAGE HINT_ELEMENT {
    18990,
    "Click, or type the element's digit, to enter the pad number(s) of this pin; separate several by commas."
};
constexpr MODELMESSAGE HINT_ABSENT { 18991, "The pin is not present in this element." };
// Hints while a name or a pad cell is being typed, and for the field of pads that are not
// connected.
constexpr MODELMESSAGE HINT_EDITNAME { 18992,
    "Type the pin's name; Enter ends the edit, Escape abandons it." };
constexpr MODELMESSAGE HINT_EDITPADS { 18994,
    "Type the pad number(s), separated by commas; the arrow keys or a pad clicked in the preview move on." };
constexpr MODELMESSAGE HINT_NCPINS { 18995,
    "Pads that are not connected, separated by commas; click pads in the preview to add them." };

// Reasons a cell refuses an edit or a click, told by the kind of cell.
constexpr MODELMESSAGE MSG_NAMENOTEDITABLE { 19006,
    "Only the names of pins added here (not on the device symbol) can be edited." };
constexpr MODELMESSAGE MSG_ROWSUPPRESSED { 19007, "This pin is suppressed in this packaging." };
constexpr MODELMESSAGE MSG_TYPENOTEDITABLE { 19008, "The type of a pin is set on the device symbol." };
constexpr MODELMESSAGE MSG_HIDDENNOTEDITABLE { 19009,
    "Whether a pin is hidden is set on the device symbol." };
constexpr MODELMESSAGE MSG_ONEELEMENT { 19010, "A device of one element has no common pins." };
constexpr MODELMESSAGE MSG_ADDEDPINCOMMON { 19013, "A pin added here is always common to every element." };
constexpr MODELMESSAGE MSG_NOTINELEMENT { 19014, "This pin is not part of this element." };
// Refusals of a packaging-list choice, of a pad taken from the preview before a cell is chosen,
// and of an element count outside 1 to 26.
constexpr MODELMESSAGE MSG_KEEPDEFAULT { 19024,
    "You cannot unselect the default packaging. However, you can select a different packaging and make it "
    "the "
    "default." };
constexpr MODELMESSAGE MSG_CLICKCELLFIRST { 19025,
    "First click on the pin number in the pin table where you want to assign the pad name." };
constexpr MODELMESSAGE MSG_GATECOUNT { 19026,
    "The number of gates/elements in a device is must be between 1 and 26 inclusive." };

// Notes shown in place of the package preview.
constexpr MODELMESSAGE MSG_PREVIEWDISABLED {
    19038,
    "Package Preview Disabled\n(BRIX Not In Use)\n\nPackage names and pin assignments will not be validated."
};
constexpr MODELMESSAGE MSG_NOPACKAGES { 19039, "No packages available for preview." };
constexpr MODELMESSAGE MSG_PACKAGENOTFOUND { 19040,
    "BRIX PCB Layout is not installed\n\nor\n\nthe specified package cannot be found in any BRIX library." };
// Titles, prompts and field labels of the add and rename forms; the rename prompt's %s is the old
// name.
constexpr MODELMESSAGE MSG_ADDTITLE { 19044, "Add Packaging" };
constexpr MODELMESSAGE MSG_ADDPROMPT { 19045, "Enter name for new packaging:" };
constexpr MODELMESSAGE MSG_ADDLABEL { 19046, "Package Name" };
constexpr MODELMESSAGE MSG_RENAMETITLE { 19047, "Rename Packaging" };
constexpr MODELMESSAGE MSG_RENAMEPROMPT { 19048, "Rename packaging '%s' to:" };
constexpr MODELMESSAGE MSG_RENAMELABEL { 19049, "Package Name" };
constexpr MODELMESSAGE MSG_RENAMEEXISTS { 0, "Cannot rename - %s already present." };
