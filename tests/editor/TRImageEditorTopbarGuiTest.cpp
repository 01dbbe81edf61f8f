// The editor's top bar: where its controls sit at the window's creation width and after a
// resize, the file-type selector, the export group, and every control's click reaching the tool
// bar delegate under the desktop's real pointer.
#include "RecordingToolbarDelegate.h"
#include "editor/TRImageEditorTopbar.h"
#include "support/EventWaits.h"
#include "widgets/TRArtView.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TREditorTextButton.h"
#include "widgets/TRFiletypeSelector.h"
#include "widgets/TRMouseTrackerDelegate.h"
#include "widgets/TRWindowTitleField.h"

#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::RecordingToolbarDelegate;
using tavrilen::test::waitUntil;

struct Place {
    const char* name;
    QRect frame;
};

class TopbarLayoutTest : public testing::Test {
protected:
    QWidget& control(const char* name) const
    {
        auto* found = bar.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : const_cast<TRImageEditorTopbar&>(bar);
    }

    RecordingToolbarDelegate delegate;
    int savedFiletype = 1;
    TRImageEditorTopbar bar{delegate, [this] { return savedFiletype; }, nullptr, 770};
};

TEST_F(TopbarLayoutTest, ControlsTakeTheirPlacesAndTheRightGroupFollowsTheRightEdge)
{
    const int upload = bar.uploadButton()->width();
    const int save = bar.saveButton()->width();
    ASSERT_GT(upload, 16);
    ASSERT_GT(save, 10);
    // Save ends 6 points before Upload; Upload and the arrow overlap by one point; the arrow ends
    // 9 points before the right edge; the field and the selector fill 212 to 15 before Save.
    const int saveX = 770 - (upload - 16) - (save - 10) - 68;
    const int right = saveX - 15;
    const Place places[] = {{"undoButton", QRect(74, 4, 35, 25)},
                            {"redoButton", QRect(109, 4, 35, 25)},
                            {"addScreenshotButton", QRect(152, 4, 45, 25)},
                            {"nameField", QRect(212, 4, right - 212 - 40, 27)},
                            {"filetypeSelector", QRect(right - 40, 4, 40, 27)},
                            {"saveButton", QRect(saveX, 4, save, 25)},
                            {"uploadButton", QRect(770 - upload - 36, 4, upload, 25)},
                            {"separator", QRect(731, 4, 3, 25)},
                            {"exportButton", QRect(733, 4, 28, 25)}};
    for (const Place& place : places)
        EXPECT_EQ(control(place.name).geometry(), place.frame) << place.name;
    EXPECT_EQ(bar.uploadButton()->geometry().right() + 1, 734);
    EXPECT_EQ(bar.saveButton()->geometry().right() + 1 + 6, bar.uploadButton()->x());

    // The long Upload is sized but never put into the bar.
    EXPECT_EQ(bar.uploadButtonLong()->parentWidget(), nullptr);
    EXPECT_EQ(bar.uploadButtonLong()->x(), 770 - 8 - upload - 24);

    // 100 points wider: the right group moves 100, the field widens 100, the left stays.
    bar.show();
    bar.resize(870, TRImageEditorTopbar::barHeight);
    for (const Place& place : places) {
        QRect expected = place.frame;
        if (QByteArray(place.name) == "nameField")
            expected.setWidth(expected.width() + 100);
        else if (expected.x() > 200)
            expected.translate(100, 0);
        EXPECT_EQ(control(place.name).geometry(), expected) << place.name << " at 870";
    }

    // Squeezed and restored, the field spans again from the add-screenshot button to the selector.
    bar.nameField()->resize(30, 27);
    bar.restoreTitleFieldWidth();
    EXPECT_EQ(bar.nameField()->geometry(), QRect(212, 4, right + 100 - 212 - 40, 27));
}

TEST_F(TopbarLayoutTest, TagsJoinUndoWithRedoAndUploadWithTheArrow)
{
    const struct {
        TREditorButton* button;
        QString title;
        int position;
        QString style;
    } buttons[] = {{bar.undoButton(), "btnEditor_undo", TREditorButton::First, "1"},
                   {bar.redoButton(), "btnEditor_redo", TREditorButton::Last, "1"},
                   {bar.addScreenshotButton(), "btnEditor_addScreenshot", TREditorButton::Alone, "1"},
                   {bar.uploadButton(), "Upload", TREditorButton::First, "2"},
                   {bar.exportButton(), "icnUploadExtended", TREditorButton::Last, "2"},
                   {bar.saveButton(), "Save", TREditorButton::Alone, "1"}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->title(), b.title);
        EXPECT_EQ(b.button->position(), b.position) << b.title.toStdString();
        EXPECT_EQ(b.button->style(), b.style) << b.title.toStdString();
        // Every picture it names is there: the button's look is not empty.
        EXPECT_FALSE(b.button->cacheImage(TREditorButton::Normal).isNull()) << b.title.toStdString();
    }
    // Save's title is bold, as a button of tag 0.
    EXPECT_TRUE(bar.saveButton()->font().bold());
    // The lite-mode list, in its order.
    const QList<TREditorButton*> listed = {bar.undoButton(), bar.redoButton(),       bar.addScreenshotButton(),
                                           bar.saveButton(), bar.uploadButtonLong(), bar.exportButton()};
    EXPECT_EQ(bar.buttons(), listed);
}

