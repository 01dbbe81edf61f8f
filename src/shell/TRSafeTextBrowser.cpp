#include "shell/TRSafeTextBrowser.h"

TRSafeTextBrowser::TRSafeTextBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

bool TRSafeTextBrowser::isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QVariant TRSafeTextBrowser::loadResource(int, const QUrl&)
{
    // Empty rather than none: for none, the document would read a local file itself.
    return QVariant(QByteArray());
}
