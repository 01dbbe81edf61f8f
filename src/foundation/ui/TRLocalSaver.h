#pragma once

#include <QFileDialog>

#include <memory>

// Base of the savers that ask the user where to save (the image saver, the video saver):
// owns the save dialog. Each subclass offers its own shared saver().
class TRLocalSaver {
public:
    TRLocalSaver();
    virtual ~TRLocalSaver();

    QFileDialog& savePanel() { return *m_savePanel; }

private:
    std::unique_ptr<QFileDialog> m_savePanel;
};
