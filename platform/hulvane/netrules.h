#pragma once

// What the script blocks and mergepairs leave for later: rules that act on the parts and nets of
// a module instance once all of them are in the netlist. Private to the netlist.

#include "core/containers/proplist.h"

#include <string>
#include <vector>

struct NET_MODULE;
struct NET_PART;

// A file a design names lies within the folders searched for it: no root, no drive and no "..".
bool isrelativename(const std::string& name);

struct SCRIPTRULES {
    // Properties for the parts of module whose property equals key (a MAP block's line).
    struct MAPRULE {
        NET_MODULE* module;
        std::string property;
        std::string key;
        PROPLIST props;
    };
    // A property for every part of module (a FIELD block's line).
    struct FIELDRULE {
        NET_MODULE* module;
        std::string name;
        std::string value;
    };
    // Properties for the net of module so named (a NETPROP block's line).
    struct NETRULE {
        NET_MODULE* module;
        std::string net;
        PROPLIST props;
        int line;
    };
    // Two pins of a part whose nets name each other in property.
    struct PINPAIR {
        NET_PART* part;
        std::string first;
        std::string second;
        const char* property;
    };
    std::vector<MAPRULE> maps;
    std::vector<FIELDRULE> fields;
    std::vector<NETRULE> nets;
    std::vector<PINPAIR> pairs;
};
