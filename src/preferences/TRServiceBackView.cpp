#include "preferences/TRServiceBackView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRStrings.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceViewProtocol.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int margin = 20;
constexpr int titleHeight = 36;
constexpr int buttonRow = 48;

bool backViewInRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}
} // namespace

TRServiceBackView::TRServiceBackView(QSize size, std::function<void()> makeDefault, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_makeDefault(new QPushButton(this))
    , m_logoutLine(new TRServiceLogoutLine(this))
{
    setObjectName(QStringLiteral("TRServiceBackView"));
    setFixedSize(size);
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() + 3);
    font.setBold(true);
    m_title->setFont(font);
    m_title->setGeometry(margin, 8, size.width() - 2 * margin, titleHeight - 8);
    m_makeDefault->setObjectName(QStringLiteral("makeDefaultButton"));
    connect(m_makeDefault, &QPushButton::clicked, this, [makeDefault = std::move(makeDefault)] {
        if (makeDefault)
            makeDefault();
    });
    setIsDefault(false);
    // One line along the bottom edge, shared by every page shown here.
    m_logoutLine->setGeometry(TRGeometry::flipped(QRectF(0, 0, size.width(), 20), size.height()).toRect());
    m_logoutLine->setLogged(false);
}

void TRServiceBackView::setServiceTitle(const QString& title)
{
    m_title->setText(title);
}

QString TRServiceBackView::serviceTitle() const
{
    return m_title->text();
}

QRect TRServiceBackView::panelRect() const
{
    return QRect(margin, titleHeight, width() - 2 * margin, height() - titleHeight - buttonRow);
}

void TRServiceBackView::setInformativeView(QWidget* page)
{
    // A page left stays with the frame, hidden, for its next showing.
    if (m_page && m_page != page)
        m_page->hide();
    m_page = page;
    if (m_page) {
        if (m_page->parentWidget() != this)
            m_page->setParent(this);
        m_page->setGeometry(panelRect().adjusted(1, 1, -1, -1));
        m_page->show();
        if (auto* servicePage = dynamic_cast<TRServiceViewProtocol*>(m_page))
            servicePage->setLogoutLine(m_logoutLine);
    }
}

void TRServiceBackView::setIsDefault(bool isDefault)
{
    m_makeDefault->setEnabled(!isDefault);
    m_makeDefault->setText(isDefault
                               ? (backViewInRussian() ? QStringLiteral("По умолчанию") : QStringLiteral("Default"))
                               : (backViewInRussian() ? QStringLiteral("Сделать основным") : QStringLiteral("Make default")));
    const QSize hint = m_makeDefault->sizeHint();
    const int w = std::max(hint.width() + 16, 120);
    m_makeDefault->setGeometry(width() - margin - w, height() - buttonRow + (buttonRow - hint.height()) / 2, w,
                               hint.height());
}

void TRServiceBackView::paintEvent(QPaintEvent*)
{
    const bool dark = TRDarkTheme::isDarkMode();
    QPainter p(this);
    p.fillRect(rect(), dark ? QColor(0x39, 0x36, 0x35) : QColor(0xec, 0xec, 0xec));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(dark ? QColor(0x58, 0x56, 0x54) : QColor(0xde, 0xde, 0xde), 1));
    p.setBrush(dark ? QColor(0x37, 0x39, 0x3b) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(panelRect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, dark ? QColor(0xe2, 0xe1, 0xe1) : QColor(0x52, 0xa6, 0xf3));
    if (m_title->palette() != palette)
        m_title->setPalette(palette);
}
