#pragma once

#include <QLineEdit>

// A field of the login form that draws its own box by its tag, so that a column of fields reads
// as one box with rounded outer corners: 8 the top field, 2 a middle one, 4 the bottom one.
// Light grey with white text in the dark appearance, white with black text otherwise.
class TRAuthenticationTextField : public QLineEdit {
    Q_OBJECT
public:
    enum Tag { Top = 8, Bottom = 4, Middle = 2 };

    explicit TRAuthenticationTextField(QWidget* parent = nullptr, bool secure = false);

    int tag() const { return m_tag; }
    void setTag(int tag);
    void setPlaceholderFont(const QFont& font, const QColor& color);
    // The appearance is asked at each drawing.
    static bool isDarkMode();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_tag = Middle;
};
