#pragma once

#include <QWidget>

#include <functional>

class QLabel;

// One integration service of the team-sharing chooser: its logo and name on a rounded plate,
// orange while chosen, blue otherwise, grey with a light title when the service is not
// available. A press asks the chooser to choose the button's service.
class TRZemlaServiceButton : public QWidget {
public:
    enum State : quint64 { Chosen = 0, Normal = 2, Unavailable = 3 };
    static constexpr int buttonWidth = 140;
    static constexpr int buttonHeight = 50;

    TRZemlaServiceButton(const QString& title, const QString& key, QWidget* parent = nullptr);

    QString key() const { return m_key; }
    quint64 buttonState() const { return m_state; }
    void setButtonState(quint64 state);
    bool isAvailable() const { return m_isAvailable; }
    void setIsAvailable(bool available);
    // What a press asks for (the chooser's selectService()).
    void setOnSelect(std::function<void(const QString& key)> select) { m_onSelect = std::move(select); }
    QLabel* titleLabel() const { return m_titleLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_key;
    quint64 m_state = Normal;
    bool m_isAvailable = true;
    QLabel* m_titleLabel;
    QWidget* m_serviceIcon;
    std::function<void(const QString&)> m_onSelect;
};
