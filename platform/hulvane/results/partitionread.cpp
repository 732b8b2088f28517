/*
 * Turns the finished runs of a partition into channel iterators and reads run 0's first values and
 * run 1's records. getiterator picks an iterator class by the channel's kind and gives it one of
 * three sources: the samples demultiplex kept apart for a prefetched channel, the run's shared
 * in-memory copy, or a handle of its own on the stream file. Every iterator it hands out stays in
 * the partition's iterators list. prefetch marks channels so that the first iterator of a marked
 * channel in a run makes demultiplex scan that whole run once. endprefetch drops whatever no
 * iterator took.
 */
#include "platform/hulvane/results/partition.h"
#include "platform/hulvane/results/partitionformat.h"
#include "platform/hulvane/results/report.h"

#include "core/containers/largeblocks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

using namespace partitionformat;

namespace {

// Runs up to this many bytes are read into memory once and shared by their iterators; longer ones
// are streamed by each iterator from its own handle.
constexpr int32_t cacheLimit = 0xFFFFF;
// A run read for its prefetched channels is streamed through a block of this size.
constexpr size_t demultiplexBlock = 1 << 20;

// One class per sample kind; any other kind gives null, and getiterator then gives null too.
CHANNEL_ITERATOR* makeiterator(PARTITION* partition, int32_t kind, int32_t channel, int32_t run, int32_t width)
{
    switch (kind) {
    case PARTITION::KIND_ANALOG:
        return new ANALOG_ITERATOR(partition, channel, run, width);
    case PARTITION::KIND_DIGITAL:
        return new DIGITAL_ITERATOR(partition, channel, run, width);
    case PARTITION::KIND_COMPLEX:
        return new FREQUENCY_ITERATOR(partition, channel, run, width);
    default:
        return nullptr;
    }
}

}  // namespace

// A reader's stream is left at offset + n. Only a writer gets its position back, so that its
// writing goes on at the end of the data.
bool PARTITION::readat(int64_t offset, void* buffer, int32_t n)
{
    if (!file.fp)
        return false;
    long kept = file.tell();
    bool ok = file.seek(static_cast<long>(offset), SEEK_SET) == 0 && file.read(buffer, n) == n;
    if (writing())
        file.seek(kept, SEEK_SET);
    return ok;
}

// Until the iterator is added to iterators, the unique_ptr frees it on every early return; once
// added, the partition owns it.
CHANNEL_ITERATOR* PARTITION::getiterator(const char* channelname, int runnumber)
{
    int number = findchannel(channelname);
    if (number < 0 || !hasrun(runnumber))
        return nullptr;
    const CHANNEL& channel = *channels[number];
    RUN& run = runs[static_cast<size_t>(runnumber)];
    std::unique_ptr<CHANNEL_ITERATOR> iterator(makeiterator(this, channel.kind, number, runnumber, channel.width));
    if (!iterator)
        return nullptr;
    // demultiplex runs at most once per run until endprefetch resets the flag. When it fails it
    // leaves no columns, so the iterator falls back to attachrun below.
    if (channel.prefetched && !run.demultiplexed)
        demultiplex(run);
    const size_t slot = static_cast<size_t>(number);
    // The column is moved out of the run, so only the first iterator of a channel in a run reads
    // from memory. A later one finds the slot empty and reads the file.
    if (slot < run.columns.size() && run.columns[slot])
        iterator->column = std::move(run.columns[slot]);
    else if (!attachrun(*iterator, run))
        return nullptr;
    if (!iterator->start())
        return nullptr;
    iterators.add(iterator.get());
    return iterator.release();
}

bool PARTITION::attachrun(CHANNEL_ITERATOR& iterator, RUN& run)
{
    // A run of at most cacheLimit bytes is read whole by the first iterator that needs it and
    // shared with every later one. One byte is allocated past the run's length. attachrun caches
    // no longer run, so each iterator of such a run opens a handle of its own.
    if (run.length <= cacheLimit && !run.cache) {
        std::shared_ptr<unsigned char[]> copy(new unsigned char[static_cast<size_t>(run.length) + 1]);
        if (!readat(run.offset, copy.get(), run.length)) {
            resultserror("The results file '%s' cannot be read: run %d ends early.", path, iterator.run);
            return false;
        }
        run.cache = std::move(copy);
    }
    if (run.cache) {
        iterator.cached = run.cache;
        iterator.memoryfile = std::make_unique<RAMFILE>(run.cache.get(), run.length);
        iterator.file = iterator.memoryfile.get();
        return true;
    }
    // A writer's buffered bytes are flushed so that the second handle, opened on the same stream
    // file, sees the run.
    if (writing())
        std::fflush(file.fp);
    FILE* own = std::fopen(streampath.c_str(), "rb");
    if (!own) {
        resultserror("Cannot open the results file '%s': %s.", path, std::strerror(errno));
        return false;
    }
    iterator.ownfile = std::make_unique<DISKFILE>(own);
    iterator.file = iterator.ownfile.get();
    return true;
}

