/*
 * Puts the dialog's pin table on a Qt table view through a model, a delegate and the view itself.
 * The model holds no data: it reads the borrowed PINTABLE on every call, so whoever changes the
 * table must then call the view's refill or rowschanged, which also redo the merged cells of
 * common rows. The delegate paints each cell itself and opens a QLineEdit per edit; an arrow key
 * or a commit from finishedit hands the text and a direction code to the host through
 * setModelData. The view opens no editor on its own but turns keys, clicks, hovering and the
 * context menu into host calls, and the host may answer with editcell.
 */
#include "schematic/libdialogs/pintableview.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "platform/drelm/allowedchars.h"
#include "schematic/libtools/pintable.h"

namespace {

// Pin names of pins added in the tool, and the pads of an element cell.
constexpr const char* NAMECHARACTERS = "W\\//$-+.";
constexpr const char* PADCHARACTERS = "aA0\\_+-,";
// Longest pin name typed; pad editors are capped at MAXPADSLENGTH instead.
constexpr int MOSTNAMECHARACTERS = 50;
constexpr int GRIDCOLOUR = 0xD0A0A0; // #RRGGBB
constexpr int DIMMED = 0xC0C0C0;

// Each channel is lowered by 10 and clamped at 0, e.g. (5, 120, 255) becomes (0, 110, 245); used
// for the background of shaded rows.
QColor darkened(const QColor& colour)
{
    return QColor(
        std::max(colour.red() - 10, 0), std::max(colour.green() - 10, 0), std::max(colour.blue() - 10, 0));
}

} // namespace

PINTABLEMODEL::PINTABLEMODEL(const PINTABLE& table, QObject* parent)
    : QAbstractTableModel(parent)
    , table(table)
{
}

int PINTABLEMODEL::rowCount(const QModelIndex& parent) const
{
    // The table is flat: only the invisible root has rows, so any valid parent gets none.
    return parent.isValid() ? 0 : static_cast<int>(table.rows.size());
}

int PINTABLEMODEL::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table.columns();
}

QVariant PINTABLEMODEL::data(const QModelIndex& index, int role) const
{
    // Both the display role and the edit role give the cell's text; every other role gives an
    // empty variant.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return QString::fromStdString(table.celltext(index.row(), index.column()));
}

QVariant PINTABLEMODEL::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Index the four titles only by sections below COLUMN_FIRSTELEMENT; element columns get their
    // title from a zero-based element number.
    static const char* const titles[] = { "Pin", "Hidden", "Common", "Type" };
    if (section < COLUMN_FIRSTELEMENT)
        return QString(titles[section]);
    return QString::fromStdString(PINTABLE::elementtitle(section - COLUMN_FIRSTELEMENT));
}

