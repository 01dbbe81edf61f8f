#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The body of a multipart/form-data request: the text fields first, then the in-memory parts,
// then the files read from disk, each in the order given. The boundary is new for every body
// and is chosen so that no part contains it, so no content can end a part early. Names and
// file names lose the characters that would break their header line (quotes, line breaks and
// other control characters). Building reads files and copies every byte: it runs on a worker.
class TRMultipartBody {
public:
    struct Value {
        QString key;
        QString value;
    };
    // Fields left empty are left out of the part's header.
    struct DataPart {
        QByteArray data;
        QString key;
        QString mime;
        QString filename;
        // Written after the files (a part the caller added after a file).
        bool afterFiles = false;
        // The header names a file even when the name is empty (filename=""), as some
        // services expect of a part they read as a file.
        bool filenameAlways = false;
    };
    struct FilePart {
        QString path;
        QString key;
        QString mime;
        // The part's file name; empty: the file's own name.
        QString filename = {};
    };

    static inline const QString errorDomain = QStringLiteral("TRMultipartBody");
    enum ErrorCode { FileUnreadable = 1 };

    TRMultipartBody(QList<Value> values, QList<DataPart> parts, QList<FilePart> files);

    // The body for the boundary; nothing (and the error) when a file cannot be read.
    std::optional<QByteArray> build(const QByteArray& boundary, TRError* error = nullptr) const;
    // A fresh boundary that occurs in no field or part, with the body built around it.
    struct Built {
        QByteArray boundary;
        QByteArray body;
    };
    std::optional<Built> build(TRError* error = nullptr) const;
    // The same with the boundaries drawn from the source.
    std::optional<Built> build(const std::function<QByteArray()>& boundaries, TRError* error = nullptr) const;

    // "multipart/form-data; boundary=…".
    static QByteArray contentType(const QByteArray& boundary);
    // A new random boundary.
    static QByteArray randomBoundary();
    // The text without double quotes and control characters, for a header's quoted value.
    static QString headerValue(const QString& text);
    // The part file name of a path or name: its last component, made safe as a file name.
    static QString partFilename(const QString& name);

private:
    QList<Value> m_values;
    QList<DataPart> m_parts;
    QList<FilePart> m_files;
};
