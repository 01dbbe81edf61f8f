// The drop zone's rows and what each kind of dragged content becomes.
#include "image/TRImage.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRFTPAccount.h"
#include "settings/accounts/TRSFTPAccount.h"
#include "settings/accounts/TRTavrilenAccount.h"
#include "shell/TRDropAreaView.h"
#include "shell/TRDropZoneProtocol.h"
#include "support/GuiShellParts.h"
#include "support/ManualScheduler.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each call as "<kind> <destination>: <content>".
class RecordingDrops final : public TRDropZoneProtocol {
public:
    void droppedImageURL(const QUrl& url) override { calls << "image url default: " + url.toString(); }
    void droppedImageURL(const QUrl& url, const QJsonObject& f) override
    {
        calls << "image url " + id(f) + ": " + url.toString();
    }
    void droppedImageURLOnEditor(const QUrl& url) override { calls << "image url editor: " + url.toString(); }
    void droppedImageURL(const QUrl& url, int s) override
    {
        calls << QString("image url %1: ").arg(s) + url.toString();
    }
    void droppedSiteURL(const QUrl& url) override { calls << "site default: " + url.toString(); }
    void droppedSiteURL(const QUrl& url, const QJsonObject& f) override
    {
        calls << "site " + id(f) + ": " + url.toString();
    }
    void droppedSiteURLOnEditor(const QUrl& url) override { calls << "site editor: " + url.toString(); }
    void droppedSiteURL(const QUrl& url, int s) override { calls << QString("site %1: ").arg(s) + url.toString(); }
    void droppedImage(const std::shared_ptr<TRImage>& i) override { calls << "image default: " + describe(i); }
    void droppedImage(const std::shared_ptr<TRImage>& i, const QJsonObject& f) override
    {
        calls << "image " + id(f) + ": " + describe(i);
    }
    void droppedImageOnEditor(const std::shared_ptr<TRImage>& i) override { calls << "image editor: " + describe(i); }
    void droppedImage(const std::shared_ptr<TRImage>& i, int s) override
    {
        calls << QString("image %1: ").arg(s) + describe(i);
    }
    void droppedFilenames(const QStringList& p) override { calls << "files default: " + names(p); }
    void droppedFilenames(const QStringList& p, const QJsonObject& f) override
    {
        calls << "files " + id(f) + ": " + names(p);
    }
    void droppedFilenamesOnEditor(const QStringList& p) override { calls << "files editor: " + names(p); }
    void droppedFilenames(const QStringList& p, int s) override { calls << QString("files %1: ").arg(s) + names(p); }

    static QString id(const QJsonObject& folder) { return "folder " + folder.value("id").toString(); }
    static QString describe(const std::shared_ptr<TRImage>& image)
    {
        return QString("%1x%2").arg(image->size().width()).arg(image->size().height());
    }
    // File names, and the contents of text files.
    static QString names(const QStringList& paths)
    {
        QStringList out;
        for (const QString& path : paths) {
            QFile file(path);
            out << (path.endsWith(".txt") && file.open(QIODevice::ReadOnly) ? "text \"" + file.readAll() + "\""
                                                                            : QFileInfo(path).fileName());
        }
        return out.join(", ");
    }
    QStringList calls;
};

class DropAreaViewTest : public ::testing::Test {
protected:
    tavrilen::test::ManualScheduler clock;
    tavrilen::test::ShellParts parts{clock};
    QTemporaryDir tmp;
    RecordingDrops drops;
};

