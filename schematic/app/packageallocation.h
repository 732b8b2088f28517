#pragma once

// The gate/package allocation of a device, as the viewer shows it: for each packaging, which pads
// each pin of each element (A, B, ...) lands on, then the pins of no element and the pads left
// unconnected, in columns wide enough for their longest entry. A part's reference, when given,
// heads the table.

#include <string>

class DEVICE;

std::string packageallocation(const DEVICE& device, const char* reference = nullptr);
