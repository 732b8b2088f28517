#pragma once

// The package tool's edits of the pin table, row by row or column by column, on the rows the user
// selected (indexes in table order). Each changes only the cells it names.
//
// The copied pin information is the selected rows as text, one row a line, its cells separated by
// tabs in the table's column order (Pin, Hidden, Common, Type, then the element columns A, B, ...):
//
//   A<TAB>N<TAB>N<TAB>Input<TAB>1<TAB>8
//   VCC<TAB>Y<TAB>Y<TAB>Power<TAB>14<TAB>14
//
// Paste fills the selected rows from the first in table order with the copied rows in their order,
// each cell only where the table lets the user edit it (a pin's name when it is not on the symbol,
// Common of a symbol's pin when there are several elements, the element cells that are not "---"),
// up to the shorter of the two.

#include "schematic/libtools/packagesession.h"

#include <string>
#include <vector>

using ROWS = std::vector<int>;

// Suppresses the rows (unsuppresses when the first is suppressed).
void togglesuppressed(PINTABLE& table, const ROWS& rows);
// The first element cell of each row: the name's characters that a pad name may hold ("aA0\_+-,"),
// or the first run of digits in the name.
void initnumbersbycopying(PINTABLE& table, const ROWS& rows);
void initnumbersbyparsing(PINTABLE& table, const ROWS& rows);
// Empties the rows' element cells that are not "---".
void clearnumbers(PINTABLE& table, const ROWS& rows);
// Toggles a row's Common cell, its cells then showing its first.
void togglecommon(PINTABLE& table, int row);

// Inserts an element column after element e (its cells empty, "---" outside a pin's range);
// every entry's range moves with the columns after it.
void duplicateelement(PINTABLE& table, PINENTRIES& entries, int element);
// Removes element column e (of two or more); ranges move likewise.
void removeelement(PINTABLE& table, PINENTRIES& entries, int element);

// A pin of no element named "NEW_<n>" (n the count of entries), a power pin on every element; its
// row's index.
int addpin(PINTABLE& table, PINENTRIES& entries);
// Removes the rows whose pins are not on the symbol, with their entries.
void removepins(PINTABLE& table, PINENTRIES& entries, const ROWS& rows);
// Gives a pin of no element a new name (at most 54 characters).
void renamepin(PINTABLE& table, PINENTRIES& entries, int row, const std::string& name);

std::string copypininformation(const PINTABLE& table, const ROWS& rows);
void pastepininformation(PINTABLE& table, PINENTRIES& entries, const ROWS& rows, const std::string& text);

// A swap group of the rows' pin ids joined by ", "; replacing is the group it replaces (-1 none).
// Empty when the group may not be made, with the message id (19005 a hidden pin, 19004 a pin of
// another group) and its text in error.
std::string makeswapgroup(
    const PINTABLE& table, const ROWS& rows, int replacing, int& errorid, std::string& error);
