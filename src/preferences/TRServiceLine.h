#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

// One row of the service chooser: the service's icon, its title, a caption under the title when
// it is the default, and a dot when it is configured. A click (on release) tells the chooser.
class TRServiceLine : public QWidget {
public:
    TRServiceLine(int service, QString title, QIcon icon, QSize iconSize, QPointF iconOffset,
                  std::function<bool(int)> isDefault, std::function<void(TRServiceLine*)> click, QWidget* parent);

    int service() const { return m_service; }
    QString title() const { return m_title; }
    bool selected() const { return m_selected; }
    bool inTune() const { return m_inTune; }
    const QIcon& icon() const { return m_icon; }
    // Where the icon is drawn, in the row.
    QRect iconRect() const;
    // Where the title is drawn, in the row (the default service's is raised for its caption).
    QRect titleRect() const;
    void setSelected(bool selected);
    void setInTune(bool inTune);

    // "TRDefaultStr" of the "SettingsWindow" table.
    static QString defaultCaption();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const int m_service;
    const QString m_title;
    const QIcon m_icon;
    const QSize m_iconSize;
    const QPointF m_iconOffset;
    const std::function<bool(int)> m_isDefault;
    const std::function<void(TRServiceLine*)> m_click;
    bool m_selected = false;
    bool m_inTune = false;
};
