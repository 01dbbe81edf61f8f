#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What one GET came to, as the fetch helper (tavrilen-fetch) hands it back over its standard
// output: the HTTP status and the body, or why the connection failed. The stream is an opening
// line, then records "<name> <length>\n<length bytes>\n": any number of "alive" records while the
// answer comes in, then the report's records, then "end"; nothing may follow. Anything else is
// refused whole, so a helper that was cut short or wrote something else is never taken for an
// answer.
struct TRFetchReport {
    int statusCode = 0;
    QByteArray body;
    // Set when the connection failed; then there is no status and no body.
    std::optional<TRError> error;

    static TRFetchReport answer(int statusCode, const QByteArray& body);
    static TRFetchReport failure(const TRError& error);

    // The stream's first line.
    static QByteArray openingLine();
    // A record that says the answer is still coming in.
    static QByteArray aliveRecord();
    // The report's records and the end.
    QByteArray records() const;

    // The report a whole stream holds, or none with the reason in `why`.
    static std::optional<TRFetchReport> read(const QByteArray& stream, QString* why);
};
