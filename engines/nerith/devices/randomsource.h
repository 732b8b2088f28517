#pragma once

#include <cstdint>
#include <vector>

namespace nerith {

// The random time functions of an independent source. Every draw is a function of the source's
// seed and the draw's index, never of the order the points are asked in, so a run repeats to the
// bit and a rejected step asks again what it asked before.
//
//   trnoise  NA TS NALPHA NAMP RTSAM RTSCAPT RTSEMT
//            a new value every TS, linear between them, 0 at time 0: white noise of rms NA plus,
//            when NALPHA and NAMP are positive, 1/f^NALPHA noise (Kasdin's filter of white noise
//            of rms NAMP; NALPHA meant below 2) less its first value, plus a random
//            telegraph of height RTSAM, off for a mean RTSCAPT and on for a mean RTSEMT
//            (exponentially distributed; on throughout when RTSCAPT is 0, else off throughout when
//            RTSEMT is 0); a break point at every multiple of TS and every edge
//   trrandom TYPE TS TD PARAM1 PARAM2
//            PARAM2 up to TD, then from TD on a new draw every TS, held: TYPE 1 uniform over
//            PARAM2 +- PARAM1, 2 Gaussian of deviation PARAM1 about PARAM2, 3 exponential of mean
//            PARAM1 plus PARAM2, 4 Poisson of mean PARAM1 plus PARAM2, any other 0; a break
//            point at TD and at every draw
class RandomSource {
public:
    enum class Kind : int32_t { Noise, Steps };

    // Takes the parameters: 0, or E_BADVALUE for more than the kind has, fewer than two, a value
    // not finite, a negative TS (a zero one for steps), a negative TD or, with a positive RTSAM,
    // negative telegraph times.
    int set(Kind kind, const double* values, int32_t count);
    void seed(uint64_t seed) { seed_ = seed; }
    // Starts a run that stops at `stop` (0: no transient): the 1/f samples it needs and the
    // telegraph's edges are made afresh. False when the run needs more 1/f samples than are made:
    // the run then goes without the 1/f noise.
    bool start(double stop);
    double value(double time) const;
    double nextbreak(double time) const;

private:
    double uniform(uint64_t stream, uint64_t index) const; // in (0, 1)
    double gauss(uint64_t stream, uint64_t index) const;
    double sample(int64_t index) const; // the noise at index TS
    double draw(int64_t index) const; // the steps' draw from TD + index TS on
    bool telegraphon(double time) const;
    // The count of the telegraph's edges at or before `time`, made as far as past it; it is on
    // from its even edges, off from its odd ones.
    std::size_t edgesupto(double time) const;

    Kind kind_ = Kind::Noise;
    double p_[7] {};
    uint64_t seed_ = 0;
    std::vector<double> pink_; // the 1/f noise at every TS of the run, less its first value
    mutable std::vector<double> edges_;
};

} // namespace nerith
