#include "editor/TRImageEditorColorPanel.h"

#include "editor/TRImageEditorToolbarDelegate.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {

QCheckBox* colorPanelCheck(const QString& title, bool on, QWidget* parent)
{
    auto* check = new QCheckBox(title, parent);
    QFont font;
    font.setPixelSize(13);
    check->setFont(font);
    check->setStyleSheet(QStringLiteral("color: white"));
    check->setChecked(on);
    check->resize(192, 18);
    check->adjustSize();
    check->resize(check->width(), 18);
    return check;
}

bool isComponentClose(double a, double b)
{
    return std::abs(a - b) < 0.005;
}

} // namespace

const QList<TRImageEditorColorPanel::Swatch>& TRImageEditorColorPanel::palette()
{
    static const QList<Swatch> swatches = {
        {{8, 33}, "e50404", "red"},     {{48, 33}, "1f63be", "blue"},   {{88, 33}, "ff7200", "orange"},
        {{128, 33}, "000000", "black"}, {{168, 33}, "ffffff", "white"}, {{8, 3}, "e504c3", "purpure"},
        {{48, 3}, "53e504", "green"},   {{88, 3}, "ffea00", "yellow"},  {{128, 3}, "898989", "gray"},
    };
    return swatches;
}

QString TRImageEditorColorPanel::colorName(const QColor& color)
{
    const QColor rgb = color.toRgb();
    for (const Swatch& swatch : palette()) {
        const QColor reference(QStringLiteral("#") + QLatin1String(swatch.hex));
        if (isComponentClose(rgb.redF(), reference.redF()) && isComponentClose(rgb.greenF(), reference.greenF())
            && isComponentClose(rgb.blueF(), reference.blueF()))
            return QString::fromLatin1(swatch.name);
    }
    return QStringLiteral("rgb(%1,%2,%3)")
        .arg(static_cast<int>(rgb.redF() * 255))
        .arg(static_cast<int>(rgb.greenF() * 255))
        .arg(static_cast<int>(rgb.blueF() * 255));
}

TRImageEditorColorPanel::TRImageEditorColorPanel(TRImageEditorToolbarDelegate& delegate, TRSettingsManager* settings,
                                                 const TRAnalytics* analytics, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_settings(settings)
    , m_analytics(analytics)
{
    setObjectName(QStringLiteral("TRImageEditorColorPanel"));
    const bool russian = TRStrings::getSystemLanguage() == 1;
    m_shadowCheck = colorPanelCheck(TRStrings::text(QStringLiteral("TRImageEditor"), QStringLiteral("ShadowStroke")),
                                    settings && settings->btnEditorShadow(), this);
    m_imageShadowCheck = colorPanelCheck(russian ? QStringLiteral("Тень изображения") : QStringLiteral("Image shadow"),
                                         settings && settings->appearanceShadowToImage(), this);
    m_highlightCursor
        = colorPanelCheck(russian ? QStringLiteral("Выделить курсор") : QStringLiteral("Highlight cursor"),
                          settings && settings->btnEditorHighLight(), this);
    // The panel's height: the top box's top edge and 3 points.
    const int height = 103 + m_highlightCursor->height() + 3;
    const auto place = [height](QWidget* widget, int x, int y) { widget->move(x, height - y - widget->height()); };
    place(m_shadowCheck, 8, 63);
    place(m_imageShadowCheck, 8, 83);
    place(m_highlightCursor, 8, 103);

    for (const Swatch& swatch : palette()) {
        const QColor color(QStringLiteral("#") + QLatin1String(swatch.hex));
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(swatch.name));
        button->setFixedSize(35, 25);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 1px solid #555; }").arg(color.name()));
        place(button, swatch.origin.x(), swatch.origin.y());
        connect(button, &QPushButton::clicked, this, [this, color] { setDefinedColor(color); });
        m_swatches << button;
    }
    m_customColor = new QPushButton(this);
    m_customColor->setObjectName(QStringLiteral("btnEditor_colorwheel"));
    m_customColor->setFixedSize(32, 25);
    m_customColor->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #555; background: qconicalgradient(cx:0.5, cy:0.5, angle:0, stop:0 red, "
        "stop:0.17 magenta, stop:0.33 blue, stop:0.5 cyan, stop:0.67 lime, stop:0.83 yellow, stop:1 red); }"));
    place(m_customColor, 169, 3);
    connect(m_customColor, &QAbstractButton::clicked, this, [this] { m_delegate.toolbarCustomColor(); });

    connect(m_shadowCheck, &QCheckBox::clicked, this, [this] { setShadowMode(); });
    connect(m_imageShadowCheck, &QCheckBox::clicked, this, [this] {
        if (!m_settings)
            return;
        m_settings->setAppearanceShadowToImage(m_imageShadowCheck->isChecked());
        m_settings->flushSettings();
    });
    // In memory only: the next write of the settings takes it along.
    connect(m_highlightCursor, &QCheckBox::clicked, this, [this] {
        if (m_settings)
            m_settings->setBtnEditorHighLight(m_highlightCursor->isChecked());
    });
    setFixedSize(panelWidth, height);
}

void TRImageEditorColorPanel::setDefinedColor(const QColor& color)
{
    if (m_analytics)
        m_analytics->colorPanelSelectColor(colorName(color));
    m_delegate.toolbarColorChosen(color);
}

void TRImageEditorColorPanel::setShadowMode()
{
    const bool on = m_shadowCheck->isChecked();
    if (m_analytics)
        m_analytics->colorPanelSelectShadowStroke(on ? QStringLiteral("turn on") : QStringLiteral("turn off"));
    m_delegate.toolbarUseShadow(on);
}

void TRImageEditorColorPanel::setShadowStroke(bool on)
{
    const QSignalBlocker blocker(m_shadowCheck);
    m_shadowCheck->setChecked(on);
}

void TRImageEditorColorPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.7));
}
