#pragma once

// A design for the dialog tests (netlistfixture.h) with the module's dialogs installed for the
// objects, the dialog library started and its message boxes recorded.

#include "platform/drelm/tests/drelmtest.h"
#include "schematic/design/tests/netlistfixture.h"
#include "schematic/dialogs/objecteditdialogs.h"
#include "schematic/objects/objectdialogs.h"

class DialogDesign : public NetlistDesign {
protected:
    void SetUp() override
    {
        NetlistDesign::SetUp();
        previous = setobjectdialogs(nullptr);
        installobjectdialogs();
    }
    void TearDown() override
    {
        setobjectdialogs(previous);
        NetlistDesign::TearDown();
    }

    drelmtest::Started started;
    drelmtest::RecordedBoxes recorded;
    IOBJECTDIALOGS* previous = nullptr;
};
