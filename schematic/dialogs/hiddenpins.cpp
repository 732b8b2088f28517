/*
 * Runs the hidden power pin form over a list of pin and net pairs, and moves those nets to and
 * from a component's property text. At DLGM_START the list becomes the form's state and fills a
 * two-column table: a read-only pin caption, then the editable net. Validation reads every net,
 * trimmed, and refuses the first one that isn't a name. Closing with OK writes the nets read back
 * into the list by row. preparehpp fills the list's nets from properties named after the pins, and
 * applyhpp writes back only the nets that changed.
 */
#include "schematic/dialogs/hiddenpins.h"

#include <QHeaderView>
#include <QTableWidget>

#include <strings.h>

#include "core/text/proptext.h"
#include "core/text/strutil.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/dialogs/formstate.h"
#include "schematic/objects/objectdialogs.h"

using namespace objectdialogs;

namespace {

constexpr int SHOWNROWS = 8;

QTableWidget* tableof(FORM& form)
{
    return form.getroot()->findChild<QTableWidget*>("PINS");
}

void start(FORM& form, const std::vector<HPPASSIGNMENT>& pins)
{
    QTableWidget* table = tableof(form);
    table->setRowCount(int(pins.size()));
    table->verticalHeader()->hide();
    for (int i = 0; i < int(pins.size()); ++i) {
        const HPPASSIGNMENT& row = pins[size_t(i)];
        auto* pin = new QTableWidgetItem(QString::fromStdString("Pin " + row.pin + ":"));
        // With only ItemIsEnabled set, the pin caption can be neither selected nor edited.
        pin->setFlags(Qt::ItemIsEnabled);
        table->setItem(i, 0, pin);
        table->setItem(
            i, 1, new QTableWidgetItem(QString::fromStdString(row.net.empty() ? row.pin : row.net)));
    }
    table->resizeColumnToContents(0);
    // Leaves five pixels of room beside the widest pin caption.
    table->setColumnWidth(0, table->columnWidth(0) + 5);
    table->horizontalHeader()->setStretchLastSection(true);
    // Eight rows show; the others scroll.
    const int rows = std::min(SHOWNROWS, std::max(1, int(pins.size())));
    // With 3 pins the table is three rows tall; with 20 it stops at eight rows and scrolls; with
    // none it keeps the height of one empty row.
    const int height = table->horizontalHeader()->height()
        + rows * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth();
    table->setFixedHeight(height);
    table->setMinimumWidth(320);
}

// The net of each row, blanks around it cut; the first that is no name, else -1.
int readnets(FORM& form, std::vector<std::string>& nets)
{
    QTableWidget* table = tableof(form);
    int bad = -1;
    for (int i = 0; i < table->rowCount(); ++i) {
        const QTableWidgetItem* item = table->item(i, 1);
        // A row without an item reads as empty, and isnetname then judges it.
        nets.push_back(trimmed(item ? item->text().toStdString() : ""));
        if (bad < 0 && !isnetname(nets.back()))
            bad = i;
    }
    return bad;
}

} // namespace

DLGCODES hpp_edit_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    if (msg == DLGM_START) {
        keepstate(form);
        if (auto* pins = state<std::vector<HPPASSIGNMENT>>(form))
            start(form, *pins);
        return DLG_DEFAULT;
    }
    auto* pins = state<std::vector<HPPASSIGNMENT>>(form);
    if (!pins)
        return DLG_DEFAULT;
    std::vector<std::string> nets;
    if (msg == DLGM_VALIDATE) {
        const int bad = readnets(form, nets);
        if (bad < 0)
            return DLG_DEFAULT;
        errbox(MSG_BADNAME);
        // Moves the current cell to the first bad row's net so it can be retyped.
        tableof(form)->setCurrentCell(bad, 1);
        tableof(form)->setFocus();
        return DLG_HANDLED;
    }
    if (msg == DLGM_CLOSING && wparam == IDOK) {
        readnets(form, nets);
        // Rows pair with the list by index, stopping at the shorter of the two.
        for (size_t i = 0; i < pins->size() && i < nets.size(); ++i)
            (*pins)[i].net = nets[i];
    }
    return DLG_DEFAULT;
}

int edithiddenpins(std::vector<HPPASSIGNMENT>& pins)
{
    FORM form(nullptr, "hpp_edit", hpp_edit_hlr);
    // The list's address is the form's variadic argument, which keepstate picks up at DLGM_START.
    // Only IDOK counts as confirmed.
    return form.open(DLG_MODAL, LT_VARARGS, &pins) == IDOK;
}

void preparehpp(const std::string& text, std::vector<HPPASSIGNMENT>& pins)
{
    const PROPTEXT properties(text.c_str());
    for (HPPASSIGNMENT& row : pins) {
        const char* net = properties.get(nullptr, row.pin.c_str());
        // A pin without a property gets an empty net.
        row.net = net ? trimmed(net) : "";
    }
}

std::string applyhpp(const std::string& text, const std::vector<HPPASSIGNMENT>& pins)
{
    // The nets the text holds now, used for comparison.
    std::vector<HPPASSIGNMENT> before = pins;
    preparehpp(text, before);
    PROPTEXT properties(text.c_str());
    bool changed = false;
    for (size_t i = 0; i < pins.size(); ++i) {
        const std::string& net = pins[i].net;
        // "own" means the net is empty or matches the pin's name ignoring case; for example, pin
        // VCC with net vcc joins its own net.
        const bool own = net.empty() || strcasecmp(net.c_str(), pins[i].pin.c_str()) == 0;
        // Skips an own net when the text has no property for the pin, and a named net equal to the
        // one already there.
        if (own ? before[i].net.empty() : net == before[i].net)
            continue;
        if (own)
            properties.remove(nullptr, pins[i].pin.c_str());
        else
            properties.add(nullptr, pins[i].pin.c_str(), net.c_str(), 4);
        changed = true;
    }
    // When nothing changed, the original text comes back unchanged, so its layout is kept.
    return changed ? std::string(properties.text ? properties.text : "") : text;
}
