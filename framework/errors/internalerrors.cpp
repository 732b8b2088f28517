/*
 * Silent runs log each line through the exception handler; otherwise lines gather in one viewer,
 * made on first use and opened whenever hidden, until closing deletes it and a later error starts
 * anew.
 */
#include "framework/errors/internalerrors.h"

#include "platform/drelm/textviewer.h"
#include "platform/tirsk/exceptionhandler.h"

namespace {

constexpr int viewercolumns = 78;

TEXTVIEWER* viewer = nullptr; // made with the first internal error

} // namespace

void showinternalerror(const std::string& line)
{
    if (excp.issilent()) {
        excp.log(line.c_str());
        return;
    }
    if (!viewer)
        viewer = new TEXTVIEWER("Internal Errors", viewercolumns);
    viewer->append(line.c_str());
    if (!viewer->isvisible())
        viewer->open();
}

std::string internalerrors()
{
    return viewer ? viewer->text() : "";
}

void closeinternalerrors()
{
    delete viewer;
    viewer = nullptr;
}
