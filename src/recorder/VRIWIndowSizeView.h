#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

class QLineEdit;

// The size of the recorded area in two fields, width and height: digits only, and on the end of
// an edit both are made whole, at least 300 × 150 and at most the largest size, then handed to
// the frame, which adds its border.
class VRIWIndowSizeView : public QWidget {
    Q_OBJECT
public:
    // The frame's part: takes the size, in pixels without the frame's border.
    using Delegate = std::function<void(const QSize& size)>;

    static constexpr int minimumWidth = 300;
    static constexpr int minimumHeight = 150;

    explicit VRIWIndowSizeView(QWidget* parent = nullptr);

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    void setMaxSize(const QSize& size) { m_maxSize = size; }
    QSize maxSize() const { return m_maxSize; }
    // Shows the size (after a drag or a layout), without applying it.
    void setCurrentSize(const QSize& size);
    QSize currentSize() const { return m_currentSize; }

    // Ends any editing in progress, which applies it.
    void commitChanges();

    QLineEdit* xField() const { return m_xField; }
    QLineEdit* yField() const { return m_yField; }

    // The text without what is not a digit.
    static QString digitsOnly(const QString& text);
    // A field's number; one too long for the integers reads as the largest.
    static qint64 fieldValue(const QString& text);

private:
    void applyEdit(QLineEdit* field);
    void checkAllValues();

    QLineEdit* m_xField = nullptr;
    QLineEdit* m_yField = nullptr;
    QSize m_currentSize;
    QSize m_maxSize{1920, 1080};
    Delegate m_delegate;
};
