// Decompose and Make Symbol: tagged objects taken apart into their pieces, or drawn into a symbol
// stored in a symbol library.

#include <cstdio>
#include <memory>
#include <string>

#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "framework/libraries/objselector.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/kelmar/symbol.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/libtools/libraryforms.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/libtools/decompose.h"
#include "schematic/objects/objectlist.h"

namespace {

// The symbol libraries' change, told to every window that lists symbols.
constexpr UINT WM_SYMBOLSCHANGED = 1351;

// The selector page and mode of each kind of symbol, in the form's order.
constexpr int SYMBOLKINDMODES[] = { 38, 16, 6, 17 };

int taggedcount()
{
    int n = 0;
    if (OBJECTLIST* list = getobjectlist())
        for (BASE* item = list->first(); item; item = item->getnext())
            n += item->istagged();
    return n;
}

// The name, the writable library and the kind of the symbol to make.
class MAKESYMBOLFORM final : public IFORMHANDLER {
public:
    explicit MAKESYMBOLFORM(MLIB& libraries)
        : libraries(libraries)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned, long) override
    {
        CONTROL* list = form.getctrl("LIBRARY");
        CONTROL* type = form.getctrl("TYPE");
        if (!list || !type)
            return DLG_DEFAULT;
        if (msg == DLGM_START) {
            listlibraries(*list, libraries.wrlibnames(), libraries.wrcount(), 0);
            type->setvalue(SYMBOLKIND_GRAPHIC);
            return DLG_HANDLED;
        }
        if (msg == DLGM_CLOSING) {
            name = form.ctrltext("NAME");
            library = list->getvalue() < 0 ? 0 : int(list->getvalue());
            kind = type->getvalue() < 0 ? SYMBOLKIND_GRAPHIC : int(type->getvalue());
        }
        return DLG_DEFAULT;
    }

    MLIB& libraries;
    std::string name;
    int library = 0;
    int kind = SYMBOLKIND_GRAPHIC;
};

} // namespace

int TAVILIBRARYTOOLS::lib_decompose()
{
    if (taggedcount() >= 2 && !yesno(getapplnmessage(MSG_DECOMPOSEMANY)))
        return 0;
    if (!decomposetagged(getdesign()))
        return 0;
    APPLNEDITOR& editor = module.editor();
    editor.geteditstatus().tags.reset();
    editor.geteditstatus().ctxobject = nullptr;
    editor.refresh(1);
    module.setmode(0);
    return 1;
}

int TAVILIBRARYTOOLS::lib_makesymbol()
{
    MLIB& libraries = symbollibraries();
    if (!libraries.wrcount()) {
        errbox(getapplnmessage(MSG_SYMBOLLIBRARIESREADONLY));
        return 0;
    }
    MAKESYMBOLFORM handler(libraries);
    FORM form(module.editor().gethwnd(), "EDIT_MSF", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK || handler.name.empty())
        return 0;
    DLIB* library = libraries.wrlib(handler.library);
    if (!library)
        return 0;
    const std::string name = symbolprefix(handler.kind) + handler.name;
    if (library->entry(name.c_str())) {
        char question[128];
        std::snprintf(question, sizeof question, "Replace symbol %s in disk library", handler.name.c_str());
        if (alert(ALERT_QUESTION, "YES\\NO", question) != 0)
            return 0;
    }
    std::unique_ptr<SYMBOL> symbol = makesymbol(name.c_str());
    if (!symbol) {
        errbox(getapplnmessage(MSG_NOSYMBOLPRIMITIVES));
        return 0;
    }
    storeentry(*library, *symbol, MSG_SYMBOLLIBRARYERROR);
    // A symbol the design draws already is replaced wherever it is drawn.
    if ((*getdesign().symbols)[name.c_str()])
        module.updatesymbol(name.c_str(), 1);
    else
        getdesign().symbols->add(symbol.release());
    const int mode = SYMBOLKINDMODES[handler.kind];
    if (OBJSELECTOR* page = module.getselector(mode)) {
        page->refresh(nullptr);
        page->set(name.c_str(), 0);
    }
    module.setmode(mode);
    applnbroadcast(WM_SYMBOLSCHANGED, 1, 0);
    return 1;
}
