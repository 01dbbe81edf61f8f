#pragma once

#include <QAbstractButton>

// The small cross at the end of a hot-key row: removes the row's hot key. Half transparent,
// fully drawn while the pointer is over it.
class TRHotkeyDeleteButton : public QAbstractButton {
public:
    TRHotkeyDeleteButton(const QString& key, QWidget* parent);

    QString key() const { return m_key; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QString m_key;
    bool m_hovered = false;
};
