#include "preferences/TRSettingsFeedbackView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/ui/TRLabel.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRTavrilenAccount.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>

namespace {
constexpr int trFeedbackPaneHeight = 304;
constexpr std::chrono::seconds trRefusalShown{5};
} // namespace

bool TRSettingsFeedbackView::validateEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z0-9]{2,10}")));
    return pattern.match(text).hasMatch();
}

TRSettingsFeedbackView::TRSettingsFeedbackView(Environment environment, QSize size, QWidget* parent)
    : TRSettingsPane(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("FeedbackPane"));
    populateComponents(size.width());
    setFixedSize(size.width(), trFeedbackPaneHeight);
}

TRSettingsFeedbackView::~TRSettingsFeedbackView()
{
    cancelTimer();
}

void TRSettingsFeedbackView::populateComponents(int width)
{
    const bool ru = m_env.russian;
    const auto top = [](double bottom, double height) { return int(std::lround(trFeedbackPaneHeight - bottom - height)); };
    QFont regular = font();
    regular.setPixelSize(13);

    m_logsCheck = new QCheckBox(ru ? QStringLiteral("Приложить логи") : QStringLiteral("Attach logs"), this);
    m_logsCheck->setObjectName(QStringLiteral("attachLogs"));
    m_logsCheck->setFont(regular);
    m_logsCheck->setGeometry(12, top(13.5, 18), width / 2 - 12, 18);

    m_sendButton = new QPushButton(ru ? QStringLiteral("Отправить") : QStringLiteral("Send"), this);
    m_sendButton->setObjectName(QStringLiteral("sendFeedback"));
    m_sendButton->setFont(regular);
    m_sendButton->setGeometry(width - 202, top(6, 33), 190, 33);
    connect(m_sendButton, &QPushButton::clicked, this, [this] { sendFeedback(); });

    m_messageView = new QPlainTextEdit(this);
    m_messageView->setObjectName(QStringLiteral("feedbackMessage"));
    m_messageView->setFont(regular);
    m_messageView->setGeometry(12, top(45, 152), width - 24, 152);
    m_messageView->setPlaceholderText(
        (ru ? QStringLiteral("Опишите проблему или идею: команда %1 прочитает каждое сообщение.")
            : QStringLiteral("Describe a problem or an idea: the %1 team reads every message."))
            .arg(m_env.productName));
    m_messageView->setTabChangesFocus(true);

    m_emailInputField = new QLineEdit(this);
    m_emailInputField->setObjectName(QStringLiteral("feedbackEmail"));
    m_emailInputField->setFont(regular);
    m_emailInputField->setGeometry(12, top(203, 22), width - 24, 22);
    m_emailInputField->setPlaceholderText(ru ? QStringLiteral("Ваш e-mail") : QStringLiteral("Your email"));

    // The refusal sits inside the address field's right end, where it is read with the address.
    const int errorWidth = width / 2 - 36;
    m_emailErrorText = new TRLabel(ru ? QStringLiteral("Неверный e-mail") : QStringLiteral("Incorrect email"), this);
    m_emailErrorText->setObjectName(QStringLiteral("emailError"));
    m_emailErrorText->setFont(regular);
    m_emailErrorText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_emailErrorText->setGeometry(width - 12 - 8 - errorWidth, top(201, 22) - 2, errorWidth, 22);
    QPalette red = m_emailErrorText->palette();
    red.setColor(QPalette::WindowText, QColor(0xfe, 0x3e, 0x43));
    m_emailErrorText->setPalette(red);
    m_emailErrorText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emailErrorText->hide();

    // The FAQ box across the top.
    const bool dark = TRDarkTheme::isDarkMode();
    auto* faq = new QLabel(this);
    faq->setObjectName(QStringLiteral("faqBox"));
    faq->setGeometry(0, 0, width, 73);
    faq->setContentsMargins(20, 8, 20, 8);
    faq->setWordWrap(true);
    faq->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    faq->setAutoFillBackground(true);
    QPalette box = faq->palette();
    box.setColor(QPalette::Window, dark ? QColor(0x4e, 0x4e, 0x54) : QColor(0xd4, 0xef, 0xfd));
    box.setColor(QPalette::WindowText, dark ? QColor(0xe2, 0xe1, 0xe1) : Qt::black);
    faq->setPalette(box);
    faq->setTextFormat(Qt::RichText);
    const QString link = dark ? QStringLiteral("#3e80ce") : QStringLiteral("#5d97c7");
    faq->setText(ru ? QStringLiteral("<b>Есть вопрос?</b><br><a style=\"color:%1\" href=\"faq\">Ответы на частые "
                                     "вопросы</a> помогут в большинстве случаев: загляните туда сначала.")
                          .arg(link)
                    : QStringLiteral("<b>Have a question?</b><br><a style=\"color:%1\" href=\"faq\">Frequently asked "
                                     "questions</a> answer most of them: look there first.")
                          .arg(link));
    faq->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    faq->setOpenExternalLinks(false);
    faq->setFont(regular);
    connect(faq, &QLabel::linkActivated, this, [this] {
        if (m_env.openLink)
            m_env.openLink(m_env.faqPage);
    });
    auto* edge = new QWidget(this);
    edge->setGeometry(0, 72, width, 1);
    edge->setAutoFillBackground(true);
    QPalette line = edge->palette();
    line.setColor(QPalette::Window, dark ? QColor(0x42, 0x42, 0x44) : QColor(0x73, 0xa3, 0xce));
    edge->setPalette(line);
}

