#include "shell/TR3rdPartyList.h"

#include "foundation/TRStrings.h"
#include "shell/TRColoredView.h"
#include "shell/TRSafeTextBrowser.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int listWidth = 480;
constexpr int listHeight = 320;
constexpr int buttonStrip = 32;
} // namespace

TR3rdPartyList::TR3rdPartyList(std::function<bool(const QUrl&)> openURL, QWidget* parent)
    : QDialog(parent)
    , m_openURL(std::move(openURL))
{
    setWindowTitle(TRStrings::text(QStringLiteral("TRAboutAlert"), QStringLiteral("3rd party products")));
    setFixedSize(listWidth, listHeight);
    auto* panel = new TRColoredView(this);
    panel->setGeometry(0, 0, listWidth, listHeight - buttonStrip);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 1);
    m_browser = new TRSafeTextBrowser(panel);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHtml(html());
    layout->addWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &TR3rdPartyList::linkClicked);

    auto* button = new QPushButton(QStringLiteral("OK"), this);
    button->setGeometry((listWidth - 120) / 2, listHeight - 4 - 24, 120, 24);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &TR3rdPartyList::ok);
}

QList<TR3rdPartyList::Product> TR3rdPartyList::products()
{
    const auto url = [](const char* text) { return QUrl(QString::fromLatin1(text)); };
    return {
        {QStringLiteral("libsecret"), url("https://gitlab.gnome.org/GNOME/libsecret"), QStringLiteral("2011-2023"),
         QStringLiteral("the libsecret authors"), QStringLiteral("LGPL 2.1"),
         url("https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html")},
        {QStringLiteral("libcurl"), url("https://curl.se"), QStringLiteral("1996-2023"),
         QStringLiteral("Daniel Stenberg"), QStringLiteral("curl License"), url("https://curl.se/docs/copyright.html")},
        {QStringLiteral("Qt"), url("https://www.qt.io"), QStringLiteral("2008-2023"),
         QStringLiteral("The Qt Company Ltd."), QStringLiteral("LGPL 3"),
         url("https://www.gnu.org/licenses/lgpl-3.0.html")},
        {QStringLiteral("OpenSSL"), url("https://www.openssl.org"), QStringLiteral("1998-2023"),
         QStringLiteral("The OpenSSL Project Authors"), QStringLiteral("Apache License v2.0"),
         url("https://www.apache.org/licenses/LICENSE-2.0")},
        {QStringLiteral("FFmpeg"), url("https://ffmpeg.org"), QStringLiteral("2000-2023"),
         QStringLiteral("the FFmpeg developers"), QStringLiteral("LGPL 2.1"),
         url("https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html")},
        {QStringLiteral("zlib"), url("https://zlib.net"), QStringLiteral("1995-2022"),
         QStringLiteral("Jean-loup Gailly and Mark Adler"), QStringLiteral("License"),
         url("https://zlib.net/zlib_license.html")},
        {QStringLiteral("libssh2"), url("https://libssh2.org"), QStringLiteral("2004-2023"),
         QStringLiteral("the libssh2 authors"), QStringLiteral("License"), url("https://libssh2.org/license.html")},
        {QStringLiteral("FreeType 2"), url("https://freetype.org"), QStringLiteral("1996-2023"),
         QStringLiteral("David Turner, Robert Wilhelm, and Werner Lemberg"), QStringLiteral("FTL License"),
         url("https://freetype.org/license.html")},
    };
}

QString TR3rdPartyList::htmlTitle()
{
    return QStringLiteral("<h2>%1</h2>")
        .arg(TRStrings::text(QStringLiteral("TRAboutAlert"), QStringLiteral("3rd party products")).toHtmlEscaped());
}

QString TR3rdPartyList::htmlProduct(const Product& product)
{
    return QStringLiteral("<p><a href=\"%1\">%2</a> &copy; %3 %4 (<a href=\"%5\">%6</a>)</p>")
        .arg(product.url.toString(QUrl::FullyEncoded).toHtmlEscaped(), product.name.toHtmlEscaped(),
             product.year.toHtmlEscaped(), product.owner.toHtmlEscaped(),
             product.licenseUrl.toString(QUrl::FullyEncoded).toHtmlEscaped(), product.licenseType.toHtmlEscaped());
}

QString TR3rdPartyList::html()
{
    QString page = htmlTitle();
    for (const Product& product : products())
        page += htmlProduct(product);
    return page;
}

void TR3rdPartyList::linkClicked(const QUrl& url)
{
    if (TRSafeTextBrowser::isWebLink(url) && m_openURL)
        m_openURL(url);
}

void TR3rdPartyList::ok()
{
    done(1);
}
