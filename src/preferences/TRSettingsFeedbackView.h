#pragma once

#include "foundation/TRScheduler.h"
#include "preferences/TRSettingsPane.h"
#include "upload/TRFeedbackDelegate.h"

#include <QUrl>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRSettingsManager;

// The Feedback pane: a message to the maker's support, the address to answer to, and whether
// the program's logs go along. The address is checked first: an empty or malformed one is
// refused in words and a red outline (for five seconds, or until the next send). The message
// goes through the request queue's feedback request; once the service took it, the message is
// emptied. A box at the top points to the maker's FAQ page.
class TRSettingsFeedbackView : public TRSettingsPane, public TRFeedbackDelegate {
public:
    struct Environment {
        TRSettingsManager& settings;
        TRScheduler& scheduler;
        // Hands the message to the request queue (message, address, the pane, with logs).
        std::function<void(const QString&, const QString&, TRFeedbackDelegate*, bool)> send;
        // The outcome, for the usage statistics.
        std::function<void(bool)> sentEvent;
        // Opens the maker's FAQ page.
        std::function<void(const QUrl&)> openLink;
        QUrl faqPage;
        QString productName;
        bool russian = false;
    };

    TRSettingsFeedbackView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRSettingsFeedbackView() override;

    void restore() override;
    void feedbackSent(bool sent) override;

    // True when the whole text is an address as the maker's service takes it.
    static bool validateEmail(const QString& text);

    bool isRefusalShown() const;
    QString refusalText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void populateComponents(int width);
    void sendFeedback();
    void showRefusal();
    void hideEmailErrorText();
    void cancelTimer();
    void send(const QString& message, const QString& email, bool logs);

    Environment m_env;
    QCheckBox* m_logsCheck = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPlainTextEdit* m_messageView = nullptr;
    QLineEdit* m_emailInputField = nullptr;
    QLabel* m_emailErrorText = nullptr;
    QColor m_colorErrorStroke = Qt::transparent;
    TRScheduler::TimerId m_timer = 0;
};
