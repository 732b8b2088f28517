#pragma once

// The Make Device command's steps over the pieces gathered from the tagged objects of a sheet:
// the origin of the device, the checks of its pins, the error box that tells them, and the
// property text the device starts from. Messages are the module's, by id ("MakeDevice" group).
// Callers: the Make Device command.

#include <string>
#include <vector>

#include "core/containers/dpa.h"
#include "platform/ombrel/point.h"

class PIN;
class PROPTEXT;

constexpr unsigned long MSG_MAKEDEVICE_NOBUSRANGE = 10266;
constexpr unsigned long MSG_MAKEDEVICE_BADBUSRANGE = 10267;
constexpr unsigned long MSG_MAKEDEVICE_HIDDENBUS = 10268;
constexpr unsigned long MSG_MAKEDEVICE_UNNAMEDPIN = 10269;
constexpr unsigned long MSG_MAKEDEVICE_SAMEPINEND = 10270;
constexpr unsigned long MSG_MAKEDEVICE_ONEERROR = 10272;
constexpr unsigned long MSG_MAKEDEVICE_ERRORS = 10273;

// One fault of the pins: its message and the pin's name it names (empty for an unnamed pin).
struct PINFAULT {
    unsigned long message;
    std::string pin;
};

// The faults in pin order: bus pins without a range, with a range not ascending or hidden; a
// visible pin ending where an earlier visible pin ends (named as the later); then one fault when
// any pin is unnamed.
std::vector<PINFAULT> checkpins(GDPA<PIN>& pins);

// The device's origin: the origin marker's point when one was gathered (originmarker), else the
// end of the pin whose x minus y is least (the first of equals), else the zero point.
POINT deviceorigin(const POINT* originmarker, GDPA<PIN>& pins);

// The text of the error box for the faults' texts: one as the sentence one ("...because %s") with
// its first letter in lower case; several as the list many ("...of the following %d errors:"),
// numbered "%2d: ", further lines of an entry indented five blanks.
std::string pinfaultreport(const std::vector<std::string>& texts, const char* one, const char* many);

// The property text a device starts from: "{*DEVICE}", its properties NAME, PREFIX, PINOUT,
// MODULE, ACTIVE, HELP, DATA and NOTES present in the gathered text, in that order, each as
// "{NAME=VALUE}", then the gathered blocks PROPDEFS, INDEX, COMPONENT and PINOUT as they stand.
std::string makedevicetext(const PROPTEXT& gathered);
