#pragma once
// The owner's web service: Qt's HTTP server, over TLS (a certificate and
// key named in the settings) or plain HTTP on the loopback address (behind
// a reverse proxy on the same machine). It reads the server's daily tables
// through the read-only role and refuses to run with a role that can write.
//
//   GET  /            the figures (a session is needed; else to /entrar)
//   GET  /entrar      the login form
//   POST /entrar      login (the form's CSRF token, slowed after failures)
//   POST /sair        logout (the session's CSRF token)
//   GET  /estilo.css  the style sheet

#include "web/figures.h"
#include "web/guard.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace quorbit::web {

struct WebSettings {
    QString conexao;                         // the read-only role's connection string
    QHostAddress endereco = QHostAddress::LocalHost;
    int porta = -1;                          // -1: 8443 with TLS, 8080 without; 0: any free port
    QString certificado, chave;              // PEM files: TLS directly
    bool permitirRemoto = false;             // plain HTTP from other addresses
    bool proxyHttps = false;                 // behind a proxy that speaks HTTPS: cookies Secure
    OpeningHours horario;
    int sessaoHoras = 12, sessaoOciosaMinutos = 120;
    int falhasLivresConta = 3, falhasLivresEndereco = 10;
};

class WebServer : public QObject {
    Q_OBJECT
public:
    explicit WebServer(WebSettings settings, QObject *parent = nullptr);
    ~WebServer() override;

    // Checks the settings and the role, and listens. False with the reason.
    bool start(QString *error);
    quint16 port() const { return m_port; }
    bool secure() const;

    // The moment the pages take as now (tests move it).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    QHttpServerResponse handle(const QHttpServerRequest &r);
    QHttpServerResponse dashboard(const QHttpServerRequest &r, const Sessions::Session &s);
    QHttpServerResponse login(const QHttpServerRequest &r);
    QHttpServerResponse loginForm(const QString &user, const QString &message, int status);
    QHttpServerResponse logout(const QHttpServerRequest &r);
    bool database(QString *error);
    QByteArray cookieName() const;
    QByteArray cookie(const QByteArray &name, const QByteArray &value, int maxAgeSecs) const;

    WebSettings m_settings;
    std::unique_ptr<QHttpServer> m_http;
    Sessions m_sessions;
    Throttle m_accounts, m_addresses;
    QByteArray m_dummyHash;   // checked for unknown names, so they take as long
    QString m_connection;
    quint16 m_port = 0;
};

}  // namespace quorbit::web
