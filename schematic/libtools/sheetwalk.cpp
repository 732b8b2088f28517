/*
 * Remembers the current sheet and calls visit for each sheet from walkfirstsheet, or once when
 * allsheets is 0. It then selects the remembered sheet again.
 */
#include "schematic/libtools/sheetwalk.h"

#include "schematic/design/design.h"

void walksheets(DESIGN& design, int allsheets, const std::function<bool()>& visit)
{
    SHEET* remembered = design.getcurrentsheet();
    if (allsheets) {
        for (SHEET* sheet = design.walkfirstsheet(1, 1, 1); sheet; sheet = design.walknextsheet())
            if (!visit())
                break;
    } else {
        visit();
    }
    design.selectsheet(remembered);
}
