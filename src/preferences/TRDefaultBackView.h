#pragma once

#include <QWidget>

class TRLabel;

// A see-through holder with an optional title in the frames' 24-point style; the Account pane
// holds the maker's sign-in block in one.
class TRDefaultBackView : public QWidget {
public:
    explicit TRDefaultBackView(QSize size, QWidget* parent = nullptr);

    void setServiceTitle(const QString& title);
    QString serviceTitle() const { return m_serviceTitle; }
    // None until a title is set.
    TRLabel* titleLabel() const { return m_titleLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_serviceTitle;
    TRLabel* m_titleLabel = nullptr;
};