TEST_F(DropAreaViewTest, SignedInTheFoldersFollowTheEditorRowAndEachRowTakesItsOwnEdges)
{
    TRDropAreaView view({*parts.settings, *parts.titles, [&] { return tmp.path(); }, {}});
    ASSERT_EQ(view.targets().size(), 1u); // not signed in: the editor row alone
    EXPECT_EQ(view.targets()[0].kind(), TRDropAreaTarget::Editor);
    const int alone = view.height();

    parts.settings->accounts()->tavrilen()->setEmail(QString("user@example.com"));
    view.setFolders(QJsonArray{QJsonObject{{"id", "d1"}, {"title", "Work"}, {"items_count", 0}},
                               QJsonObject{{"id", "d2"},
                                           {"title", QString("A folder title far too long ").repeated(3)},
                                           {"items_count", 12}}});
    ASSERT_EQ(view.targets().size(), 3u);
    EXPECT_GT(view.height(), alone);
    EXPECT_EQ(view.targets()[1].stringValue(), "Work");
    EXPECT_EQ(view.targets()[1].counter(), 0u); // a zero count still shows
    EXPECT_TRUE(view.targets()[2].attrString().endsWith(QChar(u'…')));
    EXPECT_LT(view.targets()[2].attrString().size(), view.targets()[2].stringValue().size());
    for (const auto& target : view.targets())
        EXPECT_EQ(view.targetAt(target.frame().center()), &target);
    EXPECT_EQ(view.targetAt(QPoint(2, 2)), nullptr); // beside the rows
}

TEST_F(DropAreaViewTest, EachKindOfContentGoesToItsHandlerForTheRow)
{
    parts.settings->accounts()->tavrilen()->setEmail(QString("user@example.com"));
    TRDropAreaView view({*parts.settings, *parts.titles, [&] { return tmp.path(); }, {}});
    view.setDropzoneDelegate(&drops);
    view.setFolders(QJsonArray{QJsonObject{{"id", "d1"}, {"title", "Work"}}});
    const TRDropAreaTarget editor = view.targets()[0];
    const TRDropAreaTarget folder = view.targets()[1];
    TRDropAreaTarget service(TRDropAreaTarget::Service, "FTP", QRect());
    service.setService(2);

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const auto files = [&] {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(tmp.filePath("a.png")), QUrl::fromLocalFile(tmp.filePath("b.mp4"))});
        return data;
    };
    const auto image = [&] {
        auto* data = new QMimeData;
        data->setImageData(picture);
        return data;
    };
    const auto link = [] {
        auto* data = new QMimeData;
        data->setUrls({QUrl("https://example.com/page")});
        return data;
    };
    const auto textLink = [] {
        auto* data = new QMimeData;
        data->setText("  https://example.com/typed \n");
        return data;
    };
    const auto text = [] {
        auto* data = new QMimeData;
        data->setText("two words");
        return data;
    };
    struct Case {
        std::function<QMimeData*()> content;
        const TRDropAreaTarget& target;
        QString expected;
    };
    const Case cases[] = {
        {files, folder, "files folder d1: a.png, b.mp4"},
        {files, editor, "files editor: a.png, b.mp4"},
        {files, service, "files 2: a.png, b.mp4"},
        {image, folder, "image folder d1: 30x20"},
        {image, editor, "image editor: 30x20"},
        {image, service, "image 2: 30x20"},
        {link, folder, "site folder d1: https://example.com/page"},
        {link, editor, "site editor: https://example.com/page"},
        {textLink, service, "site 2: https://example.com/typed"},
        {text, folder, "files folder d1: text \"two words\""},
    };
    for (const Case& c : cases) {
        drops.calls.clear();
        std::unique_ptr<QMimeData> data(c.content());
        EXPECT_TRUE(view.dispatch(*data, c.target));
        EXPECT_EQ(drops.calls, QStringList{c.expected});
    }
    // Nothing usable: nothing is dispatched.
    drops.calls.clear();
    QMimeData empty;
    EXPECT_FALSE(view.dispatch(empty, editor));
    EXPECT_TRUE(drops.calls.isEmpty());
}

