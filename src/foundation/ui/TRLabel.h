#pragma once

#include <QLabel>

#include <functional>

// A plain label on a clear background that cannot be edited or selected; with a click action
// it shows the pointing hand while hovered and runs the action when the button is released
// over it.
class TRLabel : public QLabel {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit TRLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setOnClick(Action action);
    // Fits the label to its text, keeping the edge (or the centre) its alignment holds to.
    void sizeToFit();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Action m_onClick;
};
