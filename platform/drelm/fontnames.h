#pragma once

// The font families the system offers, for the forms that let the user choose a face.
// Callers: the style editors' face lists (kelmar), the schematic's design defaults forms.

#include <string>
#include <vector>

// The families, sorted without regard to case.
std::vector<std::string> systemfontnames();

// The names sorted without regard to case, as the face lists show them.
void sortfontnames(std::vector<std::string>& names);
