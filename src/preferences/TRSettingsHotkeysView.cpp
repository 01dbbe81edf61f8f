#include "preferences/TRSettingsHotkeysView.h"

#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "foundation/ui/TRLabel.h"
#include "platform/TRKeyMapping.h"
#include "preferences/TRHorizontalLine.h"
#include "preferences/TRHotkeyChangeButton.h"
#include "preferences/TRHotkeyDeleteButton.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <cmath>

namespace {

struct RowText {
    const char* key;
    const char* english;
    const char* russian;
};

// In the order the rows are made: from the bottom of the pane up.
constexpr std::array<RowText, 14> trRows{{
    {"Rectangle", "Rectangle:", "Прямоугольник:"},
    {"Arrow", "Arrow:", "Стрелка:"},
    {"Stop", "Stop:", "Стоп:"},
    {"Record/Pause", "Record/Pause:", "Запись/Пауза:"},
    {"ImageFromClipBoard", "", ""},
    {"Capture previous area with attach", "Previous area and attach:", "Снять и добавить"},
    {"Capture previous area", "Capture previous area:", "Снять предыдущую область:"},
    {"Capture screencast", "Capture screencast:", "Запись видео:"},
    {"Open Editor", "Open editor:", "Открыть редактор:"},
    {"Capture Fullscreen Delayed", "Delayed fullscreen:", "Весь экран с задержкой:"},
    {"Capture Fullscreen", "Capture fullscreen:", "Снимок всего экрана:"},
    {"Capture Area And Upload", "Capture and upload:", "Снять и загрузить:"},
    {"Capture Frozen Area", "Frozen screenshot:", "Снимок стоп-кадра:"},
    {"Capture Area", "Capture area:", "Снимок области:"},
}};

bool trIsRecorderKey(const QString& key)
{
    return key == QLatin1String("Record/Pause") || key == QLatin1String("Stop") || key == QLatin1String("Arrow")
           || key == QLatin1String("Rectangle");
}

bool trIsModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

constexpr std::uint16_t trEscapeCode = 53;

constexpr int noteHeight = 72;

} // namespace

QStringList TRSettingsHotkeysView::rowKeysFromTop()
{
    QStringList keys;
    for (auto it = trRows.rbegin(); it != trRows.rend(); ++it)
        keys << QString::fromLatin1(it->key);
    return keys;
}

TRSettingsHotkeysView::TRSettingsHotkeysView(Environment environment, QSize size, QWidget* parent)
    : TRSettingsPane(parent)
    , m_env(std::move(environment))
    // The desktop's note takes a band above the rows.
    , m_height(520 + (m_env.desktopNote.isEmpty() ? 0 : noteHeight))
{
    setObjectName(QStringLiteral("HotkeysPane"));
    populateComponents(size.width());
    if (!m_env.desktopNote.isEmpty()) {
        auto* note = new QLabel(m_env.desktopNote, this);
        note->setObjectName(QStringLiteral("desktopShortcutsNote"));
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        int noteWidth = size.width() - 40;
        if (m_env.askScreenshotPermission) {
            // The desktop's question comes again, over this window, which has the focus.
            auto* allow = new QPushButton(m_env.russian ? QStringLiteral("Разрешить снимки…")
                                                        : QStringLiteral("Allow Screenshots…"),
                                          this);
            allow->setObjectName(QStringLiteral("allowScreenshots"));
            allow->adjustSize();
            noteWidth -= allow->width() + 12;
            allow->move(size.width() - 20 - allow->width(), 8 + (noteHeight - 12 - allow->height()) / 2);
            connect(allow, &QPushButton::clicked, this, [this] { m_env.askScreenshotPermission(); });
        }
        note->setGeometry(20, 8, noteWidth, noteHeight - 12);
    }
    setFixedSize(size.width(), m_height);
    restore();
}

TRSettingsHotkeysView::~TRSettingsHotkeysView()
{
    // The desktop's hot keys never stay let go.
    if (m_currentHotkey) {
        qApp->removeEventFilter(this);
        if (m_env.turnOn)
            m_env.turnOn();
    }
}

