// A file the user uploads (dropped, opened, handed over by a later start): the upload object
// reads it whole, decodes it when it is an image, and makes and encodes its preview, which the
// history then saves. Whatever the file holds, the object sends exactly its bytes, and a
// preview, when there is one, stays within its limit.
#include "foundation/TRLogManager.h"
#include "image/TRFileManager.h"
#include "support/FuzzSandbox.h"
#include "support/FuzzWorld.h"
#include "upload/TRLastUpload.h"
#include "upload/TRUploadObject.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

using namespace tavrilen::fuzz;

namespace {
// The name decides the MIME type the object reports; the decoder looks at the bytes.
const char* const trNames[] = {"shot.png",  "photo.jpg", "anim.gif",  "icon.ico",    "drawing.svg", "picture.bmp",
                               "scan.heic", "clip.mp4",  "notes.txt", "noextension", ".hidden",     "a.b.c.jpeg"};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv, true);
    // A few bytes of GIF may describe a picture up to Qt's limit of 256 MiB, and decoding it
    // costs seconds under the sanitizers; a run's learnt inputs soon all describe the largest
    // picture allowed. The same decoders and preview code run under a limit of 4 MiB (a million
    // pixels, far larger than a preview), which keeps each input well under a second.
    QImageReader::setAllocationLimit(4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    FuzzWorld& world = FuzzWorld::get();
    world.beginInput();
    const QString name = QString::fromLatin1(trNames[data[0] % std::size(trNames)]);
    const int format = (data[0] / std::size(trNames)) % 3; // JPEG, PNG, the smaller
    const QByteArray contents = bytesOf(data + 1, size - 1);

    const QString folder = scratchDir() + QStringLiteral("/upload");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    }
    TRUploadObject::Environment environment;
    environment.files = &world.files();
    environment.log = &world.log();
    environment.imageFileFormat = [format] { return format; };
    environment.jpegQuality = [] { return 90u; };
    environment.shrinkRetina = [] { return true; };

    // What an upload sends: the object's bytes, or the file it names (files are sent from disk).
    const auto sent = [](const TRUploadObject& object) {
        if (object.data())
            return *object.data();
        QFile file(object.filepath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto object = TRUploadObject::initWithFilepath(path, environment);
    FUZZ_CHECK(object && sent(*object) == contents && object->size() == std::uint64_t(contents.size()));
    FUZZ_CHECK(!object->title().isEmpty() && !object->mime().isEmpty());
    if (object->previewData())
        FUZZ_CHECK(!object->previewData()->isEmpty()
                   && object->previewData()->size() <= TRUploadObject::maxPreviewSize);
    const auto record = TRLastUpload::instanceWithUploadObject(*object, 1.5, folder + QStringLiteral("/thumbs"));
    FUZZ_CHECK(record->previewData() == object->previewData());

    const auto captioned = TRUploadObject::initWithFilepath(path, QStringLiteral("Recording.mov"), environment);
    FUZZ_CHECK(captioned && sent(*captioned) == contents && captioned->title() == QLatin1String("Recording.mov"));
    QDir(folder).removeRecursively();
    return 0;
}
