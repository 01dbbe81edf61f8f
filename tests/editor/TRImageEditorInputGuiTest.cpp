// The canvas' input beyond mouse and keys, over a real engine on Mesa in the headless desktop:
// the pointer the engine advises, pinches, drops, and a move to a screen of another scale.
#include "capture/TRCursorManager.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorCursorBridge.h"
#include "editor/TRImageEditorWindow.h"
#include "support/EventWaits.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::waitUntil;

const char* const canvasFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QImage plain(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(ImageEditorCursorBridgeTest, EngineCursorsBecomeTheDesktopsPointers)
{
    const QColor pin = TRImageEditorCursorBridge::outerPinColor(false, Qt::red);
    EXPECT_EQ(pin, QColor(0, 0, 0, 200));
    EXPECT_EQ(TRImageEditorCursorBridge::outerPinColor(true, Qt::red), QColor(255, 0, 0, 200));
    EXPECT_EQ(TRImageEditorCursorBridge::innerPinColor(), QColor(255, 255, 255, 50));

    const std::vector<std::pair<std::uint32_t, Qt::CursorShape>> codes = {
        {0, Qt::ArrowCursor},
        {2, Qt::CrossCursor},
        {3, Qt::IBeamCursor},
        {4, TRCursorManager::cursorForType(1).shape()},
        {10, TRCursorManager::cursorForType(1).shape()},
        {11, TRCursorManager::cursorForType(4).shape()},
        {12, TRCursorManager::cursorForType(5).shape()},
        {13, TRCursorManager::cursorForType(2).shape()},
        {14, TRCursorManager::cursorForType(3).shape()},
    };
    for (const auto& [code, shape] : codes) {
        const auto cursor = TRImageEditorCursorBridge::cursorForVelmoraCursor(code, 4, pin);
        ASSERT_TRUE(cursor.has_value()) << code;
        EXPECT_EQ(cursor->shape(), shape) << code;
    }
    // Codes without a pointer leave the current one.
    for (const std::uint32_t code : {5u, 7u, 9u, 15u})
        EXPECT_FALSE(TRImageEditorCursorBridge::cursorForVelmoraCursor(code, 4, pin).has_value()) << code;

    // The brush: rings of the width plus two in an image four points larger.
    const QCursor brush = TRImageEditorCursorBridge::brushCursorWithWidth(6, pin);
    EXPECT_EQ(brush.shape(), Qt::BitmapCursor);
    EXPECT_EQ(brush.pixmap().size(), QSize(12, 12));
    EXPECT_EQ(brush.hotSpot(), QPoint(5, 6));
    const QImage rings = brush.pixmap().toImage();
    EXPECT_GT(rings.pixelColor(1, 6).alpha(), 100) << "the outer ring is drawn";
    EXPECT_EQ(rings.pixelColor(5, 5).alpha(), 0) << "the middle stays clear";
    const auto brushCursor = TRImageEditorCursorBridge::cursorForVelmoraCursor(1, 6, pin);
    ASSERT_TRUE(brushCursor.has_value());
    EXPECT_EQ(brushCursor->pixmap().size(), QSize(12, 12));

    EXPECT_EQ(TRImageEditorCursorBridge::cursorForVelmoraVisual(105).shape(), Qt::IBeamCursor);
    EXPECT_EQ(TRImageEditorCursorBridge::cursorForVelmoraVisual(100).shape(), Qt::CrossCursor);
    EXPECT_EQ(TRImageEditorCursorBridge::cursorForVelmoraVisual(108).shape(), Qt::CrossCursor);
    EXPECT_EQ(TRImageEditorCursorBridge::cursorForVelmoraVisual(203).shape(),
              TRCursorManager::cursorForType(2).shape());
    EXPECT_EQ(TRImageEditorCursorBridge::cursorForVelmoraVisual(208).shape(),
              TRCursorManager::cursorForType(5).shape());
    EXPECT_EQ(TRImageEditorCursorBridge::cursorForVelmoraVisual(109).shape(), Qt::ArrowCursor);

    EXPECT_EQ(TRImageEditorCursorBridge::cursorForCurrentVelmoraTool(1, 6, false, pin).shape(), Qt::CrossCursor);
    EXPECT_EQ(TRImageEditorCursorBridge::cursorForCurrentVelmoraTool(6, 6, false, pin).shape(), Qt::IBeamCursor);
    // The pencil doubles its brush while Ctrl (the engine's Command) is held.
    EXPECT_EQ(TRImageEditorCursorBridge::cursorForCurrentVelmoraTool(5, 6, false, pin).pixmap().size(), QSize(12, 12));
    EXPECT_EQ(TRImageEditorCursorBridge::cursorForCurrentVelmoraTool(5, 6, true, pin).pixmap().size(), QSize(18, 18));
}

class CanvasInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        window = std::make_unique<TRImageEditorWindow>(TRImageEditorCanvas::Environment{
            [] { return QStringList{QString::fromLatin1(canvasFont)}; },
            nullptr,
            nullptr,
            [this](const QString& reason) { failures << reason; },
            [this] { return properties; },
            [this] { return tool; },
            nullptr,
            nullptr,
        });
    }
    void open(const QImage& image)
    {
        canvas().setImage(image);
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return canvas().hasEngine() && canvas().isActiveWindow(); }, 10000))
            << failures.join("; ").toStdString();
    }
    TRImageEditorCanvas& canvas() { return window->canvas(); }
    velmora::Measures measures()
    {
        velmora::Measures now;
        canvas().withEngine([&](velmora::IEditor& engine) { now = engine.GetMeasures(); });
        return now;
    }
    bool canUndo()
    {
        bool can = false;
        canvas().withEngine([&](velmora::IEditor& engine) { can = engine.GetUndoRedoState().can_undo != 0; });
        return can;
    }
    static bool pointerTo(const QPoint& global)
    {
        return QProcess::execute("xdotool", {"mousemove", QString::number(global.x()), QString::number(global.y())})
               == 0;
    }
    // A drag with this data entering the canvas and dropped at its middle; whether the drop was
    // accepted.
    bool drop(QMimeData* data, bool enterFirst = true)
    {
        const QPointF middle(canvas().width() / 2.0, canvas().height() / 2.0);
        if (enterFirst) {
            QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&canvas(), &enter);
            if (!enter.isAccepted())
                return false;
        }
        QDropEvent dropped(middle, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &dropped);
        return dropped.isAccepted();
    }
    QString file(const QString& name, const QImage& image)
    {
        const QString path = folder.path() + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    velmora::EditorProperties properties;
    velmora::Tool tool = velmora::Tool::kArrow;
    QStringList failures;
    QTemporaryDir folder;
    std::unique_ptr<TRImageEditorWindow> window;
};

