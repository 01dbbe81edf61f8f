#pragma once

#include "velmora/Velmora.h"

#include <QColor>

// Colours between the program and the engine: four components as they are, both ways.
class TRImageEditorColorBridge {
public:
    static velmora::Color velmoraColorFromColor(const QColor& color);
    static QColor colorFromVelmoraColor(const velmora::Color& color);
};
