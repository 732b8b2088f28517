#include "framework/libraries/picktooltip.h"

#include "framework/libraries/picksearch.h"
#include "platform/tirsk/datetext.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("IndexedPickForms", text);
}

} // namespace

QString wrapdescription(const QString& description)
{
    QString wrapped;
    wrapped.reserve(description.size() + description.size() / 10);
    int counter = 0;
    for (QChar c : description) {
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
        if (field.value)
            tip += tr(field.caption).arg(QString::fromUtf8(field.value));
    }
    tip += tr("Description\t: ");
    tip += wrapdescription(QString::fromUtf8(entry.description ? entry.description : ""));
    return tip;
}
