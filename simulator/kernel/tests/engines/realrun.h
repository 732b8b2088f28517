#pragma once

#include "platform/hulvane/results/channeliterator.h"
#include "platform/hulvane/results/partition.h"
#include "simulator/kernel/frontend.h"
#include "simulator/kernel/loader.h"
#include "simulator/kernel/tests/engines/realengine.h"
#include "simulator/kernel/tests/netlisttext.h"
#include "testsupport/temp_folder.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

// Netlists loaded and run as a batch run does against the real engines, with the results
// partitions they record read back (from the test's own folder).
class RealRunTest : public RealEngineTest {
protected:
    void SetUp() override
    {
        RealEngineTest::SetUp();
        setenv("RESULTS", vkt::test::tempFolder().c_str(), 1);
    }

    void release() override
    {
        analysis.reset();
        for (PARTITION* partition : partitions)
            partition->close(0);
        partitions.zap();
        setdigitalhooks(false);
        RealEngineTest::release();
    }

    // Loads the netlist and sets its analysis up as a run does (after the circuit loaded before is
    // released); false when the load or the set-up failed (a fatal message ended it).
    bool load(const std::string& text)
    {
        release();
        std::filesystem::path file = vkt::test::tempFolder() / "run.net";
        std::ofstream(file) << text;
        IFjob* options = nullptr;
        loadnetlist(file.string().c_str(), &circuit, &table, &task, &options);
        if (!circuit)
            return false;
        return guarded([&] {
            analysis.reset(createanalysis(circuit, task, options));
            analysis->setupresults(&moddata, &partitions);
            analysis->setup("");
            circuit->setsweepvalue("", 0);
            analysis->setoptions(0);
        });
    }

    // Loads the netlist and runs its analysis once; the engine's result, or -1 when the load or
    // the set-up failed.
    int run(const std::string& text)
    {
        if (!load(text))
            return -1;
        int result = analysis->run(1);
        analysis->finish();
        return result;
    }

    // The partition read back from its file; null when absent or unreadable.
    PARTITION* recorded(const char* name)
    {
        PARTITION* found = partitions[name];
        if (!found)
            return nullptr;
        found->close(0);
        return found->open(PARTITION::MODE_READHEADER) == 1 ? found : nullptr;
    }

    // The value of the channel of the partition's first run at time t; NaN when it has none.
    static double valueat(PARTITION* partition, const char* channel, double t)
    {
        CHANNEL_ITERATOR* reader = partition ? partition->getiterator(channel, 0) : nullptr;
        return reader ? reader->getvalue(t) : std::nan("");
    }

    // Every sample of the channel of the partition's first run, by time; empty when it has none.
    static std::map<double, double> samples(PARTITION* partition, const char* channel)
    {
        return each<double>(
            partition, channel, [](CHANNEL_ITERATOR& reader, double t) { return reader.getvalue(t); });
    }

    // The state of every sample of the digital channel of the partition's first run, by time.
    static std::map<double, uint32_t> states(PARTITION* partition, const char* channel)
    {
        return each<uint32_t>(
            partition, channel, [](CHANNEL_ITERATOR& reader, double t) { return reader.getstate(t); });
    }

    template <class T> T* model(const char* name) { return dynamic_cast<T*>(circuit->findcomponent(name)); }

    std::unique_ptr<ANALYSIS> analysis;
    GDIDX<PARTITION> moddata;
    GDIDX<PARTITION> partitions;

private:
    // What `read` gives at the time of each sample of the channel.
    template <class T, class READ>
    static std::map<double, T> each(PARTITION* partition, const char* channel, const READ& read)
    {
        std::map<double, T> points;
        CHANNEL_ITERATOR* reader = partition ? partition->getiterator(channel, 0) : nullptr;
        for (int more = reader ? reader->start() : 0; more; more = reader->step())
            points[reader->currenttime] = T();
        // A query moves the reader on: the times first, then what they hold.
        if (reader)
            reader->rewind(0);
        for (auto& [time, value] : points)
            value = read(*reader, time);
        return points;
    }
};
