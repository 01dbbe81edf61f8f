#include "capture/DSCaptureData.h"

std::shared_ptr<DSCaptureData> DSCaptureData::data()
{
    return std::make_shared<DSCaptureData>();
}

void DSCaptureData::addimageRef(const QImage& image)
{
    m_rowImages.append(image);
}

void DSCaptureData::addCaptureData(const QByteArray& data)
{
    const QImage image = QImage::fromData(data, "PNG");
    if (image.isNull())
        return;
    m_data.append(data);
    m_image.append(image);
}
