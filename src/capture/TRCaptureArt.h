#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The pictures capture draws: "magnifier" (the magnifier's frame) and "fullscreen_timer_close"
// (the countdown's close icon), drawn from the program's SVG resources at the size asked.
namespace TRCaptureArt {

// A null image when the resource is missing.
QImage image(const QString& name, const QSize& size);

} // namespace TRCaptureArt
