#pragma once

// What the end-to-end steps do and read of an interactive run: Run and its end, the active parts
// on the sheet, and the click a user gives a part's toggle marker.

#include <ostream>
#include <string>

class ACTIVECOMPONENT;
class COMPONENT;
class ISIMULATIONHOST;
class OBJECT;
class TAVIAPP;
class WIRE;

namespace e2e {

// How many looks (the module looks every 50 ms) a step of a run waits for its moment.
constexpr int PATIENCE = 200;

// The design saved into the project file at the path; whether it was.
bool saveproject(TAVIAPP& editor, const std::string& project);
// Debug > Run, as the menu posts it.
void startrun(TAVIAPP& editor);
// A key pressed and released on the sheet's view.
void presskey(TAVIAPP& editor, int virtualkey);
// The Debug tool bar's Run, Pause, Step and Stop as the window shows them: '0' greyed, '1'
// offered, 'X' offered and checked; "none" without the bar.
std::string runcontrol(TAVIAPP& editor);
// The pointer pressed and released on the Debug tool bar's button of the command; false when the
// bar has no such button.
bool clickrunbutton(TAVIAPP& editor, unsigned short command);
// After a Stop: false while the run still ends and the looks waited are within the patience; then
// true, the end reported as "ended".
bool stopped(ISIMULATIONHOST& host, int waited, std::ostream& out);

// The first part of the device on the sheet; null when there is none.
COMPONENT* placedpart(const char* device);
// The same, when it is an active part.
ACTIVECOMPONENT* activepart(const char* device);
// The part's STATE; "none" when it has none or there is no part.
std::string stateof(ACTIVECOMPONENT* part);
// The wire's animation colour in six hex digits; "FFFFFFFF" for no wire.
std::string colourof(const WIRE* wire);
// The wire on the object's pin; null when none.
WIRE* wireon(OBJECT* object, int pin);
// The pointer moved onto the middle of the part's toggle marker and clicked there.
void clicktoggle(TAVIAPP& editor, ACTIVECOMPONENT& part);

} // namespace e2e