TEST_F(CanvasInputTest, ThePointerIsTheOneTheEngineAdvisesForTheToolAndTheModifiers)
{
    tool = velmora::Tool::kPencil; // drawn with its brush ring
    properties.line_width = velmora::LineWidth(6);
    open(plain(400, 300, Qt::white));
    const QPoint middle = canvas().mapToGlobal(QPoint(canvas().width() / 2, canvas().height() / 2));
    ASSERT_TRUE(pointerTo(middle + QPoint(10, 0)));
    ASSERT_TRUE(waitUntil([&] { return canvas().cursor().shape() == Qt::BitmapCursor; }, 5000))
        << canvas().cursor().shape();
    const QSize ring = canvas().cursor().pixmap().size();
    EXPECT_GT(ring.width(), 8);

    // Ctrl held: the pencil draws twice as wide, and its ring says so.
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "ctrl"}), 0);
    const bool wider = waitUntil([&] { return canvas().cursor().pixmap().width() > ring.width(); }, 5000);
    ASSERT_EQ(QProcess::execute("xdotool", {"keyup", "ctrl"}), 0);
    EXPECT_TRUE(wider) << canvas().cursor().pixmap().width() << " against " << ring.width();
    EXPECT_TRUE(waitUntil([&] { return canvas().cursor().pixmap().size() == ring; }, 5000));

    // Another tool: text is aimed with the I-beam.
    canvas().withEngine([](velmora::IEditor& engine) { engine.SetTool(velmora::Tool::kText); });
    ASSERT_TRUE(pointerTo(middle + QPoint(20, 5)));
    EXPECT_TRUE(waitUntil([&] { return canvas().cursor().shape() == Qt::IBeamCursor; }, 5000))
        << canvas().cursor().shape();
    // Leaving the canvas gives the desktop's arrow back.
    const QRect screen = window->screen()->geometry();
    QPoint outside = screen.topLeft() + QPoint(2, 2);
    for (const QPoint corner : {screen.topRight(), screen.bottomLeft(), screen.bottomRight()})
        if (window->frameGeometry().contains(outside))
            outside = corner + QPoint(corner.x() > screen.left() ? -2 : 2, corner.y() > screen.top() ? -2 : 2);
    ASSERT_FALSE(window->frameGeometry().contains(outside));
    ASSERT_TRUE(pointerTo(outside));
    EXPECT_TRUE(waitUntil([&] { return canvas().cursor().shape() == Qt::ArrowCursor; }, 5000))
        << canvas().cursor().shape();
}

