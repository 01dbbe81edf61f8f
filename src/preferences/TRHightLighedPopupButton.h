#pragma once

#include <QComboBox>

// A pop-up button that can be highlighted for a moment (a light blue veil over it), so that the
// user's eye finds it when the window opens on its pane for it. Without items it is disabled
// and says so.
class TRHightLighedPopupButton : public QComboBox {
public:
    using QComboBox::QComboBox;

    void hightlight();
    void disableHightlight();
    bool highLighted() const { return m_highLighted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_highLighted = false;
};
