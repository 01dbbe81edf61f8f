#include "recorder/VRIWIndowSizeView.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <limits>

VRIWIndowSizeView::VRIWIndowSizeView(QWidget* parent)
    : QWidget(parent)
    , m_xField(new QLineEdit(this))
    , m_yField(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_xField->setObjectName(QStringLiteral("xField"));
    m_yField->setObjectName(QStringLiteral("yField"));
    for (QLineEdit* field : {m_xField, m_yField}) {
        field->setAlignment(Qt::AlignCenter);
        field->setFrame(false);
        field->setStyleSheet(
            QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 150); color: white; font-size: 10px; }"));
        layout->addWidget(field);
        connect(field, &QLineEdit::textEdited, this, [field] {
            const QString digits = digitsOnly(field->text());
            if (digits != field->text()) {
                field->setText(digits);
                // Still the user's edit, which the frame's size does not overwrite.
                field->setModified(true);
            }
        });
        connect(field, &QLineEdit::editingFinished, this, [this, field] { applyEdit(field); });
    }
    setTabOrder(m_xField, m_yField);
    setFixedSize(80, 18);
}

QString VRIWIndowSizeView::digitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

qint64 VRIWIndowSizeView::fieldValue(const QString& text)
{
    // Digits only reach the fields; a number too long for an integer is larger than any display,
    // not a failed reading (which would read as 0 and become the minimum).
    qsizetype first = 0;
    while (first < text.size() && text[first] == QLatin1Char('0'))
        ++first;
    const QStringView significant = QStringView(text).mid(first);
    if (significant.size() > 18)
        return std::numeric_limits<qint64>::max();
    bool ok = false;
    const qint64 value = significant.toLongLong(&ok);
    return ok ? value : 0;
}

void VRIWIndowSizeView::setCurrentSize(const QSize& size)
{
    m_currentSize = size;
    // The frame tells its size when it has taken the one applied, which may come after the user
    // went on typing into the other field: what is typed there and not applied yet stays.
    if (!m_xField->isModified())
        m_xField->setText(QString::number(size.width()));
    if (!m_yField->isModified())
        m_yField->setText(QString::number(size.height()));
}

void VRIWIndowSizeView::commitChanges()
{
    for (QLineEdit* field : {m_xField, m_yField})
        if (field->hasFocus())
            field->clearFocus();
}

void VRIWIndowSizeView::applyEdit(QLineEdit* field)
{
    const qint64 value = fieldValue(field->text());
    if (field == m_xField && value < minimumWidth)
        field->setText(QString::number(minimumWidth));
    if (field == m_yField && value < minimumHeight)
        field->setText(QString::number(minimumHeight));
    checkAllValues();
    m_currentSize = QSize(int(fieldValue(m_xField->text())), int(fieldValue(m_yField->text())));
    field->setModified(false);
    if (m_delegate)
        m_delegate(m_currentSize);
    field->end(false);
}

void VRIWIndowSizeView::checkAllValues()
{
    if (fieldValue(m_xField->text()) < minimumWidth)
        m_xField->setText(QString::number(minimumWidth));
    if (fieldValue(m_yField->text()) < minimumHeight)
        m_yField->setText(QString::number(minimumHeight));
    if (fieldValue(m_xField->text()) > m_maxSize.width())
        m_xField->setText(QString::number(m_maxSize.width()));
    if (fieldValue(m_yField->text()) > m_maxSize.height())
        m_yField->setText(QString::number(m_maxSize.height()));
}