Qt::ItemFlags PINTABLEMODEL::flags(const QModelIndex& index) const
{
    // Every cell claims to be editable, but the view has no edit triggers, so editors open only
    // through editcell.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

void PINTABLEMODEL::reset()
{
    // The table has already changed in place; the empty begin/end pair makes attached views drop
    // their rows and columns and read everything again.
    beginResetModel();
    endResetModel();
}

void PINTABLEMODEL::rowschanged(int first, int last)
{
    // Inverted or out-of-range spans are ignored, e.g. rowschanged(3, 2) emits nothing.
    if (first <= last && last < rowCount())
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

PINTABLEDELEGATE::PINTABLEDELEGATE(
    const PINTABLE& table, const PINTABLELOOK& look, PINTABLEHOST& host, QObject* parent)
    : QStyledItemDelegate(parent)
    , table(table)
    , look(look)
    , host(host)
{
}

void PINTABLEDELEGATE::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row index goes unchecked into table.rows, so the model must have been reset whenever the
    // row count changed.
    const PINROW& row = table.rows[static_cast<size_t>(index.row())];
    const int column = index.column();
    const int element = column - COLUMN_FIRSTELEMENT;
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool selected = option.state & QStyle::State_Selected;
    // The first columns give a negative element, and the short circuit keeps it from indexing
    // highlighted.
    const bool highlighted = element >= 0 && row.highlighted[static_cast<size_t>(element)];
    const QPalette& palette = option.palette;
    // Precedence: disabled, then selected, then shaded, then the plain base colour.
    QColor background = !enabled ? palette.color(QPalette::Window)
        : selected               ? palette.color(QPalette::Highlight)
        : row.shade              ? darkened(palette.color(QPalette::Base))
                                 : palette.color(QPalette::Base);
    QColor text = !enabled ? palette.color(QPalette::Disabled, QPalette::Text)
        : selected         ? palette.color(QPalette::HighlightedText)
                           : palette.color(QPalette::Text);
    // A suppressed row keeps disabled text even when selected; only an enabled highlight overrides
    // it.
    if (row.entry->suppressed)
        text = palette.color(QPalette::Disabled, QPalette::Text);
    if (highlighted && enabled) {
        background = look.errorbackground;
        text = look.errortext;
    }
    painter->fillRect(option.rect, background);
    const QString value = QString::fromStdString(table.celltext(index.row(), column));
    const QRect area = option.rect.adjusted(3, 0, -3, 0);
    painter->save();
    // The hidden and common columns show a centred 7 by 7 square in the text colour when the cell
    // text is "Y", and nothing otherwise.
    if (column == COLUMN_HIDDEN || column == COLUMN_COMMON) {
        if (value == "Y") {
            const QRect mark(option.rect.center().x() - 3, option.rect.center().y() - 3, 7, 7);
            painter->fillRect(mark, text);
        }
    } else if (column == COLUMN_PIN) {
        painter->setPen(text);
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
            option.fontMetrics.elidedText(value, Qt::ElideRight, area.width()));
    } else {
        // Element cells reading NOTINELEMENT or "*" are drawn in light grey unless selected or
        // highlighted.
        const bool dim = value == NOTINELEMENT || value == "*";
        painter->setPen(dim && !selected && !highlighted ? QColor(QRgb(DIMMED)) : text);
        painter->drawText(
            area, Qt::AlignCenter, option.fontMetrics.elidedText(value, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

QWidget* PINTABLEDELEGATE::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    const bool name = index.column() == COLUMN_PIN;
    edit->setMaxLength(name ? MOSTNAMECHARACTERS : static_cast<int>(MAXPADSLENGTH));
    edit->setValidator(allowedcharsvalidator(name ? NAMECHARACTERS : PADCHARACTERS, edit));
    edit->setFrame(false);
    // Reset so an edit ended by Enter or by focus loss reports -1 unless an arrow key sets a
    // direction first.
    direction = -1;
    return edit;
}

void PINTABLEDELEGATE::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const PINROW& row = table.rows[static_cast<size_t>(index.row())];
    const int column = index.column();
    // The editor starts from the row's own strings rather than from celltext, so it gets the raw
    // name or pads.
    const QString text = column == COLUMN_PIN
        ? QString::fromStdString(row.pin)
        : QString::fromStdString(row.cells[static_cast<size_t>(column - COLUMN_FIRSTELEMENT)]);
    static_cast<QLineEdit*>(editor)->setText(text);
    static_cast<QLineEdit*>(editor)->selectAll();
}

void PINTABLEDELEGATE::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // Read and reset together, so one arrow key's direction is reported once and later commits
    // default to -1.
    const int moved = std::exchange(direction, -1);
    host.endedit(index.row(), index.column(), static_cast<QLineEdit*>(editor)->text(), moved);
}

bool PINTABLEDELEGATE::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        // The index into keys is the direction code passed to endedit: 0 down, 1 up, 2 right, 3
        // left. The key is consumed, so the line edit never moves its cursor on it.
        static const int keys[] = { Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left };
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (int d = 0; d < 4; ++d) {
            if (key == keys[d]) {
                direction = d;
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

PINTABLEVIEW::PINTABLEVIEW(
    const PINTABLE& table, const PINTABLELOOK& look, PINTABLEHOST& host, QWidget* parent)
    : QTableView(parent)
    , table(table)
    , host(host)
    , model(new PINTABLEMODEL(table, this))
    , delegate(new PINTABLEDELEGATE(table, look, host, this))
{
    setObjectName("PINTABLE");
    setModel(model);
    setItemDelegate(delegate);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    // With no edit triggers, typing or double-clicking opens nothing; keyPressEvent and
    // mousePressEvent ask the host instead.
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // The colour is written as six zero-padded hex digits, giving "#D0A0A0".
    setStyleSheet(QString("QTableView { gridline-color: #%1; }").arg(GRIDCOLOUR, 6, 16, QChar('0')));
    // The edit's background, as the dialog gives its table.
    QPalette colours = palette();
    colours.setColor(QPalette::AlternateBase, QColor(0xE0, 0xE0, 0xB0));
    setPalette(colours);
}

void PINTABLEVIEW::refill()
{
    // A reset drops the spans, so they are merged again.
    model->reset();
    mergecommoncells();
}

void PINTABLEVIEW::rowschanged(int first, int last)
{
    model->rowschanged(first, last);
    mergecommoncells();
}

void PINTABLEVIEW::mergecommoncells()
{
    // Spans are cleared first, so a row that is no longer common loses its merged cell.
    clearSpans();
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
        const PINROW& row = table.rows[static_cast<size_t>(r)];
        // Rows that are not common, are suppressed or have no first element keep separate cells.
        if (!row.common || row.entry->suppressed || row.entry->firstelement < 0)
            continue;
        const int first = row.entry->firstelement;
        // The end is clamped to the last element column, e.g. firstelement 0, lastelement 5 and 3
        // elements span the 3 columns from COLUMN_FIRSTELEMENT; a one-column range gets no span.
        const int last = std::min(row.entry->lastelement, table.elements - 1);
        if (last > first)
            setSpan(r, COLUMN_FIRSTELEMENT + first, 1, last - first + 1);
    }
}

void PINTABLEVIEW::editcell(int row, int column)
{
    const QModelIndex index = model->index(row, column);
    scrollTo(index);
    setCurrentIndex(index);
    // Kept as a persistent index so finishedit can find the editor and editrow and editcolumn can
    // report it; closeEditor clears it.
    editing = index;
    edit(index);
}

bool PINTABLEVIEW::finishedit(int direction, const QString* text)
{
    // With no edit under way nothing is committed and the call returns false.
    auto* editor = editing.isValid() ? qobject_cast<QLineEdit*>(indexWidget(editing)) : nullptr;
    if (!editor)
        return false;
    if (text)
        editor->setText(*text);
    // Set before the commit, because commitData reaches setModelData, which passes the direction
    // to host.endedit.
    delegate->setdirection(direction);
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

std::vector<int> PINTABLEVIEW::selectedrows() const
{
    std::vector<int> rows;
    // selectedRows follows the order of the user's clicks, hence the sort.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PINTABLEVIEW::selectrows(const std::vector<int>& rows)
{
    QItemSelection selection;
    // Each row is selected across every column, replacing the previous selection.
    for (const int row : rows)
        selection.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void PINTABLEVIEW::fitcolumns()
{
    resizeColumnsToContents();
    for (int c = 0; c < model->columnCount(); ++c)
        setColumnWidth(c, std::max(columnWidth(c), 20));
}

void PINTABLEVIEW::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // Masking leaves out the keypad modifier, so keypad digits act like the main digit keys.
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const int key = event->key();
    if (modifiers == Qt::NoModifier && key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Digit n opens element n, e.g. Key_3 gives COLUMN_FIRSTELEMENT + 2; a digit past the last
        // column, or with no current row, is still consumed.
        const int column = COLUMN_FIRSTELEMENT + (key - Qt::Key_1);
        if (row >= 0 && column < model->columnCount())
            host.beginedit(row, column);
        return;
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_F2) {
        if (row >= 0)
            host.beginedit(row, COLUMN_PIN);
        return;
    }
    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_C:
            host.copy();
            return;
        case Qt::Key_V:
            host.paste();
            return;
        case Qt::Key_A:
            selectAll();
            return;
        case Qt::Key_Space:
            fitcolumns();
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void PINTABLEVIEW::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the selection and current cell are up to date when the host
    // is asked.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A plain left press on any column but the pin's asks to edit, the hidden, common and type
    // columns included; the host may refuse.
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() != COLUMN_PIN
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // The press left the view selecting, in which no editor opens.
        setState(NoState);
        host.beginedit(index.row(), index.column());
    }
}

void PINTABLEVIEW::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base handler is not called; a pointer outside the cells reports (-1, -1).
    host.hover(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
    // No rubber band: a drag selects nothing more.
}

void PINTABLEVIEW::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Elsewhere the base handling runs, which opens no editor because there are no edit triggers.
    if (!index.isValid() || index.column() != COLUMN_PIN) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    // A whole bus: the neighbouring rows of the same base name.
    const std::string base = basename(*table.rows[static_cast<size_t>(index.row())].entry);
    int first = index.row();
    int last = index.row();
    // Grows only through adjacent rows, e.g. double-clicking row 5 when rows 3 to 6 share its base
    // name and rows 2 and 7 do not selects rows 3 to 6.
    while (first > 0 && basename(*table.rows[static_cast<size_t>(first - 1)].entry) == base)
        --first;
    while (last + 1 < static_cast<int>(table.rows.size())
        && basename(*table.rows[static_cast<size_t>(last + 1)].entry) == base)
        ++last;
    std::vector<int> rows;
    for (int r = first; r <= last; ++r)
        rows.push_back(r);
    selectrows(rows);
}

void PINTABLEVIEW::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // A click outside the cells still asks for the popup, with row and column -1.
    host.popup(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1, event->globalPos());
}

void PINTABLEVIEW::leaveEvent(QEvent* event)
{
    // Reporting (-1, -1) on leaving lets the host clear what hovering set.
    host.hover(-1, -1);
    QTableView::leaveEvent(event);
}

void PINTABLEVIEW::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Cleared before the base call, so editrow and editcolumn give -1 from then on.
    editing = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
}
