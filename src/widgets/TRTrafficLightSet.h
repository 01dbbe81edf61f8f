#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class TRTrafficLightButton;

// The three window buttons of a drawn title bar, 58 points wide: close, minimise and zoom. They
// light up together while the pointer is over the set, and go grey while no window of the
// program is active.
class TRTrafficLightSet : public QWidget {
    Q_OBJECT
public:
    // The frame's origin and height are kept; the width is always 58.
    TRTrafficLightSet(const QRect& frame, bool closeEnabled, bool minimiseEnabled, bool fullscreenEnabled,
                      QWidget* parent = nullptr);

    QList<TRTrafficLightButton*> buttons() const { return m_buttons; }

    void becomeMain();
    void resignMain();
    // Connects the buttons to the window that holds the set: close, minimise, zoom.
    void updateActions();
    // Gives the close button another action.
    void setCloseAction(std::function<void()> action);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QList<TRTrafficLightButton*> m_buttons;
    QMetaObject::Connection m_closeConnection;
};
