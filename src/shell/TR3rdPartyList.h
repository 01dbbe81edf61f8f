#pragma once

#include <QDialog>
#include <QList>
#include <QUrl>

#include <functional>

class TRSafeTextBrowser;

// The credits of the outside components the program is built with, shown over the About window.
// The page is made here (nothing is loaded from elsewhere); a click on a web link opens it in the
// browser and the page stays as it is; no other link opens.
class TR3rdPartyList : public QDialog {
    Q_OBJECT
public:
    struct Product {
        QString name;
        QUrl url;
        QString year;
        QString owner;
        QString licenseType;
        QUrl licenseUrl;
    };

    TR3rdPartyList(std::function<bool(const QUrl&)> openURL, QWidget* parent = nullptr);

    static QList<Product> products();
    static QString htmlTitle();
    static QString htmlProduct(const Product& product);
    static QString html();

    TRSafeTextBrowser* browser() const { return m_browser; }
    // A click on a link of the page.
    void linkClicked(const QUrl& url);

    void ok();

private:
    std::function<bool(const QUrl&)> m_openURL;
    TRSafeTextBrowser* m_browser;
};