void TRSettingsFeedbackView::restore()
{
    const auto account = m_env.settings.accounts()->tavrilen();
    if (account && !account->isNull()) {
        const auto email = account->email();
        if (email && !email->isEmpty())
            m_emailInputField->setText(*email);
    }
    m_logsCheck->setChecked(true);
}

bool TRSettingsFeedbackView::isRefusalShown() const
{
    return !m_emailErrorText->isHidden();
}

QString TRSettingsFeedbackView::refusalText() const
{
    return m_emailErrorText->text();
}

void TRSettingsFeedbackView::cancelTimer()
{
    if (m_timer)
        m_env.scheduler.cancel(m_timer);
    m_timer = 0;
}

void TRSettingsFeedbackView::showRefusal()
{
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
    m_emailErrorText->show();
    m_emailErrorText->raise();
    m_colorErrorStroke = QColor(0xfe, 0x3e, 0x43);
    update();
}

void TRSettingsFeedbackView::hideEmailErrorText()
{
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
    m_emailErrorText->hide();
    m_colorErrorStroke = Qt::transparent;
    update();
}

void TRSettingsFeedbackView::send(const QString& message, const QString& email, bool logs)
{
    if (m_env.send)
        m_env.send(message, email, this, logs);
}

void TRSettingsFeedbackView::sendFeedback()
{
    QString email = m_emailInputField->text();
    email.remove(QRegularExpression(QStringLiteral("\\s")));
    const QString message = m_messageView->toPlainText();
    const bool logs = m_logsCheck->isChecked();
    const auto hideLater = [this] {
        QPointer<TRSettingsFeedbackView> self(this);
        m_timer = m_env.scheduler.singleShot(trRefusalShown, [self] {
            if (self) {
                self->m_timer = 0;
                self->hideEmailErrorText();
            }
        });
    };
    if (email.isEmpty()) {
        cancelTimer();
        showRefusal();
        hideLater();
        return;
    }
    m_emailInputField->setText(email);
    if (validateEmail(email)) {
        if (message.isEmpty() && !logs) {
            send(message, email, false);
            return;
        }
        hideEmailErrorText();
        m_sendButton->setEnabled(false);
        send(message, email, logs);
        return;
    }
    // A malformed address is refused and nothing goes out: support could not answer it, and a
    // message sent under another address than the one typed would tell the user nothing.
    cancelTimer();
    showRefusal();
    hideLater();
}

void TRSettingsFeedbackView::feedbackSent(bool sent)
{
    m_sendButton->setEnabled(true);
    if (sent)
        m_messageView->clear();
    if (m_env.sentEvent)
        m_env.sentEvent(sent);
}

void TRSettingsFeedbackView::paintEvent(QPaintEvent* event)
{
    TRSettingsPane::paintEvent(event);
    if (m_colorErrorStroke.alpha() == 0)
        return;
    QPainter painter(this);
    QPen pen(m_colorErrorStroke, 2);
    painter.setPen(pen);
    const QRect field = m_emailInputField->geometry();
    painter.drawRect(QRectF(field.x() - 1, field.y() - 1, field.width() + 2, field.height() + 2));
}
