#include "editor/TRImageEditorTooltips.h"

#include "editor/TRImageEditorTooltipProtocol.h"
#include "foundation/TRStrings.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "widgets/TRImageEditorTooltip.h"
#include "widgets/TRMouseTrackerProtocol.h"

#include <QWidget>
#include <QWindow>

namespace {

const QString tooltipTable = QStringLiteral("ImageEditorTooltips");

QString tooltipText(const QString& key)
{
    return TRStrings::text(tooltipTable, key);
}

} // namespace

TRImageEditorTooltips::TRImageEditorTooltips(Environment environment)
    : m_env(std::move(environment))
{
    m_timer.setSingleShot(true);
}

TRImageEditorTooltips::~TRImageEditorTooltips() = default;

TRImageEditorTooltip& TRImageEditorTooltips::tooltip()
{
    if (!m_tooltip)
        m_tooltip = std::make_unique<TRImageEditorTooltip>();
    return *m_tooltip;
}

bool TRImageEditorTooltips::isTooltipVisible() const
{
    return m_tooltip && m_tooltip->isVisible();
}

std::pair<QString, QString> TRImageEditorTooltips::texts(const QString& subject, bool liteMode, int uploadButtonType)
{
    QString title;
    QString description;
    if (subject == QLatin1String("btnEditor_eye")) {
        const QString base = liteMode ? QStringLiteral("btnEditor_eye_hide") : QStringLiteral("btnEditor_eye_show");
        title = tooltipText(base + QStringLiteral("Title"));
        description = tooltipText(base + QStringLiteral("Description"));
    } else if (subject == QLatin1String("Share")) {
        title = tooltipText(QStringLiteral("ShareTitle"));
        if (uploadButtonType == 0)
            description = tooltipText(QStringLiteral("ShareDescription"));
        else if (uploadButtonType == 1 || uploadButtonType == 2)
            description = tooltipText(QStringLiteral("ShareDescriptionCloud"));
    } else {
        title = tooltipText(subject + QStringLiteral("Title"));
        description = tooltipText(subject + QStringLiteral("Description"));
    }
    // The width slider has no description of its own.
    if (description == QLatin1String("btnEditor_thicknessDescription"))
        description.clear();
    if (subject == QLatin1String("btnEditor_addScreenshot")) {
        title = tooltipText(QStringLiteral("btnEditor_camTitle"));
        description = tooltipText(QStringLiteral("btnEditor_camDescription"));
    }
    return {title, description};
}

void TRImageEditorTooltips::mouseEntered(TRMouseTrackerProtocol* control)
{
    m_subject = control;
    m_timer.stop();
    m_timer.disconnect();
    if (isTooltipVisible()) {
        showTooltip();
        return;
    }
    connect(&m_timer, &QTimer::timeout, this, &TRImageEditorTooltips::showTooltip);
    m_timer.start(showDelayMs);
}

void TRImageEditorTooltips::mouseExited(TRMouseTrackerProtocol*)
{
    m_timer.stop();
    m_timer.disconnect();
    connect(&m_timer, &QTimer::timeout, this, &TRImageEditorTooltips::hideTooltip);
    m_timer.start(hideDelayMs);
}

void TRImageEditorTooltips::showTooltip()
{
    if (!m_env.settings.appearance()->showTooltipsAtEditor() || !m_subject)
        return;
    // The bar the button sits on says where the box goes.
    QWidget* bar = m_subject->superview();
    while (bar && !dynamic_cast<TRImageEditorTooltipProtocol*>(bar))
        bar = bar->parentWidget();
    auto* place = dynamic_cast<TRImageEditorTooltipProtocol*>(bar);
    QWidget* window = m_env.window ? m_env.window() : nullptr;
    if (!place || !window)
        return;
    const int x = m_subject->superview()->mapTo(window, m_subject->frame().topLeft()).x();
    const QPoint at = window->mapToGlobal(QPoint(x, place->toolbarBasePoint().y()));
    const auto [title, description] = texts(m_subject->title(), m_env.liteModePressed && m_env.liteModePressed(),
                                            m_env.settings.uploadButtonType());
    TRImageEditorTooltip& box = tooltip();
    const bool wasVisible = box.isVisible();
    box.display(place->tooltipPosition(), at, title, description);
    // Named by its title, as screen readers and window lists show it.
    box.setWindowTitle(title);
    if (!wasVisible) {
        box.show();
        if (box.windowHandle() && window->windowHandle())
            box.windowHandle()->setTransientParent(window->windowHandle());
    }
    box.raise();
}

void TRImageEditorTooltips::hideTooltip()
{
    m_timer.stop();
    m_timer.disconnect();
    m_subject = nullptr;
    if (m_tooltip)
        m_tooltip->hide();
}

void TRImageEditorTooltips::liteModeChanged()
{
    if (isTooltipVisible())
        showTooltip();
}
