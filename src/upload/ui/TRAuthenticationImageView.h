#pragma once

#include <QWidget>

class QLabel;

// The picture on the left of the login window, with a line of text on a dark band at its foot.
class TRAuthenticationImageView : public QWidget {
    Q_OBJECT
public:
    explicit TRAuthenticationImageView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};
