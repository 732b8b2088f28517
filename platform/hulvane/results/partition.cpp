/*
 * Reads and writes a results partition file. The file has a fixed header of HEADERSIZE bytes
 * (version, status, preserved-block size, channel-table offset, channel count and up to HEADERRUNS
 * run slots), an optional preserved block, the runs' data, then the channel table and, past
 * HEADERRUNS runs, an extension holding the remaining run slots. Opening for reading either checks
 * all of that against the file's size before keeping it (MODE_READHEADER) or only places the
 * stream past the header (MODE_READ). Opening for writing starts a live file in place or a
 * temporary beside the target. writeheaderbytes rewrites table and header at the data's end each
 * time, and close or writeheader publishes them. Opening and closing both run clearcontents, so
 * channels, runs and iterators never carry over from one file to the next.
 */
#include "platform/hulvane/results/partition.h"

#include "core/files/ramfile.h"
#include "core/text/ascii.h"
#include "core/text/strutil.h"
#include "platform/win/boundedread.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "platform/hulvane/results/partitionformat.h"
#include "platform/hulvane/results/report.h"
#include "platform/hulvane/results/resultsname.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace partitionformat;

namespace {

// stdio buffer of the written stream, 262144 bytes.
constexpr size_t streamBuffer = 1 << 18;
// The largest one table entry can be: a count byte and name, a count byte and label, then 4 bytes
// of kind and width.
constexpr int32_t tableEntryMax = 1 + MAXNAME + 1 + MAXNAME + 4;

// A results file opened for reading; null, with the reason in why, for anything but a regular
// file, which a pipe planted in the results folder would otherwise hold the reader on.
FILE* openresults(const std::string& path, std::string& why)
{
    const int fd = openbounded(path.c_str(), why, INT64_MAX);
    FILE* stream = fd < 0 ? nullptr : fdopen(fd, "rb");
    // When fdopen fails, no stream took the descriptor, so it is closed here.
    if (fd >= 0 && !stream) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return stream;
}

// The live file in its place, emptied; a link or a pipe at its name is replaced, never written
// through, as the results are the program's own files.
FILE* openlive(const std::string& path)
{
    if (!clearownfileplace(path))
        return nullptr;
    // O_NOFOLLOW refuses a link that appears after clearing, O_TRUNC empties an existing file, and
    // mode 0666 is narrowed by the process umask.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    FILE* stream = fd < 0 ? nullptr : fdopen(fd, "w+b");
    if (fd >= 0 && !stream)
        ::close(fd);
    return stream;
}

long filesize(FILE* stream)
{
    // This leaves the position at the end, so each caller seeks before reading.
    if (std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(stream);
}

// A run slot describes bytes of the file: a data run its length, a record run its byte length in
// the marker slot; both must lie inside the file.
bool runinside(int32_t offset, int32_t length, int32_t markers, long size)
{
    // The int64 sum keeps offset plus length from overflowing. For example, offset 100, length 50
    // and markers 80 need a file of at least 180 bytes.
    return offset >= HEADERSIZE && length >= 0 && markers >= 0
        && int64_t(offset) + std::max(length, markers) <= int64_t(size);
}

bool widthfits(int32_t kind, int32_t width)
{
    // Analog samples are one double and complex ones two; digital ones are whole 32-bit words up
    // to MAXWIDTH, and unknown kinds count as damage.
    switch (kind) {
    case PARTITION::KIND_ANALOG:
        return width == 8;
    case PARTITION::KIND_COMPLEX:
        return width == 16;
    case PARTITION::KIND_DIGITAL:
        return width >= 0 && width <= MAXWIDTH && width % 4 == 0;
    case PARTITION::KIND_NONE:
    case PARTITION::KIND_ALIAS:
        return width >= 0 && width <= MAXWIDTH;
    default:
        return false;
    }
}

// Reads a counted string of the table into buf (256 bytes); false when it runs past the table.
bool tablestring(RAMFILE& table, char* buf)
{
    // The first byte counts the string's bytes, which must all lie after it. At position 10 of a
    // 14-byte table a count of 3 fits (bytes 11 to 13), but a count of 4 does not.
    if (table.position >= table.length || table.buffer[table.position] >= table.length - table.position)
        return false;
    vfgetstr(buf, table);
    return true;
}

}  // namespace

PARTITION::PARTITION(const char* partitionname, const char* filepath)
{
    strnzcpy(name, partitionname, PATHSIZE - 1);
    // Without a given path, the file path comes from the partition's name through resultsfilepath.
    strnzcpy(path, filepath ? filepath : resultsfilepath(partitionname).c_str(), PATHSIZE - 1);
}

PARTITION::~PARTITION()
{
    // A partition still being written is closed with status 0 before its contents are dropped.
    close(0);
    clearcontents();
}

int PARTITION::open(int newmode)
{
    // Any open file is closed first, and a written one published. An unknown mode leaves the
    // partition closed and returns 0.
    close(0);
    bool opened = false;
    switch (newmode) {
    case MODE_CREATE:
    case MODE_UPDATE:
        opened = openforwriting(newmode);
        break;
    case MODE_READ:
    case MODE_READHEADER:
        opened = openforreading(newmode);
        break;
    default:
        break;
    }
    return opened ? 1 : 0;
}

bool PARTITION::openforreading(int newmode)
{
    std::string found = findexistingpath(path);
    // Preset so that a path that cannot be found gives the no-such-file text as its reason.
    std::string why = std::strerror(ENOENT);
    FILE* stream = found.empty() ? nullptr : openresults(found, why);
    if (!stream) {
        resultserror("Cannot open the results file '%s': %s.", path, why.c_str());
        return false;
    }
    clearcontents();
    file.fp = stream;
    streampath = found;
    // MODE_READ leaves channels and runs empty and only places the stream past the header.
    if (newmode == MODE_READ) {
        file.seek(HEADERSIZE, SEEK_SET);
        mode = MODE_READ;
        return true;
    }
    // On failure the stream is closed and everything parsed is dropped; mode stays closed from the
    // close(0) in open.
    if (!readheader()) {
        std::fclose(stream);
        file.fp = nullptr;
        streampath.clear();
        clearcontents();
        return false;
    }
    mode = MODE_READHEADER;
    return true;
}

bool PARTITION::readheader()
{
    long size = filesize(file.fp);
    unsigned char header[HEADERSIZE];
    // The size is checked before anything is read, and the version field must match exactly.
    if (size < HEADERSIZE || file.seek(0, SEEK_SET) != 0 || file.read(header, HEADERSIZE) != HEADERSIZE
        || load<int16_t>(header + VERSIONAT) != VERSION) {
        resultserror("'%s' is not a results partition file.", path);
        return false;
    }
    int32_t blocksize = load<int32_t>(header + BLOCKSIZEAT);
    int32_t tableposition = load<int32_t>(header + TABLEOFFSETAT);
    int16_t channelcount = load<int16_t>(header + CHANNELCOUNTAT);
    int16_t headerruns = load<int16_t>(header + RUNCOUNTAT);
    const char* damage = nullptr;
    // Each field is checked against the file's size before use; a 1000-byte file allows a
    // preserved block of at most 1000 - HEADERSIZE bytes.
    if (blocksize < 0 || blocksize > size - HEADERSIZE)
        damage = "its preserved block lies outside the file";
    else if (tableposition < HEADERSIZE || tableposition > size)
        damage = "its channel table lies outside the file";
    else if (channelcount < 0)
        damage = "its channel count is negative";
    else if (headerruns < 0 || headerruns > HEADERRUNS)
        damage = "its run count is out of range";
    if (damage) {
        resultserror("The results file '%s' is damaged: %s.", path, damage);
        return false;
    }
    // runcount and the other members are set only after every slot has passed; slots filled before
    // a failure are dropped by clearcontents in openforreading.
    runs.resize(static_cast<size_t>(headerruns));
    for (int i = 0; i < headerruns; ++i) {
        RUN& run = runs[static_cast<size_t>(i)];
        run.offset = load<int32_t>(header + RUNOFFSETSAT + 4 * i);
        run.length = load<int32_t>(header + RUNLENGTHSAT + 4 * i);
        run.markers = load<int32_t>(header + RUNMARKERSAT + 4 * i);
        if (!runinside(run.offset, run.length, run.markers, size)) {
            resultserror("The results file '%s' is damaged: run %d lies outside the file.", path, i);
            return false;
        }
    }
    runcount = headerruns;
    status = load<int16_t>(header + STATUSAT);
    preservedsize = blocksize;
    tableoffset = tableposition;
    // The channel table is read at tableposition, and any run extension directly after it.
    if (file.seek(tableposition, SEEK_SET) != 0 || !readchanneltable(channelcount, size))
        return false;
    // Only a header whose run slots are all used can have more runs in an extension.
    return headerruns < HEADERRUNS || readextension(size);
}

bool PARTITION::readchanneltable(int32_t count, long size)
{
    long at = file.tell();
    // At most count entries of the largest size are read, or up to the file's end; tableposition
    // at most size keeps this from going negative.
    int64_t bytes = std::min<int64_t>(size - at, int64_t(count) * tableEntryMax);
    // At least one byte, so the buffer has storage even for an empty table.
    std::vector<unsigned char> block(static_cast<size_t>(std::max<int64_t>(bytes, 1)));
    if (file.read(block.data(), static_cast<int>(bytes)) != bytes) {
        resultserror("The results file '%s' cannot be read.", path);
        return false;
    }
    RAMFILE table(block.data(), static_cast<int>(bytes));
    for (int i = 0; i < count; ++i) {
        // Each channel joins channels before it is parsed, so one that fails part-way is dropped
        // with the others by clearcontents.
        auto* channel = new CHANNEL;
        channels.add(channel);
        unsigned char words[4];
        if (!tablestring(table, channel->name) || !tablestring(table, channel->label) || table.read(words, 4) != 4) {
            resultserror("The results file '%s' is damaged: its channel table ends early.", path);
            return false;
        }
        channel->kind = load<int16_t>(words);
        channel->width = load<int16_t>(words + 2);
        if (!widthfits(channel->kind, channel->width)) {
            resultserror("The results file '%s' is damaged: channel %d has kind %d and width %d.", path, i,
                channel->kind, channel->width);
            return false;
        }
    }
    // The stream is left just after the table's last entry, where readextension looks for its
    // magic.
    return file.seek(at + table.tell(), SEEK_SET) == 0;
}

bool PARTITION::readextension(long size)
{
    unsigned char head[EXTENSIONHEADSIZE];
    long at = file.tell();
    // No magic, or too few bytes for its head, means no extension, so the header's runs are all
    // there are.
    if (file.read(head, EXTENSIONHEADSIZE) != EXTENSIONHEADSIZE || std::memcmp(head, EXTENSIONMAGIC, 8) != 0)
        return true;
    int32_t total = load<int32_t>(head + 8);
    // Three int32 arrays follow (offsets, lengths, markers), each extra entries long, which makes
    // 12 bytes a run. With extra 2, offsets lie at 0 to 7, lengths at 8 to 15 and markers at 16 to
    // 23.
    int64_t extra = int64_t(total) - HEADERRUNS;
    int64_t bytes = extra * 12;
    // bytes must stay within INT32_MAX because the read takes an int count, and the whole
    // extension must end inside the file.
    if (extra < 1 || bytes > INT32_MAX || at + EXTENSIONHEADSIZE + bytes > size) {
        resultserror("The results file '%s' is damaged: its run table extension does not fit the file.", path);
        return false;
    }
    std::vector<unsigned char> tables(static_cast<size_t>(bytes));
    if (file.read(tables.data(), static_cast<int>(bytes)) != bytes) {
        resultserror("The results file '%s' cannot be read.", path);
        return false;
    }
    // The first HEADERRUNS slots keep what the header gave.
    runs.resize(static_cast<size_t>(total));
    for (int64_t i = 0; i < extra; ++i) {
        RUN& run = runs[static_cast<size_t>(HEADERRUNS + i)];
        run.offset = load<int32_t>(tables.data() + 4 * i);
        run.length = load<int32_t>(tables.data() + 4 * (extra + i));
        run.markers = load<int32_t>(tables.data() + 4 * (2 * extra + i));
        if (!runinside(run.offset, run.length, run.markers, size)) {
            resultserror("The results file '%s' is damaged: run %d lies outside the file.", path,
                static_cast<int>(HEADERRUNS + i));
            return false;
        }
    }
    runcount = total;
    return true;
}

bool PARTITION::openforwriting(int newmode)
{
    std::string destination = pathforwriting(path);
    std::unique_ptr<unsigned char[]> block;
    int32_t blocksize = 0;
    if (newmode == MODE_UPDATE)
        blocksize = readpreserved(destination, block);
    std::string temporary;
    // Partitions may lie in sub-folders of the results folder that no run made yet.
    std::error_code ignored;
    if (!destination.empty())
        std::filesystem::create_directories(std::filesystem::path(destination).parent_path(), ignored);
    FILE* stream = destination.empty() ? nullptr
        : live                         ? openlive(destination)
                                       : openbeside(destination, temporary, TARGETKIND::OWNFILE);
    if (!stream) {
        resultserror("Cannot write the results file '%s': %s.", path, std::strerror(destination.empty() ? ENOENT : errno));
        return false;
    }
    std::setvbuf(stream, nullptr, _IOFBF, streamBuffer);
    clearcontents();
    file.fp = stream;
    streampath = live ? destination : temporary;
    target = destination;
    full = 0;
    file.seek(HEADERSIZE, SEEK_SET);
    // The preserved block goes right after the header, before any run, and dataend then marks
    // where runs begin.
    if (blocksize > 0) {
        file.write(block.get(), blocksize);
        preserved = std::move(block);
        preservedsize = blocksize;
    }
    dataend = file.tell();
    mode = newmode;
    // In its place from the start, the file is an empty partition until its runs come.
    if (live)
        writeheader(0);
    return true;
}

int32_t PARTITION::readpreserved(const std::string& existing, std::unique_ptr<unsigned char[]>& block)
{
    std::string ignored;
    FILE* old = openresults(existing, ignored);
    // A missing or unreadable file has no block to keep.
    if (!old)
        return 0;
    long size = filesize(old);
    unsigned char header[HEADERSIZE];
    // Anything but a partition is written over as a new file.
    if (size < HEADERSIZE || std::fseek(old, 0, SEEK_SET) != 0 || std::fread(header, 1, HEADERSIZE, old) != HEADERSIZE
        || load<int16_t>(header + VERSIONAT) != VERSION) {
        std::fclose(old);
        return 0;
    }
    int32_t blocksize = load<int32_t>(header + BLOCKSIZEAT);
    // A damaged block size drops only the block; the update goes on as a new file.
    if (blocksize < 0 || blocksize > size - HEADERSIZE) {
        resultserror("The results file '%s' is damaged: its preserved block lies outside the file and is dropped.", path);
        blocksize = 0;
    }
    if (blocksize > 0) {
        block.reset(new unsigned char[static_cast<size_t>(blocksize)]);
        // The block is read from just after the header, where the header read left the stream.
        if (std::fread(block.get(), 1, static_cast<size_t>(blocksize), old) != static_cast<size_t>(blocksize)) {
            resultserror("The results file '%s' cannot be read; its preserved block is dropped.", path);
            block.reset();
            blocksize = 0;
        }
    }
    std::fclose(old);
    return blocksize;
}

int PARTITION::close(int status)
{
    if (mode == MODE_CLOSED)
        return 0;
    int written = 0;
    if (writing()) {
        // The channel table and header are written before the stream's error flag is judged, so
        // their write errors count too.
        writeheaderbytes(status);
        int error = std::ferror(file.fp) ? EIO : 0;
        // A live file is only closed. A temporary is discarded on error, or else put in the
        // target's place by replacetarget; errno is read right after the call that set it.
        if (live)
            error = std::fclose(file.fp) != 0 && !error ? errno : error;
        else if (error)
            discardbeside(file.fp, streampath);
        else if (!replacetarget(file.fp, streampath, target))
            error = errno;
        // A live file was written in place, so only the temporary case can say the target was left
        // as it was.
        if (error && live)
            resultserror("Could not write the results file '%s': %s.", path, std::strerror(error));
        else if (error)
            resultserror("Could not write the results file '%s': %s. The file was left as it was.", path,
                std::strerror(error));
        // 1 only when a written file got through without error; closing a read file gives 0.
        written = error ? 0 : 1;
    } else {
        std::fclose(file.fp);
    }
    file.fp = nullptr;
    clearcontents();
    streampath.clear();
    target.clear();
    mode = MODE_CLOSED;
    return written;
}

void PARTITION::writeheader(int status)
{
    writeheaderbytes(status);
    if (!writing())
        return;
    int error = std::ferror(file.fp) ? EIO : 0;
    // A live file is flushed where it lies, and a temporary is published to the target through
    // publishcopy, so the runs so far are visible while writing goes on.
    if (!error && !(live ? std::fflush(file.fp) == 0 : publishcopy(file.fp, target, TARGETKIND::OWNFILE)))
        error = errno;
    if (error)
        resultserror("Could not write the results file '%s': %s.", path, std::strerror(error));
}

void PARTITION::writeheaderbytes(int status)
{
    long end = file.tell();
    if (!writing())
        return;
    // The table offset is stored as int32, so data past INT32_MAX cannot be named. The partition
    // is marked full and the table goes at dataend instead.
    if (end > INT32_MAX) {
        markfull();
        end = dataend;
    }
    // The table is written at the data's end.
    file.seek(end, SEEK_SET);
    writechanneltable();
    long tableend = file.tell();

    unsigned char header[HEADERSIZE] = {};
    std::memcpy(header, SIGNATURE, sizeof SIGNATURE);
    store<int16_t>(header + VERSIONAT, VERSION);
    store<int16_t>(header + STATUSAT, static_cast<int16_t>(status));
    store<int32_t>(header + BLOCKSIZEAT, preservedsize);
    store<int32_t>(header + TABLEOFFSETAT, static_cast<int32_t>(end));
    store<int16_t>(header + CHANNELCOUNTAT, static_cast<int16_t>(channels.count));
    // Runs past HEADERRUNS go to the extension written with the table.
    int32_t headerruns = std::min(runcount, HEADERRUNS);
    store<int16_t>(header + RUNCOUNTAT, static_cast<int16_t>(headerruns));
    for (int i = 0; i < headerruns; ++i) {
        const RUN& run = runs[static_cast<size_t>(i)];
        store<int32_t>(header + RUNOFFSETSAT + 4 * i, run.offset);
        store<int32_t>(header + RUNLENGTHSAT + 4 * i, run.length);
        store<int32_t>(header + RUNMARKERSAT + 4 * i, run.markers);
    }
    file.seek(0, SEEK_SET);
    file.write(header, HEADERSIZE);
    // Flushed before ftruncate, so the buffered bytes are in the file before its length is cut.
    std::fflush(file.fp);
    // An earlier, longer state of the file (a snapshot rewrites from run 0) leaves nothing behind.
    if (::ftruncate(::fileno(file.fp), tableend) != 0)
        std::clearerr(file.fp);
    // Back to the data's end, so the next run's data overwrites the table just written; the next
    // header write places the table after it again.
    file.seek(end, SEEK_SET);
}

void PARTITION::writechanneltable()
{
    for (CHANNEL* channel : channels) {
        vfputstr(channel->name, file);
        vfputstr(channel->label, file);
        unsigned char words[4];
        store<int16_t>(words, static_cast<int16_t>(channel->kind));
        store<int16_t>(words + 2, static_cast<int16_t>(channel->width));
        file.write(words, 4);
    }
    if (runcount <= HEADERRUNS)
        return;
    unsigned char head[EXTENSIONHEADSIZE];
    std::memcpy(head, EXTENSIONMAGIC, 8);
    store<int32_t>(head + 8, runcount);
    file.write(head, EXTENSIONHEADSIZE);
    // Same layout readextension reads: offsets, then lengths, then markers.
    std::vector<unsigned char> tables(static_cast<size_t>(runcount - HEADERRUNS) * 12);
    size_t extra = static_cast<size_t>(runcount - HEADERRUNS);
    for (size_t i = 0; i < extra; ++i) {
        const RUN& run = runs[HEADERRUNS + i];
        store<int32_t>(tables.data() + 4 * i, run.offset);
        store<int32_t>(tables.data() + 4 * (extra + i), run.length);
        store<int32_t>(tables.data() + 4 * (2 * extra + i), run.markers);
    }
    file.write(tables.data(), static_cast<int>(tables.size()));
}

void PARTITION::clearcontents()
{
    iterators.zap();
    channels.zap();
    runs.clear();
    runcount = 0;
    runbegun = 0;
    lasttime = 0;
    recordstart = 0;
    recordhastext = 0;
    preserved.reset();
    preservedsize = 0;
    status = 0;
    tableoffset = 0;
    appended = 0;
}

void PARTITION::reset()
{
    // The stream goes back past the header so new runs overwrite the old ones; dataend is set to
    // match.
    if (file.fp)
        file.seek(HEADERSIZE, SEEK_SET);
    clearcontents();
    full = 0;
    dataend = HEADERSIZE;
}

PARTITION::RUN& PARTITION::currentrun()
{
    // The slot past the committed runs, made when missing: runcount 3 with 3 slots grows to 4 and
    // gives runs[3].
    if (runs.size() <= static_cast<size_t>(runcount))
        runs.resize(static_cast<size_t>(runcount) + 1);
    return runs[static_cast<size_t>(runcount)];
}

int PARTITION::hasrun(int runnumber) const
{
    // An offset of 0 marks a slot with no data; a run read from a file always starts at HEADERSIZE
    // or later.
    return runnumber >= 0 && runnumber < runcount && runs[static_cast<size_t>(runnumber)].offset != 0 ? 1 : 0;
}

int PARTITION::addchannel(const char* channelname, const char* channellabel)
{
    // A name already present, or an alias, gives the channel it reaches after aliases instead of a
    // new one.
    int found = findchannel(channelname);
    if (found >= 0)
        return found;
    // Past MAXCHANNELS nothing is added, and -1 tells the caller.
    if (channels.count >= MAXCHANNELS)
        return -1;
    auto* channel = new CHANNEL;
    strnzcpy(channel->name, channelname, MAXNAME);
    strnzcpy(channel->label, channellabel, MAXNAME);
    return channels.add(channel);
}

int PARTITION::findchannel(const char* channelname) const
{
    if (!channelname)
        return -1;
    // Each step of an alias chain must reach a new channel; more steps than channels is a circle.
    for (int steps = 0; steps <= channels.count; ++steps) {
        // Names compare without regard to ASCII case, and the first match wins. With two channels,
        // A aliasing B and B aliasing A, three lookups run and the result is -1.
        int found = -1;
        for (int i = 0; i < channels.count && found < 0; ++i)
            if (asciicasecmp(channels[i]->name, channelname) == 0)
                found = i;
        if (found < 0 || channels[found]->kind != KIND_ALIAS)
            return found;
        channelname = channels[found]->label;
    }
    return -1;
}

const char* PARTITION::getlabel(const char* channelname) const
{
    const int found = findchannel(channelname);
    if (found < 0)
        return nullptr;
    const CHANNEL* channel = channels[found];
    // The label of the channel reached after aliases, or its name when the label is empty.
    return channel->label[0] ? channel->label : channel->name;
}

int PARTITION::getmaxruns(int* runs) const
{
    if (runs)
        *runs = runcount;
    return runcount;
}

void PARTITION::getchannels(DPA& list, int* runs) const
{
    // list gets the partition's own CHANNEL pointers, in table order.
    for (CHANNEL* channel : channels)
        list.add(channel);
    if (runs)
        *runs = runcount;
}
