#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <array>

// The drag-out handle's face: a narrow tab with the move sign and a sideways label, read from
// top to bottom. Its three pictures (one per state) are drawn once per title; the pointer over
// it switches between state 1 (normal) and 2 (hovered).
class TRDraggingButton : public QWidget {
    Q_OBJECT
public:
    explicit TRDraggingButton(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // Redraws the pictures; an empty title draws nothing.
    void setTitle(const QString& title);
    QString alternateTitle() const { return m_alternateTitle; }
    void setAlternateTitle(const QString& title) { m_alternateTitle = title; }
    // Offset of the icon and the label inside the tab.
    QPointF margin() const { return m_margin; }
    void setMargin(QPointF margin) { m_margin = margin; }
    // 1 normal, 2 the pointer over it.
    int state() const { return m_state; }
    // Back to the normal look (the handle hides while the pointer may still be over it).
    void mouseExited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateCache();
    QImage drawCache(int state) const;

    int m_state = 1;
    std::array<QImage, 3> m_cacheImages;
    QString m_title;
    QString m_alternateTitle;
    QPointF m_margin;
};
