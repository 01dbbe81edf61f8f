// The YouTube upload form as the user works it: keys in its boxes, the privacy choice, Upload
// and Cancel emptying the boxes after the viewer has read them, and the account line and
// "Sign out" that follow the sign-in.
#include "support/EventWaits.h"
#include "video/VRIYoutubeUploadView.h"
#include "video/VRIYoutubeViewProtocol.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace youtube_form_test {

// Keys and clicks delivered as the window system delivers them, to the widget under them.
void keyClick(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void keyClicks(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        keyClick(widget, c.toUpper().unicode(), QString(c));
}

void mouseClick(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

struct Viewer : VRIYoutubeViewProtocol {
    VRIYoutubeUploadView* form = nullptr;
    QStringList calls;
    QStringList readAtUpload;
    void cancelButtonPressed() override { calls << "cancel"; }
    void signoutButtonPressed() override { calls << "signout"; }
    void uploadButtonPressed() override
    {
        calls << "upload";
        readAtUpload = {form->getTitleString(), form->getDescriptionString(), form->getTagsString(),
                        form->getPrivacyString()};
    }
};

struct Form {
    std::optional<QString> account;
    Viewer viewer;
    VRIYoutubeUploadView view{[this] { return account; }};
    Form()
    {
        viewer.form = &view;
        view.setDelegate(&viewer);
        view.showView();
        view.activateWindow();
        EXPECT_TRUE(tavrilen::test::waitUntil([&] { return view.titleView()->hasFocus(); }));
    }
    void chooseIndex(int index)
    {
        QComboBox* box = view.privacyPopupView();
        box->setFocus();
        keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            keyClick(box, Qt::Key_Down);
    }
};

TEST(YouTubeUploadForm, UploadHandsTheTypedDetailsOverAndThenEmptiesTheBoxes)
{
    Form form;
    keyClicks(form.view.titleView(), "My clip");
    // Return in the title goes on to the description.
    keyClick(form.view.titleView(), Qt::Key_Return, "\r");
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return form.view.descView()->hasFocus(); }));
    keyClicks(form.view.descView(), "first");
    // Return adds a last line wherever the insertion point stands.
    keyClick(form.view.descView(), Qt::Key_Home);
    keyClick(form.view.descView(), Qt::Key_Return, "\r");
    keyClicks(form.view.descView(), "second");
    mouseClick(form.view.tagsView());
    keyClicks(form.view.tagsView(), "cats, dogs");
    // Return in the tags leaves the box and does not upload.
    keyClick(form.view.tagsView(), Qt::Key_Return, "\r");
    EXPECT_TRUE(form.viewer.calls.isEmpty());
    form.chooseIndex(2);
    mouseClick(form.view.uploadButton());
    EXPECT_EQ(form.viewer.calls, QStringList{"upload"});
    EXPECT_EQ(form.viewer.readAtUpload, (QStringList{"My clip", "first\nsecond", "cats, dogs", "private"}));
    EXPECT_TRUE(form.view.getTitleString().isEmpty());
    EXPECT_TRUE(form.view.getDescriptionString().isEmpty());
    EXPECT_TRUE(form.view.getTagsString().isEmpty());
    // The privacy choice stays.
    EXPECT_EQ(form.view.getPrivacyString(), "private");
}

TEST(YouTubeUploadForm, CancelEmptiesTheBoxesWithoutUploading)
{
    Form form;
    keyClicks(form.view.titleView(), "Draft");
    mouseClick(form.view.tagsView());
    keyClicks(form.view.tagsView(), "x");
    form.chooseIndex(1);
    EXPECT_EQ(form.view.getPrivacyString(), "unlisted");
    mouseClick(form.view.cancelButton());
    EXPECT_EQ(form.viewer.calls, QStringList{"cancel"});
    EXPECT_TRUE(form.view.getTitleString().isEmpty());
    EXPECT_TRUE(form.view.getTagsString().isEmpty());
}

TEST(YouTubeUploadForm, TheAccountLineFollowsTheSignIn)
{
    Form form;
    // Signed out: the logo in the middle, no address, no "Sign out".
    EXPECT_FALSE(form.view.signOutButton()->isVisible());
    EXPECT_FALSE(form.view.usernameField()->isVisible());
    EXPECT_EQ(form.view.youtubeLogo()->geometry().x(), VRIYoutubeUploadView::formWidth / 2 - 40);

    form.account = QStringLiteral("ada@example.com");
    form.view.showView();
    ASSERT_TRUE(form.view.signOutButton()->isVisible());
    EXPECT_EQ(form.view.usernameField()->text(), "ada@example.com");
    EXPECT_TRUE(form.view.usernameField()->isVisible());
    EXPECT_EQ(form.view.youtubeLogo()->geometry().x(), 13);

    form.account.reset();
    mouseClick(form.view.signOutButton());
    EXPECT_EQ(form.viewer.calls, QStringList{"signout"});
    EXPECT_FALSE(form.view.signOutButton()->isVisible());
    EXPECT_FALSE(form.view.usernameField()->isVisible());
    EXPECT_EQ(form.view.youtubeLogo()->geometry().x(), VRIYoutubeUploadView::formWidth / 2 - 40);
}

} // namespace youtube_form_test
