/*
 * Lists the toolkit's font families and orders names with a stable comparison that ignores case,
 * so names that differ only in case keep their input order.
 */
#include "platform/drelm/fontnames.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <algorithm>

void sortfontnames(std::vector<std::string>& names)
{
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
}

std::vector<std::string> systemfontnames()
{
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toStdString());
    sortfontnames(names);
    return names;
}
