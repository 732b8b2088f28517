#pragma once

// A rectangle the probe reports as "x,y,width,height".

#include <QRect>
#include <cstdio>
#include <string>

namespace vkttest {

inline QRect rectof(const std::string& text)
{
    int x = 0, y = 0, width = 0, height = 0;
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &x, &y, &width, &height);
    return QRect(x, y, width, height);
}

} // namespace vkttest
