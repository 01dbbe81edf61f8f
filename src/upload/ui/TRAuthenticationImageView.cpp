#include "upload/ui/TRAuthenticationImageView.h"

#include "foundation/TRStrings.h"
#include "upload/TRAuthentificationHandler.h"
#include "upload/ui/TRLoginArtwork.h"

#include <QLabel>
#include <QPainter>

TRAuthenticationImageView::TRAuthenticationImageView(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(TRStrings::text(TRAuthentificationHandler::stringsTable, QStringLiteral("Start Text")), this))
{
    m_label->setAlignment(Qt::AlignCenter);
    QPalette colors = m_label->palette();
    colors.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(colors);
    m_label->setGeometry(0, 472 - 48, 420, 48);
}

void TRAuthenticationImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TRLoginArtwork::drawImage(painter, QStringLiteral("loginBG"), rect());
    // The dark band behind the text.
    painter.fillRect(QRect(0, height() - 60, width(), 60), QColor(0, 0, 0, 178));
}
