#pragma once

// The small text steps the device tools' readers and writers share.

#include <string>
#include <vector>

// The fields between the separators, as they stand (an empty text gives one empty field).
std::vector<std::string> splitat(const std::string& text, char separator);
