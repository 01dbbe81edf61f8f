#include "preferences/TRServicePasswordAuthView.h"

#include "foundation/ui/TRLabel.h"
#include "preferences/TRHorstackedTextField.h"
#include "preferences/TRServiceAuthParts.h"
#include "widgets/TREditorTextButton.h"

#include <QEvent>
#include <QTextEdit>

namespace {
void setFieldPlaceholder(TRHorstackedTextField* field, const QString& text)
{
    field->setPlaceholderText(text);
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(Qt::lightGray));
    field->setPalette(palette);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
} // namespace

TRServicePasswordAuthView::TRServicePasswordAuthView(const QRect& frame, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TRServicePasswordAuthView"));
    setGeometry(frame);
    const qreal w = width();
    const qreal h = height();
    m_titleLabel = TRServiceAuthParts::makeTitle(title, this);
    m_featureView = TRServiceAuthParts::makeFeatureView(this);
    m_loginField = TRHorstackedTextField::textFieldWithFrame(
        TRServiceAuthParts::place(QRectF(12, h - 115, w - 24, 38), h), this);
    m_loginField->setObjectName(QStringLiteral("loginField"));
    setFieldPlaceholder(m_loginField, QStringLiteral("Email"));
    m_loginField->setPosition(TRHorstackedTextField::Upper);
    m_passField = TRHorstackedTextField::secureTextFieldWithFrame(
        TRServiceAuthParts::place(QRectF(12, h - 152, w - 24, 37), h), this);
    m_passField->setObjectName(QStringLiteral("passField"));
    setFieldPlaceholder(m_passField, QStringLiteral("Password"));
    m_passField->setPosition(TRHorstackedTextField::Lower);
    m_authButton = TRServiceAuthParts::makeAuthButton(208, this);
    TRServiceAuthParts::applyColors(m_titleLabel, m_featureView);
}

bool TRServicePasswordAuthView::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go from one field to the other, whichever way.
    if (m_loginField->hasFocus()) {
        m_passField->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    if (m_passField->hasFocus()) {
        m_loginField->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TRServicePasswordAuthView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        TRServiceAuthParts::applyColors(m_titleLabel, m_featureView);
}

void TRServicePasswordAuthView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    TRServiceAuthParts::applyColors(m_titleLabel, m_featureView);
}
