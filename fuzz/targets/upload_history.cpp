// The upload history, info.crd: whatever the file already holds, an upload adds exactly one
// line in front of it and keeps the rest as it was; and whatever the record's texts hold (they
// come from file names and from the servers' replies), its line splits into the six fields it
// was written as; and the menu that shows the history reads every line of it safely.
#include "foundation/TRLogManager.h"
#include "shell/TRLastUploadEntry.h"
#include "support/FuzzSandbox.h"
#include "support/FuzzWorld.h"
#include "upload/TRLastImagesInfo.h"
#include "upload/TRLastUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavrilen::fuzz;

namespace {
// The input: the record's type, time, title, link, preview name and destination, each ended by
// a NUL byte (an empty preview name or destination: none), then the history file as it was.
struct Input {
    TRLastUpload record;
    QByteArray old;
};

Input trInput(const QByteArray& bytes)
{
    Input input;
    QList<QByteArray> fields;
    qsizetype at = 0;
    while (fields.size() < 6) {
        const qsizetype end = bytes.indexOf('\0', at);
        if (end < 0)
            break;
        fields << bytes.mid(at, end - at);
        at = end + 1;
    }
    fields.resize(6);
    input.old = bytes.mid(at);
    auto optional = [](const QByteArray& field) {
        return field.isEmpty() ? std::nullopt : std::optional(QString::fromUtf8(field));
    };
    input.record.setType(fields.at(0).toInt());
    input.record.setTime(fields.at(1).toDouble());
    input.record.setTitle(QString::fromUtf8(fields.at(2)));
    input.record.setUrl(QString::fromUtf8(fields.at(3)));
    input.record.setPreviewName(optional(fields.at(4)));
    input.record.setPreviewSource(optional(fields.at(5)));
    return input;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    world.beginInput();
    const Input input = trInput(bytesOf(data, size));
    const TRLastUpload& record = input.record;
    const QByteArray& old = input.old;

    const QString folder = scratchDir() + QStringLiteral("/thumbs");
    QDir().mkpath(folder);
    TRLastImagesInfo history(folder, world.log());
    if (!old.isEmpty()) {
        QFile file(history.path());
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    const std::int32_t before = history.amountOfSavedObjects();
    FUZZ_CHECK(before == (old.isEmpty() ? -1 : old.count('\n')));

    const QString line = TRLastImagesInfo::lineFor(record);
    FUZZ_CHECK(line.endsWith(QLatin1Char('\n')) && line.count(QLatin1Char('\n')) == 1);
    FUZZ_CHECK(!line.contains(QLatin1Char('\r')) && !line.contains(QChar::LineSeparator)
               && !line.contains(QChar::ParagraphSeparator));
    const QStringList fields = line.chopped(1).split(TRLastImagesInfo::separator);
    FUZZ_CHECK(fields.size() == 6);
    FUZZ_CHECK(fields.at(1) == TRLastUpload::timeText(record.time()));
    FUZZ_CHECK(fields.at(4) == TRLastImagesInfo::typeToString(record.type()).value_or(QStringLiteral("(null)")));

    FUZZ_CHECK(history.addItem(record));
    FUZZ_CHECK(history.amountOfSavedObjects() == std::max(before, 0) + 1);
    QFile file(history.path());
    const QByteArray written = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    FUZZ_CHECK(written == line.toUtf8() + old);

    // Every line as the "Latest Uploads" menu reads and shows it: only web links, thumbnails
    // only inside their folder.
    for (const QString& text : QString::fromUtf8(written).split(QLatin1Char('\n'))) {
        const std::optional<TRLastUploadEntry> entry = TRLastUploadEntry::fromLine(text);
        if (!entry)
            continue;
        FUZZ_CHECK(entry->url.scheme() == QLatin1String("http") || entry->url.scheme() == QLatin1String("https"));
        const QString thumbnail = entry->thumbnailPath(folder);
        FUZZ_CHECK(thumbnail.isEmpty() || QFileInfo(thumbnail).absolutePath() == QFileInfo(folder).absoluteFilePath());
        entry->dateLine(0);
        entry->dateLine(1);
    }
    QDir(folder).removeRecursively();
    return 0;
}
