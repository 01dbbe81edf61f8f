#include "widgets/TRTrafficLightSet.h"

#include "foundation/TRGeometry.h"
#include "widgets/TRTrafficLightButton.h"

#include <QGuiApplication>
#include <QWindow>

TRTrafficLightSet::TRTrafficLightSet(const QRect& frame, bool closeEnabled, bool minimiseEnabled,
                                     bool fullscreenEnabled, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(QRect(frame.topLeft(), QSize(58, frame.height())));
    const qreal h = frame.height();
    // Measured from the bottom: a point below the middle (8 of 32).
    const qreal y = (h - 14) * 0.5 - 1;
    const struct {
        const char* name;
        int x;
        bool enabled;
    } lights[] = {{"close", 2, closeEnabled}, {"minimise", 22, minimiseEnabled}, {"fullscreen", 42, fullscreenEnabled}};
    for (const auto& light : lights) {
        const QRect place = TRGeometry::flipped(QRectF(light.x, y, 14, 14), h).toRect();
        auto* button = new TRTrafficLightButton(QLatin1String(light.name), place, this);
        button->setEnabled(light.enabled);
        m_buttons << button;
    }
    // Every window of the program becoming or ceasing to be the active one turns every set on
    // or off.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (focus)
            becomeMain();
        else
            resignMain();
    });
}

void TRTrafficLightSet::becomeMain()
{
    bool over = false;
    for (TRTrafficLightButton* button : std::as_const(m_buttons))
        over = over || button->isOver();
    for (TRTrafficLightButton* button : std::as_const(m_buttons)) {
        button->setActive(true);
        if (over)
            button->mouseOver(true);
    }
}

void TRTrafficLightSet::resignMain()
{
    for (TRTrafficLightButton* button : std::as_const(m_buttons))
        button->setActive(false);
}

void TRTrafficLightSet::updateActions()
{
    QWidget* holder = window();
    m_closeConnection = connect(m_buttons[0], &QAbstractButton::clicked, holder, &QWidget::close);
    connect(m_buttons[1], &QAbstractButton::clicked, holder, &QWidget::showMinimized);
    // Zoom: between the window's own size and the largest the screen gives, not full screen.
    connect(m_buttons[2], &QAbstractButton::clicked, holder,
            [holder] { holder->isMaximized() ? holder->showNormal() : holder->showMaximized(); });
}

void TRTrafficLightSet::setCloseAction(std::function<void()> action)
{
    disconnect(m_closeConnection);
    m_closeConnection = connect(m_buttons[0], &QAbstractButton::clicked, this, std::move(action));
}

void TRTrafficLightSet::enterEvent(QEnterEvent* event)
{
    for (TRTrafficLightButton* button : std::as_const(m_buttons))
        button->mouseOver(true);
    QWidget::enterEvent(event);
}

void TRTrafficLightSet::leaveEvent(QEvent* event)
{
    for (TRTrafficLightButton* button : std::as_const(m_buttons))
        button->mouseOver(false);
    QWidget::leaveEvent(event);
}
