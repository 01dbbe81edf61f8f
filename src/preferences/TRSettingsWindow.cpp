#include "preferences/TRSettingsWindow.h"

#include "foundation/TRDarkTheme.h"
#include "preferences/TRSettingsPane.h"
#include "preferences/TRSettingsToolbarArt.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVariantAnimation>

namespace {
constexpr int toolbarHeight = 64;
constexpr int toolbarMargin = 8;
constexpr int toolbarSpacing = 2;
} // namespace

const std::array<int, TRSettingsWindow::paneCount>& TRSettingsWindow::toolbarOrder()
{
    static const std::array<int, paneCount> order{General, Advanced, Appearance, Hotkeys, Fonts, Account, Feedback};
    return order;
}

QString TRSettingsWindow::labelForTag(int tag, bool russian)
{
    switch (tag) {
    case General:
        return russian ? QStringLiteral("Основные") : QStringLiteral("General");
    case Appearance:
        return russian ? QStringLiteral("Интерфейс") : QStringLiteral("Interface");
    case Hotkeys:
        return russian ? QStringLiteral("Горячие клавиши") : QStringLiteral("Hotkeys");
    case Account:
        return russian ? QStringLiteral("Аккаунт") : QStringLiteral("Account");
    case Feedback:
        return russian ? QStringLiteral("Поддержка") : QStringLiteral("Feedback");
    case Advanced:
        return russian ? QStringLiteral("Дополнительно") : QStringLiteral("Advanced");
    case Fonts:
        return russian ? QStringLiteral("Шрифты") : QStringLiteral("Fonts");
    default:
        return {};
    }
}

TRSettingsWindow::TRSettingsWindow(Environment environment)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_env(std::move(environment))
    , m_group(new QButtonGroup(this))
    , m_toolbar(new QWidget(this))
{
    setObjectName(QStringLiteral("TRSettingsWindow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar->setObjectName(QStringLiteral("SettingsToolbar"));
    m_toolbar->setFixedHeight(toolbarHeight);
    m_toolbar->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(toolbarMargin, 4, toolbarMargin, 4);
    row->setSpacing(toolbarSpacing);
    // The buttons share the pane's width evenly: the row is aligned with the pane below.
    const int paneWidth = m_env.russian ? 562 : 532;
    const int buttonWidth = (paneWidth - 2 * toolbarMargin - (paneCount - 1) * toolbarSpacing) / paneCount;
    row->addStretch(1);
    m_group->setExclusive(true);
    for (const int tag : toolbarOrder()) {
        auto* button = new QToolButton(m_toolbar);
        button->setText(labelForTag(tag, m_env.russian));
        button->setObjectName(labelForTag(tag, false));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setFixedWidth(buttonWidth);
        m_group->addButton(button, tag);
        m_buttons[std::size_t(tag)] = button;
        row->addWidget(button);
    }
    row->addStretch(1);
    outer->addWidget(m_toolbar);
    auto* area = new QWidget(this);
    m_content = new QVBoxLayout(area);
    m_content->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int tag) { switchView(tag); });

    // Every pane once, with the window, in this order; shown one at a time.
    const QSize paneSize(paneWidth, paneHeight);
    for (const int tag : {General, Appearance, Hotkeys, Fonts, Account, Feedback, Advanced}) {
        TRSettingsPane* pane = m_env.makePane(tag, paneSize, area);
        pane->hide();
        // A pane that changes its own size (the accounts pane does, by page) refits the window.
        pane->installEventFilter(this);
        m_panes[std::size_t(tag)] = pane;
        m_content->addWidget(pane);
    }
    m_panes[General]->show();
    m_buttons[General]->setChecked(true);
    setTitle(labelForTag(General, m_env.russian));
    // Ctrl+W and Escape hide the window like its close button (a hot key being recorded takes
    // its keys first, Escape among them).
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)}) {
        auto* closeKey = new QShortcut(keys, this);
        connect(closeKey, &QShortcut::activated, this, [this] { close(); });
    }
    applyAppearance();
    fitAroundCurrentPane();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TRSettingsPane* TRSettingsWindow::viewForTag(int tag) const
{
    return tag >= 0 && tag < paneCount ? m_panes[std::size_t(tag)] : nullptr;
}

void TRSettingsWindow::showWindow()
{
    // The desktop's appearance may have changed while the window was hidden.
    applyAppearance();
    restore();
    show();
    raise();
    activateWindow();
}

void TRSettingsWindow::showAt(int tag)
{
    // Asked for from elsewhere while open, the window glides to the pane's size (a second with
    // Shift held); the Fonts pane and a window not on screen change at once.
    const bool animate = isVisible() && tag != Fonts && tag != m_currentTag;
    m_animateNextFit = animate;
    switchView(tag);
    m_animateNextFit = false;
    if (QToolButton* button = tag >= 0 && tag < paneCount ? m_buttons[std::size_t(tag)] : nullptr)
        button->setChecked(true);
    showWindow();
}

void TRSettingsWindow::showAtAccountWithSelectedService(int service)
{
    switchView(Account);
    m_buttons[Account]->setChecked(true);
    m_panes[Account]->restoreWithSelectedService(service & 0xff);
    show();
    raise();
    activateWindow();
}

void TRSettingsWindow::hideWindow()
{
    hide();
}

