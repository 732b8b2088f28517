#pragma once

// What the simulation host offers an active component's model while a run goes on: the host's
// messages (a pop-up window asked for and closed) and three notices. What the host does with each
// is its own.

#include <cstdint>

constexpr unsigned MODELHOST_OPENPOPUP = 0x572; // the value: the model's POPUPRECORD
constexpr unsigned MODELHOST_CLOSEPOPUP = 0x573; // the value: what MODELHOST_OPENPOPUP answered

class IMODELHOST {
public:
    // A message for the element of the component; the host's answer (0: none).
    virtual intptr_t modelmessage(unsigned code, uint32_t element, intptr_t value) = 0;
    // A value the model reports.
    virtual void notifyvalue(double value) = 0;
    // The model reported an error (the user is told of it by the component).
    virtual void notifyerror() = 0;
    // The model asked for its component to be drawn again.
    virtual void notifyrepaint() = 0;

protected:
    ~IMODELHOST() = default;
};
