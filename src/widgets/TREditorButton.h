#pragma once

#include "widgets/TRMouseTrackerProtocol.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>

#include <array>

class TRMouseTrackerDelegate;

// The self-drawing button of the editor's bars and panels. Its background comes in three slices
// (left cap, stretchable centre, right cap) chosen by a style and by the button's place in a
// joined group, with pictures for the hovered, held and latched states. Every state is drawn once
// into a cache (updateCache) and each repaint only copies the current one. Owners call
// updateCache() after changing the tag, title, image or colour; a cache made for another size or
// pixel ratio is made again when the button is painted. The action is the clicked() signal.
//
// The tag sets both: the place is the tag modulo 10 (0 when above 3), the style the tag divided
// by 10 as decimal digits (empty for tags below 10).
class TREditorButton : public QAbstractButton, public TRMouseTrackerProtocol {
    Q_OBJECT
public:
    enum State { Cached = 0, Normal = 1, Hovered = 2, Down = 3, Pressed = 4 };
    enum Position { Alone = 0, First = 1, Middle = 2, Last = 3 };

    explicit TREditorButton(QWidget* parent = nullptr);
    ~TREditorButton() override;

    // TRMouseTrackerProtocol. The title is the alternate title when there is one.
    QRect frame() const override { return geometry(); }
    QWidget* superview() const override { return parentWidget(); }
    QString title() const override;

    void setTitle(const QString& title) { setText(title); }
    QString alternateTitle() const { return m_alternateTitle; }
    void setAlternateTitle(const QString& title) { m_alternateTitle = title; }

    qint64 tag() const { return m_tag; }
    // Stores the tag and takes the place and style from it (no new cache).
    void setTag(qint64 tag);

    int state() const { return m_state; }
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    QString style() const { return m_style; }
    void setStyle(const QString& style) { m_style = style; }
    bool mouseIn() const { return m_mouseIn; }

    // False after a click that began in any state but latched; true after a click that began on
    // a latched "btnEditor_thickness" or "btnEditor_eye" button. Toggle actions read it.
    bool checkPressed() const { return m_checkPressed; }
    void changePressed() { m_checkPressed = !m_checkPressed; }

    // Not owned: the owner outlives the button or clears it.
    TRMouseTrackerDelegate* delegate() const { return m_delegate; }
    void setDelegate(TRMouseTrackerDelegate* delegate) { m_delegate = delegate; }

    // Latched (the current tool, an open panel's button) and back to normal.
    void press();
    void unpress();

    void updateCache();
    // The cached picture of a state (null before the first cache).
    QImage cacheImage(int state) const;
    // The picture of a state drawn afresh at the pixel ratio.
    QImage renderState(int state, qreal devicePixelRatio);

    // The names of the background's slices for a style and state ("btnEditor2_leftHovered").
    static QString sliceName(const QString& part, const QString& style, int state);

protected:
    // Draws the look of the current state over the rectangle (the cache's whole area).
    virtual void drawCache(QPainter& painter, const QRectF& rect);
    void drawBackground(QPainter& painter, const QRectF& rect);
    void setState(int state);
    // The cached picture shown now; a subclass may show another state's look (a checked button).
    virtual int cachedState() const { return m_state; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool cacheFits() const;
    void rebuildCache();
    void mouseUpStep();

    int m_state = Normal;
    int m_position = Alone;
    QString m_style;
    qint64 m_tag = 0;
    QString m_alternateTitle;
    std::array<QImage, 5> m_cache;
    bool m_mouseIn = false;
    bool m_checkPressed = true;
    TRMouseTrackerDelegate* m_delegate = nullptr;
};
