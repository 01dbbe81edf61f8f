#include "app/TRWaylandCapture.h"

#include "app/TRPortalWindowCast.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRScreenPermissionWindow.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserDefaults.h"
#include "shell/TRHotkeyManager.h"

#include <QTimer>

TRWaylandCapture::TRWaylandCapture(bool wayland, TRScreenSource& monitors, TRUserDefaults& defaults,
                                   TRFilenameTemplate& titles, TRCaptureFeedback& feedback)
    : m_wayland(wayland)
    , m_portal(QDBusConnection::sessionBus())
    , m_screens(monitors, m_portal)
    , m_defaults(defaults)
{
    // Made now: the selections' environment takes it while the program is put together.
    if (m_wayland)
        m_windowCast = std::make_unique<TRPortalWindowCast>(m_portal, defaults, titles, feedback);
}

TRWaylandCapture::~TRWaylandCapture() = default;

TRWindowCast* TRWaylandCapture::windowCast() const
{
    return m_windowCast.get();
}

void TRWaylandCapture::start(TRScreenMaker& screenMaker, TRLogManager& log)
{
    if (!m_wayland)
        return;
    m_permission = std::make_unique<TRScreenPermissionWindow>(screenMaker, log);
    screenMaker.setPermission(m_permission.get());
    // Asked once the start is over; a capture before then waits for the answer.
    QTimer::singleShot(0, &m_portal, [this] { m_portal.whenProbed(&m_portal, [](const TRDesktopPortal::Offer&) {}); });
}

namespace {

bool waylandInRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}

QString bindingText()
{
    return waylandInRussian()
               ? QStringLiteral("В этом сеансе Wayland рабочий стол не даёт программам свои клавиши. Назначьте "
                                "сочетание в настройках клавиатуры рабочего стола командой\n"
                                "tavrilen --action \"Capture Area\"\n(и так же \"Capture Fullscreen\" и другие "
                                "команды из tavrilen --help).")
               : QStringLiteral("In this Wayland session the desktop gives no program its keys. Bind a shortcut in "
                                "the desktop's keyboard settings to the command\n"
                                "tavrilen --action \"Capture Area\"\n(and likewise \"Capture Fullscreen\" and the "
                                "other commands tavrilen --help lists).");
}

} // namespace

void TRWaylandCapture::startHotkeys(TRHotkeyManager& hotkeys, std::function<void()> reregister,
                                    std::function<void(QString)> tell)
{
    if (!m_wayland)
        return;
    m_portal.whenProbed(&m_portal, [this, &hotkeys, reregister, tell](const TRDesktopPortal::Offer& offer) {
        if (offer.globalShortcuts) {
            hotkeys.turnOff();
            hotkeys.setDesktopShortcuts(&m_shortcuts);
            reregister();
            return;
        }
        if (m_defaults.value(shortcutHintKey).toBool())
            return;
        m_defaults.setValue(shortcutHintKey, true);
        tell(bindingText());
    });
}

QString TRWaylandCapture::recorderBindingText()
{
    return waylandInRussian()
               ? QStringLiteral("Клавиши записи экрана в этом сеансе Wayland тоже задаёт рабочий стол. Назначьте "
                                "сочетания в его настройках клавиатуры командам\n"
                                "tavrilen --action \"Record/Pause\"\ntavrilen --action Stop\n(и \"Arrow\", "
                                "\"Rectangle\" для рисования на экране во время записи).")
               : QStringLiteral("In this Wayland session the recorder's hot keys are the desktop's shortcuts too. Bind "
                                "shortcuts in the desktop's keyboard settings to the commands\n"
                                "tavrilen --action \"Record/Pause\"\ntavrilen --action Stop\n(and \"Arrow\", "
                                "\"Rectangle\" for drawing on the screen while recording).");
}

void TRWaylandCapture::tellRecorderShortcutsOnce(std::function<void(QString)> tell)
{
    if (!m_wayland)
        return;
    m_portal.whenProbed(&m_portal, [this, tell](const TRDesktopPortal::Offer& offer) {
        // With GlobalShortcuts the recorder's keys go to the desktop as it holds them.
        if (offer.globalShortcuts || m_defaults.value(recorderShortcutHintKey).toBool())
            return;
        m_defaults.setValue(recorderShortcutHintKey, true);
        tell(recorderBindingText());
    });
}

bool TRWaylandCapture::isDesktopShortcut(const QString& key) const
{
    return m_shortcuts.hasShortcut(key);
}

QString TRWaylandCapture::hotkeysNote() const
{
    if (!m_wayland)
        return {};
    const auto offer = m_portal.offer();
    if (offer && offer->globalShortcuts)
        return waylandInRussian() ? QStringLiteral("Эти клавиши хранит рабочий стол: изменить их можно и в его "
                                                   "настройках комбинаций клавиш (раздел Tavrilen).")
                                  : QStringLiteral("The desktop keeps these hot keys: they can be changed in its "
                                                   "shortcut settings too (under Tavrilen).");
    return bindingText();
}
