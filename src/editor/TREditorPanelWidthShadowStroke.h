#pragma once

#include <QWidget>

class QCheckBox;
class QSlider;
class TRAnalytics;
class TRImageEditorToolbarDelegate;
class TRSettingsManager;

// The small dark panel with the line-width slider (1 to 12) and the boxes for the shapes' shadow
// and the exported image's shadow. The slider and the shape-shadow box go to the controller; the
// image-shadow box is a setting written at once.
class TREditorPanelWidthShadowStroke : public QWidget {
    Q_OBJECT
public:
    TREditorPanelWidthShadowStroke(TRImageEditorToolbarDelegate& delegate, TRSettingsManager* settings,
                                   const TRAnalytics* analytics, QWidget* parent = nullptr);

    // Display only: nothing goes to the controller.
    void setLineWidth(double width);
    void setShadowStroke(bool on);
    // The shape-shadow box's state goes to the controller again, as at every showing of the editor.
    void setShadowStrokeAfterOpen();

    QSlider& widthSlider() const { return *m_widthSlider; }
    QCheckBox& shadowCheck() const { return *m_shadowCheck; }
    QCheckBox& imageShadowCheck() const { return *m_imageShadowCheck; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setShadowMode();

    TRImageEditorToolbarDelegate& m_delegate;
    TRSettingsManager* m_settings;
    const TRAnalytics* m_analytics;
    QSlider* m_widthSlider;
    QCheckBox* m_shadowCheck;
    QCheckBox* m_imageShadowCheck;
};
