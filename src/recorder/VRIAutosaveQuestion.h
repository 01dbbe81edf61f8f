#pragma once

#include <QRect>

#include <functional>
#include <optional>

class QWidget;
class TRSettingsManager;

// The question of the recorder's first show: whether every movie goes to the movie folder at once.
// "Yes" turns "Always Save Movie" on, any other answer off; the settings are written.
namespace VRIAutosaveQuestion {

// Opens the question for the window (not modal to the program); answered is told afterwards.
// It stands beside keepClear (the area a recording would show) where the screen has room for it
// there, else over the window.
void ask(QWidget* window, TRSettingsManager& settings, const QRect& keepClear = {},
         std::function<void()> answered = {});

// Where a box of that size stands beside the area within the screen's room: below, above, right
// or left of it, the first that fits; nothing when none does.
std::optional<QPoint> placeBeside(const QSize& box, const QRect& area, const QRect& screen);

} // namespace VRIAutosaveQuestion
