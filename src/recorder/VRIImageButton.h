#pragma once

#include <QAbstractButton>
#include <QString>

// A recorder button that is one picture over its bounds (the frame's full-screen button). Clicks
// are the plain button's.
class VRIImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VRIImageButton(QWidget* parent = nullptr);

    QString buttonImage() const { return m_image; }
    void setButtonImage(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_image;
};
