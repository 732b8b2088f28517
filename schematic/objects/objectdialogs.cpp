/*
 * Passes the edits' messages to the installed object dialogs, answering 0 when none are installed.
 */
#include "schematic/objects/objectdialogs.h"

#include <cstdarg>
#include <cstdio>

#include "schematic/objects/modelservices.h"

int tellmessage(unsigned long id, int question)
{
    IOBJECTDIALOGS* dialogs = modelservices().objectdialogs;
    return dialogs ? dialogs->tell(id, nullptr, question) : 0;
}

int telltext(int question, const char* format, ...)
{
    IOBJECTDIALOGS* dialogs = modelservices().objectdialogs;
    if (!dialogs)
        return 0;
    // Text beyond 1023 characters is cut off by vsnprintf.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return dialogs->tell(0, text, question);
}
