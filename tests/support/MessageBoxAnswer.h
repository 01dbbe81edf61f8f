#pragma once

#include "support/EventWaits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace tavrilen::test {

// The question box the program shows, once it is there (null when none came in timeoutMs).
inline QMessageBox* waitForMessageBox(int timeoutMs = 5000)
{
    QMessageBox* shown = nullptr;
    waitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    shown = box;
            return shown != nullptr;
        },
        timeoutMs);
    return shown;
}

// Presses the box's button whose text (its mnemonic left out) is text.
inline void answerMessageBox(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons())
        if (button->text().remove('&') == text)
            button->click();
}

} // namespace tavrilen::test
