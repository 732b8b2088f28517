// What the module serves other modules' reports and library views: the grid-reference report
// (id 41) and library entries drawn from their packed form (id 38).

#include "schematic/app/tools/tavitools.h"

#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/containers/dpkb.h"
#include "framework/editor/applneditor.h"
#include "platform/lunder/rlib.h"
#include "schematic/app/showfaults.h"
#include "schematic/app/taviinterfaces.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/tools/gridreport.h"
#include "schematic/design/design.h"
#include "schematic/objects/device.h"
#include "schematic/objects/loadedlibraries.h"

namespace {

constexpr int GRIDREFERENCEREPORT = 11;

} // namespace

void TAVITOOLS::report(QVariant& result, int number, const QVariant& options)
{
    MODULESCOPE scope(&module.editor());
    if (number != GRIDREFERENCEREPORT) {
        result = QVariant();
        return;
    }
    // A width that is not a number counts as 0, which gives one column group.
    result = gridreport(getdesign(), options.toMap().value("Width").toInt());
}

int TAVITOOLS::render(const LIBRARYITEM& item, CTS& cts, VGDVC* device)
{
    MODULESCOPE scope(&module.editor());
    // What the entry's record lacks (a pin symbol not in the libraries) is told once per drawing.
    SHOWNFAULTS faults;
    uint32_t length = 0;
    if (!item.name || !*item.name || !item.data || item.size < sizeof length
        || (item.kind != 0 && item.kind != 1))
        return 0;
    // The record is read from a copy of no more than its own length, and only when the block
    // holds all of it.
    std::memcpy(&length, item.data, sizeof length);
    if (length < sizeof length || length > item.size)
        return 0;
    void* record = std::malloc(length);
    if (!record)
        return 0;
    std::memcpy(record, item.data, length);
    DPKB packed(record, DPKB_WORD32);
    DESIGN& design = getdesign();
    RLIB_BASE& library = item.kind == 0 ? static_cast<RLIB_BASE&>(*design.devices)
                                        : static_cast<RLIB_BASE&>(*design.symbols);
    std::unique_ptr<RLIB_ENTRY> entry(library.create(item.name));
    if (!entry)
        return 0;
    entry->library = item.library;
    if (!entry->unpack(packed))
        return 0;
    entry->preview(cts, device);
    return 1;
}
