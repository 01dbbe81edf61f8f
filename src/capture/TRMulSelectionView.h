#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>

class TRImage;
class TRNotificationCenter;
class TRScreenMaker;
class TRSelectionSession;
class TRSettingsManager;
class TRFullscreenWindow;

// What one overlay shows: the lightly tinted or dimmed screen, the selection, the highlighted
// window, the crosshair, the magnifier with the pointer's coordinates and colour or the
// selection's size, the tip and the countdown pie. Its geometry is laid out with y upwards from
// the view's bottom-left corner and turned at drawing time.
class TRMulSelectionView : public QWidget {
public:
    struct Environment {
        TRScreenMaker& screenMaker;
        TRSettingsManager& settings;
        TRNotificationCenter& notifications;
        TRSelectionSession& session;
    };

    // Corners of the selection the pointer drags: 1 left, 2 right, 4 bottom, 8 top.
    enum Corner : std::int32_t { LowerLeft = 5, LowerRight = 6, UpperLeft = 9, UpperRight = 10 };

    TRMulSelectionView(Environment environment, TRFullscreenWindow* window);

    // Draw at once, or when the event loop gets to it.
    void reload(bool now);
    // The last selected rectangle once a selection moved, else the zero rectangle.
    QRectF getRect() const;
    void selectArea(const QRectF& rect, std::int32_t corner);
    void clearSelection();
    void highlightArea(const QRectF& rect);
    void clearHighlight();
    void setX(int x, int y);
    void setCoordFix(const QPointF& fix) { m_coordFix = fix; }
    // This screen's part of the stored picture (a frozen selection), or none for the live screen.
    void setScreen(const std::shared_ptr<TRImage>& image);
    std::shared_ptr<TRImage> screen() const;
    void setTiming(bool on) { m_timing = on; }
    void setTimingFull(std::uint64_t full) { m_timingFull = full; }
    void setTimingDegrees(std::uint64_t degrees) { m_timingDegrees = degrees; }
    // Whether the tip mentions Alt at the release, which hands the area to the recorder.
    void setOffersRecording(bool offers) { m_offersRecording = offers; }
    // The tip's text for the settings now.
    QString tipText() const;
    // Room between the hint's text and the edges of its box, across and down.
    static constexpr QSizeF tipPadding{7, 5};

    bool isSelected() const { return m_selected; }
    QRectF selectedRect() const { return m_rect; }
    QRectF highlightedRect() const { return m_hrect; }
    QPointF pointer() const { return QPointF(m_x, m_y); }
    // Where the magnifier was drawn last (its frame, y upwards), on any overlay of the session.
    QRectF lastMagnifierFrame() const;
    // Draws a text centred in the rectangle (y upwards) on a dark box with an 8-point margin.
    void drawCoords(QPainter& painter, const QString& text, const QRectF& rect) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Every rectangle of the layout goes through here on its way to the painter.
    QRectF toWidget(const QRectF& rect) const;
    void fill(QPainter& painter, const QRectF& rect, const QColor& color) const;
    void drawCross(QPainter& painter, int px, int py) const;
    void drawHighlight(QPainter& painter) const;
    void drawCircleWithCoords(QPainter& painter, float x, float y) const;
    void drawMagni(QPainter& painter, const QRectF& rect, const QRectF& frame) const;
    void drawCoordsBelowMagni(QPainter& painter, const QString& text, const QPointF& frameOrigin) const;
    void drawCoordsAndColorBelowMagni(QPainter& painter, const QString& text, const QPointF& frameOrigin) const;
    void drawTip(QPainter& painter) const;
    void drawTimer(QPainter& painter) const;
    bool magnifierAtCorner(QRectF* magnifier) const;

    Environment m_env;
    TRFullscreenWindow* m_window;
    bool m_selected = false;
    QRectF m_rect;
    std::int32_t m_corner = 0;
    QRectF m_hrect;
    float m_x = 0;
    float m_y = 0;
    QPointF m_coordFix;
    QImage m_magniBackground;
    mutable std::mutex m_screenMutex;
    std::shared_ptr<TRImage> m_screen;
    bool m_timing = false;
    std::uint64_t m_timingFull = 0;
    std::uint64_t m_timingDegrees = 0;
    bool m_offersRecording = false;
};