void TRSettingsWindow::restore()
{
    if (TRSettingsPane* pane = viewForTag(m_currentTag))
        pane->restore();
}

void TRSettingsWindow::switchView(int tag)
{
    TRSettingsPane* next = viewForTag(tag);
    if (!next || tag == m_currentTag)
        return;
    next->restore();
    m_panes[std::size_t(m_currentTag)]->hide();
    m_currentTag = tag;
    next->show();
    if (m_animateNextFit)
        fadeIn(next);
    fitAroundCurrentPane();
    setTitle(labelForTag(tag, m_env.russian));
}

void TRSettingsWindow::fadeIn(QWidget* pane)
{
    // The new pane comes in as the window glides to its size; then it is drawn plainly again.
    auto* effect = new QGraphicsOpacityEffect(pane);
    effect->setOpacity(0.0);
    pane->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(animationDuration());
    connect(fade, &QPropertyAnimation::finished, pane, [pane, effect] {
        if (pane->graphicsEffect() == effect)
            pane->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

int TRSettingsWindow::animationDuration()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier ? 1000 : 100;
}

bool TRSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == viewForTag(m_currentTag))
        fitAroundCurrentPane();
    return QWidget::eventFilter(watched, event);
}

void TRSettingsWindow::fitAroundCurrentPane()
{
    const QSize pane = m_panes[std::size_t(m_currentTag)]->size();
    const QSize wanted(pane.width(), pane.height() + toolbarHeight);
    if (m_resize) {
        // A new size replaces a glide under way.
        m_resize->stop();
        delete m_resize;
    }
    if (size() == wanted)
        return;
    // move() places the frame, whose left edge lies left of the client area by the window
    // manager's border: the frame's own corner is the one to move from, else every change
    // creeps right by the border's width.
    if (m_animateNextFit) {
        const QSize startSize = size();
        const QPoint startCorner = pos();
        m_resize = new QVariantAnimation(this);
        m_resize->setStartValue(startSize);
        m_resize->setEndValue(wanted);
        m_resize->setDuration(animationDuration());
        connect(m_resize, &QVariantAnimation::valueChanged, this,
                [this, startSize, startCorner](const QVariant& value) {
                    const QSize step = value.toSize();
                    setFixedSize(step);
                    move(startCorner.x() - (step.width() - startSize.width()) / 2, startCorner.y());
                });
        m_resize->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // The top edge stays and the window stays centred horizontally.
    const QSize oldSize = size();
    const QPoint corner = pos();
    setFixedSize(wanted);
    if (isVisible() && wanted.width() != oldSize.width())
        move(corner.x() - (wanted.width() - oldSize.width()) / 2, corner.y());
}

QPalette TRSettingsWindow::darkPalette()
{
    QPalette dark = QGuiApplication::palette();
    const QColor text(0xe2, 0xe1, 0xe1);
    const QColor disabledText(0x80, 0x80, 0x80);
    dark.setColor(QPalette::Window, QColor(0x31, 0x32, 0x34));
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2c));
    dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x38));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(0x4a, 0x4a, 0x4d));
    dark.setColor(QPalette::ButtonText, QColor(0xe9, 0xe8, 0xe8));
    dark.setColor(QPalette::BrightText, Qt::white);
    dark.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5d));
    dark.setColor(QPalette::Midlight, QColor(0x50, 0x50, 0x53));
    dark.setColor(QPalette::Mid, QColor(0x3a, 0x3a, 0x3d));
    dark.setColor(QPalette::Dark, QColor(0x22, 0x22, 0x24));
    dark.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Highlight, QColor(0x2f, 0x65, 0xca));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, disabledText);
    dark.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3d));
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return dark;
}

void TRSettingsWindow::setTitle(const QString& text)
{
    setWindowTitle(QStringLiteral("%1 | %2").arg(m_env.productName, text));
}

void TRSettingsWindow::applyAppearance()
{
    m_dark = TRDarkTheme::isDarkMode();
    // The panes' own controls follow the window's palette: dark with a dark desktop, the
    // application's otherwise. (Setting it sends a palette change here again: it is then equal.)
    const QPalette wanted = m_dark ? darkPalette() : QGuiApplication::palette();
    if (palette() != wanted || testAttribute(Qt::WA_SetPalette) != m_dark)
        m_dark ? setPalette(wanted) : setPalette(QPalette());
    QPalette toolbar = m_toolbar->palette();
    toolbar.setColor(QPalette::Window, m_dark ? QColor(0x38, 0x39, 0x3f) : QColor(0xec, 0xec, 0xee));
    toolbar.setColor(QPalette::ButtonText, m_dark ? QColor(0xe6, 0xe6, 0xea) : QColor(0x2a, 0x2b, 0x30));
    m_toolbar->setPalette(toolbar);
    for (int tag = 0; tag < paneCount; ++tag)
        m_buttons[std::size_t(tag)]->setIcon(TRSettingsToolbarArt::icon(tag, m_dark));
}

void TRSettingsWindow::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window (it is never deleted) and it keeps its pane. The close is
    // accepted: the application's quit closes every window first and stops at one that refuses.
    if (m_env.flushOnClose)
        m_env.flushOnClose();
    event->accept();
}

void TRSettingsWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_env.flushOnClose)
        m_env.flushOnClose();
    if (event->type() == QEvent::PaletteChange)
        applyAppearance();
    QWidget::changeEvent(event);
}
