/*
 * Gathers the eleven analysis kinds declared below into one table that analysiskinds() returns by
 * reference.
 */
#include "engines/nerith/job.h"

namespace nerith {

extern const AnalysisKind optionskind;
extern const AnalysisKind opkind;
extern const AnalysisKind trankind;
extern const AnalysisKind ackind;
extern const AnalysisKind dckind;
extern const AnalysisKind tfkind;
extern const AnalysisKind noisekind;
extern const AnalysisKind distokind;
extern const AnalysisKind senskind;
extern const AnalysisKind pzkind;
extern const AnalysisKind spkind;

const std::vector<const AnalysisKind*>& analysiskinds()
{
    // A function-local static, built once on the first call and thread-safe to initialise; callers
    // see the kinds in this order.
    static const std::vector<const AnalysisKind*> kinds { &optionskind, &opkind, &trankind, &ackind, &dckind,
        &tfkind, &noisekind, &distokind, &senskind, &pzkind, &spkind };
    return kinds;
}

} // namespace nerith
