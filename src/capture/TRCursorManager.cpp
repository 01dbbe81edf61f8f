#include "capture/TRCursorManager.h"

#include "foundation/TRScheduler.h"
#include "platform/TRCursorControl.h"

#include <QHash>

TRCursorManager::HiddenCursor::HiddenCursor(TRCursorManager& manager)
    : m_manager(manager)
{
    m_manager.hideCursor();
}

TRCursorManager::HiddenCursor::~HiddenCursor()
{
    m_manager.showCursor();
}

TRCursorManager::TRCursorManager(TRCursorControl& control, TRScheduler& scheduler)
    : m_control(control)
    , m_scheduler(scheduler)
{
}

void TRCursorManager::hideCursor()
{
    std::lock_guard lock(m_mutex);
    ++m_hideCount;
    m_control.hideCursor();
}

void TRCursorManager::showCursor()
{
    std::lock_guard lock(m_mutex);
    if (m_hideCount < 0)
        return;
    --m_hideCount;
    m_control.showCursor();
}

void TRCursorManager::showCursorLater()
{
    m_scheduler.scheduledTimer(
        0.1, [this] { showCursor(); }, false);
}

int TRCursorManager::hideCount() const
{
    std::lock_guard lock(m_mutex);
    return m_hideCount;
}

QCursor TRCursorManager::cursorForType(int type)
{
    switch (type) {
    case 0:
        return QCursor(Qt::ArrowCursor);
    case 1:
        return _cursorFromApplicationServices(QStringLiteral("move"));
    case 2:
        return _cursorFromApplicationServices(QStringLiteral("resizeeastwest"));
    case 3:
        return _cursorFromApplicationServices(QStringLiteral("resizenorthsouth"));
    case 4:
        return _cursorFromApplicationServices(QStringLiteral("resizenorthwestsoutheast"));
    case 5:
        return _cursorFromApplicationServices(QStringLiteral("resizenortheastsouthwest"));
    default:
        return QCursor(Qt::CrossCursor);
    }
}

QCursor TRCursorManager::_cursorFromApplicationServices(const QString& name)
{
    // The desktop's cursor theme provides these shapes.
    static const QHash<QString, Qt::CursorShape> shapes = {
        {QStringLiteral("move"), Qt::SizeAllCursor},
        {QStringLiteral("resizeeastwest"), Qt::SizeHorCursor},
        {QStringLiteral("resizenorthsouth"), Qt::SizeVerCursor},
        {QStringLiteral("resizenorthwestsoutheast"), Qt::SizeFDiagCursor},
        {QStringLiteral("resizenortheastsouthwest"), Qt::SizeBDiagCursor},
    };
    return QCursor(shapes.value(name, Qt::CrossCursor));
}
