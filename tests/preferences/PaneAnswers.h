#pragma once

#include "UserInput.h"
#include "support/EventWaits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Answers the next message box the user meets by clicking its button with that text, as the
// user would; texts of the boxes met are kept.
class MessageBoxAnswers : public QObject {
public:
    explicit MessageBoxAnswers(QStringList buttons)
        : m_buttons(std::move(buttons))
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start();
    }
    QStringList seen;

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_buttons.isEmpty() || m_busy)
            return;
        for (QAbstractButton* button : box->buttons())
            if (button->text().remove('&') == m_buttons.front()) {
                m_busy = true;
                seen << box->text();
                m_buttons.removeFirst();
                tavrilen::test::runEventsFor(200);
                tavrilen::test::input::click(*button);
                m_busy = false;
                return;
            }
    }
    QStringList m_buttons;
    QTimer m_timer;
    bool m_busy = false;
};