void TRSettingsHotkeysView::populateComponents(int width)
{
    // Laid out from the pane's bottom edge up, as the rows are counted; `top` turns a bottom
    // edge and a height into the widget's top.
    const auto top = [this](double bottom, double height) { return int(std::lround(m_height - bottom - height)); };
    const double column = 0.33 * width;
    QFont font = this->font();
    font.setPixelSize(13);
    const auto caption = [&](const QString& text, double right, double bottom) {
        auto* label = new TRLabel(text, this);
        label->setFont(font);
        label->adjustSize();
        label->move(int(std::lround(right)) - label->width(), top(bottom, label->height()));
        return label;
    };
    double y = 9;
    for (std::size_t row = 0; row < trRows.size(); ++row) {
        const QString key = QString::fromLatin1(trRows[row].key);
        if (row == 4) {
            // The recorder's rows end with their heading, then a line.
            auto* heading = new TRLabel(m_env.russian ? QStringLiteral("Горячие клавиши записи видео:")
                                                     : QStringLiteral("Video record hotkeys:"),
                                       this);
            heading->setFont(font);
            heading->adjustSize();
            heading->move(int(std::lround(40 + column)), top(y + 9, heading->height()));
            y += 6 + 17 + 6;
            auto* line = new TRHorizontalLine(this);
            line->setGeometry(12, top(y, 2), width - 24, 2);
            y += 6;
            m_clipboardMode = new QComboBox(this);
            m_clipboardMode->setObjectName(QStringLiteral("clipboardMode"));
            m_clipboardMode->setFont(font);
            m_clipboardMode->addItem(TRStrings::text(QStringLiteral("StatusMenu"), QStringLiteral("LoadFromClipboard")));
            m_clipboardMode->addItem(
                TRStrings::text(QStringLiteral("StatusMenu"), QStringLiteral("Upload from clipboard")));
            m_clipboardMode->setGeometry(40, top(y + 8 - 2, 26), int(column), 26);
            connect(m_clipboardMode, &QComboBox::activated, this, [this] { selectClipBoardMode(); });
        } else if (key == QLatin1String("Capture previous area with attach") && m_env.russian) {
            // Two lines in Russian.
            TRLabel* first = caption(QString::fromUtf8(trRows[row].russian), 40 + column, y + 13);
            first->move(first->x() - 16, first->y() - 6);
            TRLabel* second = caption(QStringLiteral("предыдущую область:"), 40 + column, y + 13);
            second->move(second->x() - 31, second->y() + 8);
        } else {
            caption(QString::fromUtf8(m_env.russian ? trRows[row].russian : trRows[row].english), 40 + column, y + 13)
                ->setObjectName(QStringLiteral("caption:") + key);
        }
        auto* button = new TRHotkeyChangeButton(key, this);
        button->setGeometry(int(std::lround(52 + column)), top(std::floor(y + 5.5), 28), 187, 28);
        connect(button, &QPushButton::clicked, this, [this, button] { changeHotkey(button); });
        m_buttons.push_back(button);
        auto* remove = new TRHotkeyDeleteButton(key, this);
        remove->setGeometry(width - 71, top(y + 15, 10), 10, 10);
        connect(remove, &QAbstractButton::clicked, this, [this, remove] { deleteHotkey(remove); });
        m_deleteButtons.push_back(remove);
        y += 33;
    }
    for (TRHotkeyChangeButton* button : m_buttons)
        updateLabelForButton(button);
}

void TRSettingsHotkeysView::restore()
{
    m_clipboardMode->setCurrentIndex(m_env.settings.advanced()->openFromClipboard() ? 0 : 1);
    for (TRHotkeyChangeButton* button : m_buttons)
        updateLabelForButton(button);
}

std::shared_ptr<TRHotkey> TRSettingsHotkeysView::hotkeyForKey(const QString& key) const
{
    for (const auto& hotkey : m_env.settings.allHotkeys())
        if (hotkey && hotkey->key() == key)
            return hotkey;
    return nullptr;
}

TRHotkeyChangeButton* TRSettingsHotkeysView::buttonForKey(const QString& key) const
{
    for (TRHotkeyChangeButton* button : m_buttons)
        if (button->key() == key)
            return button;
    return nullptr;
}

TRHotkeyDeleteButton* TRSettingsHotkeysView::deleteButtonForKey(const QString& key) const
{
    for (TRHotkeyDeleteButton* button : m_deleteButtons)
        if (button->key() == key)
            return button;
    return nullptr;
}

QString TRSettingsHotkeysView::titleForKey(const QString& key) const
{
    TRHotkeyChangeButton* button = buttonForKey(key);
    return button ? button->text() : QString();
}

void TRSettingsHotkeysView::updateLabelForButton(TRHotkeyChangeButton* button)
{
    if (!button)
        return;
    if (button->active()) {
        button->setText(m_env.russian ? QStringLiteral("Нажмите сочетание") : QStringLiteral("Type shortcut"));
        return;
    }
    const auto hotkey = hotkeyForKey(button->key());
    if (hotkey && hotkey->isActive()) {
        QString title = TRKeyMapping::menuText(hotkey->code(), hotkey->mask(), hotkey->characters());
        // Stored but held by another program: it does nothing, and the row says so. (While a row
        // records every grab is let go, so nothing is known then.)
        if (!m_currentHotkey && m_env.isRegistered && !trIsRecorderKey(hotkey->key()) && !m_env.isRegistered(*hotkey))
            title += m_env.russian ? QStringLiteral(" (занято)") : QStringLiteral(" (taken)");
        button->setText(title);
        button->setToolTip(title.endsWith(QLatin1Char(')'))
                               ? (m_env.russian ? QStringLiteral("Это сочетание занято другой программой.")
                                                : QStringLiteral("Another program holds this combination."))
                               : QString());
    }
    else
        button->setText(m_env.russian ? QStringLiteral("Не задано") : QStringLiteral("Not set"));
}

