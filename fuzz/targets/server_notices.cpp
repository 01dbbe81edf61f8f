// The maker's notice service's answer, as the shell reads it: the notices of every group, and
// what the user did with each kept in the user defaults under the notice's id and number.
// Whatever the answer holds, it is read as a whole or refused with a reason; every element of
// a group is either a notice or named as left out; and a notice's state written to the user
// defaults reads back as it was.
#include "foundation/TRUserDefaults.h"
#include "shell/TRNoticesAnswer.h"
#include "support/FuzzSandbox.h"

#include <QFile>

#include <memory>

using namespace tavrilen::fuzz;

namespace {
// The defaults of a few hundred inputs share one file, as the notices of many checks do.
constexpr int trDefaultsInputs = 256;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<TRUserDefaults> defaults;
    static int inputs = 0;
    const QString path = scratchDir() + QStringLiteral("/defaults.conf");
    if (inputs++ % trDefaultsInputs == 0) {
        defaults.reset();
        QFile::remove(path);
        defaults = std::make_unique<TRUserDefaults>(path);
    }

    TRNoticesAnswer answer = TRNoticesAnswer::parse(bytesOf(data, size));
    FUZZ_CHECK((answer.kind == TRNoticesAnswer::Unreadable) == !answer.error.isEmpty());
    if (answer.kind != TRNoticesAnswer::Notices || !answer.result) {
        FUZZ_CHECK(answer.notices.isEmpty() && answer.dropped.isEmpty());
        return 0;
    }
    for (OneTimeNotification& notice : answer.notices) {
        FUZZ_CHECK(!notice.notificationNumber || notice.alerType == OneTimeNotification::announcementType
                   || notice.alerType == OneTimeNotification::tosUpdateType);
        notice.load(*defaults);
        notice.update(*defaults);
        if (!notice.stateKey())
            continue;
        OneTimeNotification again = notice;
        again.isViewed = !notice.isViewed;
        again.isAccepted = !notice.isAccepted;
        again.load(*defaults);
        FUZZ_CHECK(again.isViewed == notice.isViewed && again.isAccepted == notice.isAccepted);
    }
    return 0;
}
