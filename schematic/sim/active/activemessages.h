#pragma once

// The messages of active components' model libraries, by the numbers of the module's message
// table.

#include "schematic/objects/modelfaults.h"

constexpr MODELMESSAGE MSG_MODELNOTFOUND { 16385, "ZMV model %s not found for '%s'. GLE=0x%08lX." };
constexpr MODELMESSAGE MSG_NOCREATEMODEL { 16387, "The 'createactivemodel' function was not found in '%s'." };
constexpr MODELMESSAGE MSG_NOMODELCREATED { 16388, "'%s' did not create an active model for '%s'." };
constexpr MODELMESSAGE MSG_NODELETEMODEL { 16390, "The 'deleteactivemodel' function not found.\n" };
constexpr MODELMESSAGE MSG_MODELERROR { 16391, "Error in Active Model '%s'\n\n'%s'" };
