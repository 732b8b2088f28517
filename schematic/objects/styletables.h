#pragma once

// The named styles of the design (one graphic and one text table for the module) and the built-in
// rows every design starts from. Objects address the rows by position: the built-in rows stand
// first, in the order given here, and a reset puts them back.

#include "platform/kelmar/xstyles.h"

constexpr int BUILTINGRAPHICSTYLES = 16;
constexpr int BUILTINTEXTSTYLES = 16;

// The built-in rows, each table ended by a row whose name is empty.
extern const GSTYLE_ENTRY builtingraphicstyles[BUILTINGRAPHICSTYLES + 1];
extern const TSTYLE_ENTRY builtintextstyles[BUILTINTEXTSTYLES + 1];

// The design's tables.
XSTYLE_MANAGER<GSTYLE>& graphicstyles();
XSTYLE_MANAGER<TSTYLE>& textstyles();

// The style of that name in the design's graphic table; the default style when it has none.
GSTYLE graphicstyle(const char* name);
// The entry of that name in the design's text table; null when it has none (a label then takes the
// default style).
const TSTYLE_ENTRY* textstyle(const char* name);

// Empties both tables (freeing what they own) and refills them with copies of the built-in rows.
void resetstyles();

// Drops the entries marked deleted (freeing those the table owns) and clears the used mark of
// every other.
template <class T> void purgestyles(XSTYLE_MANAGER<T>& styles)
{
    for (int i = 0; i < styles.count;) {
        XSTYLE_ENTRY<T>* entry = styles.get(i);
        if (entry->flags & XS_DELETED) {
            styles.destroy(styles.remove(i));
            continue;
        }
        entry->flags &= uint8_t(~XS_USED);
        ++i;
    }
}
