#pragma once

#include <QString>
#include <QVariantMap>

// What went wrong, as a value: the domain that reports it, its code, a description a user
// can read, and details for the log.
struct TRError {
    QString domain;
    int code = 0;
    QString description;
    QVariantMap userInfo;

    QString localizedDescription() const { return description; }
};
