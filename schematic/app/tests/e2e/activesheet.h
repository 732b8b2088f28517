#pragma once

// What the end-to-end steps read of active parts on the sheet during an interactive run, and the
// click a user gives a part's toggle marker.

#include <string>

class ACTIVECOMPONENT;
class COMPONENT;
class OBJECT;
class TAVIAPP;
class WIRE;

namespace e2e {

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
