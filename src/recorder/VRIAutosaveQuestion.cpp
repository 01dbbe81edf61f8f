#include "recorder/VRIAutosaveQuestion.h"

#include "recorder/VRIRecorderStrings.h"
#include "settings/TRSettingsManager.h"

#include <QMessageBox>
#include <QPushButton>

namespace VRIAutosaveQuestion {

void ask(QWidget* window, TRSettingsManager& settings, std::function<void()> answered)
{
    const bool russian = VRIRecorderStrings::russian();
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Tavrilen"),
                                russian ? QStringLiteral("Настройки автосохранения")
                                        : QStringLiteral("Autosaving preferences"),
                                QMessageBox::NoButton, window);
    box->setObjectName(QStringLiteral("VRIAutosaveQuestion"));
    box->setInformativeText(russian ? QStringLiteral("Cохранять все видео файлы в папку “Видео“?")
                                    : QStringLiteral("Do you want to save all videos to “Movies” folder?"));
    QPushButton* yes = box->addButton(russian ? QStringLiteral("Да") : QStringLiteral("Yes"), QMessageBox::YesRole);
    box->addButton(russian ? QStringLiteral("Нет") : QStringLiteral("No"), QMessageBox::NoRole);
    // The first button answers Return, as on the desktop the question comes from.
    box->setDefaultButton(yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, yes, &settings, answered = std::move(answered)] {
        settings.advanced()->setAlwaysSaveMovie(box->clickedButton() == yes);
        settings.flushSettings();
        if (answered)
            answered();
    });
    box->open();
}

} // namespace VRIAutosaveQuestion
