#pragma once

#include "velmora/Velmora.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <cstdint>

// What the editor controller asks of the editor window's top and bottom bars: the title field,
// the file type selector, the lite mode, the chosen tool, the colour swatch and the width
// slider. The bars implement it and the window holds them; until the window has bars the
// controller goes without.
class TRImageEditorBars {
public:
    virtual ~TRImageEditorBars() = default;

    // The title field starts editing with its whole text selected; stopRenaming ends an edit
    // in progress (the field then reports its text as a rename).
    virtual void startRenaming() = 0;
    virtual void stopRenaming() = 0;
    virtual bool isTitleInFocus() const = 0;
    // The file type chosen in the top bar: 0 JPEG, 1 PNG, 2 the smaller of both.
    virtual int filetype() const = 0;
    virtual void liteModeInZemla() = 0;
    // The bottom bar shows the tool (none for Tool::kNone), or the crop or resize mode by its
    // name ("btnEditor_crop", "btnEditor_resize"), as chosen.
    virtual void highlightVelmoraTool(velmora::Tool tool) = 0;
    virtual void activatePrimWithTitle(const QString& name) = 0;
    virtual void setEditorColor(const QColor& color) = 0;
    virtual void setLineWidth(double width) = 0;
    // The top-left corner of the bottom bar in window coordinates (Qt's: y down); the colour
    // and width panels open above it.
    virtual QPoint bottomToolbarTopLeftCorner() const = 0;
};
