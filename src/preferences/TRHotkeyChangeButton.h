#pragma once

#include <QPushButton>

// The button of a hot-key row: it shows the row's combination, or the prompt while the row
// records (it is then down).
class TRHotkeyChangeButton : public QPushButton {
public:
    TRHotkeyChangeButton(const QString& key, QWidget* parent);

    QString key() const { return m_key; }
    bool active() const { return m_active; }
    void setActive(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QString m_key;
    bool m_active = false;
};
