#pragma once

#include <QLineEdit>

#include <functional>

// The filter field of the channel pane: typing narrows the list, the arrow keys move the
// highlighted row, Return chooses it, Escape empties the filter.
class TRZemlaExportFilterField : public QLineEdit {
public:
    struct Delegate {
        std::function<void(const QString&)> filterChanged;
        std::function<void()> keyArrowUp;
        std::function<void()> keyArrowDown;
        std::function<void()> keyEnter;
    };

    TRZemlaExportFilterField(const QRect& frame, QWidget* parent);
    void setFilterDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Delegate m_delegate;
};
