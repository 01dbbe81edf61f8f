#include "widgets/TRIMageEditorTooltipView.h"

#include "foundation/TRGeometry.h"
#include "foundation/TRStrings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QSizeF measure(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return {};
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text).size();
}

} // namespace

TRIMageEditorTooltipView::TRIMageEditorTooltipView(QWidget* parent)
    : QWidget(parent)
    , m_titleFont(QStringLiteral("Helvetica"))
    , m_descrFont(QStringLiteral("Helvetica"))
{
    m_titleFont.setPixelSize(12);
    m_titleFont.setBold(true);
    m_descrFont.setPixelSize(12);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSizeF TRIMageEditorTooltipView::updateWithTitle(const QString& title, const QString& description)
{
    m_title = title;
    m_description = description;
    const QSizeF titleSize = measure(title, m_titleFont);
    const QSizeF descrSize = measure(description, m_descrFont);
    m_titleHeight = titleSize.height();
    m_descrHeight = descrSize.height();
    const qreal width = std::clamp(std::max(titleSize.width(), descrSize.width()) + 12, 30.0, 400.0);
    const qreal height = std::clamp(m_titleHeight + m_descrHeight + 8 + (description.isEmpty() ? 0 : 3), 20.0, 120.0);
    update();
    return QSizeF(width, height);
}

int TRIMageEditorTooltipView::shareDescription() const
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    const QString base = russian ? QStringLiteral("Отправить") : QStringLiteral("Share");
    const QString table = QStringLiteral("ImageEditorTooltips");
    const QString keys[] = {base + "Description", base + "DescriptionComplex", base + "DescriptionCloud"};
    for (int i = 0; i < 3; ++i)
        if (m_description == TRStrings::text(table, keys[i]))
            return i + 1;
    return 0;
}

int TRIMageEditorTooltipView::getDescDX() const
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    switch (shareDescription()) {
    case 1:
        return russian ? 117 : 90;
    case 2:
    case 3:
        return russian ? 141 : 105;
    default:
        return 0;
    }
}

TRIMageEditorTooltipView::Range TRIMageEditorTooltipView::getdescRange() const
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    const bool longer = shareDescription() >= 2;
    if (russian)
        return {21, longer ? 18 : 12};
    return {17, longer ? 15 : 11};
}

void TRIMageEditorTooltipView::paintEvent(QPaintEvent*)
{
    const qreal h = height();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(panel, QColor(0, 0, 0, 215));
    // Measured from the bottom: the description at the foot, the title above it.
    const qreal titleBottom = (m_description.isEmpty() ? 4 : 7) + m_descrHeight;
    painter.setFont(m_titleFont);
    painter.setPen(Qt::white);
    painter.drawText(TRGeometry::flipped(QRectF(6, titleBottom, width(), m_titleHeight), h),
                     Qt::AlignLeft | Qt::AlignTop, m_title);
    if (m_description.isEmpty())
        return;
    painter.setFont(m_descrFont);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawText(TRGeometry::flipped(QRectF(6, 4, width(), m_descrHeight), h), Qt::AlignLeft | Qt::AlignTop,
                     m_description);
}
