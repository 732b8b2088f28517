#pragma once

// The named sheet sizes, in design units (2,540,000 to the inch): index 0 to 4 are 10 by 7, 15 by
// 10, 21 by 15, 32 by 21 and 44 by 32 inches, named "A4" to "A0", or "A" to "E" where the library
// locale is 2.

#include <cstdint>
#include <string>

constexpr int PAGESIZES = 5;

// The name of the size that matches exactly; "User" when none does.
std::string pagesizename(int32_t width, int32_t height, int locale);
