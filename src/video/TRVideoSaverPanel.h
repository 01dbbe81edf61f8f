#pragma once

#include <QSize>
#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;

// The save panel's own row: MP4 or GIF, and for a GIF its quality and frame rate with the pixel
// size and the estimated file size they give.
class TRVideoSaverPanel : public QWidget {
    Q_OBJECT

public:
    explicit TRVideoSaverPanel(QWidget* parent = nullptr);

    // 0 MP4, 1 GIF; the GIF's controls show only for a GIF.
    void setFileFormat(int format);
    int fileFormat() const;
    void setQuality(int percent);
    int quality() const;
    void setFps(int fps);
    int fps() const;
    // "%dx%dpx" of the size the GIF gets at the quality.
    void setResolution(QSize size);
    void setFileVolume(const QString& text);
    QString fileVolume() const;
    QString resolutionText() const;

signals:
    void fileFormatChanged();
    void qualityChanged();
    void fpsChanged();

private:
    QComboBox* m_fileFormatSelector = nullptr;
    QSlider* m_qualitySlider = nullptr;
    QLabel* m_qualityLabel = nullptr;
    QSlider* m_fpsSlider = nullptr;
    QLabel* m_fpsLabel = nullptr;
    QLabel* m_resolutionLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
};
