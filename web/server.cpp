/*
 * Answers the service's HTTP requests: login, logout and a dashboard read from the central
 * database. WebServer::handle picks the method by path and verb and puts the same headers on its
 * answers. login opens a session in m_sessions and sends its token as a cookie; dashboard is
 * reached through that cookie and checks the account again before it shows figures. start must
 * succeed first, as it prepares hashing, TLS, the database connection and the port, in that order.
 */
#include "web/server.h"
#include "central/daily.h"
#include "central/hub.h"
#include "web/accounts.h"
#include "web/pages.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrlQuery>

namespace quorbit {

Q_LOGGING_CATEGORY(lcWeb, "quorbit.web", QtInfoMsg)

namespace web {

namespace {

using Status = QHttpServerResponse::StatusCode;

// One named connection serves all requests; the destructor or a failed read drops it.
const QString kConnection = QStringLiteral("quorbit-web");
// The login form's token rides in a cookie of its own until the login.
const QByteArray kLoginCookie = QByteArrayLiteral("quorbit_entrada");

QHttpServerResponse Html(const QByteArray &body, Status status = Status::Ok)
{
    return QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"), body, status);
}

// 303 makes the browser follow with a GET even after a POST, so reloading the page it lands on
// does not send the form again.
QHttpServerResponse Redirect(const QByteArray &to)
{
    QHttpServerResponse r(QByteArrayLiteral("text/plain; charset=utf-8"), QByteArray(), Status::SeeOther);
    r.setHeader(QByteArrayLiteral("Location"), to);
    return r;
}

// Returns the first cookie of that name, or an empty array. Parts are cut at their first equals
// sign, so a value with further ones stays whole.
QByteArray CookieOf(const QHttpServerRequest &r, const QByteArray &name)
{
    for (const auto &[k, v] : r.headers()) {
        if (k.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &part : v.split(';')) {
            const QByteArray p = part.trimmed();
            const qsizetype eq = p.indexOf('=');
            if (eq > 0 && p.left(eq) == name)
                return p.mid(eq + 1);
        }
    }
    return {};
}

// The fields of a posted form (application/x-www-form-urlencoded).
QUrlQuery FormOf(const QHttpServerRequest &r)
{
    QByteArray body = r.body();
    // Forms send a space as a plus, which QUrlQuery leaves alone. Replacing it before decoding
    // keeps a real plus, which arrives as %2B: "a+b%2Bc" becomes "a b+c".
    body.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(body));
}

// A field that is absent comes back empty, just like one left blank.
QString Field(const QUrlQuery &q, const QString &name)
{
    return q.queryItemValue(name, QUrl::FullyDecoded);
}

QString Path(const QHttpServerRequest &r)
{
    return r.url().path();
}

}  // namespace

// The limits are read from m_settings because settings has been moved from by then, so m_settings
// must be initialised before the members that use it.
WebServer::WebServer(WebSettings settings, QObject *parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_http(std::make_unique<QHttpServer>()),
      m_sessions(m_settings.sessaoHoras, m_settings.sessaoOciosaMinutos),
      m_accounts(m_settings.falhasLivresConta),
      m_addresses(m_settings.falhasLivresEndereco)
{
    // No route is registered here, so requests for any path end up in this handler and handle
    // decides.
    m_http->setMissingHandler([this](const QHttpServerRequest &r, QHttpServerResponder &&responder) {
        handle(r).write(std::move(responder));
    });
}

// The server goes first, so no request can reach the database connection or the sessions while
// they are taken down.
WebServer::~WebServer()
{
    m_http.reset();
    hub::disconnect(kConnection);
}

// A configured certificate is what turns TLS on. HTTPS ended at a proxy is a separate setting,
// proxyHttps, and does not count here.
bool WebServer::secure() const
{
    return !m_settings.certificado.isEmpty();
}

// Leaves an open connection whose role has been checked, or returns false with the reason in
// error, which must not be null. The role is checked once for each connection opened, not for each
// request.
bool WebServer::database(QString *error)
{
    // The false keeps QSqlDatabase from opening the connection by itself, which would skip the
    // role check below.
    if (QSqlDatabase::contains(kConnection) && QSqlDatabase::database(kConnection, false).isOpen())
        return true;
    if (!hub::connect(kConnection, m_settings.conexao, QStringLiteral("quorbit-web"), error))
        return false;
    // A role that can write anything here is not the one for this service.
    const QString refusal = [&]() -> QString {
        // The lambda ends the query's life before hub::disconnect drops the connection under it.
        QSqlQuery q(QSqlDatabase::database(kConnection, false));
        // has_table_privilege is true if any one of the listed rights is held, so a role that can
        // just insert is caught as well. A missing table is an SQL error, not a false.
        if (!q.exec(QStringLiteral("SELECT r.rolsuper, has_table_privilege('eventos', 'INSERT, UPDATE, DELETE'),"
                                   " has_table_privilege('web_usuarios', 'INSERT, UPDATE, DELETE'),"
                                   " has_table_privilege('web_dia', 'INSERT, UPDATE, DELETE'),"
                                   " has_table_privilege('web_dia', 'SELECT')"
                                   " FROM pg_roles r WHERE r.rolname = current_user"))
            || !q.next()) {
            // If the query ran but gave no row, there is no SQL error to show.
            const QString e = q.lastError().isValid() ? hub::errorText(q.lastError())
                                                      : QStringLiteral("o papel da conexão não foi encontrado");
            return e.contains(QLatin1String("web_")) ? QStringLiteral("o servidor não tem as tabelas do serviço web: rode quorbit-hub init")
                                                     : e;
        }
        if (q.value(0).toBool() || q.value(1).toBool() || q.value(2).toBool() || q.value(3).toBool())
            return QStringLiteral("a conexão do serviço web precisa do papel somente leitura %1 (user=%1): "
                                  "o papel desta conexão pode alterar o servidor")
                .arg(hub::kReadOnlyRole);
        if (!q.value(4).toBool())
            return QStringLiteral("o papel desta conexão não lê as tabelas do serviço web: rode quorbit-hub init");
        // Comes on top of the missing write rights: transactions in this session start read only
        // by default.
        q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        return QString();
    }();
    if (refusal.isEmpty())
        return true;
    *error = refusal;
    // Without this the refused connection would stay open, and the shortcut at the top would
    // accept it on the next call.
    hub::disconnect(kConnection);
    return false;
}

// The port is opened last, so a bad key, a wrong role or an unreachable database stops the start
// before anyone is served. Failures return false with the reason in error.
bool WebServer::start(QString *error)
{
    if (!initCrypto()) {
        *error = QStringLiteral("a biblioteca libsodium não iniciou");
        return false;
    }
    // Hash of a random token that is not kept; login checks a password against it when there is no
    // account to check.
    m_dummyHash = hashPassword(randomToken());
    const bool loopback = m_settings.endereco.isLoopback();
    // proxyHttps does not lift this rule: a proxy on the same machine can reach a loopback
    // address.
    if (!secure() && !loopback && !m_settings.permitirRemoto) {
        *error = QStringLiteral("sem TLS o serviço só escuta em 127.0.0.1: dê --certificado e --chave, "
                                "ou ponha um proxy reverso com HTTPS na frente (ou --permitir-remoto)");
        return false;
    }
    if (secure()) {
        QFile certFile(m_settings.certificado), keyFile(m_settings.chave);
        if (!certFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("certificado %1: %2").arg(m_settings.certificado, certFile.errorString());
            return false;
        }
        if (!keyFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("chave %1: %2").arg(m_settings.chave, keyFile.errorString());
            return false;
        }
        // Reads all certificates in the file. The first must be the server's own, as it is the one
        // set below; the whole list goes along as the chain.
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        // QSslKey must be told the algorithm, so EC is tried first and then RSA. The first readAll
        // leaves the file at its end, hence the seek.
        QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
        if (key.isNull()) {
            keyFile.seek(0);
            key = QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
        }
        if (chain.isEmpty() || key.isNull()) {
            *error = chain.isEmpty() ? QStringLiteral("certificado %1: nenhum certificado PEM legível").arg(m_settings.certificado)
                                     : QStringLiteral("chave %1: nenhuma chave PEM (RSA ou EC) legível").arg(m_settings.chave);
            return false;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(chain.first());
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(key);
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        // Must come before listen, which applies this setup to the port it opens.
        m_http->sslSetup(tls);
    }
    if (!database(error))
        return false;
    // A negative port means the default. 0 is passed on and lets the system pick a free port, so
    // m_port keeps what listen returns.
    const quint16 wanted = m_settings.porta >= 0 ? quint16(m_settings.porta) : (secure() ? 8443 : 8080);
    m_port = m_http->listen(m_settings.endereco, wanted);
    if (m_port == 0) {
        *error = QStringLiteral("não foi possível escutar em %1:%2").arg(m_settings.endereco.toString()).arg(wanted);
        return false;
    }
    qCInfo(lcWeb) << "serving on" << m_settings.endereco.toString() << m_port << (secure() ? "TLS" : "HTTP");
    return true;
}

// Browsers accept a __Host- cookie only with Secure, Path=/ and no Domain, so this condition must
// stay the same as the one for Secure in cookie.
QByteArray WebServer::cookieName() const
{
    // Over HTTPS the name binds the cookie to this host and path.
    return secure() || m_settings.proxyHttps ? QByteArrayLiteral("__Host-quorbit_sessao") : QByteArrayLiteral("quorbit_sessao");
}

// HttpOnly hides the cookie from scripts and SameSite=Strict keeps it off requests started by
// other sites. A maxAgeSecs of 0 makes the browser delete the cookie, which needs the same name
// and path it was set with.
QByteArray WebServer::cookie(const QByteArray &name, const QByteArray &value, int maxAgeSecs) const
{
    QByteArray c = name + '=' + value + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + QByteArray::number(maxAgeSecs);
    if (secure() || m_settings.proxyHttps)
        c += "; Secure";
    return c;
}

// The refusal of remote plain HTTP is tested first, so it covers the style sheet too. Branches
// fill response instead of returning, because the headers at the end must go on all answers,
// errors and redirects included.
QHttpServerResponse WebServer::handle(const QHttpServerRequest &r)
{
    QHttpServerResponse response(Status::NotFound);
    const QString path = Path(r);
    const auto method = r.method();
    if (!secure() && !m_settings.permitirRemoto && !r.remoteAddress().isLoopback()) {
        qCWarning(lcWeb) << "refused a plain HTTP request from" << r.remoteAddress().toString();
        response = Html(messagePage(QStringLiteral("Recusado"), QStringLiteral("Acesso só pela própria máquina ou pelo proxy.")),
                        Status::Forbidden);
    } else if (path == QLatin1String("/estilo.css") && method == QHttpServerRequest::Method::Get) {
        response = QHttpServerResponse(QByteArrayLiteral("text/css; charset=utf-8"), styleSheet());
    } else if (path == QLatin1String("/entrar") && method == QHttpServerRequest::Method::Get) {
        response = loginForm(QString(), QString(), 200);
    } else if (path == QLatin1String("/entrar") && method == QHttpServerRequest::Method::Post) {
        response = login(r);
    } else if (path == QLatin1String("/sair") && method == QHttpServerRequest::Method::Post) {
        response = logout(r);
    } else if (path == QLatin1String("/") && method == QHttpServerRequest::Method::Get) {
        // The pointer leads into m_sessions, so it serves this request and must not be kept.
        const Sessions::Session *s = m_sessions.find(CookieOf(r, cookieName()), clock());
        response = s ? dashboard(r, *s) : Redirect("/entrar");
    } else if (path == QLatin1String("/") || path == QLatin1String("/entrar") || path == QLatin1String("/sair")) {
        // A known path with another verb gets 405 instead of 404; that includes HEAD, which is not
        // treated as GET here.
        response = Html(messagePage(QStringLiteral("Recusado"), QStringLiteral("Método não permitido.")), Status::MethodNotAllowed);
    } else {
        response = Html(messagePage(QStringLiteral("Não encontrado"), QStringLiteral("Esta página não existe.")), Status::NotFound);
    }
    // Nothing but this server's own style sheet; no scripts, no frames.
    response.setHeader(QByteArrayLiteral("Content-Security-Policy"),
                       QByteArrayLiteral("default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self';"
                                         " frame-ancestors 'none'; base-uri 'none'"));
    response.setHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    response.setHeader(QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("DENY"));
    response.setHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    // Keeps the figures out of the browser's cache, so they are not brought back from it after a
    // logout.
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    if (secure() || m_settings.proxyHttps)
        response.setHeader(QByteArrayLiteral("Strict-Transport-Security"), QByteArrayLiteral("max-age=31536000"));
    return response;
}

// Makes a new token for each form and sends it twice, hidden in the page and in a cookie good for
// an hour; the server stores neither. Opening the form again replaces the cookie, so one left open
// in another tab is answered as expired.
QHttpServerResponse WebServer::loginForm(const QString &user, const QString &message, int status)
{
    const QByteArray token = randomToken();
    QHttpServerResponse r = Html(loginPage(token, user, message), Status(status));
    r.addHeader(QByteArrayLiteral("Set-Cookie"), cookie(kLoginCookie, token, 3600));
    return r;
}

// Goes from cheap to costly: form token, waiting time, database, password hash. A try stopped at
// one of the first three is not counted as a failure.
QHttpServerResponse WebServer::login(const QHttpServerRequest &r)
{
    const QUrlQuery form = FormOf(r);
    // Trimmed and in lower case, so " Ana" and "ana" are one account and share one failure count.
    const QString user = Field(form, QStringLiteral("usuario")).trimmed().toLower();
    const QByteArray password = Field(form, QStringLiteral("senha")).toUtf8();
    const QByteArray expected = CookieOf(r, kLoginCookie);
    if (!sameToken(Field(form, QStringLiteral("csrf")).toLatin1(), expected))
        return loginForm(user, QStringLiteral("O formulário expirou. Entre de novo."), 403);

    const QDateTime now = clock();
    const QString accountKey = QStringLiteral("u:") + user;
    const QString addressKey = QStringLiteral("a:") + r.remoteAddress().toString();
    // The longer wait counts, so a slowed address is held back for other account names as well.
    const qint64 wait = std::max(m_accounts.wait(accountKey, now), m_addresses.wait(addressKey, now));
    if (wait > 0) {
        qCWarning(lcWeb) << "login slowed for" << user << "from" << r.remoteAddress().toString() << wait << "s";
        QHttpServerResponse resp = loginForm(user, QStringLiteral("Muitas tentativas. Tente de novo em %1 s.").arg(wait), 429);
        resp.setHeader(QByteArrayLiteral("Retry-After"), QByteArray::number(wait));
        return resp;
    }
    QString error;
    // While this is empty, the check below runs against m_dummyHash; the comma operator drops that
    // result and yields false.
    QByteArray hash;
    if (!database(&error) || !userHash(QSqlDatabase::database(kConnection, false), user, &hash, &error)) {
        qCWarning(lcWeb) << "login: server unavailable:" << error;
        hub::disconnect(kConnection);
        return loginForm(user, QStringLiteral("Servidor central indisponível. Tente de novo."), 503);
    }
    // An unknown name costs as much as a known one.
    const bool ok = validUserName(user) && !hash.isEmpty() ? verifyPassword(hash, password)
                                                           : (verifyPassword(m_dummyHash, password), false);
    // Both counters rise, for unknown names too, and the message does not tell whether the name or
    // the password was wrong.
    if (!ok) {
        m_accounts.failed(accountKey, now);
        m_addresses.failed(addressKey, now);
        qCWarning(lcWeb) << "login failed for" << user << "from" << r.remoteAddress().toString();
        return loginForm(user, QStringLiteral("Usuário ou senha incorretos."), 401);
    }
    // The address keeps its failures, or one valid login would reset the count for guesses at
    // other accounts.
    m_accounts.succeeded(accountKey);
    qCInfo(lcWeb) << "login" << user << "from" << r.remoteAddress().toString();
    // The digest lets dashboard notice a changed password without the session holding the hash
    // itself.
    const QByteArray token = m_sessions.open(user, QCryptographicHash::hash(hash, QCryptographicHash::Sha256), now);
    QHttpServerResponse resp = Redirect("/");
    resp.addHeader(QByteArrayLiteral("Set-Cookie"), cookie(cookieName(), token, m_settings.sessaoHoras * 3600));
    // addHeader keeps both Set-Cookie lines, where setHeader would replace the first.
    resp.addHeader(QByteArrayLiteral("Set-Cookie"), cookie(kLoginCookie, QByteArray(), 0));
    return resp;
}

// Without a live session there is nothing to end, so the browser just goes to the login form. If
// the form lacks the session's token, the session stays open.
QHttpServerResponse WebServer::logout(const QHttpServerRequest &r)
{
    const QByteArray token = CookieOf(r, cookieName());
    const Sessions::Session *s = m_sessions.find(token, clock());
    if (!s)
        return Redirect("/entrar");
    if (!sameToken(Field(FormOf(r), QStringLiteral("csrf")).toLatin1(), s->csrf)) {
        qCWarning(lcWeb) << "logout without its token refused for" << s->usuario;
        return Html(messagePage(QStringLiteral("Recusado"), QStringLiteral("Pedido sem o código da sessão.")), Status::Forbidden);
    }
    // s points into the session that ends here and must not be used after this line.
    m_sessions.close(token);
    QHttpServerResponse resp = Redirect("/entrar");
    resp.addHeader(QByteArrayLiteral("Set-Cookie"), cookie(cookieName(), QByteArray(), 0));
    return resp;
}

// Filter values that do not fit fall back to a default instead of giving an error. The account is
// checked on each view, before any figures are read.
QHttpServerResponse WebServer::dashboard(const QHttpServerRequest &r, const Sessions::Session &s)
{
    const QUrlQuery query = r.query();
    Dashboard d;
    d.usuario = s.usuario;
    d.csrf = s.csrf;
    d.now = clock();
    d.hours = m_settings.horario;
    // toInt gives 0 for a missing or unreadable number, which becomes 1 day.
    const int days = Field(query, QStringLiteral("dias")).toInt();
    d.dias = days == 7 || days == 30 ? days : 1;
    d.ate = QDate::fromString(Field(query, QStringLiteral("ate")), Qt::ISODate);
    if (!d.ate.isValid() || d.ate.year() < 2000 || d.ate.year() > 2999)
        d.ate = d.now.date();
    d.scope = placeOf(Field(query, QStringLiteral("onde")));

    QString error;
    QByteArray hash;
    bool ok = database(&error);
    // Turns false only when the hash was read and does not match. A database failure leaves it
    // true, so an outage logs nobody out.
    bool current = true;
    if (ok) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        ok = userHash(db, s.usuario, &hash, &error);
        // An account removed, or its password changed, ends its sessions at once.
        current = !ok || QCryptographicHash::hash(hash, QCryptographicHash::Sha256) == s.conta;
        // The period includes both ends: 7 days up to 10/03 start at addDays(-6), which is 04/03.
        // The chain stops at its first failure.
        ok = ok && current && readFigures(db, d.scope, d.ate.addDays(1 - d.dias), d.ate, &d.figures, &error)
            && readPlaces(db, &d.places, &error) && readHealth(db, d.scope, &d.health, &error);
    }
    // Must come before the test of ok, which is false here too and would report an outage.
    if (!current) {
        const QString user = s.usuario;  // s goes with its session
        m_sessions.closeAll(user);
        return Redirect("/entrar");
    }
    if (!ok) {
        qCWarning(lcWeb) << "page: server unavailable:" << error;
        // isOpen can still be true for a connection the server has cut. Dropping it makes the next
        // request reconnect and check the role again.
        hub::disconnect(kConnection);
        return Html(messagePage(QStringLiteral("Indisponível"), QStringLiteral("Servidor central indisponível. Tente de novo.")),
                    Status::ServiceUnavailable);
    }
    return Html(dashboardPage(d));
}

}  // namespace web

}  // namespace quorbit
