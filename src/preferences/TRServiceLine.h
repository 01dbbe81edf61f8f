#pragma once

#include <QWidget>

#include <functional>

// One row of the service chooser: the service's title, a caption when it is the default, and a
// dot when it is configured. A click (on release) tells the chooser.
class TRServiceLine : public QWidget {
public:
    TRServiceLine(int service, QString title, std::function<bool(int)> isDefault,
                  std::function<void(TRServiceLine*)> click, QWidget* parent);

    int service() const { return m_service; }
    QString title() const { return m_title; }
    bool selected() const { return m_selected; }
    bool inTune() const { return m_inTune; }
    void setSelected(bool selected);
    void setInTune(bool inTune);

    static QString defaultCaption();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const int m_service;
    const QString m_title;
    const std::function<bool(int)> m_isDefault;
    const std::function<void(TRServiceLine*)> m_click;
    bool m_selected = false;
    bool m_inTune = false;
};
