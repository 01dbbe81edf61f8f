// A window of another program that takes dropped images and files, for tests whose drag
// starts in the test program itself (a drop there would stay inside one program). Arguments:
// an output folder and the window's x, y, width and height. It prints "ready" once shown;
// on a drop it writes the offered formats (formats.txt, one a line), the local files
// (urls.txt) and the PNG data (image.png), then "dropped" into the folder.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

class DropTarget : public QWidget {
public:
    explicit DropTarget(QString folder)
        : m_folder(std::move(folder))
    {
        setWindowTitle(QStringLiteral("Drop target"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        QStringList files;
        for (const QUrl& url : data->urls())
            files << url.toLocalFile();
        writeFile(m_folder + "/formats.txt", data->formats().join('\n').toUtf8());
        writeFile(m_folder + "/urls.txt", files.join('\n').toUtf8());
        writeFile(m_folder + "/image.png", data->data(QStringLiteral("image/png")));
        event->acceptProposedAction();
        writeFile(m_folder + "/dropped", QByteArray());
    }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 6 || !QDir(arguments[1]).exists())
        return 2;
    DropTarget target(arguments[1]);
    target.setGeometry(arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt(), arguments[5].toInt());
    target.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (target.windowHandle() && target.windowHandle()->isExposed()) {
            poll.stop();
            std::puts("ready");
            std::fflush(stdout);
        }
    });
    poll.start(50);
    return app.exec();
}
