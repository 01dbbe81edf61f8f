#pragma once

#include "recorder/webcam/TRWebcamController.h"

#include <functional>
#include <memory>

// The webcam's photos and clips as the program reaches them (its command, "Webcam"): one
// controller, made the first time the command runs and kept for the life of the process.
class TRWebcamRole {
public:
    explicit TRWebcamRole(std::function<TRWebcamController::Environment()> environment)
        : m_environment(std::move(environment))
    {
    }

    // Opens the webcam window; while it is open, nothing happens.
    void showWebcam()
    {
        if (!m_controller)
            m_controller = std::make_unique<TRWebcamController>(m_environment());
        if (m_controller->isVisible())
            return;
        m_controller->showWebcam();
        m_controller->makeVisible();
    }

private:
    std::function<TRWebcamController::Environment()> m_environment;
    std::unique_ptr<TRWebcamController> m_controller;
};
