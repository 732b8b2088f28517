#pragma once

// The bit editor's own form ("cfg_bitedit"), opened from the pattern page's Edit button.

#include <string>

// Edits the pattern of at most limit bits in the bit editor; true when confirmed, with the edited
// pattern in bits.
bool editbitpattern(std::string& bits, int limit);
