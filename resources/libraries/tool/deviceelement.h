#pragma once

// What a component placed from a library device becomes in a simulation netlist, made from the
// device alone as the netlist compiler makes it from a freshly placed component: the element
// named by the reference, of the device's base name, with VALUE (the device's COMPONENT/VALUE,
// else its base name when it has a PREFIX) and every other property of its COMPONENT section; and
// its pins under their names and numbers with their electrical types.
// Callers: the library compiler's check of every device and the libraries' tests.

class DEVICE;
class NETLIST;
struct NET_PART;

NET_PART* adddeviceelement(NETLIST& netlist, const DEVICE& device, const char* reference);
// Pin i of the device on the net being built (between NETLIST::newnet and addnet).
void adddevicepin(NETLIST& netlist, NET_PART* element, const DEVICE& device, int i);
