#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The pictures of the login window and the way its buttons draw themselves.
namespace TRLoginArtwork {

// Draws the named picture ("loginBG", "LoginBigButtonWhite.png") over the rectangle; nothing
// for an empty or unknown name.
void drawImage(QPainter& painter, const QString& name, const QRectF& rect);

// A button of the login window: its picture over the whole frame, then its title centred (moved
// right of the logo when it has one), with a soft shadow when asked.
struct ButtonLook {
    QString image;
    QString title;
    QFont font;
    QColor color;
    bool facebookLogo = false;
    bool textWithShadow = false;
};
void drawButton(QPainter& painter, const QRectF& bounds, const ButtonLook& look);

// "3D3D3D" as a colour.
QColor colorFromHex(const QString& hex);

} // namespace TRLoginArtwork
