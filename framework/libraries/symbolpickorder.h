#pragma once

// The order dialog of the symbol pick dialog's "Set Library Order": the names in a list the user
// rearranges by dragging or with "Move Up" and "Move Down".
// Callers: the symbol pick dialog.

class QString;
class QWidget;

// Shows the names; on OK rearranges the array (the pointers, not the texts) into the order
// chosen and returns 1, else leaves it and returns 0.
int ordernames(QWidget* parent, const QString& title, char** names, int count);