void TRSettingsHotkeysView::startRecording(TRHotkeyChangeButton* button)
{
    m_currentButton = button;
    button->setActive(true);
    updateLabelForButton(button);
    m_currentHotkey = hotkeyForKey(button->key());
}

void TRSettingsHotkeysView::changeHotkey(TRHotkeyChangeButton* button)
{
    if (!m_currentHotkey) {
        if (m_env.turnOff)
            m_env.turnOff();
        // Every key press of the window comes here while a row records, shortcuts included.
        qApp->installEventFilter(this);
        startRecording(button);
        return;
    }
    if (button == m_currentButton) {
        cancel();
        return;
    }
    // Another row: the desktop's hot keys stay let go.
    TRHotkeyChangeButton* previous = m_currentButton;
    previous->setActive(false);
    updateLabelForButton(previous);
    startRecording(button);
}

void TRSettingsHotkeysView::cancel()
{
    if (!m_currentHotkey)
        return;
    qApp->removeEventFilter(this);
    if (m_env.turnOn)
        m_env.turnOn();
    TRHotkeyChangeButton* button = m_currentButton;
    m_currentButton = nullptr;
    m_currentHotkey.reset();
    button->setActive(false);
    updateLabelForButton(button);
}

void TRSettingsHotkeysView::commitAllChanges()
{
    cancel();
}

void TRSettingsHotkeysView::hideEvent(QHideEvent* event)
{
    // The window hid, or another pane shows: the recording ends unchanged.
    commitAllChanges();
    TRSettingsPane::hideEvent(event);
}

bool TRSettingsHotkeysView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_currentHotkey || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return TRSettingsPane::eventFilter(watched, event);
    // Only the keys of this window; a key press reaches the filter once for each object it
    // passes through, so only the one for the window's focus is taken.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window() || !window()->isActiveWindow())
        return TRSettingsPane::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's own shortcuts (Ctrl+W) do not run: the key is recorded.
        keyEvent->accept();
        return true;
    }
    keyDown(keyEvent->key(), keyEvent->modifiers());
    return true;
}

void TRSettingsHotkeysView::keyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_currentHotkey || trIsModifierKey(key))
        return;
    const auto recorded = TRKeyMapping::recordedKey(Qt::Key(key), modifiers);
    if (!recorded) {
        // A key this desktop's hot keys cannot name: with a modifier the row goes on recording.
        if (TRKeyMapping::maskFromModifiers(modifiers) == 0)
            cancel();
        return;
    }
    if (recorded->mask == 0 || recorded->code == trEscapeCode) {
        cancel();
        return;
    }
    const QString characters = TRHotkey::charactersCleanse(recorded->characters, recorded->code);
    for (const auto& other : m_env.settings.allHotkeys()) {
        if (!other || other == m_currentHotkey)
            continue;
        // Another active hot key has it: the press is ignored and the row goes on recording.
        if (other->isActive() && other->code() == recorded->code && other->mask() == recorded->mask)
            return;
    }
    m_currentHotkey->setCode(recorded->code);
    m_currentHotkey->setMask(recorded->mask);
    m_currentHotkey->setCharacters(characters);
    m_currentHotkey->setIsActive(true);
    if (m_env.printHotkeys)
        m_env.printHotkeys();
    qApp->removeEventFilter(this);
    if (m_env.turnOn)
        m_env.turnOn();
    if (m_env.settingsChanged)
        m_env.settingsChanged();
    TRHotkeyChangeButton* button = m_currentButton;
    m_currentButton = nullptr;
    m_currentHotkey.reset();
    button->setActive(false);
    updateLabelForButton(button);
}

void TRSettingsHotkeysView::deleteHotkey(TRHotkeyDeleteButton* button)
{
    cancel();
    const auto hotkey = hotkeyForKey(button->key());
    if (!hotkey)
        return;
    hotkey->setIsActive(false);
    if (m_env.turnOffHotkey)
        m_env.turnOffHotkey(*hotkey);
    if (trIsRecorderKey(hotkey->key())) {
        hotkey->setCharacters(QString());
        hotkey->setMask(0);
    }
    if (m_env.settingsChanged)
        m_env.settingsChanged();
    if (m_env.printHotkeys)
        m_env.printHotkeys();
    updateLabelForButton(buttonForKey(button->key()));
}

void TRSettingsHotkeysView::selectClipBoardMode()
{
    const bool open = m_clipboardMode->currentIndex() == 0;
    if (m_env.notifications)
        m_env.notifications->post(TRNotificationName::changeClipboardFunc, nullptr,
                                  {{QStringLiteral("value"), open ? 1 : 0}});
    m_env.settings.advanced()->setOpenFromClipboard(open);
    if (m_env.settingsChanged)
        m_env.settingsChanged();
}
