#pragma once

// The Make Device dialog: the tabbed forms "tabbed_edit_mdf" (five pages) and "tabbed_edit_body"
// (the body editor's page first), whose pages all edit one device's property text (a PROPTEXT)
// and write their fields into it when they are left. The rules behind the fields are
// schematic/libtools' (makedevicefields.h, propdefedit.h, makedevicepackagings.h).
//
// The arguments of the tabbed forms, in the order the pages take them:
//   "edit_body" (tabbed_edit_body only): BODYEDITOR*, IBODYMAKER*, std::vector<BODYPLACED>*,
//     PROPTEXT*, as bodypage.h gives them;
//   "edit_mdf": PROPTEXT*;
//   "edit_packagings": const std::vector<const PIN*>* (the device's pins), PROPTEXT*, const PINOUT*
//     (the library packaging the device names, or null);
//   "edit_props": PROPTEXT*, const int* (non-zero: the defaults are edited too), int* (the caller's
//     "use default definitions" flag, or null);
//   "edit_data": PROPTEXT*;
//   "edit_mdf_library": MLIB* (the device libraries), PROPTEXT*, int* (the writable library to
//     store into, by its place among them; read and written).
// Callers: the module's table of form callbacks; the Make Device command and the automation
// object's interactive store.

#include <vector>

#include "platform/drelm/formcallback.h"
#include "platform/drelm/formfactory.h"
#include "platform/win/handletypes.h"
#include "platform/win/messagebox.h"

class BODYEDITOR;
class IBODYMAKER;
class MLIB;
class PIN;
class PINOUT;
class PROPTEXT;
struct BODYPLACED;

// What the tabbed form tells its pages beyond the dialog library's own messages.
constexpr unsigned MDFM_ENTER = 0x7E0; // the page is shown (0, 0)
constexpr unsigned MDFM_LEAVE = 0x7E1; // the page is left (0, 0); DLG_HANDLED keeps it shown

// The module's registry value that offers the indexing page's every list (a boolean, off unless set).
constexpr const char* ADVANCEDMAKEDEVICE = "Advanced Make Device";

DLGCODES tabbed_edit_mdf_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
DLGCODES edit_mdf_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
DLGCODES edit_packagings_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
DLGCODES edit_props_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
DLGCODES edit_data_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);
DLGCODES edit_mdf_library_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam);

// Runs "tabbed_edit_mdf" modally over owner for the device's text and pins (librarypinout: the
// library packaging the device names, or null); the defaults are edited; library is the writable
// library chosen, read and written. The form's end code.
int makedeviceform(HWND owner, PROPTEXT& text, const std::vector<const PIN*>& pins,
    const PINOUT* librarypinout, MLIB& libraries, int& library, int* usedefaults);

// Runs "tabbed_edit_body" modally over owner: the body editor's page, whose leaving makes the
// elements through maker and writes the text, then the pages of makedeviceform. pins are read
// when the package tool opens, so that the caller may refill them as the elements are made.
int makedevicebodyform(HWND owner, BODYEDITOR& editor, IBODYMAKER& maker, std::vector<BODYPLACED>& placed,
    PROPTEXT& text, const std::vector<const PIN*>& pins, MLIB& libraries, int& library, int* usedefaults);

// The callbacks by form name, for a form factory: both tabbed forms and the five pages.
extern const FORM_CBITEM MAKEDEVICEFORMS[];
extern const int MAKEDEVICEFORMCOUNT;
