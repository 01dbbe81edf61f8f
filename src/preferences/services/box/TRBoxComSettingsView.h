#pragma once

#include "preferences/TROAuthContinuation.h"
#include "preferences/services/TRCloudAccountPage.h"
#include "upload/TROAuthSheet.h"
#include "upload/services/box/TRBoxComClient.h"
#include "upload/services/box/TRBoxComLister.h"

#include <QMap>

#include <functional>
#include <memory>
#include <vector>

class TRBoxComAuth;
class TRSettingsManager;
struct TRUploadEnvironment;

// The Box page of the Account pane. Signed out: the browser sign-in block, whose button starts
// the Box sign-in; its answer comes back through the program's address to this page. Signed in:
// the user's name on the sign-out line and the remote folder chooser over the Box folders. Box
// knows folders by id: the saved folder is listed, then its parent, up to the root, so that the
// chooser shows the saved folder's full path and every folder on the way has its id; the folder
// the user saves is stored as its id, where uploads go. Signing out clears the account.
class TRBoxComSettingsView : public TRCloudAccountPage, public TROAuthContinuation {
public:
    static inline const QString title = QStringLiteral("BoxCom");

    struct Environment {
        TRSettingsManager& settings;
        const TRUploadEnvironment& uploads;
        TRBoxComClientSource client;
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        // The settings changed (the frame's marks, and the write).
        std::function<void()> changed;
        bool russian = false;
    };

    TRBoxComSettingsView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRBoxComSettingsView() override;

    bool boxComContinueAuthWithState(const QString& state, const QString& code) override;

private:
    std::optional<QString> signedInAs() const override;
    void login() override;
    void logout() override;
    void saved(const QString& path) override;
    void reloadSignedIn() override;
    void showSignedOut() override;
    void listFolders(const QString& path, Reply reply) override;
    // Lists the folder and its ancestors up to the root, then shows its full path.
    void reloadTree(const QString& id);
    void linkLevel(const QString& id, std::vector<TRBoxComLister::Folder> chain, int generation);
    void treeLinked(const std::vector<TRBoxComLister::Folder>& chain);
    TRBoxComLister* newLister();
    QString outcomeText(TRBoxComLister::Outcome outcome, const QString& path, const QString& error) const;

    Environment m_env;
    // The folder ids of the paths met so far ("/" is "0").
    QMap<QString, QString> m_ids;
    int m_treeGeneration = 0;
};
