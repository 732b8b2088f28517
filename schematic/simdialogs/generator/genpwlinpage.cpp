// The piecewise-linear page: its points as properties V(time)=value in the point editor, with the
// ranges it shows, the minimum rise and fall time, and an enlarged copy of the editor.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/containers/proplist.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "schematic/simdialogs/generator/genpage.h"
#include "schematic/simdialogs/generator/genpagekinds.h"
#include "schematic/simdialogs/generator/genvalues.h"
#include "schematic/simdialogs/generator/pointedit.h"

namespace {

// The four range fields in the order xmin, xmax, ymin, ymax, which showranges and takeranges both
// index by position.
const char* const rangefields[] = { "XMIN", "XMAX", "YMIN", "YMAX" };

// The form's point editor, or null when the form has no PTEDIT control or that control is not a
// POINTEDIT; every caller checks for null.
POINTEDIT* editorof(FORM& form)
{
    return dynamic_cast<POINTEDIT*>(form.getctrl("PTEDIT"));
}

// The ranges are written with genformat, so a range shown and read back unchanged gives the same
// number.
void showranges(FORM& form, const PWLPOINTS& points)
{
    const double values[] = { points.xmin, points.xmax, points.ymin, points.ymax };
    for (int i = 0; i < 4; ++i)
        form.getctrl(rangefields[i])->settext(genformat(values[i]).c_str());
}

// The ranges the fields give to the editor; ranges that do not read are left as they were.
void takeranges(FORM& form, POINTEDIT& editor)
{
    double values[4];
    // All four fields must read before any is applied: if XMAX holds "abc", the editor keeps all
    // four of its old ranges rather than taking three new ones.
    for (int i = 0; i < 4; ++i)
        if (!readgenvalue(form.getctrl(rangefields[i])->text().c_str(), values[i]))
            return;
    editor.setranges(values[0], values[1], values[2], values[3], 0);
}

// The enlarged editor: the small one's points and ranges, given back on OK.
class ENLARGED final : public IFORMHANDLER {
public:
    // Only a reference is kept, so the small editor must outlive this handler; changed keeps both
    // on its stack for the modal form's whole life.
    explicit ENLARGED(POINTEDIT& editor)
        : small(editor)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        POINTEDIT* large = editorof(form);
        if (!large)
            return DLG_DEFAULT;
        // On start the large editor copies the small one and shows its ranges; each update moves
        // the fields' ranges into it; validate takes the ranges once more and copies everything
        // back into the small editor.
        if (msg == DLGM_START) {
            large->copyfrom(small);
            showranges(form, large->points);
        } else if (msg == DLGM_UPDATE) {
            takeranges(form, *large);
        } else if (msg == DLGM_VALIDATE) {
            takeranges(form, *large);
            small.copyfrom(*large);
        }
        return DLG_DEFAULT;
    }

private:
    POINTEDIT& small;
};

// A property name V(time); false for another name, and for one whose time does not read.
bool pointname(const char* name, double& time, bool& ispoint)
{
    // For "V(2m)" the length is 5, so the time text starts at name + 2 and is 5 - 3 = 3 characters
    // long: "2m".
    const size_t length = std::strlen(name);
    ispoint = length >= 3 && (name[0] == 'V' || name[0] == 'v') && name[1] == '(' && name[length - 1] == ')';
    // ispoint is set even when the time does not read, so callers can tell a malformed point name
    // (ispoint true, false returned) from an unrelated property (ispoint false).
    return ispoint && readgenvalue(std::string(name + 2, length - 3).c_str(), time);
}

class PWLINPAGE final : public GENPAGE {
public:
    int init(FORM& form, const PROPLIST& current, const PROPLIST& defaults) override
    {
        // The points are gathered in read first, so the editor is changed only when every point
        // property reads.
        read.count = 0;
        for (int i = 0; i < current.count; ++i) {
            const char* name = static_cast<const char*>(current.ptr(i));
            // Each entry holds the name, its terminating zero, then the value text.
            const char* value = name + std::strlen(name) + 1;
            double x, y;
            bool ispoint;
            const bool timeread = pointname(name, x, ispoint);
            if (!ispoint)
                continue;
            // More points than the editor holds would be lost: they are edited as text.
            if (!timeread || !readgenvalue(value, y) || !read.addpoint(x, y)) {
                // The malformed point name goes to badproperty so that the dialog can point the
                // user at it.
                badproperty = name;
                return PAGE_MANUAL;
            }
        }
        POINTEDIT* editor = editorof(form);
        if (!editor)
            return PAGE_MANUAL;
        // scale sets read's ranges from its points before they are handed to the editor.
        scale(read);
        PWLPOINTS& points = editor->points;
        points.count = 0;
        for (int i = 0; i < read.count; ++i)
            points.addpoint(read.points[size_t(i)].x, read.points[size_t(i)].y);
        editor->setranges(read.xmin, read.xmax, read.ymin, read.ymax, 0);
        // read becomes the editor's points, tidied, taken before snapsteps changes the editor's
        // copy; store and edited compare against it, so a page left as read writes nothing back.
        read = points;
        read.tidy(false, false);
        points.snapsteps();
        editor->repaint();
        showranges(form, points);
        // MSTEP shows the minimum rise and fall time held in the editor's points.
        form.getctrl("MSTEP")->settext(genformat(points.minstep).c_str());
        return PAGE_READ;
    }

