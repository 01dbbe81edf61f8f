// The S3 settings file a user imports (made on another computer, or handed over by someone
// else), read as the import reads it and its account applied as the import applies it. The
// first byte chooses what the rest is: the file itself, or the plain text the file holds in its
// current form (an encrypted JSON array) or in the older one ("::"-separated fields), encrypted
// here with the password so that the fuzzer reaches the readers behind the cipher.
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRS3Account.h"
#include "support/FuzzSandbox.h"
#include "support/FuzzWorld.h"
#include "upload/services/s3/TRS3SettingsFile.h"

#include <QStringDecoder>

using namespace tavrilen::fuzz;

namespace {

bool isUtf8Text(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError() && !text.contains(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzWorld& world = FuzzWorld::get();
    world.beginInput();
    const QString password = QStringLiteral("correct horse");
    const QByteArray rest = bytesOf(data + 1, size - 1);
    using Status = TRS3SettingsFile::Status;
    TRS3SettingsFile::Loaded loaded;
    switch (data[0] % 3) {
    case 0:
        loaded = TRS3SettingsFile::readText(rest, password);
        break;
    case 1:
        loaded = TRS3SettingsFile::readText(TRS3SettingsFile::encrypt(rest, password), password);
        // The right password opens any file that holds text, as every file the program writes
        // does: what it holds decides the rest. (Without a MAC, bytes that are no text cannot be
        // told from a wrong password's output, and are told as one.)
        if (isUtf8Text(rest))
            FUZZ_CHECK(loaded.status != Status::WrongPassword);
        break;
    default: {
        const QString plain = QString::fromUtf8(rest);
        loaded = TRS3SettingsFile::readText(TRS3SettingsFile::encryptLegacy(plain, password), password);
        const QStringList fields = plain.trimmed().split(QStringLiteral("::"));
        if (fields.size() == 10)
            FUZZ_CHECK(loaded.status
                       == (fields.at(8) == TRS3SettingsFile::legacyMarker ? Status::Loaded : Status::WrongPassword));
        break;
    }
    }
    FUZZ_CHECK((loaded.status == Status::Loaded) == loaded.fields.has_value());
    if (!loaded.fields)
        return 0;

    const std::shared_ptr<TRS3Account> account = world.settings().accounts()->s3();
    QString error;
    if (!TRS3WithCredsExport::applyTo(*loaded.fields, *account, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    // What was imported exports as it came.
    const TRS3WithCredsExport exported(*account);
    if (!loaded.fields->accessKey.isEmpty() && !loaded.fields->secret.isEmpty())
        FUZZ_CHECK(exported.fields().accessKey == loaded.fields->accessKey
                   && exported.fields().secret == loaded.fields->secret);
    FUZZ_CHECK(exported.fields().useSSL == loaded.fields->useSSL);
    FUZZ_CHECK(exported.fields().signatureV2 == loaded.fields->signatureV2);
    return 0;
}
