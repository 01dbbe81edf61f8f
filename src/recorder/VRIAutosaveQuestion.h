#pragma once

#include <functional>

class QWidget;
class TRSettingsManager;

// The question of the recorder's first show: whether every movie goes to the movie folder at once.
// "Yes" turns "Always Save Movie" on, any other answer off; the settings are written.
namespace VRIAutosaveQuestion {

// Opens the question over the window (not modal to the program); answered is told afterwards.
void ask(QWidget* window, TRSettingsManager& settings, std::function<void()> answered = {});

} // namespace VRIAutosaveQuestion
