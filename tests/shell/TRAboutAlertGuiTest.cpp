// The About window, its links and the credits of the outside components.
#include "shell/TR3rdPartyList.h"
#include "shell/TRAboutAlert.h"
#include "shell/TRAnchorTextField.h"
#include "shell/TRSafeTextBrowser.h"
#include "support/EventWaits.h"
#include "support/GuiShellParts.h"

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Opens what it is given, or refuses all (a desktop without a browser).
class AboutWorkspace final : public TRWorkspace {
public:
    bool openURL(const QUrl& url) override
    {
        opened << url;
        return opens;
    }
    void selectFile(const QString&) override { }
    QList<QUrl> opened;
    bool opens = true;
};

// A click of the left button in the middle of the widget, as the window system delivers it.
void clickOn(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

class AboutAlertTest : public ::testing::Test {
protected:
    TRAboutAlert::Environment environment(const QString& changelog = {})
    {
        return {workspace,
                "1.2.3",
                QUrl("https://tavrilen.test/welcome"),
                QUrl("mailto:support@tavrilen.test"),
                QUrl("https://www.facebook.com/tavrilen"),
                QUrl("https://twitter.com/tavrilen"),
                changelog};
    }
    static QStringList labels(const QWidget& window)
    {
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (!qobject_cast<const TRAnchorTextField*>(label))
                texts << label->text();
        return texts;
    }
    static QPushButton* button(const QWidget& window, const QString& text)
    {
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    AboutWorkspace workspace;
};

TEST(AnchorTextField, ShowsTheLinkWithoutItsSchemeCutToItsCount)
{
    struct Case {
        const char* url;
        unsigned count;
        const char* shown;
    } cases[] = {
        {"https://www.example.com/a/very/long/path", 10, "www.exampl"},
        {"https://www.example.com/a", 0, "www.example.com/a"},
        {"mailto:support@tavrilen.test", 0, "support@tavrilen.test"},
        {"mailto:support@tavrilen.test", 7, "support"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRAnchorTextField::linkText(QUrl(c.url), c.count), c.shown) << c.url;

    TRAnchorTextField field({});
    field.setStringValue("Email");
    field.setUrl(QUrl("mailto:support@tavrilen.test"));
    EXPECT_EQ(field.displayedText(), "Email");
    field.setShowLink(true);
    EXPECT_EQ(field.displayedText(), "Email: support@tavrilen.test");
    EXPECT_TRUE(field.text().contains("support@tavrilen.test"));
}

TEST_F(AboutAlertTest, ShowsTheProductItsVersionAndTheMakersLinks)
{
    TRAboutAlert about(environment());
    EXPECT_EQ(about.windowTitle(), "About Tavrilen");
    EXPECT_EQ(about.size(), QSize(500, 284));
    EXPECT_TRUE(labels(about).contains("Tavrilen"));
    EXPECT_TRUE(labels(about).contains("Version 1.2.3"));
    QStringList links;
    for (const TRAnchorTextField* link : about.links())
        links << link->displayedText();
    EXPECT_EQ(links, (QStringList{"Email: support@tavrilen.test", "Facebook: www.facebook.com/tavrilen",
                                  "Twitter: twitter.com/tavrilen"}));
    ASSERT_NE(button(about, "OK"), nullptr);
    ASSERT_NE(button(about, "Third-party components"), nullptr);
    ASSERT_NE(button(about, "What's New"), nullptr);
}

TEST_F(AboutAlertTest, ALinkClickedOpensAndHidesTheWindowUnlessNothingOpenedIt)
{
    TRAboutAlert about(environment());
    about.show();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return about.isVisible(); }, 5000));
    TRAnchorTextField* mail = about.links().at(0);
    workspace.opens = false;
    clickOn(mail);
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl("mailto:support@tavrilen.test")});
    EXPECT_TRUE(about.isVisible()); // nothing opened it: the window stays

    workspace.opens = true;
    clickOn(about.links().at(2));
    EXPECT_EQ(workspace.opened.last(), QUrl("https://twitter.com/tavrilen"));
    EXPECT_FALSE(about.isVisible());

    // Closed with its close box it is only hidden, and shows again.
    about.show();
    about.close();
    EXPECT_FALSE(about.isVisible());
    about.show();
    EXPECT_TRUE(about.isVisible());
}

TEST_F(AboutAlertTest, TheChangeLogOpensWhenItExistsAndOtherwiseNothingHappens)
{
    QTemporaryDir dir;
    TRAboutAlert missing(environment(dir.filePath("Changelog.txt")));
    button(missing, "What's New")->click();
    EXPECT_TRUE(workspace.opened.isEmpty());

    QFile file(dir.filePath("Changelog.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1.2.3: the About window\n");
    file.close();
    TRAboutAlert present(environment(file.fileName()));
    button(present, "What's New")->click();
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl::fromLocalFile(file.fileName())});
}

