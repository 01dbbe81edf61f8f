#include "capture/TRSelectionInput.h"

#include "capture/TRSelectionKeys.h"

#include <QKeyEvent>

TRSelectionInput::TRSelectionInput(TRSelectionKeys& keys, Handlers handlers)
    : m_keys(keys)
    , m_handlers(std::move(handlers))
{
}

void TRSelectionInput::readModifiers(QEvent* event)
{
    Qt::KeyboardModifiers modifiers = static_cast<QInputEvent*>(event)->modifiers();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // The event of a modifier key itself may not count that key yet (or still).
        const bool down = event->type() == QEvent::KeyPress;
        const auto key = static_cast<QKeyEvent*>(event)->key();
        const Qt::KeyboardModifier own = key == Qt::Key_Shift     ? Qt::ShiftModifier
                                         : key == Qt::Key_Control ? Qt::ControlModifier
                                         : key == Qt::Key_Alt     ? Qt::AltModifier
                                                                  : Qt::NoModifier;
        if (own != Qt::NoModifier)
            modifiers = down ? (modifiers | own) : (modifiers & ~Qt::KeyboardModifiers(own));
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool command = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool changed = shift != m_shift || command != m_command || alt != m_alt;
    m_shift = shift;
    m_command = command;
    m_alt = alt;
    if (changed && event->type() != QEvent::MouseButtonRelease && m_handlers.modifiersChanged)
        m_handlers.modifiersChanged();
}

bool TRSelectionInput::eventFilter(QObject*, QEvent* event)
{
    if (!m_active)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        readModifiers(event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            if (!key->isAutoRepeat() && m_handlers.spaceDown)
                m_handlers.spaceDown();
            return true;
        }
        return m_keys.run(key->key(), key->modifiers());
    }
    case QEvent::KeyRelease: {
        readModifiers(event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat() && m_handlers.spaceUp)
            m_handlers.spaceUp();
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        readModifiers(event);
        return false;
    default:
        return false;
    }
}
