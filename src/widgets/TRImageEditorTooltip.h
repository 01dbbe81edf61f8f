#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class TRIMageEditorTooltipView;

// The editor's and the viewer's dark tooltip window. Its owner fills and places it with
// display() and shows and hides it.
class TRImageEditorTooltip : public QWidget {
    Q_OBJECT
public:
    // Which corner of the tooltip the point names.
    enum Type { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };

    TRImageEditorTooltip();

    TRIMageEditorTooltipView* view() const { return m_view; }

    // Lays out the texts and places the window so that the point (global, Qt's coordinates) is
    // the corner the type names; the right corners are 3 points in from the tooltip's edge.
    void display(int type, const QPoint& at, const QString& title, const QString& description);

private:
    TRIMageEditorTooltipView* m_view;
};
