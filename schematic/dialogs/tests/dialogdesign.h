#pragma once

// A design for the dialog tests (netlistfixture.h) with the module's dialogs installed for the
// objects, the dialog library started and its message boxes recorded.

#include "platform/drelm/tests/drelmtest.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/objects/modelservices.h"

class DialogDesign : public NetlistDesign {
protected:
    void SetUp() override
    {
        NetlistDesign::SetUp();
        installed->objectdialogs = objectdialogforms();
    }

    drelmtest::Started started;
    drelmtest::RecordedBoxes recorded;
    MODELSERVICESCOPE installed;
};
