#pragma once

#include <QWidget>

// A light, slightly translucent box with a grey rim and a blue-grey core.
class TRFunnyView : public QWidget {
public:
    explicit TRFunnyView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
