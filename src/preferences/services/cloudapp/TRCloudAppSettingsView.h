#pragma once

#include "preferences/TRCredentialsPage.h"
#include "preferences/TRServiceViewProtocol.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTextEdit;
class TRCloudAppAuth;
class TRLabel;
class TRServiceLogoutLine;
class TRServicePasswordAuthView;
class TRSettingsManager;
struct TRUploadEnvironment;

// The CloudApp page of the Account pane. Signed out: the e-mail and password block; signing
// in puts the credentials into the account (the password into the keyring) and checks them
// with CloudApp, clearing them again when CloudApp does not accept them. Signed in: the e-mail
// as CloudApp spells it on the sign-out line, and a short text. No folder to choose.
class TRCloudAppSettingsView : public QWidget, public TRServiceViewProtocol, public TRCredentialsPage {
public:
    static inline const QString title = QStringLiteral("CloudApp");

    struct Environment {
        TRSettingsManager& settings;
        const TRUploadEnvironment& uploads;
        // The settings changed (the frame's marks, and the write).
        std::function<void()> changed;
        bool russian = false;
    };

    TRCloudAppSettingsView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRCloudAppSettingsView() override;

    void setLogoutLine(TRServiceLogoutLine* line) override;
    void reloadCredentials() override;

    TRServicePasswordAuthView* unauthView() const { return m_unauthView; }
    QWidget* authView() const { return m_authView; }
    QTextEdit* featureView() const { return m_featureView; }
    // Why the last sign-in did not go through; empty otherwise.
    QLabel* problemLine() const { return m_problem; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    void login();
    void signedIn();
    void refused();

    Environment m_env;
    TRServicePasswordAuthView* m_unauthView = nullptr;
    QWidget* m_authView = nullptr;
    TRLabel* m_heading = nullptr;
    QTextEdit* m_featureView = nullptr;
    QLabel* m_problem = nullptr;
    QPointer<TRServiceLogoutLine> m_line;
    std::unique_ptr<TRCloudAppAuth> m_authHandler;
};
