#pragma once

#include "capture/TRAreaRecorder.h"
#include "recorder/VRIWindow.h"
#include "shell/TRRecorderLink.h"

#include <functional>
#include <memory>

// The screen recorder as the shell and the area selection reach it: the one recording frame of
// the program, made when it is first asked for.
class TRRecorderRole : public TRRecorderLink, public TRAreaRecorder {
public:
    explicit TRRecorderRole(std::function<VRIWindow::Environment()> environment)
        : m_environment(std::move(environment))
    {
    }

    void showRecordWindow() override { window().showRecordWindow(); }
    QWidget* recordingWindow() const override { return m_window.get(); }
    // The selection's delegate (the status menu) stores the area for the frame and shows it;
    // being registered is what lets Alt hand areas to the recorder at all.
    void recordArea(const QRectF&) override { }

private:
    VRIWindow& window()
    {
        if (!m_window)
            m_window = std::make_unique<VRIWindow>(m_environment());
        return *m_window;
    }

    std::function<VRIWindow::Environment()> m_environment;
    std::unique_ptr<VRIWindow> m_window;
};
