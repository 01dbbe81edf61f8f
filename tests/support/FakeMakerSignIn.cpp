/*
 * Plays the sign-in side of the service on an HttpsFake: mail login, registration and the Facebook
 * round trip. That round trip has a fixed order: state() issues a state, dialog() ties a code to
 * it and redirects to redirectPage(), which redirects to the app's own scheme, and facebookToken()
 * trades state and code for a token. Requests are checked as they arrive, with user agent and form
 * checks borrowed from FakeMakerApi, and findings are collected for problems(). Accounts, states,
 * codes and recorded queries share one mutex, which is released before a replacement handler runs.
 */
#include "support/FakeMakerSignIn.h"

#include "support/FakeMakerApi.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace tavrilen::test {

namespace {
const QString apiBase = QStringLiteral("/v1");
const QString siteBase = QStringLiteral("/site");
const QString facebookBase = QStringLiteral("/fb");
const QString redirectPath = QStringLiteral("/functions/auth/app.php");

// The address goes out fully encoded, so the percent-encoding made by encodedQuery() reaches the
// client intact.
HttpsFakeReply redirectTo(const QUrl& location)
{
    HttpsFakeReply reply;
    reply.status = 302;
    reply.contentType = "text/html";
    reply.headers.append({"Location", location.toString(QUrl::FullyEncoded).toUtf8()});
    return reply;
}

// A query whose values survive any reading: every reserved character percent-encoded.
QString encodedQuery(const QList<QPair<QString, QString>>& items)
{
    QUrlQuery query;
    // Encoding the value first keeps its "&", "=" and "#" from being read as query syntax. The
    // state "st+1/a=b&c#%" becomes "st%2B1%2Fa%3Db%26c%23%25".
    for (const auto& [key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return query.toString(QUrl::FullyEncoded);
}

QJsonObject userObject(const QString& mail, const FakeMakerSignIn::Account& account)
{
    QJsonObject user{{"name", account.name}, {"id", account.id}, {"mail", mail}};
    // An account without a photo gets no "photo_url" field at all, rather than an empty one.
    if (!account.photo.isEmpty())
        user.insert("photo_url", account.photo);
    return user;
}
} // namespace

// The handlers capture this, so the object must outlive the requests the server passes to it.
FakeMakerSignIn::FakeMakerSignIn(HttpsFake& server)
    : m_server(server)
{
    m_server.on("POST", apiBase + "/login", [this](const HttpsFakeRequest& request) { return login(request); });
    m_server.on("POST", apiBase + "/register",
                [this](const HttpsFakeRequest& request) { return registration(request); });
    m_server.on("POST", apiBase + "/facebook_login/generate_state",
                [this](const HttpsFakeRequest& request) { return state(request); });
    m_server.on("POST", apiBase + "/facebook_login",
                [this](const HttpsFakeRequest& request) { return facebookToken(request); });
    m_server.on("GET", facebookBase + "/dialog/oauth",
                [this](const HttpsFakeRequest& request) { return dialog(request); });
    m_server.on("GET", siteBase + redirectPath,
                [this](const HttpsFakeRequest& request) { return redirectPage(request); });
}

// FakeMakerApi::endpoints() has a "maker.site" entry too. When both maps are merged, the one
// applied last decides where the site is.
QMap<QString, QUrl> FakeMakerSignIn::endpoints() const
{
    return {{QStringLiteral("maker.site"), m_server.url(siteBase)},
            {QStringLiteral("facebook.oauth"), m_server.url(facebookBase)}};
}

// dialog() and facebookToken() compare the client's redirect_uri with this address as text, so a
// different spelling of the same address is noted.
QUrl FakeMakerSignIn::redirectPageUrl() const
{
    return m_server.url(siteBase + redirectPath);
}

QString FakeMakerSignIn::tokenFor(const QString& mail)
{
    // Characters that break a token pasted into a form or a query.
    return QStringLiteral("tok+%1/&=%%").arg(QString::fromLatin1(mail.toUtf8().toHex()));
}

void FakeMakerSignIn::addAccount(const QString& mail, const Account& account)
{
    std::lock_guard lock(m_mutex);
    m_accounts.insert(mail, account);
}

// This user is separate from the accounts that login() searches. While the mail is empty,
// facebookToken() refuses the exchange by default.
void FakeMakerSignIn::setFacebookUser(const QString& mail, const Account& account)
{
    std::lock_guard lock(m_mutex);
    m_facebookMail = mail;
    m_facebookUser = account;
}

void FakeMakerSignIn::setLoginReply(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_loginReply = std::move(handler);
}

void FakeMakerSignIn::setRegisterReply(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_registerReply = std::move(handler);
}

void FakeMakerSignIn::setStateReply(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_stateReply = std::move(handler);
}

void FakeMakerSignIn::setFacebookTokenReply(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_tokenReply = std::move(handler);
}

QList<QJsonObject> FakeMakerSignIn::logins() const
{
    std::lock_guard lock(m_mutex);
    return m_logins;
}

QList<QJsonObject> FakeMakerSignIn::registrations() const
{
    std::lock_guard lock(m_mutex);
    return m_registrations;
}

QList<QJsonObject> FakeMakerSignIn::tokenExchanges() const
{
    std::lock_guard lock(m_mutex);
    return m_tokenExchanges;
}

int FakeMakerSignIn::stateRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_stateRequests;
}

QStringList FakeMakerSignIn::states() const
{
    std::lock_guard lock(m_mutex);
    return m_states;
}

QStringList FakeMakerSignIn::problems() const
{
    std::lock_guard lock(m_mutex);
    return m_problems;
}

// Locks the mutex itself, so call it outside the locked blocks.
void FakeMakerSignIn::note(const QStringList& found)
{
    if (found.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    m_problems += found;
}

// QJsonObject returns its keys sorted, so the list must be written in alphabetical order, whatever
// order the client used. A missing or an extra key is noted. Without "device_info" the object is
// empty: one problem is noted and the loop has nothing to do.
void FakeMakerSignIn::checkDevice(const QString& path, const QJsonObject& query, QStringList& found)
{
    const QJsonObject device = query.value("device_info").toObject();
    const QStringList keys = device.keys();
    if (keys != QStringList({"device_id", "model", "name", "type", "version"}))
        found << QStringLiteral("%1: device_info holds %2").arg(path, keys.join(", "));
    for (const QString& key : keys)
        if (!device.value(key).isString() || device.value(key).toString().isEmpty())
            found << QStringLiteral("%1: device_info \"%2\" is not a text").arg(path, key);
}

HttpsFakeReply FakeMakerSignIn::login(const HttpsFakeRequest& request)
{
    QStringList found = FakeMakerApi::checkUserAgent(request);
    const auto query = FakeMakerApi::formQuery(request, found);
    if (query)
        checkDevice("login", *query, found);
    note(found);
    Handler custom;
    std::optional<Account> account;
    const QString mail = query ? query->value("mail").toString() : QString();
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the answer is chosen, so logins() also lists refused attempts and those
        // answered by a replacement handler.
        if (query)
            m_logins.append(*query);
        custom = m_loginReply;
        if (m_accounts.contains(mail))
            account = m_accounts.value(mail);
    }
    if (custom)
        return custom(request);
    // An unknown mail and a wrong password get the same error 100.
    if (!account || !query || query->value("pass").toString() != account->password)
        return HttpsFakeReply::json(
            replyText({{"result", false}, {"error", 100}, {"error_description", "Wrong e-mail or password"}}));
    return HttpsFakeReply::json(
        replyText({{"result", true}, {"access_token", tokenFor(mail)}, {"user", userObject(mail, *account)}}));
}

HttpsFakeReply FakeMakerSignIn::registration(const HttpsFakeRequest& request)
{
    QStringList found = FakeMakerApi::checkUserAgent(request);
    const auto query = FakeMakerApi::formQuery(request, found);
    // Exactly these three keys are expected, again in sorted order.
    if (query && query->keys() != QStringList({"mail", "name", "pass"}))
        found << QStringLiteral("register: the query holds %1").arg(query->keys().join(", "));
    note(found);
    Handler custom;
    bool taken = false;
    {
        std::lock_guard lock(m_mutex);
        if (query)
            m_registrations.append(*query);
        custom = m_registerReply;
        // The lookup and the insert share one lock, so two registrations for the same mail cannot
        // both succeed. An existing account is left as it is.
        taken = query && m_accounts.contains(query->value("mail").toString());
        // The account is added before the replacement handler runs, so it exists whatever that
        // handler answers. The id comes from the count before the insert: with two accounts
        // present, the new one is "u3".
        if (query && !taken)
            m_accounts.insert(query->value("mail").toString(), {query->value("pass").toString(),
                                                                query->value("name").toString(),
                                                                QStringLiteral("u%1").arg(m_accounts.size() + 1),
                                                                {}});
    }
    if (custom)
        return custom(request);
    // This endpoint gives "result" as the number 0 or 1, where the others here use true and false.
    if (taken)
        return HttpsFakeReply::json(replyText({{"result", 0}, {"error", 414}, {"error_description", "in use"}}));
    return HttpsFakeReply::json(replyText({{"result", 1}}));
}

HttpsFakeReply FakeMakerSignIn::state(const HttpsFakeRequest& request)
{
    QStringList found = FakeMakerApi::checkUserAgent(request);
    if (!request.body.isEmpty())
        found << QStringLiteral("generate_state: a body was sent");
    note(found);
    Handler custom;
    QString issued;
    {
        std::lock_guard lock(m_mutex);
        ++m_stateRequests;
        custom = m_stateReply;
        // With a replacement handler no state is issued, so a state made up by that handler is
        // noted as unknown when it reaches dialog().
        if (!custom) {
            // Characters that break a state pasted into an address.
            issued = QStringLiteral("st+%1/a=b&c#%").arg(m_states.size() + 1);
            m_states << issued;
        }
    }
    if (custom)
        return custom(request);
    return HttpsFakeReply::json(replyText({{"result", true}, {"state", issued}}));
}

// Stands for a user who agrees at once: it shows no page and redirects straight back with a code.
// Wrong parameters are noted but do not stop the redirect.
HttpsFakeReply FakeMakerSignIn::dialog(const HttpsFakeRequest& request)
{
    QStringList found;
    static const QRegularExpression appId(QStringLiteral("^\\d{15}$"));
    const QString client = request.params.value("client_id");
    if (!appId.match(client).hasMatch())
        found << QStringLiteral("dialog: client_id \"%1\" is not an application id").arg(client);
    if (request.params.value("redirect_uri") != redirectPageUrl().toString())
        found << QStringLiteral("dialog: redirect_uri \"%1\"").arg(request.params.value("redirect_uri"));
    if (request.params.value("scope") != QLatin1String("user_photos,email"))
        found << QStringLiteral("dialog: scope \"%1\"").arg(request.params.value("scope"));
    const QString state = request.params.value("state");
    QString code;
    {
        std::lock_guard lock(m_mutex);
        if (!m_states.contains(state))
            found << QStringLiteral("dialog: a state the service never gave");
        // Kept for redirectPage(), whose own request is not read for an application id. The latest
        // dialog wins.
        m_appId = client;
        code = QStringLiteral("code+%1/x=").arg(m_codes.size() + 1);
        // Stored under the state, so facebookToken() can tell whether a code belongs to the state
        // it came with. A second dialog with the same state replaces the code.
        m_codes.insert(state, code);
    }
    note(found);
    QUrl back = redirectPageUrl();
    back.setQuery(encodedQuery({{"code", code}, {"state", state}}), QUrl::StrictMode);
    return redirectTo(back);
}

HttpsFakeReply FakeMakerSignIn::redirectPage(const HttpsFakeRequest& request)
{
    QString appId;
    {
        std::lock_guard lock(m_mutex);
        appId = m_appId;
    }
    QUrl scheme(QStringLiteral("fb%1://authorize/").arg(appId));
    scheme.setQuery(encodedQuery({{"state", request.params.value("state")}, {"code", request.params.value("code")}}),
                    QUrl::StrictMode);
    return redirectTo(scheme);
}

HttpsFakeReply FakeMakerSignIn::facebookToken(const HttpsFakeRequest& request)
{
    QStringList found = FakeMakerApi::checkUserAgent(request);
    const auto query = FakeMakerApi::formQuery(request, found);
    if (query) {
        checkDevice("facebook_login", *query, found);
        if (query->value("redirect_uri").toString() != redirectPageUrl().toString())
            found << QStringLiteral("facebook_login: redirect_uri \"%1\"").arg(query->value("redirect_uri").toString());
    }
    note(found);
    Handler custom;
    bool known = false;
    QString mail;
    Account user;
    {
        std::lock_guard lock(m_mutex);
        if (query)
            m_tokenExchanges.append(*query);
        custom = m_tokenReply;
        const QString state = query ? query->value("state").toString() : QString();
        // The code must be the one issued for this very state; a valid code sent with another
        // state is refused.
        known = query && m_codes.contains(state) && m_codes.value(state) == query->value("code").toString();
        // A code is good once.
        if (known)
            m_codes.remove(state);
        mail = m_facebookMail;
        user = m_facebookUser;
    }
    if (custom)
        return custom(request);
    // Also refuses a good code while no Facebook user is set. The code is used up by then, so the
    // exchange cannot be repeated with it.
    if (!known || mail.isEmpty())
        return HttpsFakeReply::json(
            replyText({{"result", false}, {"error", 10}, {"error_description", "Unknown state or code"}}));
    return HttpsFakeReply::json(
        replyText({{"result", true}, {"access_token", tokenFor(mail)}, {"user", userObject(mail, user)}}));
}

} // namespace tavrilen::test
