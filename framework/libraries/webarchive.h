#pragma once

// The name a downloaded part's archive is written under, from the reply's "Content-Disposition":
// the file name's last path component with its quotes stripped; empty when the header names none
// or names something unusable (empty, ".", "..", control characters, longer than a file name may
// be), so that the caller makes a name of its own. The archive itself is always written into a private
// temporary folder. Callers: the web searches.

#include <QString>

QString archivefilename(const QString& disposition);
