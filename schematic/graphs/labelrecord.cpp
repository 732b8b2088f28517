/*
 * Keeps a label's text together with the exact record bytes the drawing library's LABEL read, so
 * writing gives back those bytes unchanged. settext rebuilds the bytes by parsing the old record
 * into a LABEL, changing its text and writing it out again; a label with no record is written
 * fresh from its text.
 */
#include "schematic/graphs/labelrecord.h"

#include "core/files/ramfile.h"
#include "platform/kelmar/label.h"

void LABELRECORD::settext(const char* s)
{
    text = s ? s : "";
    if (record.empty())
        return;
    LABEL label;
    RAMFILE old;
    old.write(record.data(), int(record.size()));
    old.rewind();
    label.read(old);
    label.settext(text.c_str());
    RAMFILE now;
    label.write(now);
    const long size = now.tell();
    record.assign(size_t(size), 0);
    now.rewind();
    now.read(record.data(), int(size));
}

int LABELRECORD::read(VFILE& file)
{
    const long at = file.tell();
    LABEL label;
    if (!label.read(file))
        return 0;
    // The record's length is however far LABEL::read moved; the bytes are then read again from
    // where it started.
    const long size = file.tell() - at;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seek(at, 0);
    if (file.read(bytes.data(), int(size)) != size)
        return 0;
    record = std::move(bytes);
    text = label.gettext();
    return 1;
}

int LABELRECORD::write(VFILE& file) const
{
    if (!record.empty())
        return file.write(record.data(), int(record.size())) == int(record.size()) ? 1 : 0;
    const LABEL label(text.c_str(), nullptr);
    return label.write(file);
}
