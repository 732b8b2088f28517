#include "shell/project/linkhandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUrl>
#include <QUrlQuery>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/appln/applnwidget.h"
#include "framework/documents/applndocument.h"
#include "platform/drelm/messageboxes.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/win/qt/desktopopen.h"
#include "platform/win/qt/winqt.h"
#include "shell/project/idesignexplorer.h"
#include "shell/project/linkdialog.h"
#include "shell/project/vktproject.h"

namespace {

// The scheme of design links. A link's authority names its module, and an id is looked up among
// elements for the schematic module and among parts for any other module.
const QString designscheme = QStringLiteral("corvane");
const QString schematic = QStringLiteral("tavi");
const QString layout = QStringLiteral("brix");

CDBCORE* database()
{
    // dynamic_cast yields null when there is no project or the project is not a VKTPROJECT, so
    // every caller must handle a null database.
    auto* project = dynamic_cast<VKTPROJECT*>(getapplnproject());
    return project ? project->getcdb() : nullptr;
}

// The current name of what the link names; empty when it is gone or has none.
QString currentname(CDBCORE& cdb, const QString& module, unsigned long id)
{
    const auto key = static_cast<uint32_t>(id);
    // Only the schematic module reads elements, and any other module string falls through to
    // parts. A null string means nothing of that id exists.
    if (module == schematic) {
        const ELEMENT* element = cdb.getelement(key);
        return element ? QString::fromStdString(element->name) : QString();
    }
    const PART* part = cdb.getpart(key);
    return part ? QString::fromStdString(part->name) : QString();
}

void refuse(const QString& link, const QString& reason)
{
    // The log shows at most LONGESTLINK characters, so an overlong link cannot flood it.
    qDebug() << "Invalid link activated: " << link.left(LinkHandler::LONGESTLINK);
    errbox(QStringLiteral("The link cannot be followed: %1").arg(reason).toLocal8Bit().constData());
}

// Shows what a design link names through the design explorer.
void showindesign(const QString& link)
{
    // The parse result is not checked: navigateLink calls this only after refusal has required the
    // design scheme, a known module and a non-zero id.
    QString ref;
    QString module;
    unsigned long id = 0;
    bool live = false;
    LinkHandler::parseCorvaneLink(QUrl(link), ref, id, module, live);
    CDBCORE* cdb = database();
    // The id must still be in the database. A link to something deleted is reported here and never
    // reaches the explorer.
    if (!cdb || currentname(*cdb, module, id).isNull()) {
        qDebug() << "LinkHandler: Part not found: " << ref;
        refuse(link, QStringLiteral("the design holds nothing of the id %1 (%2).").arg(id).arg(ref));
        return;
    }
    auto* explorer = static_cast<IDESIGNEXPLORER*>(getmoduleinterface(DESIGNEXPLORERMODULE, IDESIGNEXPLORER::ID));
    if (!explorer) {
        errbox("The design explorer module 'PELVARD' is not installed: the link shows nothing.");
        return;
    }
    // An explorer that is installed but not available ends the step silently.
    if (!explorer->isavailable())
        return;
    // A layout link switches the explorer to view 1 before showing. A schematic link is shown in
    // view 0 without switching.
    const int inlayout = module == layout ? 1 : 0;
    if (inlayout)
        explorer->switchto(1);
    // A failed show is only logged. For a layout link the id exists in the database but is not
    // placed.
    if (!explorer->show(inlayout, static_cast<uint32_t>(id)))
        qDebug() << (inlayout ? "LinkHandler: Part not placed: " : "LinkHandler: Part not found: ") << ref;
}

} // namespace

QString LinkHandler::createCorvaneLink(const QString& module, const QString& ref, unsigned long id, bool live)
{
    return QStringLiteral("corvane://%1?ref=%2&id=%3&live=%4")
        .arg(module, QString::fromLatin1(QUrl::toPercentEncoding(ref)), QString::number(id),
            live ? QStringLiteral("true") : QStringLiteral("false"));
}

