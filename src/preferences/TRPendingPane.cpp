#include "preferences/TRPendingPane.h"

#include "foundation/TRStrings.h"

#include <QLabel>
#include <QVBoxLayout>

TRPendingPane::TRPendingPane(const QString& name, QSize size, QWidget* parent)
    : TRSettingsPane(parent)
    , m_label(new QLabel(this))
{
    setFixedSize(size);
    const bool russian = TRStrings::getSystemLanguage() == 1;
    m_label->setText(russian ? QStringLiteral("Настройки «%1» пока недоступны в этой версии.").arg(name)
                             : QStringLiteral("%1 settings are not available in this version yet.").arg(name));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_label);
}

QString TRPendingPane::text() const
{
    return m_label->text();
}
