#pragma once

#include "foundation/TRNotificationCenter.h"

// The names capture posts and observes.
namespace TRNotificationName {
// The status menu then offers to capture the previous area.
inline const QString afterCropScreenAddMenu = QStringLiteral("after crop screen add menu");
// The area selection starts again (the magnifier picture could not be made).
inline const QString cropOneMoreTime = QStringLiteral("Crop one more time");
// The countdown's close icon was clicked: the delayed capture is cancelled.
inline const QString removeFullscreenAfterDelayCounter = QStringLiteral("Remove fullscreen after delay counter");
// An overlay's selection changed; user info "rect" (QRectF) and "window" (the overlay).
inline const QString updateSelectedRect = QStringLiteral("update selected rect");
} // namespace TRNotificationName
