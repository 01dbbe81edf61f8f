#include "shell/TRWindowCommands.h"

#include <QAction>
#include <QShortcut>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char trGivenProperty[] = "tavrilenWindowCommands";
} // namespace

TRWindowCommands::TRWindowCommands(std::function<void(const QString&)> perform)
    : m_perform(std::move(perform))
{
}

bool TRWindowCommands::hasKeys(const QWidget& window, const QKeySequence& keys)
{
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>())
        if (shortcut->keys().contains(keys))
            return true;
    QList<QAction*> actions = window.actions();
    actions += window.findChildren<QAction*>();
    for (const QAction* action : actions)
        if (action->shortcuts().contains(keys))
            return true;
    return false;
}

void TRWindowCommands::give(QWidget& window) const
{
    if (window.property(trGivenProperty).toBool())
        return;
    window.setProperty(trGivenProperty, true);
    const auto add = [&window](const QList<QKeySequence>& keys, std::function<void()> run) {
        QList<QKeySequence> free;
        for (const QKeySequence& key : keys)
            if (!hasKeys(window, key))
                free << key;
        if (free.isEmpty())
            return;
        // Each key its own shortcut: the window's, while it has the focus.
        for (const QKeySequence& key : free) {
            auto* shortcut = new QShortcut(key, &window);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, &window, run);
        }
    };
    const auto perform = m_perform;
    add({QKeySequence(Qt::CTRL | Qt::Key_Comma)}, [perform] { perform(QStringLiteral("Preferences")); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Q)}, [perform] { perform(QStringLiteral("Quit")); });
    add(QKeySequence::keyBindings(QKeySequence::Close), [window = &window] { window->close(); });
}
