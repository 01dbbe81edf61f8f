#include "preferences/TRDefaultBackView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRGeometry.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRFrameLook.h"

TRDefaultBackView::TRDefaultBackView(QSize size, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TRDefaultBackView"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(size);
}

void TRDefaultBackView::setServiceTitle(const QString& title)
{
    m_serviceTitle = title;
    if (!m_titleLabel) {
        m_titleLabel = new TRLabel(QString(), this);
        m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
        m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        m_titleLabel->show();
    }
    m_titleLabel->setText(title);
    QFont font = m_titleLabel->font();
    font.setPixelSize(24);
    m_titleLabel->setFont(font);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, TRFrameLook::titleColor(TRDarkTheme::isDarkMode()));
    m_titleLabel->setPalette(palette);
    m_titleLabel->setGeometry(TRGeometry::flipped(QRectF(28, 329, width() - 56, 30), height()).toRect());
    m_titleLabel->sizeToFit();
}

void TRDefaultBackView::paintEvent(QPaintEvent*)
{
    // Nothing of its own: what lies below shows through.
    if (m_titleLabel) {
        QPalette palette = m_titleLabel->palette();
        const QColor title = TRFrameLook::titleColor(TRDarkTheme::isDarkMode());
        if (palette.color(QPalette::WindowText) != title) {
            palette.setColor(QPalette::WindowText, title);
            m_titleLabel->setPalette(palette);
        }
    }
}
