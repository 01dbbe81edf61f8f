#include "preferences/TRServiceOAuthView.h"

#include "foundation/ui/TRLabel.h"
#include "preferences/TRServiceAuthParts.h"
#include "widgets/TREditorTextButton.h"

#include <QEvent>
#include <QTextEdit>

TRServiceOAuthView::TRServiceOAuthView(const QRect& frame, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TRServiceOAuthView"));
    setGeometry(frame);
    m_titleLabel = TRServiceAuthParts::makeTitle(title, this);
    m_featureView = TRServiceAuthParts::makeFeatureView(this);
    m_authButton = TRServiceAuthParts::makeAuthButton(125, this);
    TRServiceAuthParts::applyColors(m_titleLabel, m_featureView);
}

void TRServiceOAuthView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        TRServiceAuthParts::applyColors(m_titleLabel, m_featureView);
}

void TRServiceOAuthView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The desktop's appearance may have changed while the page was hidden.
    TRServiceAuthParts::applyColors(m_titleLabel, m_featureView);
}
