#include "capture/TRSelectionShots.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRScreenMaker.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "settings/TRSettingsManager.h"

TRSelectionShots::TRSelectionShots(Environment environment)
    : m_env(environment)
{
}

bool TRSelectionShots::isDesktop(const std::optional<TRWindowEntry>& entry)
{
    return entry && entry->layer == TRWindowLayer::desktop && entry->hasName && entry->name.isEmpty();
}

void TRSelectionShots::playShutter() const
{
    if (m_env.settings.soundEffects())
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
}

QString TRSelectionShots::titleAt(const QPointF& point) const
{
    // The program's own windows there (the preferences, the webcam…) name nothing.
    return m_env.titles.withItemName(m_env.screenMaker.windowTitleAtPoint(point).value_or(QString()),
                                     QStringLiteral("image"));
}

void TRSelectionShots::rememberPrevious(const QRectF& rect, bool isWindow, bool withTimer, quint32 windowID) const
{
    TRSettingsManager& s = m_env.settings;
    s.setHasPrevCropArea(true);
    s.setPrevCropIsWindow(isWindow);
    s.setPrevRect(rect);
    s.setPrevCropWindowID(qint32(windowID));
    s.setPrevCropWithTimer(withTimer);
}

std::shared_ptr<TRImage> TRSelectionShots::area(const QRectF& area, const QPointF& corner, bool withPointer,
                                                const QPointF& titlePoint) const
{
    auto image = m_env.screenMaker.makeCroppedScreens(area, corner, withPointer);
    if (image)
        image->setTitle(titleAt(titlePoint));
    return image;
}

std::shared_ptr<TRImage> TRSelectionShots::renamed(const std::shared_ptr<TRImage>& image, const QPointF& point) const
{
    if (!image)
        return image;
    if (const auto owner = m_env.screenMaker.windowOwnerAtPoint(point)) {
        const std::optional<QString> name = m_env.screenMaker.windowTitleAtPoint(point);
        if (name && !name->isEmpty())
            image->setTitle(m_env.titles.withItemName(*name, QStringLiteral("image")));
        image->setSource(*owner);
    }
    return image;
}

std::shared_ptr<TRImage> TRSelectionShots::window(quint32 windowNumber, bool withPointer,
                                                  const std::optional<TRScreenInfo>& pickedOn) const
{
    auto image = m_env.screenMaker.makeWindowScreen(windowNumber, withPointer);
    if (image && pickedOn)
        image->setScreenID(TRScreenMaker::qtScreenFor(*pickedOn));
    return image;
}

std::shared_ptr<TRImage> TRSelectionShots::screen(const std::optional<TRScreenInfo>& screen) const
{
    if (!screen)
        return nullptr;
    auto image = m_env.screenMaker.makeWindowScreenWithScreen(*screen);
    if (image)
        image->setScreenID(TRScreenMaker::qtScreenFor(*screen));
    return image;
}

std::optional<TRScreenInfo> TRSelectionShots::screenAt(const QPointF& point) const
{
    for (const TRScreenInfo& screen : m_env.screenMaker.screens()) {
        const QRectF frame = m_env.screenMaker.frameOf(screen);
        if (point.x() >= frame.x() && point.x() < frame.x() + frame.width() && point.y() >= frame.y()
            && point.y() < frame.y() + frame.height())
            return screen;
    }
    return std::nullopt;
}
