#pragma once

#include "image/ui/TRImageSaver.h"
#include "image/TRImageSaverLink.h"

#include <functional>

// The shared save panel as the shell's saver role (the after-capture save), made only when a
// save first asks for it.
class TRImageSaverRole : public TRImageSaverLink {
public:
    explicit TRImageSaverRole(std::function<TRImageSaver&()> saver)
        : m_saver(std::move(saver))
    {
    }

    void saveImage(const std::shared_ptr<TRImage>& image, const QString& name, Completion completion) override
    {
        m_saver().saveImage(image, name, std::move(completion));
    }

private:
    std::function<TRImageSaver&()> m_saver;
};
