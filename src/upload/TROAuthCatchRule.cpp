#include "upload/TROAuthCatchRule.h"

#include "foundation/StringHelpers.h"

namespace {
bool trSamePath(const QString& target, const QString& address)
{
    const auto root = [](const QString& path) { return path.isEmpty() ? QStringLiteral("/") : path; };
    return root(target) == root(address);
}
} // namespace

TROAuthCatchRule::TROAuthCatchRule(const QUrl& defaultURL)
    : m_defaultURL(defaultURL)
{
}

std::optional<TROAuthCatchRule::Params> TROAuthCatchRule::catchURL(const QUrl& address) const
{
    if (!address.isValid())
        return std::nullopt;
    if (m_schemeToCatch) {
        if (address.scheme() != *m_schemeToCatch)
            return std::nullopt;
        return getQueryParams(address);
    }
    const QUrl target = m_urlToCatch.value_or(m_defaultURL);
    if (target.scheme().isEmpty() || target.scheme() != address.scheme())
        return std::nullopt;
    if (target.host().isEmpty() || target.host() != address.host())
        return std::nullopt;
    if (!trSamePath(target.path(QUrl::FullyEncoded), address.path(QUrl::FullyEncoded)))
        return std::nullopt;
    return getQueryParams(address);
}

std::optional<TROAuthCatchRule::Params> TROAuthCatchRule::getQueryParams(const QUrl& address) const
{
    if (m_useFragmentInsteadOfQuery) {
        if (!address.hasFragment())
            return std::nullopt;
        return TRString::getQueryParams(address.fragment(QUrl::FullyEncoded));
    }
    if (!address.hasQuery())
        return std::nullopt;
    return TRString::getQueryParams(address.query(QUrl::FullyEncoded));
}
