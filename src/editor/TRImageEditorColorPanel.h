#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class TRAnalytics;
class TRImageEditorToolbarDelegate;
class TRSettingsManager;

// The small dark panel over the bottom bar's colour button: nine preset colours, the colour
// wheel that opens the full colour picker, and the boxes for the shapes' shadow, the exported
// image's shadow and the highlighted cursor. Choices go to the controller, which applies them
// and closes the panel; the image-shadow box is a setting written at once.
class TRImageEditorColorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 216;

    struct Swatch {
        QPoint origin; // from the panel's bottom-left corner, y up
        const char* hex;
        const char* name; // as the usage events name it
    };
    static const QList<Swatch>& palette();
    // The palette's name of a colour within 0.005 in each of red, green and blue, else
    // "rgb(r,g,b)" with each component times 255, truncated.
    static QString colorName(const QColor& color);

    // The settings and analytics may be none (the boxes then start off and write nothing).
    TRImageEditorColorPanel(TRImageEditorToolbarDelegate& delegate, TRSettingsManager* settings,
                            const TRAnalytics* analytics, QWidget* parent = nullptr);

    // Display only: nothing goes to the controller.
    void setShadowStroke(bool on);

    QList<QAbstractButton*> swatches() const { return m_swatches; }
    QAbstractButton& customColorButton() const { return *m_customColor; }
    QCheckBox& shadowCheck() const { return *m_shadowCheck; }
    QCheckBox& imageShadowCheck() const { return *m_imageShadowCheck; }
    QCheckBox& highlightCursor() const { return *m_highlightCursor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setDefinedColor(const QColor& color);
    void setShadowMode();

    TRImageEditorToolbarDelegate& m_delegate;
    TRSettingsManager* m_settings;
    const TRAnalytics* m_analytics;
    QList<QAbstractButton*> m_swatches;
    QAbstractButton* m_customColor;
    QCheckBox* m_shadowCheck;
    QCheckBox* m_imageShadowCheck;
    QCheckBox* m_highlightCursor;
};
