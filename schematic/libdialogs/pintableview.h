#pragma once

// The package tool's pin table on a Qt table view: the model shows the table's data as it is
// (schematic/libtools/pintable.h), the delegate draws each cell (shaded rows, grey suppressed rows,
// check marks, light grey "---", highlighted cells in the error colours) and a common row's element
// cells are one merged cell, so the grid breaks across them. The view turns the user's input into
// requests to its host, which decides what an input does.

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

class PINTABLE;

// What the pin table asks of the dialog around it.
class PINTABLEHOST {
public:
    // The user asks to edit a cell (a click, a digit key, F2); the host starts the edit or refuses.
    virtual void beginedit(int row, int column) = 0;
    // An edit ended with the text; direction 0 down, 1 up, 2 right, 3 left; -1 none (Enter, focus).
    virtual void endedit(int row, int column, const QString& text, int direction) = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    // The pointer is over a cell (-1, -1: outside the cells).
    virtual void hover(int row, int column) = 0;
    virtual void popup(int row, int column, const QPoint& global) = 0;

protected:
    ~PINTABLEHOST() = default;
};

struct PINTABLELOOK {
    QColor errortext { Qt::black };
    QColor errorbackground { Qt::yellow };
};

class PINTABLEMODEL final : public QAbstractTableModel {
public:
    explicit PINTABLEMODEL(const PINTABLE& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table changed throughout (rows, columns) or in some rows.
    void reset();
    void rowschanged(int first, int last);

private:
    const PINTABLE& table; // borrowed from the dialog's session
};

class PINTABLEDELEGATE final : public QStyledItemDelegate {
public:
    PINTABLEDELEGATE(const PINTABLE& table, const PINTABLELOOK& look, PINTABLEHOST& host, QObject* parent);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;
    // The direction the next commit moves in.
    void setdirection(int moving) const { direction = moving; }

private:
    const PINTABLE& table;
    const PINTABLELOOK& look;
    PINTABLEHOST& host;
    mutable int direction = -1; // of the arrow key that ends the edit under way
};

class PINTABLEVIEW final : public QTableView {
public:
    PINTABLEVIEW(
        const PINTABLE& table, const PINTABLELOOK& look, PINTABLEHOST& host, QWidget* parent = nullptr);

    // The whole table again (rows, columns, merged cells), or some rows of it.
    void refill();
    void rowschanged(int first, int last);
    // Opens the cell's editor; the column's length and characters limit it.
    void editcell(int row, int column);
    // Ends the edit under way, its text taken, moving on in a direction (-1: none); with text set,
    // the editor's text is replaced first. False when no edit is under way.
    bool finishedit(int direction, const QString* text = nullptr);
    // The selected rows in table order.
    std::vector<int> selectedrows() const;
    void selectrows(const std::vector<int>& rows);
    // Every column as wide as its contents, at least 20 pixels.
    void fitcolumns();
    int editrow() const { return editing.row(); }
    int editcolumn() const { return editing.column(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void mergecommoncells();

    const PINTABLE& table;
    PINTABLEHOST& host;
    PINTABLEMODEL* model;
    PINTABLEDELEGATE* delegate;
    QPersistentModelIndex editing;
};
