#include "upload/services/TRSendOnceBody.h"

#include <cstring>

TRSendOnceBody::TRSendOnceBody(QByteArray bytes, QObject* parent)
    : QIODevice(parent)
    , m_bytes(std::move(bytes))
{
    open(QIODevice::ReadOnly);
}

bool TRSendOnceBody::seek(qint64 pos)
{
    if (m_started && pos != this->pos())
        return false;
    return QIODevice::seek(pos);
}

bool TRSendOnceBody::reset()
{
    return seek(0);
}

qint64 TRSendOnceBody::readData(char* data, qint64 maxSize)
{
    const qint64 at = pos();
    const qint64 n = std::min(maxSize, qint64(m_bytes.size()) - at);
    if (n <= 0)
        return at >= m_bytes.size() ? -1 : 0;
    std::memcpy(data, m_bytes.constData() + at, std::size_t(n));
    m_started = true;
    return n;
}