TEST_F(AboutAlertTest, TheCreditsListEachComponentAndOpenOnlyWebLinksLeavingThePageAsItIs)
{
    TRAboutAlert about(environment());
    about.show();
    button(about, "Third-party components")->click();
    TR3rdPartyList* credits = about.creditsList();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->isVisible());
    EXPECT_EQ(credits->size(), QSize(480, 320));

    // A heading, then one paragraph per component: name, ©, years, holder, (licence).
    const QTextDocument* page = credits->browser()->document();
    QStringList paragraphs;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next())
        if (!block.text().isEmpty())
            paragraphs << block.text();
    ASSERT_EQ(paragraphs.size(), 25) << paragraphs.join('\n').toStdString();
    EXPECT_EQ(paragraphs.first(), "Third-party components");
    // What the program loads, each with its licence as Debian builds it.
    for (const char* expected : {"FFmpeg © 2000-2023 the FFmpeg developers (GPL 2 or later (built with its GPL parts))",
                                 "x264 © 2003-2023 the x264 project (GPL 2 or later)",
                                 "libpostproc (FFmpeg) © 2001-2023 the FFmpeg developers (GPL 2 or later)",
                                 "libyuv © 2011-2023 The LibYuv Project Authors (BSD 3-Clause)",
                                 "ICU © 1991-2023 Unicode, Inc. (Unicode License)",
                                 "libssh2 © 2004-2023 the libssh2 authors (BSD 3-Clause)",
                                 "libdeflate © 2016-2022 Eric Biggers (MIT)",
                                 "OpenSSL © 1998-2023 The OpenSSL Project Authors (Apache License 2.0)",
                                 "Apache Thrift © 2006-2022 The Apache Software Foundation (Apache License 2.0)"})
        EXPECT_TRUE(paragraphs.contains(QString::fromUtf8(expected))) << expected;
    for (const char* name : {"libcanberra © ", "PipeWire © ", "GLib © ", "xcb © ", "FreeType 2 © ", "libcurl © ", "DejaVu fonts © "})
        EXPECT_EQ(paragraphs.filter(QString::fromUtf8(name)).size(), 1) << name;
    EXPECT_TRUE(paragraphs.filter("LGPL").filter("FFmpeg").isEmpty());
    EXPECT_TRUE(paragraphs.last().startsWith("Droid fonts © ")) << paragraphs.last().toStdString();

    const QString before = page->toHtml();
    for (const char* link : {"https://freetype.org", "http://example.com/x", "file:///etc/passwd",
                             "javascript:alert(1)", "mailto:someone@example.com"})
        emit credits->browser()->anchorClicked(QUrl(link));
    EXPECT_EQ(workspace.opened, (QList<QUrl>{QUrl("https://freetype.org"), QUrl("http://example.com/x")}));
    EXPECT_EQ(page->toHtml(), before);

    // OK ends it; hiding the About window ends one still open.
    credits->ok();
    EXPECT_FALSE(credits->isVisible());
    button(about, "Third-party components")->click();
    ASSERT_NE(about.creditsList(), nullptr);
    about.hide();
    EXPECT_TRUE(about.creditsList() == nullptr || !about.creditsList()->isVisible());
}

TEST(SafeTextBrowser, LoadsNothingThePageRefersTo)
{
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("local.png")));
    TRSafeTextBrowser browser;
    const QUrl local = QUrl::fromLocalFile(dir.filePath("local.png"));
    browser.setHtml(QString("<img src=\"%1\"><img src=\"https://example.com/remote.png\">"
                            "<link rel=stylesheet href=\"https://example.com/style.css\">")
                        .arg(local.toString()));
    browser.resize(200, 200);
    browser.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser.loadResource(QTextDocument::ImageResource, local).toByteArray().isEmpty());
    // What the page got for each address: nothing.
    const auto loaded = [&](const QUrl& url) {
        const QVariant resource = browser.document()->resource(QTextDocument::ImageResource, url);
        return !resource.toByteArray().isEmpty() || !resource.value<QImage>().isNull()
               || !resource.value<QPixmap>().isNull();
    };
    EXPECT_FALSE(loaded(local));
    EXPECT_FALSE(loaded(QUrl("https://example.com/remote.png")));
    EXPECT_FALSE(browser.openLinks());
    EXPECT_TRUE(TRSafeTextBrowser::isWebLink(QUrl("HTTPS://tavrilen.test/x")));
    EXPECT_FALSE(TRSafeTextBrowser::isWebLink(QUrl("https:nohost")));
    EXPECT_FALSE(TRSafeTextBrowser::isWebLink(QUrl("ftp://tavrilen.test/x")));
}

} // namespace
