#pragma once

// The design-import module's interface 37 and the type its import server takes. The module lies
// outside this system: only the calls are ours. Its operations, in the order the module numbers
// them after IMODULE's:
//   importproject  another program's design imported into a new project in folder
//   importparts    the "Import Parts" command (argument "")
//   keepalive      while the program serves that module hidden: 0 when it is no longer needed
//   importserver   the QObject that imports downloaded parts, called by method name:
//                    bool authorizeImport()
//                    bool importPart(QString zipPath, DataFormat format)
//                    QString getLog()
// Callers: the main program (import, keep-alive), the schematic module (Import Parts, the import
// server for its device selector) and the web search (the import server's calls).

#include "framework/context/interfaces.h"

#include <QMetaType>

class QObject;

// The kind of archive handed to importPart: 0 for service one's parts, 2 for service two's.
enum DataFormat : int { DATAFORMAT_SERVICEONE = 0, DATAFORMAT_SERVICETWO = 2 };
Q_DECLARE_METATYPE(DataFormat)

class IGRESHOLD : public IMODULE {
public:
    static constexpr unsigned IID = 37;

    // Non-zero when a project was imported into folder.
    virtual int importproject(const char* folder) = 0;
    // The result of the "Import Parts" command.
    virtual int importparts(const char* argument) = 0;
    virtual int keepalive() = 0;
    // The import server; null when the module has none.
    virtual QObject* importserver() = 0;

protected:
    ~IGRESHOLD() = default;
};
