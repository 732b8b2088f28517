#pragma once

// What editing an object asks of the user: the edit dialogs, the style and primitive editors and
// the messages and questions of the edits. The module installs its dialogs (schematic/dialogs)
// among the model's services (modelservices.h); the objects' edit and assign call them through this
// interface, so that the model holds the
// rules of every edit and no window. Without dialogs installed an edit changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hulvane/propdef.h"

class COMPONENT;
class LABEL;
class PINOBJ;
class PRIMITIVE;
class TEXTBLOCK;
class WIRE;
struct GSTYLE;

// Messages of the edits (the module's message table).
constexpr unsigned long MSG_NOPROPERTIES = 12545; // "This object has no properties and cannot be edited!"
constexpr unsigned long MSG_BADBUSRANGE = 12546;
constexpr unsigned long MSG_BUSRANGEONPIN = 12547;
constexpr unsigned long MSG_NOTAPPLICABLE = 12548;

// Kinds of a label edit: what the dialog checks the text for.
constexpr int LABELKIND_VALUE = 0; // a part value: any text
constexpr int LABELKIND_PARTNAME = 9; // a part or sub-circuit name
constexpr int LABELKIND_NETNAME = 10; // a terminal or wire label

// End code of the component dialog that asks for the element's firmware project.
constexpr int COMPEDIT_FIRMWARE = 200;

// A hidden power pin of a component and the net it joins (empty: the net of its own name).
struct HPPASSIGNMENT {
    std::string pin;
    std::string net;
};

// The values the component dialog shows and gives back.
struct COMPONENTEDIT {
    std::string reference;
    std::string value;
    int refhidden = 0;
    int valuehidden = 0;
    int propshidden = 0;
    // The element chosen ("U1:B"; empty for a part of one element) and the choices: the part's own
    // element first, then the free elements of the device's other parts and letters.
    std::string element;
    std::vector<std::string> elements;
    std::vector<std::string> pins; // the pin names that show
    std::string properties; // the component's property text
    std::string devicename;
    std::string deviceproperties;
    std::string help; // the model help reference
    std::string datasheet;
    std::string prefix; // the device's reference prefix, which the dialog's New counts on; empty: none
    int maxreference = 50; // 48 for a part of several elements
    int elementcount = 1; // the device's element count
    int hidecommon = 0; // the packaging's common pins hidden (COMP_COMMONPINS)
    // The device's property definitions: a row each in the dialog; none: the text alone.
    std::vector<PROPDEF> definitions;
    std::vector<HPPASSIGNMENT> hiddenpins; // in the device's pin order, one per name
    std::string notes; // the device's notes, line ends restored
    // Edit Firmware disabled: the part has no element whose firmware project could open. (The
    // form's last argument, read as the one control it disables: the action that leaves the form.)
    int nofirmware = 0;
};

class IOBJECTDIALOGS {
public:
    // The label dialog (kind LABELKIND_*): the text from text when given (and back into it), else
    // the label's own; with a wire the wire's form, which keeps the net's labels in step. 0 when
    // cancelled.
    virtual int editlabel(const char* title, int kind, LABEL* label, std::string* text, WIRE* wire) = 0;
    // The text block dialog; 0 when cancelled.
    virtual int editblock(const char* title, TEXTBLOCK* block) = 0;
    // The component dialog: its end code (IDOK, COMPEDIT_FIRMWARE), 0 when cancelled.
    virtual int editcomponent(COMPONENT& component, COMPONENTEDIT& values) = 0;
    // The sub-circuit dialog on its name, circuit and property text; 0 when cancelled.
    virtual int editsubcircuit(std::string& name, std::string& circuit, std::string& properties) = 0;
    // The loose pin dialog (it may step to the sheet's other pins); 0 when cancelled.
    virtual int editpin(PINOBJ& pin) = 0;
    // The graphic-style editor; 1 when the style changed.
    virtual int editgstyle(const char* title, GSTYLE& style) = 0;
    // The primitive's own edit; 1 when it changed.
    virtual int editprimitive(PRIMITIVE& primitive) = 0;
    // Opens the firmware project of the element (its id) in the firmware IDE; 0 when it cannot.
    virtual int openfirmware(uint32_t elementid) = 0;
    // The message of the module's table by id, else the text: with OK (question 0), or a question
    // with Yes and No answering 1 for Yes.
    virtual int tell(unsigned long id, const char* text, int question) = 0;

protected:
    ~IOBJECTDIALOGS() = default;
};

// Tells the message of the module's table (a question: 1 for Yes); 0 without dialogs.
int tellmessage(unsigned long id, int question = 0);
// Tells the formatted text; 0 without dialogs.
int telltext(int question, const char* format, ...) __attribute__((format(printf, 2, 3)));
