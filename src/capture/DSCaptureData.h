#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <memory>

// A capture list: encoded PNG data with the image decoded from each, and raw display images.
class DSCaptureData {
public:
    static std::shared_ptr<DSCaptureData> data();

    void addimageRef(const QImage& image);
    // Adds the data with its decoded image; data that does not decode is not added.
    void addCaptureData(const QByteArray& data);

    int count() const { return int(m_data.size()); }
    QByteArray dataAtIndex(int index) const { return m_data.value(index); }
    QImage imageAtIndex(int index) const { return m_image.value(index); }
    QImage imagerefAtIndex(int index) const { return m_rowImages.value(index); }

private:
    QList<QByteArray> m_data;
    QList<QImage> m_image;
    QList<QImage> m_rowImages;
};
