#include "recorder/VRIAutosaveQuestion.h"

#include "recorder/VRIRecorderStrings.h"
#include "settings/TRSettingsManager.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace VRIAutosaveQuestion {

namespace {
constexpr int decorationAllowance = 10;
}

std::optional<QPoint> placeBeside(const QSize& box, const QRect& area, const QRect& screen)
{
    constexpr int gap = 12;
    const int centredX = std::clamp(area.center().x() - box.width() / 2, screen.left(),
                                    std::max(screen.left(), screen.right() + 1 - box.width()));
    const int centredY = std::clamp(area.center().y() - box.height() / 2, screen.top(),
                                    std::max(screen.top(), screen.bottom() + 1 - box.height()));
    const QPoint candidates[] = {
        {centredX, area.bottom() + 1 + gap},
        {centredX, area.top() - gap - box.height()},
        {area.right() + 1 + gap, centredY},
        {area.left() - gap - box.width(), centredY},
    };
    for (const QPoint& at : candidates) {
        const QRect placed(at, box);
        if (screen.contains(placed) && !placed.intersects(area))
            return at;
    }
    return std::nullopt;
}

void ask(QWidget* window, TRSettingsManager& settings, const QRect& keepClear, std::function<void()> answered)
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
    // Over the frame it would stand inside the area a recording shows.
    if (!keepClear.isEmpty()) {
        box->adjustSize();
        QScreen* screen = QGuiApplication::screenAt(keepClear.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            // Before it is shown the window manager's frame is not known yet: room is kept for one.
            const QSize framed = box->size() + QSize(decorationAllowance, decorationAllowance * 3);
            if (const auto at = placeBeside(framed, keepClear, screen->availableGeometry()))
                box->move(*at);
        }
    }
    box->open();
}

} // namespace VRIAutosaveQuestion
