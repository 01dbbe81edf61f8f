#include "video/TRPromisedFileData.h"

#include <QEventLoop>
#include <QUrl>

namespace {
const QString promisedUriListType = QStringLiteral("text/uri-list");
} // namespace

TRPromisedFileData::TRPromisedFileData(const QString& path)
    : m_path(path)
{
}

void TRPromisedFileData::finish(bool written)
{
    if (m_finished)
        return;
    m_finished = true;
    m_written = written;
    emit finished();
}

QStringList TRPromisedFileData::formats() const
{
    return {promisedUriListType};
}

bool TRPromisedFileData::hasFormat(const QString& mimeType) const
{
    return mimeType == promisedUriListType;
}

QVariant TRPromisedFileData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType != promisedUriListType)
        return {};
    if (!m_finished) {
        // The drop target waits for the answer meanwhile; the writer reports on this thread.
        QEventLoop loop;
        connect(this, &TRPromisedFileData::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!m_written)
        return {};
    const QUrl url = QUrl::fromLocalFile(m_path);
    if (type.id() == QMetaType::QByteArray)
        return QByteArray(url.toEncoded() + "\r\n");
    return QVariantList{url};
}
