#include "preferences/TRBGImage.h"

TRBGImage::TRBGImage(QWidget* parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TRBGImage::paintEvent(QPaintEvent*)
{
}