TEST_F(TopbarLayoutTest, TheSelectorListsThreeTypesAndStartsWithTheSettingsOne)
{
    TRFiletypeSelector& selector = *bar.filetypeSelector();
    ASSERT_EQ(selector.count(), 3);
    EXPECT_EQ(selector.itemText(0), "jpg");
    EXPECT_EQ(selector.itemText(1), "png");
    EXPECT_EQ(selector.itemText(2), QString(QChar(0x24B6)));
    EXPECT_EQ(bar.filetype(), 1);
    EXPECT_EQ(selector.shownText(), ".png");

    bar.setFiletype(2);
    EXPECT_EQ(bar.filetype(), 2);
    // A type the selector has not leaves the choice as it is.
    bar.setFiletype(7);
    EXPECT_EQ(bar.filetype(), 2);
    savedFiletype = 0;
    bar.restoreFiletype();
    EXPECT_EQ(bar.filetype(), 0);
    // Choosing in the list is a file-type change for the delegate.
    emit selector.activated(1);
    EXPECT_EQ(delegate.heard, QStringList{"toolbarFiletypeChanged"});
}

TEST_F(TopbarLayoutTest, WithoutExportNoUploadControlShowsAndTheMenuHangsUnderUpload)
{
    const QPoint corner = bar.exportCorner();
    EXPECT_EQ(corner, QPoint(bar.uploadButton()->x(), 29));
    EXPECT_NE(corner.x(), bar.exportButton()->x());

    bar.setExportButtonEnabled(false);
    for (QWidget* child : bar.findChildren<QWidget*>()) {
        const QString name = child->objectName();
        const bool uploadControl = name.startsWith("upload") || name == "exportButton" || name == "separator";
        EXPECT_FALSE(uploadControl && !child->isHidden()) << name.toStdString();
    }
    bar.setExportButtonEnabled(true);
    EXPECT_FALSE(bar.uploadButton()->isHidden());
    EXPECT_FALSE(bar.exportButton()->isHidden());
    EXPECT_FALSE(bar.separator()->isHidden());
}

TEST_F(TopbarLayoutTest, TooltipsOpenBelowTheBarAndHearTheLeftButtons)
{
    struct Tracker : TRMouseTrackerDelegate {
        void mouseEntered(TRMouseTrackerProtocol*) override { }
        void mouseExited(TRMouseTrackerProtocol*) override { }
    } tracker;
    bar.setTooltipDelegate(&tracker);
    for (TREditorButton* button : {bar.undoButton(), bar.redoButton(), bar.addScreenshotButton()})
        EXPECT_EQ(button->delegate(), &tracker) << button->title().toStdString();
    EXPECT_EQ(bar.saveButton()->delegate(), nullptr);
    EXPECT_EQ(bar.tooltipPosition(), 1);
    EXPECT_EQ(bar.toolbarBasePoint(), QPoint(0, 32));
}

// Under the real pointer.
class TopbarTest : public TopbarLayoutTest {
protected:
    void SetUp() override
    {
        host.setGeometry(150, 150, 770, 60);
        bar.setParent(&host);
        bar.move(0, 0);
        bar.show();
        host.show();
        ASSERT_TRUE(waitUntil([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }));
        tavrilen::test::runEventsFor(200);
    }
    void TearDown() override { bar.setParent(nullptr); }

    static bool clickAt(const QWidget& widget)
    {
        const QPoint at = widget.mapToGlobal(widget.rect().center());
        const bool sent = QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()),
                                                        "sleep", "0.1", "click", "1"})
                          == 0;
        tavrilen::test::runEventsFor(150);
        return sent;
    }

    QWidget host;
};

TEST_F(TopbarTest, EveryButtonSendsItsCommand)
{
    // Nothing to undo or redo: the clicks send nothing.
    ASSERT_TRUE(clickAt(*bar.undoButton()));
    ASSERT_TRUE(clickAt(*bar.redoButton()));
    EXPECT_EQ(delegate.heard, QStringList());

    delegate.canUndo = delegate.canRedo = true;
    const struct {
        QWidget* control;
        const char* command;
    } clicks[] = {{bar.undoButton(), "toolbarUndo"},
                  {bar.redoButton(), "toolbarRedo"},
                  {bar.addScreenshotButton(), "toolbarInsertScreenshot"},
                  {bar.saveButton(), "toolbarSave"},
                  {bar.uploadButton(), "toolbarUpload"},
                  {bar.exportButton(), "toolbarExport"}};
    for (const auto& c : clicks) {
        delegate.heard.clear();
        ASSERT_TRUE(clickAt(*c.control));
        EXPECT_TRUE(waitUntil([&] { return !delegate.heard.isEmpty(); }, 3000)) << c.command;
        EXPECT_EQ(delegate.heard, QStringList{c.command});
    }
}

} // namespace
