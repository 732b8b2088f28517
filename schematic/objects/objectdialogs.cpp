#include "schematic/objects/objectdialogs.h"

#include <cstdarg>
#include <cstdio>

namespace {

IOBJECTDIALOGS* installed = nullptr;

} // namespace

IOBJECTDIALOGS* getobjectdialogs()
{
    return installed;
}

IOBJECTDIALOGS* setobjectdialogs(IOBJECTDIALOGS* dialogs)
{
    IOBJECTDIALOGS* previous = installed;
    installed = dialogs;
    return previous;
}

int tellmessage(unsigned long id, int question)
{
    return installed ? installed->tell(id, nullptr, question) : 0;
}

int telltext(int question, const char* format, ...)
{
    if (!installed)
        return 0;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return installed->tell(0, text, question);
}
