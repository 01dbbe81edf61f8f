#pragma once

#include "upload/TRProgressItem.h"

#include <QString>

// Where the progress tracker shows what runs: the status menu's progress line, its separator
// cancel and pause items, and the status item's loading animation. The shell implements it.
class TRProgressDisplay {
public:
    virtual ~TRProgressDisplay() = default;

    virtual void showProgressLine(const QString& title, bool enabled) = 0;
    virtual void hideProgressLine() = 0;
    virtual void setCancelVisible(bool visible) = 0;
    // None hides the pause item; Running offers to pause, Paused to resume.
    virtual void setPauseState(TRProgressItem::PauseState state) = 0;
    virtual void startLoadingAnimation() = 0;
    virtual void stopLoadingAnimation() = 0;
};
