#pragma once

#include <QLineEdit>
#include <QSizeF>

// A borderless text field that draws its own rounded box. Fields stacked one directly above the
// other read as the halves of one box: the position tells which edges continue into a neighbour
// (1: a field lies directly below, 2: a field lies directly above, 3: both, 0: a box of its own),
// and a lower half draws a thin separator along its upper edge.
class TRHorstackedTextField : public QLineEdit {
    Q_OBJECT
public:
    enum Position { Single = 0, Upper = 1, Lower = 2, Middle = 3 };

    // A plain field and a secure one (the typed text shows as bullets), at a rectangle of the
    // parent's (Qt's top-left coordinates).
    static TRHorstackedTextField* textFieldWithFrame(const QRect& frame, QWidget* parent = nullptr);
    static TRHorstackedTextField* secureTextFieldWithFrame(const QRect& frame, QWidget* parent = nullptr);

    explicit TRHorstackedTextField(bool secure = false, QWidget* parent = nullptr);

    bool isSecure() const { return echoMode() == QLineEdit::Password; }
    int position() const { return m_position; }
    void setPosition(int position);
    // Left/right inset (width) and top/bottom inset (height; 0 centres the text vertically).
    QSizeF padding() const { return m_padding; }
    void setPadding(const QSizeF& padding);
    // The rectangle the text, caret and selection live in.
    QRectF textFrame() const;
    // The rounded box as drawn (it runs 3 points past an edge that continues into a neighbour).
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTextMargins();

    int m_position = Single;
    QSizeF m_padding{3, 0};
};
