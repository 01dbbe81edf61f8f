// The viewer's menu bar: where its items stand among the application's, and that each item and
// its key reach the viewer.
#include "support/EventWaits.h"
#include "video/VRIViewerMenu.h"
#include "video/VRIViewerMenuDelegate.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using tavrilen::test::waitUntil;

namespace {

class RecordingViewer final : public VRIViewerMenuDelegate {
public:
    void menuClose() override { calls << "close"; }
    void menuSave() override { calls << "save"; }
    void menuUpload() override { calls << "upload"; }
    void menuEmail() override { calls << "email"; }
    void menuChangeTitle() override { calls << "title"; }
    void playPause() override { calls << "play"; }
    void toStart() override { calls << "start"; }
    void uploadToICloud() override { calls << "icloud"; }
    QStringList calls;
};

QStringList titles(const QList<QAction*>& items)
{
    QStringList names;
    for (QAction* item : items)
        names << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return names;
}

QAction* itemTitled(QMenu* menu, const QString& title)
{
    for (QAction* item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

TEST(VRIViewerMenuGuiTest, TheViewersItemsFollowOpenAndTheActionChainAndControlsComesLast)
{
    RecordingViewer viewer;
    VRIViewerMenu menu(viewer, nullptr);
    EXPECT_EQ(titles(menu.fileMenuOfBar()->actions()),
              QStringList({"Open…", "New", "Close", "Save…", "Upload", "Send by E-mail", "Copy to Synced Folder"}));
    const QStringList edit = titles(menu.editMenuOfBar()->actions());
    ASSERT_GE(edit.size(), 6);
    EXPECT_EQ(edit.mid(0, 6), QStringList({"Undo", "Redo", "-", "Change Title", "-", "Cut"}));
    const QStringList bar = titles(menu.actions());
    ASSERT_EQ(bar.size(), 5);
    EXPECT_EQ(bar.mid(1), QStringList({"File", "Edit", "Window", "Controls"}));
    EXPECT_EQ(titles(menu.controlsMenu()->actions()), QStringList({"Play/Pause", "To start"}));
}

TEST(VRIViewerMenuGuiTest, EveryItemReachesTheViewer)
{
    RecordingViewer viewer;
    VRIViewerMenu menu(viewer, nullptr);
    struct Case {
        QMenu* menu;
        QString title;
        QString call;
    };
    for (const Case& c :
         {Case{menu.fileMenuOfBar(), "New", "close"}, Case{menu.fileMenuOfBar(), "Close", "close"},
          Case{menu.fileMenuOfBar(), "Save…", "save"}, Case{menu.fileMenuOfBar(), "Upload", "upload"},
          Case{menu.fileMenuOfBar(), "Send by E-mail", "email"},
          Case{menu.fileMenuOfBar(), "Copy to Synced Folder", "icloud"},
          Case{menu.editMenuOfBar(), "Change Title", "title"}, Case{menu.controlsMenu(), "Play/Pause", "play"},
          Case{menu.controlsMenu(), "To start", "start"}}) {
        viewer.calls.clear();
        QAction* item = itemTitled(c.menu, c.title);
        ASSERT_NE(item, nullptr) << c.title.toStdString();
        EXPECT_TRUE(item->isEnabled()) << c.title.toStdString();
        item->trigger();
        EXPECT_EQ(viewer.calls, QStringList{c.call}) << c.title.toStdString();
    }
}

TEST(VRIViewerMenuGuiTest, TheKeysOfTheItemsWorkInTheViewersWindow)
{
    RecordingViewer viewer;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* menu = new VRIViewerMenu(viewer, nullptr, &window);
    layout->setMenuBar(menu);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    const QString id = QString::number(window.windowHandle()->winId());
    struct Case {
        QString keys;
        QString call;
    };
    for (const Case& c :
         {Case{"ctrl+p", "play"}, Case{"ctrl+bracketleft", "start"}, Case{"ctrl+t", "title"}, Case{"ctrl+s", "save"},
          Case{"ctrl+u", "upload"}, Case{"ctrl+w", "close"}, Case{"ctrl+n", "close"}}) {
        viewer.calls.clear();
        ASSERT_EQ(QProcess::execute("xdotool", {"key", "--window", id, c.keys}), 0);
        EXPECT_TRUE(waitUntil([&] { return viewer.calls == QStringList{c.call}; }, 3000))
            << c.keys.toStdString() << " gave " << viewer.calls.join(",").toStdString();
    }
}

} // namespace
