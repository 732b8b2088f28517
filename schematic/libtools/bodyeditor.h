#pragma once

// BODYEDITOR: a device made from a pin list rather than drawn graphics. The pin table in display
// order holds pins, gaps (an empty position, shown "------") and element separators ("******");
// the user orders, names and types the rows and splits them into elements, and makebody lays
// each element's pins around a body in one of three layouts, handing what it makes to a device
// maker (IBODYMAKER). Pins 0.1 inch (254000 units) apart; sheet units, y up.
//
//   Rectangle        n = (N + 1) / 2 positions a side; the body (0, 0) to (w, -(n + 1) pitch) with
//                    w = (floor(2W / pitch) + 2) pitch; the first n down the left edge at angle 0,
//                    the rest down the right edge, mirrored in x.
//   Clockwise,       i = (N + 3) / 4 positions a side, m = (floor(W / pitch) + 2) pitch from the
//   Anticlockwise    corner; the square (0, 0) to (d, -d), d = 2m + (i - 1) pitch; angles 0 left,
//                    900 bottom, 1800 right, 2700 top. Anticlockwise: left edge downwards, bottom
//                    rightwards, right upwards, top leftwards; clockwise: top rightwards, right
//                    downwards, bottom leftwards, left upwards.
//
// N counts the element's positions (pins and gaps, hidden pins none, gaps at either end dropped);
// W is the widest pin name as the maker measures it.
// Callers: the body editor page (schematic/libdialogs) and the Make Device dialog that holds it.

#include <string>
#include <vector>

#include "platform/ombrel/box.h"
#include "platform/ombrel/cts.h"

class BODYEDITOR;
class PININFO;
class PROPTEXT;

// Electrical types of the rows.
constexpr int BODYPIN_POWER = 7;
constexpr int BODYPIN_NC = 17;

struct BODYPIN {
    enum KIND { PIN, GAP, SEPARATOR };
    static constexpr size_t MOSTNAME = 54;
    static constexpr size_t MOSTNUMBER = 32;

    std::string name;
    std::string number;
    int type = 0; // 0 passive ... 7 power, 17 not connected
    int kind = PIN;
    int element = 0; // set by numbergroups; -1 for separators
};

// A pin makebody placed.
struct BODYPLACED {
    std::string name;
    int type = 0;
    CTS placement; // the pin's end on the body, its angle, and mirrored in x on a rectangle's right
};

// What makes the device of the rows; each call answers 1 for success unless told otherwise.
class IBODYMAKER {
public:
    // Forgets the pins and elements of an earlier making.
    virtual void reset() = 0;
    // A pin row's electrical type, and its number in its element.
    virtual int pintype(const BODYPIN& row, int type) = 0;
    virtual int pinnumber(const BODYPIN& row, int element, const std::string& number) = 0;
    // Every pin row was handed over: the maker's result.
    virtual int finishpins(BODYEDITOR& editor) = 0;
    // The width in sheet units of a pin name's label in the label text style.
    virtual int namewidth(const std::string& name) = 0;
    // The element's body, a box in the graphic style "COMPONENT".
    virtual int addbody(const BOX& body) = 0;
    // A pin of the part "DEFAULT" on "$PINDEFAULT" with its name and type, the display code 11.
    virtual int addpin(const char* part, const std::string& name, int type, int code, const CTS& placement)
        = 0;
    // The element is complete: the maker's result.
    virtual int finishelement(int flag) = 0;
    // Writes the device's property text.
    virtual int writeproperties(PROPTEXT& text) = 0;

protected:
    ~IBODYMAKER() = default;
};

class BODYEDITOR {
public:
    enum LAYOUT { RECTANGLE, CLOCKWISE, ANTICLOCKWISE };
    static constexpr int PITCH = 254000;

    // The device's name and its pins, grouped by element from -1 upwards, a separator before every
    // group after the first.
    BODYEDITOR(const std::string& name, const std::vector<BODYPIN>& pins);

    const std::string& getname() const { return name; }
    const std::vector<BODYPIN>& getrows() const { return rows; }
    void setoptions(int hidepower, int hidenc);
    // Numbers the rows' elements; the number of elements.
    int numbergroups();
    // The rows (separators not) of the element.
    void rowsof(int element, std::vector<const BODYPIN*>& out) const;
    // Every pin row to the maker, then its finishing call's result.
    int addpins(IBODYMAKER& maker);
    // The element's body and pins in the layout; the pins placed are appended to out. The maker's
    // finishing result, 0 for an element without positions.
    int makebody(int layout, int element, IBODYMAKER& maker, std::vector<BODYPLACED>& out);
    // Each row takes the name of the first assignment of its number (without regard to case). 1.
    int applypininfo(const PININFO& info);

    // The selection: row indexes in ascending order, following the rows moved.
    void totop(std::vector<int>& selection);
    void tobottom(std::vector<int>& selection);
    void up(std::vector<int>& selection);
    void down(std::vector<int>& selection);
    // The selected pin rows take the name.
    void rename(const std::vector<int>& selection, const std::string& newname);
    // Every pin row named as a selected pin row takes the type (a selected row without a name
    // alone); gaps and separators keep theirs.
    void settype(const std::vector<int>& selection, int type);
    // A pin row gets a gap before it, a gap becomes a separator, a separator goes.
    void togglegap(int row);

private:
    bool hidden(const BODYPIN& row) const;
    void moveto(std::vector<int>& selection, size_t first);

    std::string name;
    std::vector<BODYPIN> rows;
    int hidepower = 1;
    int hidenc = 1;
};
