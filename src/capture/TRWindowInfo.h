#pragma once

#include <QRectF>
#include <QString>

#include <memory>

class TRImage;

// One window of the stored window list: its number, its picture, its owner and its bounds (in
// points, top-left origin, as the window list gives them).
class TRWindowInfo {
public:
    qint32 num() const { return m_num; }
    void setNum(qint32 num) { m_num = num; }
    std::shared_ptr<TRImage> image() const { return m_image; }
    void setImage(std::shared_ptr<TRImage> image) { m_image = std::move(image); }
    QString owner() const { return m_owner; }
    void setOwner(const QString& owner) { m_owner = owner; }
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }
    // One of this program's windows: it may be captured, it never names a capture.
    bool isOwn() const { return m_own; }
    void setOwn(bool own) { m_own = own; }

private:
    qint32 m_num = 0;
    std::shared_ptr<TRImage> m_image;
    QString m_owner;
    QRectF m_frame;
    bool m_own = false;
};