TEST_F(CanvasInputTest, APinchZoomsAboutItsPoint)
{
    open(plain(600, 400, Qt::white));
    canvas().withEngine([](velmora::IEditor& engine) { engine.ZoomOriginal(); });
    const velmora::Measures before = measures();
    const QPointF at(canvas().width() / 2.0, canvas().height() / 2.0);
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                              canvas().mapToGlobal(at), 0.5, QPointF());
    QCoreApplication::sendEvent(&canvas(), &pinch);
    EXPECT_TRUE(pinch.isAccepted());
    EXPECT_EQ(measures().content_size.GetWidth(), before.content_size.GetWidth() * 3 / 2);
    // A rotation means nothing to the editor.
    QNativeGestureEvent turn(Qt::RotateNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                             canvas().mapToGlobal(at), 30, QPointF());
    QCoreApplication::sendEvent(&canvas(), &turn);
    EXPECT_EQ(measures().content_size.GetWidth(), before.content_size.GetWidth() * 3 / 2);
}

TEST_F(CanvasInputTest, DroppedLocalImagesAndImageDataAreInsertedAndNothingElse)
{
    open(plain(300, 200, Qt::white));
    ASSERT_FALSE(canUndo());

    // A link to elsewhere is not fetched, a text file is no image: both refused on entering.
    {
        QMimeData remote;
        remote.setUrls({QUrl("https://example.com/picture.png")});
        EXPECT_FALSE(TRImageEditorCanvas::acceptsDrop(remote));
        EXPECT_FALSE(drop(&remote));
        // Released over the canvas without having been accepted, it still inserts nothing.
        EXPECT_FALSE(drop(&remote, false));
        QMimeData text;
        text.setUrls({QUrl::fromLocalFile(folder.path() + "/notes.txt")});
        text.setText("picture");
        EXPECT_FALSE(drop(&text));
        EXPECT_FALSE(drop(&text, false));
        EXPECT_FALSE(canUndo());
    }

    // A local PNG file goes in against the image's edge, and the grown document is fitted.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file("red.png", plain(300, 150, Qt::red)))});
    ASSERT_TRUE(drop(&files));
    EXPECT_TRUE(canUndo());
    EXPECT_EQ(measures().content_size.GetHeight(), 350u);
    const QImage result = canvas().resultImage();
    ASSERT_EQ(result.size(), QSize(300, 350));
    // Rows top down: the picture lies under the image.
    EXPECT_EQ(result.pixelColor(150, 5), QColor(Qt::white));
    EXPECT_EQ(result.pixelColor(150, 345), QColor(Qt::red));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();

    // Image data (as a browser or an image viewer drags it).
    canvas().withEngine([](velmora::IEditor& engine) { engine.Undo(); });
    ASSERT_FALSE(canUndo());
    QMimeData data;
    data.setImageData(plain(40, 30, Qt::blue));
    ASSERT_TRUE(drop(&data));
    EXPECT_TRUE(canUndo());

    // A file that claims to be an image but is not: the user is told, nothing goes in.
    canvas().withEngine([](velmora::IEditor& engine) { engine.Undo(); });
    QFile broken(folder.path() + "/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QMimeData bad;
    bad.setUrls({QUrl::fromLocalFile(broken.fileName())});
    EXPECT_FALSE(drop(&bad));
    EXPECT_FALSE(canUndo());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("broken.png")) << failures[0].toStdString();
}

TEST_F(CanvasInputTest, AnotherScreenScaleReachesTheEngineOnceAndTheNextFrameFollowsTheWindow)
{
    open(plain(300, 200, Qt::white));
    const qreal ratio = canvas().devicePixelRatioF();
    const std::uint32_t width = measures().window_size.GetWidth();
    ASSERT_EQ(width, std::uint32_t(canvas().width() * ratio));

    EXPECT_TRUE(canvas().applyBackingScale(ratio * 2));
    EXPECT_EQ(measures().window_size.GetWidth(), std::uint32_t(canvas().width() * ratio * 2));
    // The same scale again changes nothing.
    EXPECT_FALSE(canvas().applyBackingScale(ratio * 2));
    EXPECT_FALSE(canvas().applyBackingScale(0));

    // The next frame drawn gives the engine the window's own scale back.
    canvas().update();
    EXPECT_TRUE(waitUntil([&] { return measures().window_size.GetWidth() == width; }, 5000))
        << measures().window_size.GetWidth();
}

} // namespace