TEST_F(DropAreaViewTest, TheDefaultServicesRowComesLastAndTakesDropsAsTheTrayIconWould)
{
    parts.settings->accounts()->tavrilen()->setEmail(QString("user@example.com"));
    TRDropAreaView::Environment environment{*parts.settings, *parts.titles, [&] { return tmp.path(); }, {}};
    environment.defaultServiceName = [] { return QStringLiteral("Tavrilen"); };
    TRDropAreaView view(environment);
    view.setDropzoneDelegate(&drops);
    view.setFolders(QJsonArray{QJsonObject{{"id", "d1"}, {"title", "Work"}}});
    ASSERT_EQ(view.targets().size(), 3u);
    const TRDropAreaTarget& row = view.targets().back();
    EXPECT_EQ(row.kind(), TRDropAreaTarget::DefaultService);
    EXPECT_EQ(row.stringValue(), "Upload to Tavrilen");
    // Below every other row, inside the panel, and found where it is.
    EXPECT_GT(row.frame().top(), view.targets()[1].frame().bottom());
    EXPECT_TRUE(view.panelPath().contains(QPointF(row.frame().bottomLeft()) + QPointF(1, 1)));
    EXPECT_EQ(view.targetAt(row.frame().center()), &row);

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    struct Case {
        std::function<void(QMimeData&)> fill;
        QString expected;
    };
    const Case cases[] = {
        {[&](QMimeData& d) { d.setImageData(picture); }, "image default: 30x20"},
        {[&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(tmp.filePath("a.png"))}); }, "files default: a.png"},
        {[](QMimeData& d) { d.setUrls({QUrl("https://example.com/page")}); }, "site default: https://example.com/page"},
        {[](QMimeData& d) { d.setText("two words"); }, "files default: text \"two words\""},
    };
    for (const Case& c : cases) {
        drops.calls.clear();
        QMimeData data;
        c.fill(data);
        EXPECT_TRUE(view.dispatch(data, row));
        EXPECT_EQ(drops.calls, QStringList{c.expected});
    }
}

TEST_F(DropAreaViewTest, AnImageOnTheDefaultServicesRowGoesUntitledAsTheBrowsersPicture)
{
    TRDropAreaView::Environment environment{*parts.settings, *parts.titles, [&] { return tmp.path(); }, {}};
    environment.defaultServiceName = [] { return QStringLiteral("Dropbox"); };
    TRDropAreaView view(environment);
    struct Keep final : TRDropZoneProtocol {
        void droppedImageURL(const QUrl&) override { }
        void droppedImageURL(const QUrl&, const QJsonObject&) override { }
        void droppedImageURLOnEditor(const QUrl&) override { }
        void droppedImageURL(const QUrl&, int) override { }
        void droppedSiteURL(const QUrl&) override { }
        void droppedSiteURL(const QUrl&, const QJsonObject&) override { }
        void droppedSiteURLOnEditor(const QUrl&) override { }
        void droppedSiteURL(const QUrl&, int) override { }
        void droppedImage(const std::shared_ptr<TRImage>& i) override { kept = i; }
        void droppedImage(const std::shared_ptr<TRImage>&, const QJsonObject&) override { }
        void droppedImageOnEditor(const std::shared_ptr<TRImage>&) override { }
        void droppedImage(const std::shared_ptr<TRImage>&, int) override { }
        void droppedFilenames(const QStringList&) override { }
        void droppedFilenames(const QStringList&, const QJsonObject&) override { }
        void droppedFilenamesOnEditor(const QStringList&) override { }
        void droppedFilenames(const QStringList&, int) override { }
        std::shared_ptr<TRImage> kept;
    } keep;
    view.setDropzoneDelegate(&keep);
    EXPECT_EQ(view.targets().back().stringValue(), "Upload to Dropbox");
    QMimeData data;
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    data.setImageData(picture);
    ASSERT_TRUE(view.dispatch(data, view.targets().back()));
    ASSERT_TRUE(keep.kept);
    EXPECT_EQ(keep.kept->source(), "Browser TIFF image");
    // Its title is the upload's to give (a row of the zone would have titled it by the template).
    EXPECT_FALSE(keep.kept->title().has_value() && !keep.kept->title()->isEmpty());
}

