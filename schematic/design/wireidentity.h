#pragma once

// The identity a simulation netlist gives a wire's probe, which the simulator's records of the wire
// carry back: the sheet's id and the wire's place (from 1) in the sheet's wire list.

#include <cstdint>

struct SHEET;

uint32_t wireidentity(const SHEET* sheet, uint32_t index);
