#include "shell/TR3rdPartyList.h"

#include "foundation/TRStrings.h"
#include "shell/TRColoredView.h"
#include "shell/TRSafeTextBrowser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    // The one table the build checks against the linked libraries.
    QList<Product> list;
    QFile file(QStringLiteral(":/credits/third-party.json"));
    if (!file.open(QIODevice::ReadOnly))
        return list;
    const QJsonArray products = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("products")).toArray();
    for (const QJsonValue& value : products) {
        const QJsonObject product = value.toObject();
        const auto text = [&product](const char* key) { return product.value(QLatin1String(key)).toString(); };
        list.append({text("name"), QUrl(text("url")), text("years"), text("owner"), text("licence"),
                     QUrl(text("licenceUrl"))});
    }
    return list;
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
