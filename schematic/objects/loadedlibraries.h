#pragma once

// The device and symbol libraries (the loaded entries) that objects take their devices and
// symbols from when they are placed or read: the design's own, or while a file is read, those read
// with it, so that a file refused half-way leaves the design's libraries as they were. Null until
// the design sets them.

#include "platform/kelmar/symbol.h"
#include "platform/lunder/rlib.h"

class DEVICELIBRARY;

using SYMBOLLIBRARY = RLIB<SYMBOL>;

DEVICELIBRARY* getdevicelibrary();
SYMBOLLIBRARY* getsymbollibrary();
void setloadedlibraries(DEVICELIBRARY* devices, SYMBOLLIBRARY* symbols);
