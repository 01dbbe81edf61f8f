#include "recorder/VRISettingsBubble.h"

#include <QTransform>

QPainterPath VRISettingsBubble::path(const QSizeF& size, Pointer pointer)
{
    // Built with y up, as the outline is described, then turned over.
    const double w = size.width();
    const double h = size.height();
    const double t = pointer == TopPointer ? h - pointerHeight : h;
    const double b = pointer == BottomPointer ? pointerHeight : 0;
    const double r = radius;
    const auto arc = [&](QPainterPath& path, double cx, double cy, double from, double to) {
        // The angles are reckoned with y up; Qt reckons them with y down, so they turn over.
        path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -from, -(to - from));
    };
    QPainterPath path;
    path.moveTo(0, h / 2);
    arc(path, r, t - r, 180, 90);
    if (pointer == TopPointer) {
        path.lineTo((w - pointerWidth) / 2, h - pointerHeight);
        path.lineTo(w / 2, h);
        path.lineTo((w + pointerWidth) / 2, h - pointerHeight);
        path.lineTo(w - r, h - pointerHeight);
    } else {
        path.lineTo(w - r, h);
    }
    arc(path, w - r, t - r, 90, 0);
    path.lineTo(w, h / 2);
    path.lineTo(w, b + r);
    arc(path, w - r, b + r, 0, -90);
    if (pointer == BottomPointer) {
        path.lineTo((w + pointerWidth) / 2, pointerHeight);
        path.lineTo(w / 2, 0);
        path.lineTo((w - pointerWidth) / 2, pointerHeight);
        path.lineTo(r, pointerHeight);
    } else {
        path.lineTo(r, 0);
    }
    arc(path, r, b + r, -90, -180);
    path.closeSubpath();
    return QTransform(1, 0, 0, -1, 0, h).map(path);
}

VRISettingsBubble::Colours VRISettingsBubble::colours(bool dark)
{
    if (dark)
        return {QColor(0x29, 0x2a, 0x30), QColor(0xaa, 0xaa, 0xaa), QColor(0xdf, 0xe0, 0xe0)};
    return {Qt::white, QColor::fromRgbF(0.541f, 0.541f, 0.541f), Qt::black};
}
