#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointF>

#include <array>

// A flat button: a 16-point picture named by its alternate title (with "Hovered" appended while
// hovered) and its title beside it in grey, moved by a margin. Drawn from a cache of its states
// (0 cached, 1 normal, 2 hovered), made only while it has a title.
class TRSquareImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TRSquareImageButton(QWidget* parent = nullptr);

    int state() const { return m_state; }
    QPointF margin() const { return m_margin; }
    void setMargin(const QPointF& margin, bool update);

    // Store and rebuild the cache.
    void setTitle(const QString& title);
    QString alternateTitle() const { return m_alternateTitle; }
    void setAlternateTitle(const QString& title);

    void updateCache();
    QImage cacheImage(int state) const;

protected:
    void drawCache(QPainter& painter, const QRectF& rect);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_state = 1;
    QPointF m_margin;
    QString m_alternateTitle;
    std::array<QImage, 3> m_cache;
};