void PARTITION::prefetch(const char* channelname)
{
    int number = findchannel(channelname);
    if (number >= 0)
        channels[number]->prefetched = 1;
}

// Clearing columns drops only the partition's references; a column already moved into an iterator
// stays with it. Resetting demultiplexed lets a later prefetch scan the run again.
void PARTITION::endprefetch()
{
    for (int i = 0; i < channels.count; ++i)
        channels[i]->prefetched = 0;
    for (RUN& run : runs) {
        run.columns.clear();
        run.demultiplexed = 0;
    }
}

bool PARTITION::demultiplex(RUN& run)
{
    // Set before any work, so that a run that cannot be read is not scanned again by each later
    // iterator.
    run.demultiplexed = 1;
    run.columns.assign(static_cast<size_t>(channels.count), nullptr);
    // Each kept channel's column starts with room for a sample at every marker (never more than
    // the run's items); records are the time and the sample padded to whole doubles.
    struct KEPT {
        CHANNELCOLUMN* column = nullptr;
        size_t doubles = 0;  // of a record
    };
    std::vector<KEPT> kept(static_cast<size_t>(channels.count));
    std::vector<size_t> widths(static_cast<size_t>(channels.count));
    bool any = false;
    for (int i = 0; i < channels.count; ++i) {
        const CHANNEL& channel = *channels[i];
        widths[static_cast<size_t>(i)] = static_cast<size_t>(channel.width);
        if (!channel.prefetched || channel.kind < KIND_ANALOG || channel.kind > KIND_COMPLEX)
            continue;
        // Record size in doubles is one for the time plus the sample rounded up to whole doubles.
        // Analog width 8 gives 2, complex 16 gives 3, and a 12-byte digital sample gives 1 + 2 =
        // 3.
        const size_t doubles = 1 + (static_cast<size_t>(channel.width) + sizeof(double) - 1) / sizeof(double);
        // One sample per marker plus one, capped by how many items of 2 + width bytes the run can
        // hold. For example, a 100-byte run with a width-8 channel holds at most 10.
        const size_t samples = std::min(static_cast<size_t>(run.markers) + 1,
            static_cast<size_t>(run.length) / (2 + static_cast<size_t>(channel.width)));
        auto column = std::make_shared<CHANNELCOLUMN>(takelargeblock(samples * doubles));
        kept[static_cast<size_t>(i)] = {column.get(), doubles};
        run.columns[static_cast<size_t>(i)] = std::move(column);
        any = true;
    }
    if (!any)
        return true;

    // Takes the whole items of block[0..n): each sample of a kept channel is appended with the
    // time of the marker before it. The bytes taken; `ended` at the run's end or at a bad item (the
    // iterators end their run there too).
    double time = 0;
    bool ended = false;
    const int32_t count = channels.count;
    // time and ended live outside the lambda, so a marker taken from one block still stamps the
    // samples of the next.
    auto take = [&](const unsigned char* block, size_t n) {
        size_t at = 0;
        while (n - at >= 2) {
            const int16_t tag = load<int16_t>(block + at);
            // A marker is a 2-byte tag and a double, 10 bytes in all. One cut by the end of the
            // block is left for the next call.
            if (tag == TAGMARKER) {
                if (n - at < 10)
                    break;
                time = load<double>(block + at + 2);
                at += 10;
                continue;
            }
            // With a tag that is no channel number, or a width above MAXWIDTH, the item's length
            // is unknown, so the scan of the run stops here.
            if (tag < 0 || tag >= count || widths[static_cast<size_t>(tag)] > MAXWIDTH) {
                ended = true;
                break;
            }
            const size_t width = widths[static_cast<size_t>(tag)];
            // A sample cut by the end of the block is not taken; its bytes come back at the front
            // of the next call.
            if (n - at < 2 + width)
                break;
            const KEPT& channel = kept[static_cast<size_t>(tag)];
            if (channel.column) {
                channel.column->push_back(time);
                // A width-8 sample is pushed as its double. Other widths are copied into a zeroed
                // buffer, so the unused tail of the last double is zero, and doubles - 1 values
                // follow the time.
                if (width == sizeof(double)) {
                    channel.column->push_back(load<double>(block + at + 2));
                } else {
                    double sample[MAXWIDTH / sizeof(double)] = {};
                    std::memcpy(sample, block + at + 2, width);
                    channel.column->insert(channel.column->end(), sample, sample + channel.doubles - 1);
                }
            }
            at += 2 + width;
        }
        return at;
    };

    bool read = true;
    if (run.cache) {
        take(run.cache.get(), static_cast<size_t>(run.length));
    } else {
        if (writing())
            std::fflush(file.fp);
        FILE* own = std::fopen(streampath.c_str(), "rb");
        read = own && std::fseek(own, run.offset, SEEK_SET) == 0;
        // Each read fills the block after the bytes left over. take consumes whole items, and the
        // cut item is moved to the front for the next read to complete. A read of 0 bytes ends the
        // loop without counting as a failure.
        std::unique_ptr<unsigned char[]> block(new unsigned char[demultiplexBlock]);
        size_t held = 0;
        int64_t left = run.length;
        while (read && !ended && left > 0) {
            const size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(demultiplexBlock - held), left));
            const size_t got = std::fread(block.get() + held, 1, wanted, own);
            if (got == 0)
                break;
            left -= static_cast<int64_t>(got);
            held += got;
            const size_t used = take(block.get(), held);
            std::memmove(block.get(), block.get() + used, held - used);
            held -= used;
        }
        if (own)
            std::fclose(own);
    }
    // Only failing to open or seek the file gives up the columns; the iterators then read the run
    // through attachrun.
    if (!read) {
        run.columns.clear();
        return false;
    }
    // A channel sampled at few of the markers gives back the room it did not use.
    for (const KEPT& channel : kept)
        if (channel.column && channel.column->size() < channel.column->capacity() / 2)
            channel.column->shrink_to_fit();
    return true;
}

