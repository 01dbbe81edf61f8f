// The fetch helper's report as it is written and read back, and every stream that is no report.
#include "support/QtPrinters.h"
#include "upload/TRFetchReport.h"

#include <gtest/gtest.h>

namespace {

QByteArray stream(const QByteArray& records)
{
    return TRFetchReport::openingLine() + records;
}

TEST(FetchReport, AnswersAndFailuresComeBackAsTheyWereWrittenWhateverTheBodyHolds)
{
    QByteArray awkward("end 0\n\nstatus 3\n500\n");
    awkward += '\0';
    awkward += "\xff\xfe tail";
    for (const TRFetchReport& written :
         {TRFetchReport::answer(200, "{\"result\":true}"), TRFetchReport::answer(404, {}),
          TRFetchReport::answer(200, awkward),
          TRFetchReport::failure(TRError{"QNetworkReply", 6, "SSL handshake failed: ünknown\nissuer", {}}),
          TRFetchReport::failure(TRError{"TRHTTPRequest", -3, {}, {}})}) {
        SCOPED_TRACE(written.records().toStdString());
        // Alive records may come before the report.
        const QByteArray out
            = stream(TRFetchReport::aliveRecord() + TRFetchReport::aliveRecord() + written.records());
        QString why;
        const std::optional<TRFetchReport> read = TRFetchReport::read(out, &why);
        ASSERT_TRUE(read.has_value()) << why.toStdString();
        EXPECT_EQ(read->statusCode, written.statusCode);
        EXPECT_TRUE(read->body == written.body);
        ASSERT_EQ(read->error.has_value(), written.error.has_value());
        if (written.error) {
            EXPECT_EQ(read->error->domain, written.error->domain);
            EXPECT_EQ(read->error->code, written.error->code);
            EXPECT_EQ(read->error->description, written.error->description);
        }
    }
}

TEST(FetchReport, AStreamThatIsNoWholeReportIsRefusedWithItsReason)
{
    const QByteArray answer = TRFetchReport::answer(200, "{}").records();
    const QByteArray failure = TRFetchReport::failure(TRError{"D", 1, "why", {}}).records();
    struct Case {
        const char* name;
        QByteArray stream;
        const char* why;
    };
    const Case cases[] = {
        {"nothing", {}, "wrote nothing"},
        {"another program's output", "Usage: something\n", "does not begin"},
        {"another version", "tavrilen-fetch 2\n" + answer, "does not begin"},
        {"only the opening", stream({}), "cut short"},
        {"only alive records", stream(TRFetchReport::aliveRecord()), "cut short"},
        {"no end", stream("status 3\n200\nbody 2\n{}\n"), "cut short"},
        {"cut in a head", stream("status 3\n200\nbo"), "cut short"},
        {"cut in a body", stream("status 3\n200\nbody 10\n{}"), "cut short"},
        {"a length too long", stream("status 3\n200\nbody 1\n{}\nend 0\n\n"), "does not end where"},
        {"a length that is no number", stream("status x\n200\n"), "not a number"},
        {"a negative length", stream("status -3\n200\n"), "not a number"},
        {"a length of too many digits", stream("body 99999999999\n"), "not of the form"},
        {"a head without a length", stream("status\n"), "not of the form"},
        {"an unknown record", stream("cookie 1\nx\n" + answer), "unknown record"},
        {"a record twice", stream("status 3\n200\n" + answer), "comes twice"},
        {"something after the end", stream(answer + "alive 0\n\n"), "follows its end"},
        {"both kinds", stream("status 3\n200\nbody 0\n\n" + failure), "both"},
        {"neither kind", stream("end 0\n\n"), "neither"},
        {"a status without a body", stream("status 3\n200\nend 0\n\n"), "lacks a body"},
        {"a status that is no number", stream("status 2\nok\nbody 0\n\nend 0\n\n"), "lacks a body"},
        {"a status out of range", stream("status 4\n1000\nbody 0\n\nend 0\n\n"), "lacks a body"},
        {"an error without a code", stream("error-domain 1\nD\nerror-description 1\nx\nend 0\n\n"), "lacks a domain"},
        {"an error code that is no number",
         stream("error-domain 1\nD\nerror-code 2\n 1\nerror-description 1\nx\nend 0\n\n"), "lacks a domain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(TRFetchReport::read(c.stream, &why).has_value());
        EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
    }
}

} // namespace
