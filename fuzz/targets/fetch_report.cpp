// What the fetch helper writes on its standard output, as the program reads it once the helper
// has ended (a helper that was cut short, or another program in its place, writes anything). A
// stream is taken only as one whole report: what is taken reads back the same once written again.
#include "support/FuzzSandbox.h"
#include "upload/TRFetchReport.h"

using namespace tavrilen::fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString why;
    const std::optional<TRFetchReport> report = TRFetchReport::read(bytesOf(data, size), &why);
    if (!report) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    const QByteArray written = TRFetchReport::openingLine() + report->records();
    const std::optional<TRFetchReport> again = TRFetchReport::read(written, nullptr);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->records() == report->records());
    return 0;
}
