#pragma once

// WebPartRecord: one part found by an online component service, copied by value into the
// service's results and the pick dialog's rows. A new record is empty: empty texts, zero numbers,
// not promoted.
// Callers: the web searches (componentwebsearch.h) and the device pick dialog.

#include <QString>

struct WebPartRecord {
    QString partId;
    QString partNumber;
    QString manufacturer;
    QString description;
    QString datasheetUrl;
    QString imageSmall;
    QString imageLarge;
    QString confidence;
    QString releasedDate;
    QString version;
    QString category;
    QString packageName;
    QString symbolImageUrl;
    QString footprintImageUrl;
    QString image3d;
    QString partType;
    int pinCount = 0;
    int modelAvailable = 0;
    int have3d = 0;
    int bodyLength = 0;
    int bodyWidth = 0;
    int height = 0;
    bool promoted = false; // a featured part the service pays to show
};
