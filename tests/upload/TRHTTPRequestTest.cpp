/*
 * Checks the User-Agent text by passing kernel version strings through userAgentFor, which takes
 * the first three runs of digits whatever stands around them and fills missing places with 0, and
 * by comparing userAgent with the result for the running kernel.
 */
#include "upload/TRHTTPRequest.h"

#include "foundation/TRFolders.h"

#include <QSysInfo>

#include <gtest/gtest.h>

namespace http_request_test {

TEST(HTTPRequestUserAgent, NamesTheSystemsFirstThreeNumbersAndTheProgram)
{
    const struct {
        QString kernel;
        QString version;
    } cases[] = {
        {"6.1.0-18-amd64", "6.1.0"},
        {"4.19.0-27-cloud-amd64", "4.19.0"},
        {"5.10.0", "5.10.0"},
        {"6.8.12-arch1-1", "6.8.12"},
        {"v6.8.12-arch1-1", "6.8.12"},
        {"6.5", "6.5.0"},
        {"6.1.0-rc7+", "6.1.0"},
        {"6.1.0.1.2", "6.1.0"},
        {"1..2...3", "1.2.3"},
        {"007.08.0009", "7.8.9"},
        {"6", "6.0.0"},
        {"", "0.0.0"},
        {"Linux", "0.0.0"},
        // Only ASCII digits count: an Arabic-Indic one is a separator.
        {QString::fromUtf8("6.\u0661.2"), "6.2.0"},
        // A number too long for a long counts as 0, its place kept.
        {"99999999999999999999.1.2", "0.1.2"},
    };
    // Each run is read as a number, so "007.08.0009" loses its leading zeros and gives 7.8.9,
    // while "1..2...3" shows that repeated separators make no empty places.
    for (const auto& test : cases) {
        const QByteArray expected = QStringLiteral("Linux %1 (%2 %3)")
                                        .arg(test.version, TRFolders::productName(), QStringLiteral(TAVRILEN_VERSION))
                                        .toUtf8();
        EXPECT_EQ(TRHTTPRequest::userAgentFor(test.kernel), expected) << test.kernel.toStdString();
    }
    EXPECT_EQ(TRHTTPRequest::userAgent(), TRHTTPRequest::userAgentFor(QSysInfo::kernelVersion()));
}

} // namespace http_request_test
