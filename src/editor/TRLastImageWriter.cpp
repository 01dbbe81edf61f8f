#include "editor/TRLastImageWriter.h"

#include "image/TRImage.h"

TRLastImageWriter::TRLastImageWriter(QString path)
    : m_path(std::move(path))
{
    m_worker.setMaxThreadCount(1);
    m_worker.setObjectName(QStringLiteral("last image"));
}

TRLastImageWriter::~TRLastImageWriter()
{
    m_worker.waitForDone();
}

void TRLastImageWriter::write(const QImage& pixels)
{
    const std::uint64_t number = ++m_newest;
    m_worker.start([this, pixels, number] {
        if (number != m_newest.load())
            return;
        TRImage(pixels).saveAsPNGWithName(m_path);
    });
}

void TRLastImageWriter::waitForDone()
{
    m_worker.waitForDone();
}
