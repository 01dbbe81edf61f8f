#include "foundation/TRScheduler.h"

#include <cmath>

TRScheduler::TimerId TRScheduler::scheduledTimer(double seconds, Callback callback, bool repeats)
{
    return repeats ? repeating(trSeconds(seconds), std::move(callback))
                   : singleShot(trSeconds(seconds), std::move(callback));
}

std::chrono::milliseconds trSeconds(double seconds)
{
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}
