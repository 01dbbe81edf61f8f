// Renders the program's SVG icon at the given sizes, at build time:
//   tavrilen_icon_sizes ICON.svg OUTPUT_FOLDER SIZE...        -> OUTPUT_FOLDER/<SIZE>x<SIZE>/apps/<name>.png
//   tavrilen_icon_sizes --pixels ICON.svg OUTPUT_FOLDER SIZE... -> OUTPUT_FOLDER/<SIZE>.argb32p
// The PNGs are the hicolor theme's. The pixel files are what the program shows without rendering
// SVG: each picture exactly as Qt's SVG icon engine renders it, premultiplied ARGB32 in this
// machine's byte order, rows top to bottom without padding.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // a build machine has no display
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const bool pixels = arguments.size() > 1 && arguments.at(1) == QLatin1String("--pixels");
    if (pixels)
        arguments.removeAt(1);
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: tavrilen_icon_sizes [--pixels] ICON.svg OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "tavrilen_icon_sizes: %s is not an SVG picture\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QString name = QFileInfo(arguments.at(1)).completeBaseName();
    for (const QString& text : arguments.mid(3)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "tavrilen_icon_sizes: %s is not a size\n", qPrintable(text));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString folder
            = pixels ? arguments.at(2) : QStringLiteral("%1/%2x%2/apps").arg(arguments.at(2)).arg(size);
        const QString path = pixels ? QStringLiteral("%1/%2.argb32p").arg(folder).arg(size)
                                    : folder + QLatin1Char('/') + name + QStringLiteral(".png");
        bool written = QDir().mkpath(folder);
        if (written && pixels) {
            QFile file(path);
            const qsizetype length = qsizetype(size) * size * 4;
            written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                      && file.write(reinterpret_cast<const char*>(image.constBits()), length) == length && file.flush();
        } else if (written) {
            written = image.save(path, "PNG");
        }
        if (!written) {
            std::fprintf(stderr, "tavrilen_icon_sizes: %s could not be written\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
