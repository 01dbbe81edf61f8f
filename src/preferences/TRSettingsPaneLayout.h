#pragma once

#include "foundation/ui/TRLabel.h"
#include "preferences/TRHorizontalLine.h"

#include <QRectF>
#include <QString>
#include <QWidget>

// The panes are laid out as their rows are measured: from the pane's bottom edge up, with the
// label column ending at 35 % of the width. This turns such a row into the widget's top-left
// frame, once per pane.
class TRSettingsPaneLayout {
public:
    TRSettingsPaneLayout(double width, double height)
        : m_width(width)
        , m_height(height)
    {
    }

    double width() const { return m_width; }
    double height() const { return m_height; }
    // Where the label column ends and the controls start.
    double labelColumn() const { return float(0.35f) * m_width; }
    double controlsX() const { return labelColumn() + 4; }
    double controlsWidth() const { return m_width - labelColumn() - 16; }

    // Places the widget at (x, y) measured from the bottom, w by h.
    void place(QWidget* widget, double x, double y, double w, double h) const
    {
        widget->setGeometry(QRectF(x, m_height - y - h, w, h).toRect());
    }
    // A label fitted to its text with its right edge at the label column, at y from the bottom.
    void placeLabel(QWidget* label, double y, double h = 17) const
    {
        const int w = label->sizeHint().width();
        place(label, labelColumn() - w, y, w, h);
    }

    // The string table of the panes' texts.
    static QString table() { return QStringLiteral("SettingsWindow"); }
    // The separator between groups of rows.
    static QWidget* separator(QWidget* parent) { return new TRHorizontalLine(parent); }
    // A label of the panes (not editable, not selectable).
    static QLabel* label(const QString& text, QWidget* parent) { return new TRLabel(text, parent); }

private:
    double m_width;
    double m_height;
};
