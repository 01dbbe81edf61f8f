// The application menu bar: its menus, the application's commands going to their actions, and
// the first-responder items reaching the focused widget or its nearest parent that takes them.
#include "foundation/TRStrings.h"
#include "support/EventWaits.h"
#include "widgets/TRApplicationMenuActions.h"
#include "widgets/TRTavrilenMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tavrilen_menu_test {

// Items are triggered directly, and commands leave the menu by two routes. The application's own
// commands go to the actions object given to the menu, here a recorder that lists the calls in
// order; without such an object they are disabled. Edit commands go to the focused widget and then
// up through its parents until one takes them, so they need no actions object. The focus must
// therefore have settled before such an item is triggered.
class RecordingActions : public TRApplicationMenuActions {
public:
    void about() override { calls << "about"; }
    void preferences() override { calls << "preferences"; }
    void quit() override { calls << "quit"; }
    void open() override { calls << "open"; }
    void uploadToiCloud() override { calls << "icloud"; }
    QStringList calls;
};

// A window that takes paste itself, as the image editor's window does.
class PastingWindow : public QWidget {
    Q_OBJECT
public:
    // Counts the calls, so a paste taken by the field can be told from one that reached the
    // window.
    int pasted = 0;
public slots:
    // Being a slot of a Q_OBJECT class, it can be found by name through Qt's meta-object.
    void paste() { ++pasted; }
};

// Compares the exact text and returns the first match, or null when no item has the title.
QAction* itemTitled(QMenu* menu, const QString& title)
{
    for (QAction* item : menu->actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

// Null comes back both for an unknown title and for an item that has no submenu.
QMenu* menuTitled(QMenuBar& bar, const QString& title)
{
    for (QAction* item : bar.actions())
        if (item->text() == title)
            return item->menu();
    return nullptr;
}

TEST(TavrilenMenuTest, HasTheApplicationsMenusAndSendsItsCommandsToTheActions)
{
    RecordingActions actions;
    TRTavrilenMenu menu(&actions);
    QStringList titles;
    for (QAction* item : menu.actions())
        titles << item->text();
    // The list is compared in order, so moving a menu fails here as well as renaming one.
    EXPECT_EQ(titles, (QStringList{TRTavrilenMenu::productName(), "File", "Edit", "Window"}));

    QMenu* application = menuTitled(menu, TRTavrilenMenu::productName());
    ASSERT_NE(application, nullptr);
    QAction* quit = itemTitled(application, "Quit " + TRTavrilenMenu::productName());
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence("Ctrl+Q"));
    // Only the recorder receives this, so the test process goes on running.
    quit->trigger();
    itemTitled(application, "About " + TRTavrilenMenu::productName())->trigger();
    itemTitled(application, "Preferences…")->trigger();
    itemTitled(menuTitled(menu, "File"), "Copy to Synced Folder")->trigger();
    // The order is that of the triggers above, and the synced folder item arrives as
    // uploadToiCloud, recorded as "icloud".
    EXPECT_EQ(actions.calls, (QStringList{"quit", "about", "preferences", "icloud"}));

    QStringList edit;
    // QKeySequence::toString gives portable text by default, so the expected shortcuts do not
    // depend on the desktop's language.
    for (QAction* item : menuTitled(menu, "Edit")->actions())
        edit << (item->isSeparator() ? QStringLiteral("-") : item->text() + " " + item->shortcut().toString());
    EXPECT_EQ(edit, (QStringList{"Undo Ctrl+Z", "Redo Ctrl+Shift+Z", "-", "Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V",
                                 "Select All Ctrl+A"}));
}

TEST(TavrilenMenuTest, WithoutActionsTheApplicationsCommandsAreDisabled)
{
    TRTavrilenMenu menu(nullptr);
    QMenu* application = menuTitled(menu, TRTavrilenMenu::productName());
    EXPECT_FALSE(itemTitled(application, "Quit " + TRTavrilenMenu::productName())->isEnabled());
    EXPECT_FALSE(itemTitled(menuTitled(menu, "File"), "Open…")->isEnabled());
    // Paste stays enabled because its target is looked up from the focus when it is triggered.
    EXPECT_TRUE(itemTitled(menuTitled(menu, "Edit"), "Paste")->isEnabled());
}

TEST(TavrilenMenuTest, FirstResponderItemsReachTheFocusedFieldElseTheWindow)
{
    PastingWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* menu = new TRTavrilenMenu(nullptr, &window);
    layout->setMenuBar(menu);
    auto* field = new QLineEdit(&window);
    auto* other = new QWidget(&window);
    // A plain QWidget has no focus policy by default, and this one must hold the focus below.
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // Qt gives keyboard focus only within the active window, so the focus steps have to wait for
    // this.
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return window.isActiveWindow(); }));

    QApplication::clipboard()->setText("pasted text");
    field->setFocus();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return field->hasFocus(); }));
    itemTitled(menuTitled(*menu, "Edit"), "Paste")->trigger();
    EXPECT_EQ(field->text(), "pasted text");
    // QLineEdit has its own paste, so the search ends there and the window must not paste a second
    // time.
    EXPECT_EQ(window.pasted, 0);

    // A widget without paste: its window takes it.
    other->setFocus();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return other->hasFocus(); }));
    itemTitled(menuTitled(*menu, "Edit"), "Paste")->trigger();
    EXPECT_EQ(window.pasted, 1);
    // Nobody on the way has undo.
    EXPECT_FALSE(menu->sendToFirstResponder("undo"));
}

} // namespace tavrilen_menu_test

#include "TRTavrilenMenuGuiTest.moc"
