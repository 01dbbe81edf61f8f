#include "editor/TRImageEditorRedimPanel.h"

#include "foundation/TRStrings.h"
#include "widgets/TREditorTextButton.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <limits>

namespace {

constexpr int redimPanelHeight = 56;

// A rectangle given from the panel's bottom-left corner, y up, as Qt's geometry.
QRect redimFromBottom(qreal x, qreal y, int width, int height)
{
    return QRect(static_cast<int>(x), static_cast<int>(redimPanelHeight - y - height), width, height);
}

QFont redimFieldFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

} // namespace

TRImageEditorRedimPanel::TRImageEditorRedimPanel(TRImageEditorToolbarDelegate& delegate, const Look& look,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_widthField(new QLineEdit(this))
    , m_heightField(new QLineEdit(this))
    , m_separator(new QLabel(QStringLiteral("X"), this))
    , m_check(new QCheckBox(TRStrings::text(look.table, look.checkKey), this))
    , m_ok(new TREditorTextButton(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    for (QLineEdit* field : {m_widthField, m_heightField})
        field->setFont(redimFieldFont());
    m_widthField->setGeometry(redimFromBottom(8, 31, look.fieldWidth, 22));
    m_separator->setGeometry(redimFromBottom(m_widthField->geometry().right() + 1, 31 + 2.5, 17, 17));
    m_separator->setAlignment(Qt::AlignCenter);
    m_separator->setStyleSheet(QStringLiteral("color: white"));
    m_heightField->setGeometry(redimFromBottom(m_separator->geometry().right() + 1, 31, look.fieldWidth, 22));
    m_check->setFont(redimFieldFont());
    m_check->setStyleSheet(QStringLiteral("color: white"));
    m_check->setGeometry(redimFromBottom(8, 7, 160, 18));
    m_check->adjustSize();
    m_check->move(8, redimPanelHeight - 7 - m_check->height());
    m_ok->setTitle(TRStrings::text(look.table, QStringLiteral("OK")));
    m_ok->setTag(0);
    m_ok->setGeometry(redimFromBottom(look.okX, 3, 45, 25));
    m_ok->updateCache();
    setFixedSize(m_heightField->geometry().right() + 1 + 8, redimPanelHeight);
    setTabOrder(m_widthField, m_heightField);
    setTabOrder(m_heightField, m_check);
    setTabOrder(m_check, m_ok);

    for (QLineEdit* field : {m_widthField, m_heightField})
        field->installEventFilter(this);
    connect(m_widthField, &QLineEdit::textEdited, this, [this] { typed(*m_widthField, m_width, true); });
    connect(m_heightField, &QLineEdit::textEdited, this, [this] { typed(*m_heightField, m_height, false); });
    // Return in a field finishes; the field does not handle the key itself.
    connect(m_widthField, &QLineEdit::returnPressed, this, [this] { sendFinish(); });
    connect(m_heightField, &QLineEdit::returnPressed, this, [this] { sendFinish(); });
    connect(m_check, &QCheckBox::clicked, this, [this] { sendFlag(m_check->isChecked()); });
    connect(m_ok, &QAbstractButton::clicked, this, [this] { sendFinish(); });
}

std::uint64_t TRImageEditorRedimPanel::typedNumber(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?)(\\d*)"));
    const QRegularExpressionMatch match = leading.match(text);
    const QString digits = match.captured(2);
    if (digits.isEmpty())
        return 0;
    bool fits = false;
    const qulonglong value = digits.toULongLong(&fits);
    if (match.captured(1) == QLatin1String("-") && value != 0)
        return std::numeric_limits<std::uint64_t>::max();
    return fits ? value : std::numeric_limits<std::uint64_t>::max();
}

void TRImageEditorRedimPanel::typed(QLineEdit& field, std::uint64_t& stored, bool isWidth)
{
    const std::uint64_t number = typedNumber(field.text());
    // The field keeps only its number: what follows it goes, and nothing becomes 0.
    field.setText(number > maxSide ? QString::number(maxSide) : QString::number(number));
    const std::uint64_t wanted = std::min(number, maxSide);
    if (number <= maxSide && number == stored)
        return;
    stored = wanted;
    if (isWidth)
        sendWidth(static_cast<std::uint32_t>(wanted));
    else
        sendHeight(static_cast<std::uint32_t>(wanted));
}

void TRImageEditorRedimPanel::setWidthHeight(std::uint64_t width, std::uint64_t height, bool flag)
{
    if (width > maxSide)
        return sendWidth(static_cast<std::uint32_t>(maxSide));
    if (height > maxSide)
        return sendHeight(static_cast<std::uint32_t>(maxSide));
    m_width = width;
    m_height = height;
    showNumber(*m_widthField, m_widthFresh, width);
    showNumber(*m_heightField, m_heightFresh, height);
    const QSignalBlocker blocker(m_check);
    m_check->setChecked(flag);
}

void TRImageEditorRedimPanel::showNumber(QLineEdit& field, bool& fresh, std::uint64_t number)
{
    // The engine's echo of what the user is typing leaves the field as it is; any other size
    // is the engine's own, and typing replaces it.
    const QString text = QString::number(number);
    if (field.text() == text)
        return;
    field.setText(text);
    fresh = true;
}

void TRImageEditorRedimPanel::takeFocus()
{
    m_widthField->setFocus(Qt::OtherFocusReason);
    m_widthFresh = true;
    m_widthField->selectAll();
}

bool TRImageEditorRedimPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || (field != m_widthField && field != m_heightField))
        return QWidget::eventFilter(watched, event);
    bool& fresh = freshFlag(*field);
    if (event->type() == QEvent::FocusIn) {
        fresh = true;
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        const bool passes = code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Escape
                            || code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Shift
                            || code == Qt::Key_Control || code == Qt::Key_Alt || code == Qt::Key_Meta;
        if (!passes) {
            const QString text = key->text();
            // A selection the user made is theirs to replace; otherwise the whole size goes.
            if (fresh && !text.isEmpty() && text.front().isPrint() && !field->hasSelectedText())
                field->selectAll();
            fresh = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRImageEditorRedimPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return sendCancel();
    QWidget::keyPressEvent(event);
}

void TRImageEditorRedimPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.7));
}
