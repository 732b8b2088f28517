// The end-to-end tests' stand-in for the design-import module, loaded by the name GRESHOLD from
// the web import's program folder: its import server takes every part offered, and imports an
// archive as an outside module would, through the schematic module's device-making automation: a
// device named after the archive's first file (its stem), a box with an input on the left and an
// output on the right, stored in the first writable device library (the user's).

#include <QObject>
#include <QString>

#include <cstring>
#include <string>

#include "framework/appln/applnmodule.h"
#include "framework/appln/applnprocess.h"
#include "framework/context/igreshold.h"
#include "platform/kelmar/primitives.h"
#include "platform/lunder/mlib.h"
#include "platform/vexmor/unziparchive.h"
#include "schematic/libtools/imakedvc.h"

namespace {

constexpr int G = 254000; // a tenth of an inch
constexpr unsigned AUTOMATION = 24; // the schematic module's automation object

// The stem of the archive's first file; empty when it does not open.
std::string firstfilestem(const QString& path)
{
    UNZIPARCHIVE zip;
    std::string stem;
    if (zip.open(path.toUtf8().constData()) && zip.selectfirst()) {
        stem = zip.filename();
        stem = stem.substr(0, stem.find('.'));
    }
    zip.close();
    return stem;
}

class IMPORTSERVER : public QObject {
    Q_OBJECT

public:
    explicit IMPORTSERVER(APPLNPROCESS* process)
        : process(process)
    {
    }

    Q_INVOKABLE bool authorizeImport() { return true; }

    Q_INVOKABLE bool importPart(QString path, DataFormat)
    {
        const std::string name = firstfilestem(path);
        auto* maker = dynamic_cast<IMAKEDVC*>(process->getmoduleinterface("TAVI", AUTOMATION));
        if (name.empty() || !maker) {
            log = QStringLiteral("The archive %1 holds no part.").arg(path);
            return false;
        }
        MLIB* libraries = maker->getmlib();
        DLIB* library = libraries && libraries->wrcount() > 0 ? libraries->wrlib(0) : nullptr;
        if (!library) {
            log = QStringLiteral("No device library takes the part.");
            return false;
        }
        maker->clear();
        maker->addport("IN", 1, 1);
        maker->addport("OUT", 1, 2);
        maker->addgraphic(new PR_BOX(BOX(0, 0, 4 * G, 4 * G), GSTYLE_ENTRY("THIN", GSTYLE())));
        // A pin reaches out from where it is placed: the output's is mirrored to reach right.
        const bool made = maker->placepin("DEFAULT", "IN", nullptr, 0, 1, CTS(POINT(0, 2 * G)))
            && maker->placepin("DEFAULT", "OUT", nullptr, 0, 1, CTS(POINT(4 * G, 2 * G), 0, 1))
            && maker->makeelement(1)
            && maker->makedevice(name.c_str(), "*DEVICE\nPREFIX=U\n*INDEX\nCAT=Imported\n", 0, library);
        log = made ? QString()
                   : QStringLiteral("The device %1 could not be made.").arg(QString::fromStdString(name));
        return made;
    }

    Q_INVOKABLE QString getLog() { return log; }

private:
    APPLNPROCESS* process; // not owned
    QString log;
};

// The module's interface 37.
class IMPORTER : public IGRESHOLD {
public:
    explicit IMPORTER(APPLNPROCESS* process)
        : server(process)
    {
    }
    virtual ~IMPORTER() = default;

    IMODULE* queryinterface(unsigned) override { return nullptr; }
    int importproject(const char*) override { return 0; }
    int importparts(const char*) override { return 0; }
    // As where the module is absent: a hidden program is never kept for it.
    int keepalive() override { return 1; }
    QObject* importserver() override { return &server; }

private:
    IMPORTSERVER server;
};

class FAKEIMPORT : public APPLNMODULE {
public:
    explicit FAKEIMPORT(APPLNPROCESS* owner)
        : APPLNMODULE(owner)
        , importer(owner)
    {
        setapplnname("GRESHOLD", "Design import");
        setinterface(IGRESHOLD::IID, &importer);
    }

private:
    IMPORTER importer;
};

} // namespace

extern "C" APPLNMODULE* createmoduleinstance(APPLNPROCESS* process, const char*)
{
    return new FAKEIMPORT(process);
}

extern "C" void deletemoduleinstance(APPLNMODULE* module)
{
    delete module;
}

#include "fakeimport.moc"
