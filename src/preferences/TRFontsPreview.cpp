#include "preferences/TRFontsPreview.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

const QString TRFontsPreview::sampleText = QStringLiteral("АБВ   ABC   123   フォント   字形   الخط   גופן");

namespace {
// The family of a font file, loaded once per file; empty when it is no font.
QString trFamilyOfFile(const QString& path)
{
    static QHash<QString, QString> loaded;
    const auto it = loaded.constFind(path);
    if (it != loaded.constEnd())
        return *it;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    const QString family = families.isEmpty() ? QString() : families.first();
    loaded.insert(path, family);
    return family;
}
} // namespace

TRFontsPreview::TRFontsPreview(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fontPreview"));
}

void TRFontsPreview::showFont(const QString& path)
{
    delete m_sample;
    m_sample = new QLabel(sampleText, this);
    m_sample->setObjectName(QStringLiteral("fontSample"));
    m_sample->setGeometry(rect());
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setTextInteractionFlags(Qt::NoTextInteraction);
    m_sample->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 103, 218));
    m_sample->setPalette(palette);
    const QString family = trFamilyOfFile(path);
    QFont font = family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont(family);
    // 25 pixels, smaller where the sample would not fit the box.
    int size = 25;
    do {
        font.setPixelSize(size);
    } while (QFontMetrics(font).horizontalAdvance(sampleText) > width() - 8 && --size > 10);
    m_sample->setFont(font);
    m_sample->show();
    m_sample->repaint();
}

QString TRFontsPreview::shownFamily() const
{
    return m_sample ? m_sample->font().family() : QString();
}

void TRFontsPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(shape, QColor(146, 146, 146));
}
