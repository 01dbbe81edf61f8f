#pragma once

#include "preferences/services/TRCloudAccountPage.h"
#include "upload/services/evernote/TREvernoteTypes.h"

#include <functional>
#include <memory>
#include <optional>

class TREvernoteLister;
class TROAuthSheet;
class TRSettingsManager;
struct TRUploadEnvironment;

// The Evernote page of the Account pane. Signed out: the browser sign-in block, whose button
// runs the Evernote sign-in. Signed in: the user name on the sign-out line and the chooser used
// as the notebook list; in edit mode the user picks a notebook (a click, or entering it) and
// saves it as the one that receives new notes. Signing out clears the whole account.
class TREvernoteSettingView : public TRCloudAccountPage {
public:
    static inline const QString title = QStringLiteral("Evernote");

    struct Environment {
        TRSettingsManager& settings;
        const TRUploadEnvironment& uploads;
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        std::function<QString()> consumerKey;
        std::function<QString()> consumerSecret;
        // The settings changed (the frame's marks, and the write).
        std::function<void()> changed;
        bool russian = false;
    };

    TREvernoteSettingView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TREvernoteSettingView() override;

    // The last list received.
    QList<TREvernote::Notebook> notebooks() const { return m_notebooks; }

private:
    std::optional<QString> signedInAs() const override;
    void login() override;
    void logout() override;
    void saved(const QString& path) override;
    void reloadSignedIn() override;
    void listFolders(const QString& path, Reply reply) override;
    void reloadData();

    Environment m_env;
    std::unique_ptr<TREvernoteLister> m_lister;
    QList<TREvernote::Notebook> m_notebooks;
    // The notebook row the user clicked in edit mode; none when no row was picked.
    std::optional<int> m_selectedRow;
};
