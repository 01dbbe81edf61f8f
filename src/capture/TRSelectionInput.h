#pragma once

#include <QObject>

#include <functional>

class TRSelectionKeys;

// What an area selection reads from its overlays' key and mouse events while it holds the
// input: the modifiers (Shift squares, Ctrl times, Alt records), the space bar (held, it moves
// the selection) and the in-selection keys, which the overlays get while they hold the keyboard.
class TRSelectionInput : public QObject {
public:
    struct Handlers {
        // Shift, Ctrl or Alt went down or up, except with a release of the button.
        std::function<void()> modifiersChanged;
        std::function<void()> spaceDown;
        std::function<void()> spaceUp;
    };

    TRSelectionInput(TRSelectionKeys& keys, Handlers handlers);

    // Events are read only while the selection holds the input.
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    bool shift() const { return m_shift; }
    bool command() const { return m_command; }
    bool alt() const { return m_alt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readModifiers(QEvent* event);

    TRSelectionKeys& m_keys;
    Handlers m_handlers;
    bool m_active = false;
    bool m_shift = false;
    bool m_command = false;
    bool m_alt = false;
};