bool LinkHandler::parseCorvaneLink(const QUrl& url, QString& ref, unsigned long& id, QString& module, bool& live)
{
    // id and live are reset before the scheme check, so they are defined even for a link that is
    // not a design link. ref and module are then left untouched.
    id = 0;
    live = false;
    if (url.scheme() != designscheme)
        return false;
    const QUrlQuery query(url);
    module = url.authority();
    // live holds only for the exact text "true", and a missing or non-numeric id reads as 0. Any
    // design-scheme URL returns true, even with an unknown module, because refusal checks that.
    live = query.queryItemValue(QStringLiteral("live")) == QLatin1String("true");
    bool number = false;
    id = query.queryItemValue(QStringLiteral("id")).toULong(&number);
    if (!number)
        id = 0;
    ref = query.queryItemValue(QStringLiteral("ref"), QUrl::FullyDecoded);
    return true;
}

// An empty result means the link may be followed. The checks run in order: length, control
// characters, strict URL syntax, then scheme. Echoed schemes and modules are cut to 32 characters.
QString LinkHandler::refusal(const QString& link)
{
    if (link.size() > LONGESTLINK)
        return QStringLiteral("it is longer than %1 characters.").arg(LONGESTLINK);
    for (const QChar c : link)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("it holds a control character.");
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("it is not a valid address.");
    const QString scheme = url.scheme();
    // A '#' anchor, a bookmark link and a web link pass without further checks. Of these,
    // navigateLink acts only on web links.
    if (scheme.isEmpty() && link.startsWith(QLatin1Char('#')))
        return QString();
    if (scheme == QLatin1String("bookmark") || scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return QString();
    if (scheme != designscheme)
        return QStringLiteral("its scheme '%1' is none this program follows.").arg(scheme.left(32));
    QString ref;
    QString module;
    unsigned long id = 0;
    bool live = false;
    parseCorvaneLink(url, ref, id, module, live);
    if (module != schematic && module != layout)
        return QStringLiteral("it names no kind of design element this program knows ('%1').").arg(module.left(32));
    if (!url.path().isEmpty())
        return QStringLiteral("it holds a path; a design link names its element by its id alone.");
    if (!id)
        return QStringLiteral("it names no element id.");
    return QString();
}

void LinkHandler::navigateLink(const QString& link)
{
    qDebug() << "LinkHandler link activated: " << link.left(LONGESTLINK);
    // The refusal check comes first, so showindesign can rely on the link's parse.
    if (const QString reason = refusal(link); !reason.isEmpty()) {
        refuse(link, reason);
        return;
    }
    const QUrl url(link);
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        winqt::openondesktop(url, nullptr);
    else if (scheme == designscheme)
        showindesign(link);
}

void LinkHandler::modifyLink(QString& text, QString& link, const QStringList& bookmarks)
{
    // The dialog's parent is the application widget, or failing that the active frame's window
    // widget, or null when there is neither.
    QWidget* parent = getapplnwidget();
    if (!parent)
        if (APPLNPROCESS* process = getapplnprocess())
            if (APPLNFRAME* frame = process->getactiveframe())
                parent = winqt::widgetof(frame->hwnd);
    LinkDialog dialog(parent, text, link, bookmarks, database());
    // A cancelled dialog leaves text and link as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    text = dialog.displayText();
    link = dialog.link();
}

void LinkHandler::updateLiveLinks(QMap<QString, QPair<QString, QString>>& links)
{
    updateLiveLinks(links, database());
}

void LinkHandler::updateLiveLinks(QMap<QString, QPair<QString, QString>>& links, CDBCORE* cdb)
{
    // Without a database, or with one holding no elements, every entry is dropped, not only dead
    // ones.
    if (!cdb || !cdb->numelements()) {
        links.clear();
        return;
    }
    // Each key is a link. A surviving entry's value becomes the rewritten link and its display
    // text, while the key stays the same. erase returns the next entry, so the loop does not
    // advance after a removal.
    for (auto entry = links.begin(); entry != links.end();) {
        QString ref;
        QString module;
        unsigned long id = 0;
        bool live = false;
        // Links that are refused, that are not design links, or that are not live are removed.
        if (!refusal(entry.key()).isEmpty() || !parseCorvaneLink(QUrl(entry.key()), ref, id, module, live) || !live) {
            entry = links.erase(entry);
            continue;
        }
        const QString name = currentname(*cdb, module, id);
        // A link to something gone keeps its reference, so that its text does not grow with every
        // refresh.
        const QString text = !name.isEmpty()
            ? name
            : QCoreApplication::translate("LinkHandler::live reference not found message", "%1 (not found)").arg(ref);
        entry.value() = { createCorvaneLink(module, name.isEmpty() ? ref : name, id, live), text };
        ++entry;
    }
}
