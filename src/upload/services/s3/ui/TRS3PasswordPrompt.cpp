#include "upload/services/s3/ui/TRS3PasswordPrompt.h"

#include "foundation/TRStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TRS3PasswordPrompt::TRS3PasswordPrompt(QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(this))
    , m_warning(new QLabel(this))
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    setWindowTitle(QStringLiteral("Amazon S3"));
    m_field->setEchoMode(QLineEdit::Password);
    m_warning->setText(russian ? QStringLiteral("Используйте латинские символы!")
                               : QStringLiteral("Type only Latin characters!"));
    m_warning->setVisible(false);
    auto* form = new QFormLayout;
    form->addRow(russian ? QStringLiteral("Пароль:") : QStringLiteral("Password:"), m_field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_warning);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QLineEdit::textEdited, this, &TRS3PasswordPrompt::edited);
    connect(m_field, &QLineEdit::editingFinished, this, [this] { m_field->setText(password()); });
}

bool TRS3PasswordPrompt::isAllowed(QChar character)
{
    return (character.unicode() >= 0x20 && character.unicode() < 0x7F) || character == QChar(0xA7)
           || character == QChar(0xB1);
}

void TRS3PasswordPrompt::edited(const QString& text)
{
    QString kept;
    for (const QChar character : text) {
        if (isAllowed(character))
            kept += character;
    }
    m_warning->setVisible(kept != text);
    if (kept != text)
        m_field->setText(kept);
}

QString TRS3PasswordPrompt::password() const
{
    QString text = m_field->text();
    text.remove(QLatin1Char(' '));
    return text;
}