TEST_F(DropAreaViewTest, ImagesDroppedOnARowAreTitledByTheTemplate)
{
    TRDropAreaView view({*parts.settings, *parts.titles, [&] { return tmp.path(); }, {}});
    struct Keep final : TRDropZoneProtocol {
        void droppedImageURL(const QUrl&) override { }
        void droppedImageURL(const QUrl&, const QJsonObject&) override { }
        void droppedImageURLOnEditor(const QUrl&) override { }
        void droppedImageURL(const QUrl&, int) override { }
        void droppedSiteURL(const QUrl&) override { }
        void droppedSiteURL(const QUrl&, const QJsonObject&) override { }
        void droppedSiteURLOnEditor(const QUrl&) override { }
        void droppedSiteURL(const QUrl&, int) override { }
        void droppedImage(const std::shared_ptr<TRImage>&) override { }
        void droppedImage(const std::shared_ptr<TRImage>&, const QJsonObject&) override { }
        void droppedImageOnEditor(const std::shared_ptr<TRImage>& i) override { kept = i; }
        void droppedImage(const std::shared_ptr<TRImage>&, int) override { }
        void droppedFilenames(const QStringList&) override { }
        void droppedFilenames(const QStringList&, const QJsonObject&) override { }
        void droppedFilenamesOnEditor(const QStringList&) override { }
        void droppedFilenames(const QStringList&, int) override { }
        std::shared_ptr<TRImage> kept;
    } keep;
    view.setDropzoneDelegate(&keep);
    QMimeData data;
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    data.setImageData(picture);
    ASSERT_TRUE(view.dispatch(data, view.targets()[0]));
    ASSERT_TRUE(keep.kept);
    EXPECT_EQ(keep.kept->title(), parts.titles->withItemName("Web Image", "image"));
}

} // namespace

namespace {

// The rows' places, top first, and the panel's size for the services and folders offered.
TEST_F(DropAreaViewTest, ThePanelAndItsRowsTakeTheirPlacesByTheServicesAndFoldersOffered)
{
    struct Case {
        const char* name;
        int services; // the first ones of the table: FTP, then sFTP
        bool signedIn;
        int folders;
        QSize size;
        std::vector<int> rowTops;
    } cases[] = {
        {"nothing offered", 0, false, 0, {236, 76}, {5}},
        {"two services, three folders", 2, true, 3, {236, 219}, {5, 48, 68, 112, 135, 158}},
        {"signed in, two folders", 0, true, 2, {236, 155}, {5, 48, 71}},
        {"one service, not signed in", 1, false, 0, {236, 97}, {5, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tavrilen::test::ManualScheduler caseClock;
        tavrilen::test::ShellParts caseParts{caseClock};
        caseParts.settings->accounts()->ftp()->setIsNull(c.services < 1);
        caseParts.settings->accounts()->sftp()->setIsNull(c.services < 2);
        if (c.signedIn)
            caseParts.settings->accounts()->tavrilen()->setEmail(QString("user@example.com"));
        TRDropAreaView view({*caseParts.settings, *caseParts.titles, [&] { return tmp.path(); }, {}});
        QJsonArray folders;
        for (int j = 0; j < c.folders; ++j)
            folders.append(QJsonObject{{"id", QString("d%1").arg(j)}, {"title", "Folder"}, {"items_count", j}});
        view.setFolders(folders);
        EXPECT_EQ(view.size(), c.size);
        std::vector<int> tops;
        for (const auto& target : view.targets()) {
            tops.push_back(target.frame().top());
            EXPECT_EQ(target.frame().size(), QSize(216, 20));
        }
        EXPECT_EQ(tops, c.rowTops);
    }
}

} // namespace
