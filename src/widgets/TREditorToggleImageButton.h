#pragma once

#include "widgets/TREditorButton.h"

// An editor button with the "more" chevron: "btnEditor_more" while latched,
// "btnEditor_morePressed" otherwise, at half the picture's own size.
class TREditorToggleImageButton : public TREditorButton {
    Q_OBJECT
public:
    using TREditorButton::TREditorButton;

protected:
    void drawCache(QPainter& painter, const QRectF& rect) override;
};
