#pragma once

#include "widgets/TRContextMenuItem.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include <functional>

// A menu row with an optional 16-point icon and a title; a click runs its action. Its width is
// its content's (2 x 11 margins, 6 + 16 for an icon, the title), 215 when that exceeds 200; the
// title is cut at 200 points. Its text colour follows the appearance at its creation.
class TRContextMenuTextItem : public TRContextMenuItem {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    static constexpr double horMargin = 11;
    static constexpr double verMargin = 4;
    static constexpr double horSpace = 6;
    static constexpr double imageWidth = 16;
    static constexpr double imageHeight = 16;

    TRContextMenuTextItem(const QString& title, const QIcon& icon, Action action, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);
    bool hasAction() const { return bool(m_action); }

    double itemWidth() const override;
    double itemHeight() const override { return 2 * verMargin + imageHeight; }

    // The title's font and its colours (normal, selected).
    QFont titleFont() const { return m_font; }
    QColor titleColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    QString m_title;
    QIcon m_icon;
    Action m_action;
    QFont m_font;
    QColor m_color;
};
