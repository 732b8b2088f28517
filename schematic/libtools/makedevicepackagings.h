#pragma once

// The packagings the Make Device form's "Packagings" page lists for the device being made: those
// of its pinout scripts, the library packaging its PINOUT property names, its default package and
// the packages its PACKAGE definition offers, each name once (without regard to case). And what
// the page says about them.
// Callers: the page "edit_packagings" of the Make Device form.

#include <string>

#include "schematic/libtools/packaging.h"

// Fills packagings (emptied first) for the device of that name and property text.
void makedevicepackagings(const std::string& name, const std::string& text, PACKAGINGS& packagings);

// A device name with a colon is one element of a heterogeneous multi-element device, packaged only
// by the package tool over all its placed elements: the page offers no "&Add/Edit" for it.
bool packagingseditable(const std::string& devicename);
// The explanation the page shows (a message id): such an element, packagings made, or none.
unsigned long packagingexplanation(const std::string& devicename, int packagings);
