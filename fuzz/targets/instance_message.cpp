// The body of the message a later start hands to the running program over the instance
// socket (any local process of the user may write one). A body is taken only when it is one
// message exactly: what is taken writes back to the same bytes.
#include "platform/TRInstanceMessage.h"
#include "support/FuzzSandbox.h"

using namespace tavrilen::fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = bytesOf(data, size);
    QString workingDirectory;
    QStringList arguments;
    if (!TRInstanceMessage::parse(body, &workingDirectory, &arguments))
        return 0;
    FUZZ_CHECK(TRInstanceMessage::compose(arguments, workingDirectory) == body);
    return 0;
}
