// The Google Drive page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/googledrive/TRGoogleDriveSettingsView.h"

#include <QMessageBox>

static const TRServicePageRegistration trGoogleDrivePageRegistration(
    u"googledrive",
    [](const TRServicePageSources& sources, QSize size, QWidget* parent) -> QWidget* {
        const TRServicePagesMaker::Environment& env = *sources.signIns;
        return new TRGoogleDriveSettingsView({env.settings, env.googleDrive, env.uploads,
                                              [](QWidget* page, const QString& text) {
                                                  // Window-modal: the rest of the program goes on while it is shown.
                                                  auto* alert = new QMessageBox(
                                                      QMessageBox::Warning, QStringLiteral("Google Drive"), text,
                                                      QMessageBox::Ok, page ? page->window() : nullptr);
                                                  alert->setAttribute(Qt::WA_DeleteOnClose);
                                                  alert->setWindowModality(Qt::WindowModal);
                                                  alert->show();
                                              },
                                              env.changed, sources.parts.russian},
                                             size, parent);
    },
    TRServicePageTable::Needs::signIns);
