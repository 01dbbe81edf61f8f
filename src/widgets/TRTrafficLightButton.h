#pragma once

#include <QAbstractButton>
#include <QImage>

#include <array>

// One of the drawn window buttons ("close", "minimise", "fullscreen"): coloured while its
// window counts as active, grey while inactive or disabled, with its sign while the pointer is
// over the set and darker while pressed. Drawn from a cache of its four states.
class TRTrafficLightButton : public QAbstractButton {
    Q_OBJECT
public:
    enum State { Normal = 0, Inactive = 1, Pressed = 2, Hovered = 3 };

    TRTrafficLightButton(const QString& name, const QRect& frame, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    int trafficLightState() const { return m_state; }
    bool isOver() const { return m_isMouseIn; }
    bool isActive() const { return m_isActive; }

    // The desktop's colour variant: 6 is the graphite appearance (grey lights).
    void setAquaColorVariant(int variant);
    void updateCache();
    // The picture names of the four states.
    QStringList stateImageNames() const;
    QImage cacheImage(int state) const;

    void setActive(bool active);
    void mouseOver(bool over);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setTrafficLightState(int state);

    QString m_name;
    int m_state = Normal;
    int m_variant = 0;
    std::array<QImage, 4> m_cache;
    bool m_isActive = true;
    bool m_isMouseIn = false;
};
