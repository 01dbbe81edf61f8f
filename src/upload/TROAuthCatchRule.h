#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

// Which address ends a sign-in in the browser, and what it hands back. With a scheme to catch,
// any address of that scheme matches; otherwise the address must have the target's scheme,
// host and path (query and fragment aside; "/" and an empty path count as one), the target
// being the address to catch or, when none is set, the default one. A match hands back the
// parameters of the address's query (or fragment): a matching address without them is no
// match.
class TROAuthCatchRule {
public:
    using Params = QMap<QString, QString>;

    explicit TROAuthCatchRule(const QUrl& defaultURL);

    std::optional<QString> schemeToCatch() const { return m_schemeToCatch; }
    void setSchemeToCatch(const std::optional<QString>& scheme) { m_schemeToCatch = scheme; }
    std::optional<QUrl> urlToCatch() const { return m_urlToCatch; }
    void setUrlToCatch(const std::optional<QUrl>& url) { m_urlToCatch = url; }
    bool useFragmentInsteadOfQuery() const { return m_useFragmentInsteadOfQuery; }
    void setUseFragmentInsteadOfQuery(bool use) { m_useFragmentInsteadOfQuery = use; }
    QUrl defaultURL() const { return m_defaultURL; }

    // The parameters when the address ends the sign-in; none otherwise.
    std::optional<Params> catchURL(const QUrl& address) const;
    // The address's query (or fragment) as parameters, percent-decoded; none without one.
    std::optional<Params> getQueryParams(const QUrl& address) const;

private:
    const QUrl m_defaultURL;
    std::optional<QString> m_schemeToCatch;
    std::optional<QUrl> m_urlToCatch;
    bool m_useFragmentInsteadOfQuery = false;
};
