/*
 * Writes a sample's project file as a project archive. PROJECT.XML is first built in memory from
 * the source's title, description and keywords, plus the project file version and release. Then
 * the archive is begun at the path, and the module's current design, its database and the
 * description are written in that order as entries. Each entry's result is gathered into one flag
 * without skipping later entries. endsave and that flag decide success, and any failure leaves its
 * message in error.
 */
#include "resources/samples/tool/samplewrite.h"

#include <QStringList>

#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/hulvane/cdbcore.h"
#include "resources/samples/tool/samplesource.h"
#include "schematic/design/design.h"
#include "schematic/design/designdocument.h"
#include "shell/project/projectentries.h"
#include "shell/project/vktarchive.h"
#include "shell/project/vktproject.h"

bool writesampleproject(const SAMPLESOURCE& source, const std::string& path, std::string& error)
{
    XML::DOCUMENT description("ROOT");
    XML::ELEMENT root = description.documentElement();
    root.setattribute("TITLE", source.title.c_str());
    XML::ELEMENT about = root.getchild("DESCRIPTION", 1);
    about.setproperty("TEXT", source.description.c_str());
    QStringList keywords;
    for (const std::string& keyword : source.keywords)
        keywords.append(QString::fromStdString(keyword));
    about.setstringlist("KEYWORDS", keywords);
    // No times: the same sources give the same files.
    XML::ELEMENT timestamp = root.getchild("TIMESTAMP", 1);
    timestamp.setinteger("FILEVER", VKTPROJECT::FILEVERSION);
    timestamp.setinteger("RELEASE", VKTPROJECT::RELEASE);

    VKTARCHIVE archive;
    if (!archive.beginsave(path.c_str())) {
        error = "the project file " + path + " could not be begun";
        return false;
    }
    DESIGN& design = getdesign();
    // The design first: writing it hands the sheet back to the database, which is written next.
    int written = savedesigndocument(design, archive, designentry);
    VFILE& database = archive.openfile(databaseentry, nullptr);
    // The save call stands before && so the database is written even after the design failed; the
    // flag only collects results.
    written = design.getcdb()->save(database) && written;
    written = archive.closefile(database, 0) && written;
    written = description.save(archive, project_filename, nullptr) && written;
    // endsave is evaluated first, so the archive is always finished, even when an entry already
    // failed.
    if (!archive.endsave() || !written) {
        error = "the project file " + path + " could not be written";
        return false;
    }
    return true;
}
