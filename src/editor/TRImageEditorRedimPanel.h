#pragma once

#include <QWidget>

#include <cstdint>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class TREditorTextButton;
class TRImageEditorToolbarDelegate;

// The small dark panel of a running crop or resize: the size the engine reports, typed sizes
// sent back, a check box (square crop, kept proportions) and OK. Return in a field finishes, Esc
// cancels. No side goes above 10,000 pixels: a larger typed size is sent as 10,000, and a larger
// reported one is asked back to 10,000, width first.
class TRImageEditorRedimPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint64_t maxSide = 10000;

    // The engine's current size and flag.
    void setWidthHeight(std::uint64_t width, std::uint64_t height, bool flag);
    // The width field takes the keyboard, as the panel becomes the key window.
    void takeFocus();

    std::uint64_t storedWidth() const { return m_width; }
    std::uint64_t storedHeight() const { return m_height; }
    QLineEdit& widthField() const { return *m_widthField; }
    QLineEdit& heightField() const { return *m_heightField; }
    QCheckBox& check() const { return *m_check; }
    TREditorTextButton& okButton() const { return *m_ok; }

    // What a typed entry counts as: its leading number (0 for none); a negative one counts as
    // above the limit.
    static std::uint64_t typedNumber(const QString& text);

protected:
    struct Look {
        // The string table and the key of the check box's title.
        QString table;
        QString checkKey;
        int fieldWidth;
        int okX;
    };
    TRImageEditorRedimPanel(TRImageEditorToolbarDelegate& delegate, const Look& look, QWidget* parent);

    TRImageEditorToolbarDelegate& delegate() const { return m_delegate; }
    virtual void sendWidth(std::uint32_t width) = 0;
    virtual void sendHeight(std::uint32_t height) = 0;
    virtual void sendFlag(bool on) = 0;
    virtual void sendFinish() = 0;
    virtual void sendCancel() = 0;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typed(QLineEdit& field, std::uint64_t& stored, bool isWidth);
    void showNumber(QLineEdit& field, bool& fresh, std::uint64_t number);
    bool& freshFlag(const QLineEdit& field) { return &field == m_widthField ? m_widthFresh : m_heightFresh; }

    TRImageEditorToolbarDelegate& m_delegate;
    QLineEdit* m_widthField;
    QLineEdit* m_heightField;
    QLabel* m_separator;
    QCheckBox* m_check;
    TREditorTextButton* m_ok;
    std::uint64_t m_width = 0;
    std::uint64_t m_height = 0;
    // A field is fresh while it shows a size the user did not type (the engine's, or any size
    // when the field has just taken the keyboard): the first typed digit replaces it.
    bool m_widthFresh = true;
    bool m_heightFresh = true;
};
