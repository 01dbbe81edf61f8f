#pragma once

#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

// The choices under the save panel: the file format (0 JPEG, 1 PNG, 2 the smaller of both),
// the JPEG quality (50 to 100), Retina shrink (offered only where a screen has more than one
// pixel per point) and the size of the file they give.
class TRImageSaverPanel : public QWidget {
    Q_OBJECT
public:
    // maxPixelRatio: the largest pixels per point over the screens.
    explicit TRImageSaverPanel(qreal maxPixelRatio, QWidget* parent = nullptr);

    int fileFormat() const;
    // Also enables the quality slider for every format but PNG.
    void setFileFormat(int format);
    std::uint64_t jpegQuality() const;
    void setJpegQuality(std::uint64_t quality);
    // No whenever no screen has more than one pixel per point, whatever the box shows.
    bool shrinkRetina() const;
    void setShrinkRetina(bool on);
    QString fileVolume() const;
    void setFileVolume(const QString& text);

    QComboBox& formatSelector() { return *m_fileFormatSelector; }
    QSlider& qualitySlider() { return *m_jpegQualitySlider; }

signals:
    void jpegQualityChanged();
    void shrinkRetinaChanged();
    void fileFormatChanged();

private:
    QComboBox* m_fileFormatSelector;
    QSlider* m_jpegQualitySlider;
    QLabel* m_qualityLabel;
    QLabel* m_sizeLabel;
    QCheckBox* m_shrinkRetinaCheck = nullptr;
};
