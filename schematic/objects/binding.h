#pragma once

// What an object is bound to: the design-database records it was bound to at the last
// synchronisation of its sheet, and what the last netlist compilation made of it (its element and
// the module instance it became). The records belong to the database and the netlist; a copy of
// an object is bound to nothing until its own sheet is synchronised.

class NETLIST;
struct ELEMENT;
struct MODULE;
struct NET_MODULE;
struct NET_PART;

struct OBJECTBINDING {
    OBJECTBINDING() = default;
    OBJECTBINDING(const OBJECTBINDING&) { }
    OBJECTBINDING& operator=(const OBJECTBINDING&) { return *this; }

    ELEMENT* element = nullptr;
    MODULE* module = nullptr;
    NET_PART* netelement = nullptr; // valid while that netlist lives
    NET_MODULE* netmodule = nullptr;
    int asmodule = 0; // compiled as a module instance rather than an element
};
