#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VRIYoutubeViewProtocol;

// The panel in which the user describes a recording before it goes to YouTube: title,
// description, tags and privacy, Upload and Cancel, and while a Google account is signed in,
// its address and "Sign out". The viewer creates it once, centres it over itself and reads the
// four values when Upload is pressed; Upload and Cancel then empty the three text boxes.
class VRIYoutubeUploadView : public QFrame {
    Q_OBJECT
public:
    static constexpr int formWidth = 330;
    static constexpr int formHeight = 316;

    // The signed-in account's address, none when signed out; asked afresh at every showing.
    VRIYoutubeUploadView(std::function<std::optional<QString>()> signedInName, QWidget* parent = nullptr);

    void setDelegate(VRIYoutubeViewProtocol* delegate) { m_delegate = delegate; }
    // Shows the form with the account as it is now, the title box focused.
    void showView();
    void setTitle(const QString& title);
    QString getTitleString() const;
    QString getDescriptionString() const;
    QString getTagsString() const;
    // "public", "unlisted" or "private", whatever the language of the items.
    QString getPrivacyString() const;
    void refreshAllInputs();

    bool isSignedIn() const;
    QString youtubeName() const;

    QLineEdit* titleView() const { return m_title; }
    QPlainTextEdit* descView() const { return m_desc; }
    QLineEdit* tagsView() const { return m_tags; }
    QComboBox* privacyPopupView() const { return m_privacy; }
    QPushButton* uploadButton() const { return m_upload; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* signOutButton() const { return m_signOut; }
    QLabel* usernameField() const { return m_username; }
    QLabel* youtubeLogo() const { return m_logo; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initComponents();
    void uploadAction();
    void cancelAction();
    void signOut();
    void placeAccount(bool signedIn);
    QRect rectForLogo(bool signedIn) const;

    std::function<std::optional<QString>()> m_signedInName;
    VRIYoutubeViewProtocol* m_delegate = nullptr;
    QLabel* m_logo = nullptr;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_desc = nullptr;
    QLineEdit* m_tags = nullptr;
    QComboBox* m_privacy = nullptr;
    QLabel* m_privacyLabel = nullptr;
    QLabel* m_tagsLabel = nullptr;
    QPushButton* m_upload = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_signOut = nullptr;
    QLabel* m_username = nullptr;
};