int PARTITION::getinitialvalue(const char* channelname, CHANNELVALUE* result)
{
    CHANNEL_ITERATOR* iterator = getiterator(channelname, 0);
    if (!iterator)
        return 0;
    // The iterator stays in the partition's list; it is not freed here.
    switch (channels[iterator->channel]->kind) {
    case KIND_ANALOG:
        result->kind = 0;
        result->value = iterator->getvalue(0.0);
        return 1;
    case KIND_DIGITAL: {
        // words counts 4-byte state words. A single word is returned as it is. For wider samples,
        // bit i of the mask is set when word i has both low bits set, so words {3, 1, 3} give mask
        // 5.
        const uint32_t* states = iterator->getstates(0.0);
        int32_t words = iterator->width / 4;
        if (words <= 1) {
            result->kind = 1;
            result->state = states[0];
            return 1;
        }
        result->kind = 2;
        result->state = 0;
        for (int32_t i = 0; i < words; ++i)
            if ((states[i] & 3) == 3)
                result->state |= 1u << i;
        return 1;
    }
    default:
        return 0;
    }
}

int PARTITION::loadrecords(DIDX& index)
{
    if (!hasrun(1))
        return 0;
    const RUN& run = runs[1];
    // For a record run, markers holds the run's length in bytes.
    std::vector<unsigned char> bytes(static_cast<size_t>(run.markers));
    if (!readat(run.offset, bytes.data(), run.markers)) {
        resultserror("The results file '%s' cannot be read: run 1 ends early.", path);
        // The run exists, so the result is still 1 even though no record was read.
        return 1;
    }
    size_t at = 0;
    // Each record is a 4-byte count followed by that many bytes; a count below 1 ends the list.
    while (at + 4 <= bytes.size()) {
        int32_t count = load<int32_t>(bytes.data() + at);
        if (count < 1)
            break;
        at += 4;
        if (static_cast<size_t>(count) > bytes.size() - at) {
            resultserror("The results file '%s' is damaged: a record of run 1 runs past the end of the run.", path);
            break;
        }
        // Allocated as DPA's destroy releases it, so that the index's zap frees the records.
        auto* block = static_cast<char*>(::operator new(static_cast<size_t>(count) + 1));
        std::memcpy(block, bytes.data() + at, static_cast<size_t>(count));
        block[count] = '\0';
        int slot = index.add(block);
        // When the slot returned holds a different block, the index did not keep this one, and it
        // is freed here.
        if (index.ptr(slot) != block)
            ::operator delete(block);
        at += static_cast<size_t>(count);
    }
    return 1;
}
