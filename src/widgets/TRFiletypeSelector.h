#pragma once

#include <QComboBox>

// The file-type choice beside the title field: the centre and right cap of the name field's
// picture with a joint at its left edge, and ".<type>" of the chosen item, white while hovered.
// A click opens the list of its items; a choice is the activated() signal.
class TRFiletypeSelector : public QComboBox {
    Q_OBJECT
public:
    explicit TRFiletypeSelector(QWidget* parent = nullptr);

    bool isMouseIn() const { return m_isMouseIn; }
    // The text shown: a dot and the chosen item's title.
    QString shownText() const;
    void updateCache();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_isMouseIn = false;
};
