/*
 * Message constants for packaging the tagged components. Each MODELMESSAGE pairs a number from the
 * module's message table with a text, and callers fill the text's %s and %c placeholders in the
 * order they appear. The texts cover three kinds of problem: tagged components that cannot be
 * packaged together, element IDs that are missing, extra or out of order, and libraries that
 * cannot take the packaged device.
 */
#pragma once

// The messages of the packaging of tagged components, by the numbers of the module's message
// table (group "PackageTool").

#include "schematic/objects/modelfaults.h"

// Needed because the packaged device is written back into a library, so at least one library must
// accept writes.
constexpr MODELMESSAGE MSG_PKGLIBRARIESREADONLY { 18945,
    "All device libraries are read-only.\n\nPackaging a device requires it be stored back in to a library so "
    "at "
    "least one device library must be writable." };
constexpr MODELMESSAGE MSG_PKGWARNINGS { 18946,
    "«L»There are some incompatibilities between the tagged components:" };
constexpr MODELMESSAGE MSG_PKGERRORS { 18947,
    "«L»There are incompatibilities between the tagged components:" };
constexpr MODELMESSAGE MSG_PKGONLYCOMPONENTS { 18948, "Only components should be tagged for packaging." };
constexpr MODELMESSAGE MSG_PKGNOCOMPONENTS { 18949, "There are no tagged components to package!" };
// Takes four strings, two for each of the two clashing components: a quoted one, then one in
// parentheses.
constexpr MODELMESSAGE MSG_PKGMIXTURE { 18950,
    "A mixture of heterogeneous and non-heterogeneous components is not allowed.\nHad \"%s\" (%s) and \"%s\" "
    "(%s).\n" };
// Same argument layout as MSG_PKGMIXTURE, two pairs of strings for the two components whose parts
// differ.
constexpr MODELMESSAGE MSG_PKGNOTSAMEPART { 18951,
    "For a homogeneous multi-element device, all components must be from the same library part.\nHad \"%s\" "
    "(%s) and \"%s\" (%s).\n" };
constexpr MODELMESSAGE MSG_PKGONEELEMENT { 18952,
    "Two or more tagged components were expected.\n\nThe tagged component (device '%s') is a heterogeneous "
    "device but\nthere is only one tagged component. A heterogeneous device should have two or\nmore "
    "elements." };
// The %c takes a single element letter, such as 'B', not a string.
constexpr MODELMESSAGE MSG_PKGELEMENTMISSING { 18953,
    "A tagged component with a reference containing element ID '%c' was expected but not found.\n" };
// A string reference comes first, then the single element character taken from it.
constexpr MODELMESSAGE MSG_PKGELEMENTEXTRA { 18954,
    "A tagged component with a reference '%s' (i.e. element '%c') was found but not expected.\n" };
// The argument order is the reverse of MSG_PKGELEMENTEXTRA: the element character first, then the
// string.
constexpr MODELMESSAGE MSG_PKGELEMENTORDER { 18955,
    "Expected component element '%c' to be an instance of '%s' or a later device element.\n" };
constexpr MODELMESSAGE MSG_PKGELEMENTRULE { 18956,
    "For a multi-element heterogeneous device with N elements there should be N tagged\ncomponents with "
    "element "
    "ID's A,B,C, etc. in the correct sequence with no omissions\nand no extra elements." };
// The arguments are the pin, then the two devices that both claim it.
constexpr MODELMESSAGE MSG_PKGPINTWODEVICES { 18957,
    "Pin '%s' found in two different heterogeneous devices (%s and %s). This is not allowed!\n" };
// The packaging name comes first, then the two places whose packagings disagree.
constexpr MODELMESSAGE MSG_PKGPACKAGINGDIFFERS { 18958,
    "Packaging \"%s\" specified in '%s' is different to packaging specified in '%s'!\n" };
constexpr MODELMESSAGE MSG_PKGBUSNORANGE { 18959, "Bus pin \"%s\" of device \"%s\" has no range!\n" };
// All four placeholders are %s, so the caller passes the member limit as text rather than as an
// int.
constexpr MODELMESSAGE MSG_PKGBUSTOOLONG { 0,
    "Bus pin \"%s\" of device \"%s\" has more than %s members: a bus may have at most %s.\n" };
constexpr MODELMESSAGE MSG_PKGLEGACYDUPLICATE { 18960,
    "There are two more pins with the same name (\"%s\") in legacy device \"%s\".\nThe device cannot be "
    "packaged "
    "until it is re-made via the Make Device command (you do not need to rename the pins).\n" };
constexpr MODELMESSAGE MSG_PKGNOTFOUND { 18964, "Device '%s' was not found in any library.\n" };
constexpr MODELMESSAGE MSG_PKGREADONLY { 18965, "Device '%s' was found in a read-only library '%s'.\n" };
constexpr MODELMESSAGE MSG_PKGOTHERLIBRARY { 18966,
    "Device '%s' was found in a different library (%s) to other tagged devices.\n" };
constexpr MODELMESSAGE MSG_PKGSEVERALLIBRARIES { 18967, "Device '%s' was found in several libraries.\n" };
constexpr MODELMESSAGE MSG_PKGUPDATEDESIGN { 18968,
    "Do you want to update devices in the design with newly packaged devices?" };
// Ends with "because:\n", so the caller appends the list of reasons after it.
constexpr MODELMESSAGE MSG_PKGLIBRARYPROBLEMS { 18969,
    "«L»TAVI needs to place all the packaged device(s) in a single library,\npreferably the same library the "
    "device(s) were picked from (in order to\navoid duplicate parts). TAVI cannot automatically determine "
    "the "
    "correct library because:\n" };
// Unlike MSG_PKGLIBRARYPROBLEMS, this ends in "the\n%s", so one reason string completes the
// sentence.
constexpr MODELMESSAGE MSG_PKGLIBRARYPROBLEM { 18970,
    "«L»TAVI needs to place all the packaged device(s) in a single library,\npreferably the same library the "
    "device(s) were picked from (in order to\navoid duplicate parts).\n\nTAVI cannot automatically determine "
    "the "
    "correct library because the\n%s" };
constexpr MODELMESSAGE MSG_PKGINTROTIPS { 19084,
    "«L»Remember! The packaging tool dialogue form can be resized and clicking on\nthe TAVI icon the toolbar "
    "displays an option to save the window size." };
