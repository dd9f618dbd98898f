// A replay file (--replay): its lines read into steps, then the touches of every frame they name
// (room verbs have no play scene to expand them here and are refused).

#include <cstdlib>
#include <set>

#include "FuzzSupport.h"
#include "platform/desktop/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    desktop::Replay replay;
    std::string error;
    if (!replay.parse(fuzzsupport::text(data, size), error)) {
        // A refused replay says why and keeps no step of it.
        if (error.empty() || !replay.steps().empty()) std::abort();
        return 0;
    }
    long previous = -1;
    std::set<long> frames;
    for (const desktop::ReplayStep& step : replay.steps()) {
        if (step.frame < previous) std::abort();  // steps are kept in frame order
        previous = step.frame;
        frames.insert(step.frame);
    }
    (void)replay.screenClassNote("tablet");
    (void)replay.screenClassNote("phone");
    for (long frame : frames)
        (void)replay.eventsForFrame(frame);
    return 0;
}
