#pragma once

#include <QPoint>

// What a bar of the editor window tells the editor's tooltips: on which side of the point the
// tooltip opens (the codes of TRImageEditorTooltip's display: the top bar 1, the bottom bar 0)
// and a point in window coordinates whose y is the bar's edge.
class TRImageEditorTooltipProtocol {
public:
    virtual ~TRImageEditorTooltipProtocol() = default;

    virtual int tooltipPosition() const = 0;
    virtual QPoint toolbarBasePoint() const = 0;
};
