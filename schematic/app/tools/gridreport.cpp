/*
 * Turns the design's report items into a header and rows of texts for other modules' reports.
 * gridreport collects the items, orders them by alnumcmp of their names and then by sheet id, and
 * lays them out down a number of column groups. Each cell triple holds the name, the place from
 * gridreference and the sheet's name.
 */
#include "schematic/app/tools/gridreport.h"

#include <QCoreApplication>
#include <QVariantList>

#include <algorithm>
#include <vector>

#include "core/text/alnum.h"
#include "platform/hulvane/cdbrecords.h"
#include "schematic/design/design.h"

namespace {

constexpr int MAXGROUPS = 4;

QString caption(const char* text)
{
    return QCoreApplication::translate("GRIDREF", text);
}

} // namespace

std::string gridreference(int row, int column)
{
    if (row < 0 || column < 0)
        return {};
    std::string letters;
    // Letters count from 1 with no zero digit. Row 0 gives n 1, so "A". Row 26 gives n 27, which
    // makes "A", then n 1 makes "A" again, so "AA".
    for (int n = row + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters + std::to_string(column + 1);
}

QVariantMap gridreport(DESIGN& design, int width)
{
    std::vector<REPORTITEM> items;
    QVariantList header;
    QVariantList body;
    if (!design.collectreportitems(items)) {
        header << caption("No grid markers have been placed. Please refer to the documentation.");
        return { { "header", header }, { "body", body } };
    }
    std::stable_sort(items.begin(), items.end(), [](const REPORTITEM& a, const REPORTITEM& b) {
        const int order = alnumcmp(a.name.c_str(), b.name.c_str());
        return order != 0 ? order < 0 : a.sheet->id < b.sheet->id;
    });
    const int groups = width >= 1 && width <= MAXGROUPS ? width : 1;
    for (int k = 0; k < groups; ++k)
        header << caption("Element") << caption("Grid") << caption("Sheet Title");
    // Rows round up. 10 items in 3 groups give 4 rows, with item r + k*4 in group k, so the last
    // row holds only items 3 and 7.
    const size_t rows = (items.size() + size_t(groups) - 1) / size_t(groups);
    for (size_t r = 0; r < rows; ++r) {
        QVariantList row;
        for (size_t k = 0; k < size_t(groups); ++k) {
            const size_t at = r + k * rows;
            if (at >= items.size())
                break;
            const REPORTITEM& item = items[at];
            row << QString::fromStdString(item.name)
                << QString::fromStdString(gridreference(item.row, item.column))
                << QString::fromUtf8(design.getsheetname(item.sheet));
        }
        body << QVariant(row);
    }
    return { { "header", header }, { "body", body } };
}
