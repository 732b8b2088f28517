#pragma once

// The tooltip of a local result row of the device and package pick dialog: name, library file,
// creation date and the fields the entry has, one per line with a tab after each caption, and the
// description wrapped after 50 characters at the next character that is no letter or digit.
// A web result row's tooltip names the part, the service, whether it is complete, its category,
// manufacturer and description.
// Callers: the device and package pick dialog.

#include <QString>

struct PICKRESULT;
struct WebPartRecord;

QString picktooltip(const PICKRESULT& result);
QString webpicktooltip(const WebPartRecord& record, const QString& service);
// The description as the tooltip wraps it: a line break, two tabs and two blanks are put before
// the first character that is no letter or digit once more than 50 characters were passed.
QString wrapdescription(const QString& description);
