#pragma once

// The two visitors of the connectivity walk that editing uses: the query engine answers whether a
// net carries a name (and can tag everything on a net), the synchroniser reads, writes or shows
// the wire labels of a net, so that the label dialog keeps a net's labels in step. The objects'
// findname (parts, pins and nets by name) walks nets with them.

#include <string>

#include "schematic/objects/subnet.h"

// Kinds of name.
constexpr int NAME_PART = 'C'; // a part reference
constexpr int NAME_PIN = 'P'; // a reference, '-' and a pin name
constexpr int NAME_NET = 'N'; // a net name

class SUBNET_QUERYENGINE : public SUBNET {
public:
    // Looks for the name of the kind; in mark mode tags whatever the walk reaches instead.
    SUBNET_QUERYENGINE(int kind, const char* name, int mark)
        : mark(mark)
        , kind(kind)
        , name(name ? name : "")
    {
    }

    void visitpin(OBJECT* object, PINCONN* pin, POINT at, const char* pinname) override;
    void visitwire(WIRE* wire) override;
    void visitlabel(BASE* owner, LABEL* label) override;

    int found = 0;
    int mark;
    int kind;
    std::string name;
};

// Modes of the synchroniser.
constexpr int SYNC_READ = 0; // the text of the net's synchronised labels into the buffer
constexpr int SYNC_WRITE = 1; // the buffer into every synchronised label that differs
constexpr int SYNC_SHOW = 2; // every label of the net shown

class SUBNET_SYNCHRONIZER : public SUBNET {
public:
    SUBNET_SYNCHRONIZER(int mode, const char* text)
        : text(text ? text : "")
        , mode(mode)
    {
    }

    void visitlabel(BASE* owner, LABEL* label) override;

    std::string text;
    int mode;
};
