/*
 * Builds the multi-line tooltip texts of the pick dialog's local and web result rows, with
 * captions translated in the "IndexedPickForms" context. Local entries show only the optional
 * fields they have. A web record always shows its category, and shows its manufacturer only when
 * it is non-empty. Both end with the description passed through wrapdescription.
 */
#include "framework/libraries/picktooltip.h"

#include "framework/libraries/picksearch.h"
#include "framework/libraries/webpartrecord.h"
#include "platform/tirsk/datetext.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    // The same context as the QT_TRANSLATE_NOOP captions below, so tr(field.caption) finds their
    // translations.
    return QCoreApplication::translate("IndexedPickForms", text);
}

} // namespace

QString wrapdescription(const QString& description)
{
    QString wrapped;
    // An extra tenth is reserved for the inserted breaks.
    wrapped.reserve(description.size() + description.size() / 10);
    int counter = 0;
    for (QChar c : description) {
        // The counter counts the current character before the test, so the first non-alphanumeric
        // character at position 51 or later gets the break before it, and the count restarts; a
        // 60-letter run with no separator is never broken.
        if (++counter > 50 && !c.isLetterOrNumber()) {
            wrapped += QStringLiteral("\n\t\t  ");
            counter = 0;
        }
        wrapped += c;
    }
    return wrapped;
}

QString picktooltip(const PICKRESULT& result)
{
    const DLIB_INDEX_ENTRY& entry = *result.entry;
    QString tip = tr("Part Name\t: %1\n").arg(QString::fromUtf8(entry.name));
    tip += tr("Disk Library\t: %1\n").arg(QString::fromStdString(result.library->nativepath()));
    const QString date = QString::fromUtf8(fmtwindate(entry.created, DATE_LONGDATE));
    tip += tr("Created On\t: %1 at %2\n").arg(date, QString::fromUtf8(fmtwintime(entry.created, 0)));
    const struct {
        const char* caption;
        const char* value;
    } fields[] = {
        { QT_TRANSLATE_NOOP("IndexedPickForms", "Category  \t: %1\n"), entry.category },
        { QT_TRANSLATE_NOOP("IndexedPickForms", "Type      \t: %1\n"), entry.type },
        { QT_TRANSLATE_NOOP("IndexedPickForms", "Sub-category\t: %1\n"), entry.subcategory },
        { QT_TRANSLATE_NOOP("IndexedPickForms", "Manufacturer\t: %1\n"), entry.manufacturer },
        { QT_TRANSLATE_NOOP("IndexedPickForms", "Stock Code\t: %1\n"), entry.stockcode },
    };
    for (const auto& field : fields) {
        // Fields the entry lacks are left out, with no caption line.
        if (field.value)
            tip += tr(field.caption).arg(QString::fromUtf8(field.value));
    }
    tip += tr("Description\t: ");
    // A null description gives an empty text after the caption.
    tip += wrapdescription(QString::fromUtf8(entry.description ? entry.description : ""));
    return tip;
}

QString webpicktooltip(const WebPartRecord& record, const QString& service)
{
    QString tip = tr("Part Name\t: %1\n").arg(record.partNumber);
    tip += tr("Disk Library\t: %1\n").arg(service);
    // An empty release date marks the part as incomplete instead of giving a date.
    if (record.releasedDate.isEmpty())
        tip += tr("Released\t: This part is not complete. Double click the part to help complete it.\n");
    else
        tip += tr("Released\t: %1\n").arg(record.releasedDate);
    tip += tr("Category  \t: %1\n").arg(record.category);
    if (!record.manufacturer.isEmpty())
        tip += tr("Manufacturer\t: %1\n").arg(record.manufacturer);
    tip += tr("Description\t: ");
    tip += wrapdescription(record.description);
    return tip;
}
