#pragma once

#include <QWidget>

#include <functional>

// One integration-service button of the team-sharing page's column: its logo and caption,
// light while chosen.
class TRZemlaAccountSelectorButtonView : public QWidget {
public:
    TRZemlaAccountSelectorButtonView(int service, std::function<void(int)> selected, QWidget* parent);

    static QString nameOfService(int service);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }
    void setIsPrev(bool prev)
    {
        m_prev = prev;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_service;
    std::function<void(int)> m_onSelect;
    bool m_selected = false;
    bool m_prev = false;
};
