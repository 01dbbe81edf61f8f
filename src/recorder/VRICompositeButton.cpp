#include "recorder/VRICompositeButton.h"

#include "foundation/TRGeometry.h"
#include "recorder/VRIRecorderStrings.h"

#include <QPainter>

namespace {
const QString recordType = QStringLiteral("recordButton");
const QString settingsType = QStringLiteral("settingsButton");

VRIThreeSliceButton::Slices slicesOf(const QString& name, const QString& suffix)
{
    return {QStringLiteral("btn_%1_left%2").arg(name, suffix), QStringLiteral("btn_%1_center%2").arg(name, suffix),
            QStringLiteral("btn_%1_right%2").arg(name, suffix)};
}
} // namespace

VRICompositeButton::VRICompositeButton(QWidget* parent)
    : VRIThreeSliceButton(parent)
{
}

void VRICompositeButton::setIsAllwaysChecked(bool always)
{
    m_isAllwaysChecked = always;
    update();
}

void VRICompositeButton::initButton()
{
    m_isAllwaysChecked = false;
    m_isNotActive = false;
    setChecked(false);
    setButtonStates(Normal);
    clearSlices();
    const QString name = m_buttonType == recordType     ? QStringLiteral("record")
                         : m_buttonType == settingsType ? QStringLiteral("settings")
                                                        : QString();
    if (name.isEmpty()) {
        updateCache();
        return;
    }
    setSlices(Normal, slicesOf(name, QString()));
    setSlices(Hovered, slicesOf(name, QStringLiteral("_hover")));
    setSlices(Down, slicesOf(name, QStringLiteral("_pressed")));
    if (m_buttonType == recordType)
        setSizesForButtonLeftW(29, 65, 6, 29);
    else
        setSizesForButtonLeftW(5, 75, 5, 25);
    updateCache();
}

void VRICompositeButton::drawCache(QPainter& painter, const QRectF& rect)
{
    drawSlices(painter, rect);
    const bool record = m_buttonType == recordType;
    if (!record && m_buttonType != settingsType)
        return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(record ? 15 : 12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF box = record ? QRectF(leftW() + 8, 5, 60, 20) : QRectF(0, 3, leftW() + centerW() + rightW(), 20);
    const QRectF place = TRGeometry::flipped(box, rect.height()).translated(rect.topLeft());
    painter.drawText(place, record ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter,
                     VRIRecorderStrings::text(record ? "VRIRecordingString" : "VRISettingsWindowTitleString"));
    painter.restore();
}
