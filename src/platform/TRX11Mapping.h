#pragma once

#include <QList>

class TRX11Connection;

// Takes windows off the screen and puts them back, at the display server only: the toolkit
// that owns them still counts them as shown.
class TRX11Mapping {
public:
    explicit TRX11Mapping(TRX11Connection& connection);

    bool isOpen() const;
    void unmap(const QList<quint32>& windows);
    void map(const QList<quint32>& windows);

private:
    TRX11Connection& m_connection;
};