    void store(FORM& form, PROPLIST& list) override
    {
        POINTEDIT* editor = editorof(form);
        if (!editor)
            return;
        takestep(form, *editor);
        editor->separatesteps();
        // When the points still equal what was read, the list is left alone and the properties
        // keep their own spelling.
        if (same(editor->points, read))
            return;
        // The walk goes backwards so that removing entry i does not shift entries still to be
        // visited; every V(...) property goes, even one whose time did not read.
        for (int i = list.count - 1; i >= 0; --i) {
            double x;
            bool ispoint;
            pointname(static_cast<const char*>(list.ptr(i)), x, ispoint);
            if (ispoint)
                list.remove(i);
        }
        for (int i = 0; i < editor->points.count; ++i) {
            char name[48];
            // A time of 0.0015 is named "V(0.0015)": the same %.10g precision that genformat gives
            // the value.
            std::snprintf(name, sizeof name, "V(%.10g)", editor->points.points[size_t(i)].x);
            list.add(name, genformat(editor->points.points[size_t(i)].y).c_str());
        }
    }

    bool edited(FORM& form) const override
    {
        const POINTEDIT* editor = editorof(form);
        return GENPAGE::edited(form) || (editor && !same(editor->points, read));
    }

    void changed(FORM& form, int id, long value) override
    {
        POINTEDIT* editor = editorof(form);
        if (!editor)
            return;
        // The enlarged editor opens as a modal cfg_ptedit form, given the small editor's four
        // ranges; on OK the page's range fields show the ranges it copied back.
        if (id == ID_ENLARGE) {
            ENLARGED enlarged(*editor);
            FORM large(nullptr, "cfg_ptedit", &enlarged);
            PWLPOINTS& points = editor->points;
            if (large.open(DLG_MODAL, LT_VARARGS, &points.xmin, &points.xmax, &points.ymin, &points.ymax)
                == IDOK)
                showranges(form, editor->points);
            return;
        }
        // Any other reported change moves the range and step fields into the editor.
        takeranges(form, *editor);
        takestep(form, *editor);
    }

private:
    // Without points the editor shows 0 to 10 on both axes; else from 0 (or below) to the last.
    static void scale(PWLPOINTS& points)
    {
        // Points (1, -2) and (5, 3) give x from 0 to 5 and y from -2 to 3; a lone point at (0, 0)
        // leaves both maxima at 0, so both become 10.
        if (points.count == 0) {
            points.xmin = points.ymin = 0;
            points.xmax = points.ymax = 10;
            return;
        }
        points.xmin = points.ymin = 0;
        points.xmax = points.ymax = 0;
        for (int i = 0; i < points.count; ++i) {
            const PWLPOINT& p = points.points[size_t(i)];
            points.xmin = std::min(points.xmin, p.x);
            points.xmax = std::max(points.xmax, p.x);
            points.ymin = std::min(points.ymin, p.y);
            points.ymax = std::max(points.ymax, p.y);
        }
        if (points.xmax <= points.xmin)
            points.xmax = points.xmin + 10;
        if (points.ymax <= points.ymin)
            points.ymax = points.ymin + 10;
    }

    static void takestep(FORM& form, POINTEDIT& editor)
    {
        double step;
        // A step that does not read, or is zero or negative, leaves the editor's minimum step as
        // it was.
        if (readgenvalue(form.getctrl("MSTEP")->text().c_str(), step) && step > 0)
            editor.points.minstep = step;
    }

    static bool same(const PWLPOINTS& a, const PWLPOINTS& b)
    {
        // Equal means the same count and exactly equal coordinates, point by point in order.
        if (a.count != b.count)
            return false;
        for (int i = 0; i < a.count; ++i)
            if (a.points[size_t(i)].x != b.points[size_t(i)].x
                || a.points[size_t(i)].y != b.points[size_t(i)].y)
                return false;
        return true;
    }

    PWLPOINTS read; // the points as the properties gave them
};

} // namespace

std::unique_ptr<GENPAGE> makepwlinpage(const char* formname)
{
    if (std::strcmp(formname, "cfg_pwlin") == 0)
        return std::make_unique<PWLINPAGE>();
    return nullptr;
}
