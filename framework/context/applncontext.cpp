/*
 * Answers application-wide questions, such as the module, command owner, document, names, window,
 * colours, strings and icons, from the current context. Each MODULECONTEXT adds itself to a
 * mutex-guarded set when built, including copies, and removes itself when destroyed.
 * getmodulecontext treats the current context as a MODULECONTEXT only when it is in that set, so
 * the getters built on it return null, "" or 0 otherwise. The graphics-instance and string-table
 * lookups read the base context directly, without that check.
 */
#include "framework/context/applncontext.h"

#include <unordered_set>

#include "core/windows/stringtable.h"
#include "framework/context/interfaces.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/modules.h"

namespace {

// The framework's contexts alive, so that a context some other code made current is never read
// as one of them.
std::mutex livemutex;
std::unordered_set<const APPLNCONTEXT*> live;

void enlist(const APPLNCONTEXT* context)
{
    std::lock_guard lock(livemutex);
    live.insert(context);
}

// A missing table gives an empty string rather than null.
const char* tabletext(const STRINGTABLE* table, unsigned long id)
{
    return table ? table->string(id) : "";
}

} // namespace

MODULECONTEXT::MODULECONTEXT()
    : APPLNCONTEXT {}
{
    enlist(this);
}

// The copy is enlisted under its own address, since the destructor removes entries by address.
MODULECONTEXT::MODULECONTEXT(const MODULECONTEXT& other)
    : APPLNCONTEXT(other)
    , name(other.name)
    , title(other.title)
    , stringcontext(other.stringcontext)
    , messagetable(other.messagetable)
    , module(other.module)
    , document(other.document)
    , palette(other.palette)
    , commands(other.commands)
    , translator(other.translator)
    , criticalsection(other.criticalsection)
    , parent(other.parent)
    , window(other.window)
{
    enlist(this);
}

MODULECONTEXT::~MODULECONTEXT()
{
    std::lock_guard lock(livemutex);
    live.erase(this);
}

// The cast is sound only because this file enlists nothing but MODULECONTEXT objects, and the
// check and cast are done under the lock.
MODULECONTEXT* getmodulecontext()
{
    APPLNCONTEXT* context = getapplncontext();
    std::lock_guard lock(livemutex);
    return live.count(context) ? static_cast<MODULECONTEXT*>(context) : nullptr;
}

APPLNMODULE* getapplnmodule()
{
    MODULECONTEXT* context = getmodulecontext();
    return context ? context->module : nullptr;
}

ICMDOWNER* getapplncmdowner()
{
    MODULECONTEXT* context = getmodulecontext();
    return context ? context->commands : nullptr;
}

APPLNDOCUMENT* getapplndocument()
{
    MODULECONTEXT* context = getmodulecontext();
    return context ? context->document : nullptr;
}

STRINGTRANSLATOR* getapplnstringtranslator()
{
    MODULECONTEXT* context = getmodulecontext();
    return context ? context->translator : nullptr;
}

const char* getapplnname()
{
    MODULECONTEXT* context = getmodulecontext();
    return context ? context->name : nullptr;
}

const char* getapplntitle()
{
    MODULECONTEXT* context = getmodulecontext();
    return context ? context->title : nullptr;
}

HWND getapplnwinhdl()
{
    MODULECONTEXT* context = getmodulecontext();
    return context ? context->window : nullptr;
}

// The resource instance, when set, is preferred over the instance; the current context must exist.
HINSTANCE getapplngraphicsinstance()
{
    APPLNCONTEXT* context = getapplncontext();
    return context->resourceinstance ? context->resourceinstance : context->instance;
}

// The icon is looked for first in the graphics instance, then in the language instance.
HICON loadapplnicon(const char* name, int width, int height)
{
    if (HANDLE icon = LoadImageA(getapplngraphicsinstance(), name, IMAGE_ICON, width, height, 0))
        return static_cast<HICON>(icon);
    return static_cast<HICON>(LoadImageA(getapplnlanguageinstance(), name, IMAGE_ICON, width, height, 0));
}

COLORREF getapplncolour(int index)
{
    MODULECONTEXT* context = getmodulecontext();
    return context && context->palette ? context->palette->getcolour(index) : 0;
}

HFONT getapplnctrlfont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Unlike getapplnmessage, this reads the base context's string table without checking that a
// module context is current.
const char* getapplnstring(unsigned long id)
{
    return tabletext(getapplncontext()->stringtable, id);
}

const char* getapplnmessage(unsigned long id)
{
    MODULECONTEXT* context = getmodulecontext();
    return tabletext(context ? context->messagetable : nullptr, id);
}

HINSTANCE getapplnlanguageinstance()
{
    // Set once, to the module that holds this function's code.
    static const HINSTANCE library
        = modulefromaddress(reinterpret_cast<const void*>(&getapplnlanguageinstance));
    return library;
}
