// quorbit-hub: the central server's schema and state, the owner's accounts
// and the owner's web pages.
//
//   quorbit-hub init   [conexão]   creates the schema or brings it to this version
//   quorbit-hub status [conexão]   what the server holds of each terminal,
//                                  journal by journal, and the gaps in each
//   quorbit-hub usuario add NOME [conexão]      adds an account or sets its password
//   quorbit-hub usuario remove NOME [conexão]   removes an account
//   quorbit-hub usuario list [conexão]          lists the accounts
//   quorbit-hub web [opções] [conexão]          serves the owner's pages
//
// The connection string ("host=... dbname=... user=...") is the terminal's
// hubConexao; without it, the environment's QUORBIT_HUB (for web,
// QUORBIT_WEB first: the read-only role's). The password, if any, comes
// from PostgreSQL's password file (.pgpass). An account's password is typed
// without echo, or read as one line from standard input when that is not a
// terminal; never from the command line.
// Exit codes: 0 fine, 1 error, 2 usage, 3 status found gaps in a sequence.
#include "central/hub.h"
#include "web/accounts.h"
#include "web/server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace quorbit;

namespace {

// Turns the command line into one administrative action on the central PostgreSQL server and its
// outcome into an exit code. main sends web and usuario to Web and Accounts, which check their own
// arguments, and handles init and status itself. Accounts, init and status follow the same path:
// settle the arguments, open the one connection registered under this name, work inside a block
// that holds the database handle, then disconnect. Web opens no connection here; it fills a
// settings object, starts the server and stays in the event loop. Usage errors are found before
// anything connects.
const QString kConnection = QStringLiteral("quorbit-hub");

// One line from standard input, without echo on a terminal.
bool ReadPassword(const char *prompt, QByteArray *out)
{
    // Decides the whole course: with piped input there is no prompt and no terminal setting to
    // change or restore.
    const bool tty = isatty(STDIN_FILENO);
    termios before{};
    if (tty) {
        // The prompt goes to stderr, so stdout carries results only. The flush shows it before the
        // read blocks.
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        // The settings found here are put back after the read; only the ECHO bit differs in the
        // copy. TCSAFLUSH also drops whatever was typed before the prompt, so stray keys do not
        // end up in the password.
        tcgetattr(STDIN_FILENO, &before);
        termios quiet = before;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    bool got = false;
    // c is an int because EOF must stay distinct from every byte value; in a char, the byte 0xFF
    // could pass for it.
    for (int c; (c = std::getchar()) != EOF;) {
        // Set by the newline too, so an empty line counts as an answer. The result is false only
        // when input ends before a single character.
        got = true;
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    if (tty) {
        // Every path from the change above comes through here, since nothing in between returns.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        // The Enter that ended the line was not echoed, so the cursor is moved on here.
        std::fputs("\n", stderr);
    }
    // A line piped with Windows endings, "abc\r\n", reaches this point as "abc\r" and becomes
    // "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    *out = QByteArray::fromStdString(line);
    std::fill(line.begin(), line.end(), '\0');
    return got;
}

// Returns the usage exit code itself, so a caller prints the text and leaves in one statement.
int Usage(QTextStream &err)
{
    err << "uso: quorbit-hub init|status \"host=... dbname=... user=...\"\n"
           "     quorbit-hub usuario add|remove NOME [conexão]\n"
           "     quorbit-hub usuario list [conexão]\n"
           "     quorbit-hub web [--endereco 127.0.0.1] [--porta N (0: uma livre)] [--certificado cert.pem --chave chave.pem]\n"
           "                     [--proxy-https] [--permitir-remoto] [--abre 08:00] [--fecha 22:00] [--silencio 30]\n"
           "                     \"host=... dbname=... user=quorbit_web\"\n"
           "     (ou a conexão na variável QUORBIT_HUB; para web, QUORBIT_WEB)\n";
    return 2;
}

// Takes the arguments after "usuario". Everything that can be refused locally is refused first,
// then the password is read, and only then is the server contacted.
int Accounts(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // value() gives an empty string when the argument is absent, so a bare "usuario" falls through
    // to the usage text.
    const QString action = args.value(0);
    const bool named = action == QLatin1String("add") || action == QLatin1String("remove");
    if (!named && action != QLatin1String("list"))
        return Usage(err);
    const QString name = named ? args.value(1) : QString();
    // Index at which the optional connection string stands. For "add ana host=..." it is 2, so
    // three arguments are accepted and four refused; for "list" it is 1. An unquoted connection
    // string splits into several arguments and is usually refused by this count.
    const int rest = named ? 2 : 1;
    if (args.size() > rest + 1 || (named && name.isEmpty()))
        return Usage(err);
    const QString connection = args.size() > rest ? args.at(rest) : qEnvironmentVariable("QUORBIT_HUB");
    if (connection.trimmed().isEmpty())
        return Usage(err);
    if (named && !web::validUserName(name)) {
        err << "Nome inválido: use de 1 a 64 letras minúsculas, dígitos, '.', '_' ou '-'.\n";
        return 2;
    }
    if (!web::initCrypto()) {
        err << "A biblioteca libsodium não iniciou.\n";
        return 1;
    }
    QByteArray password;
    // Read before connecting, so no connection sits open while someone types and a mismatch never
    // reaches the server.
    if (action == QLatin1String("add")) {
        if (!ReadPassword("Senha: ", &password)) {
            err << "Nenhuma senha foi dada.\n";
            return 1;
        }
        // The repeat guards against a typing slip that no echo would reveal. Piped input is taken
        // as a single line, with no second one expected.
        if (isatty(STDIN_FILENO)) {
            QByteArray again;
            ReadPassword("Repita a senha: ", &again);
            if (again != password) {
                err << "As senhas não conferem.\n";
                return 1;
            }
        }
    }
    QString error;
    if (!hub::connect(kConnection, connection, QStringLiteral("quorbit-hub"), &error)) {
        err << "Não foi possível conectar ao servidor central: " << error << "\n";
        return 1;
    }
    int rc = 0;
    {
        // The handle lives only in this block, because Qt wants no QSqlDatabase copy in use when a
        // connection is removed. For the same reason failures inside set rc instead of returning,
        // so the disconnect below is always reached. The false means the connection is not opened
        // anew here.
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (action == QLatin1String("add")) {
            if (!web::addUser(db, name, password, &error)) {
                err << "A conta " << name << " não foi gravada: " << error << ".\n";
                rc = 1;
            } else {
                out << "Conta " << name << " gravada.\n";
            }
        } else if (action == QLatin1String("remove")) {
            // Separates a failed call from one that worked but met no such account; both end with
            // exit code 1, under different messages.
            bool found = false;
            if (!web::removeUser(db, name, &found, &error)) {
                err << "A conta " << name << " não foi removida: " << error << ".\n";
                rc = 1;
            } else if (!found) {
                err << "Não há conta " << name << ".\n";
                rc = 1;
            } else {
                out << "Conta " << name << " removida.\n";
            }
        } else {
            QList<web::Account> list;
            if (!web::listUsers(db, &list, &error)) {
                err << "Não foi possível ler as contas: " << error << "\n";
                rc = 1;
            } else if (list.isEmpty()) {
                out << "Nenhuma conta.\n";
            }
            for (const web::Account &a : list)
                out << a.nome << "  (criada em " << a.criado.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) << ")\n";
        }
    }
    password.fill('\0');
    hub::disconnect(kConnection);
    return rc;
}

// Maps the options onto WebSettings and stops with code 2 at the first value that cannot be used;
// code 1 is left for a server that does not start.
int Web(QCoreApplication &app, QTextStream &err)
{
    QCommandLineParser p;
    // These declarations serve only the parser's help text. The number of positional arguments is
    // checked by hand below.
    p.addPositionalArgument(QStringLiteral("web"), QString());
    p.addPositionalArgument(QStringLiteral("conexao"), QString());
    const QCommandLineOption address(QStringLiteral("endereco"), QString(), QStringLiteral("endereço"), QStringLiteral("127.0.0.1"));
    // No default here, unlike the address and the hours: when the option is absent, the port
    // already in WebSettings stands.
    const QCommandLineOption port(QStringLiteral("porta"), QString(), QStringLiteral("porta"));
    const QCommandLineOption cert(QStringLiteral("certificado"), QString(), QStringLiteral("arquivo"));
    const QCommandLineOption key(QStringLiteral("chave"), QString(), QStringLiteral("arquivo"));
    const QCommandLineOption proxy(QStringLiteral("proxy-https"), QString());
    const QCommandLineOption remote(QStringLiteral("permitir-remoto"), QString());
    const QCommandLineOption opens(QStringLiteral("abre"), QString(), QStringLiteral("hh:mm"), QStringLiteral("08:00"));
    const QCommandLineOption closes(QStringLiteral("fecha"), QString(), QStringLiteral("hh:mm"), QStringLiteral("22:00"));
    const QCommandLineOption silence(QStringLiteral("silencio"), QString(), QStringLiteral("minutos"), QStringLiteral("30"));
    p.addOptions({address, port, cert, key, proxy, remote, opens, closes, silence});
    // parse() reports a bad option and returns, where process() would end the program itself; this
    // keeps the message and exit code in our hands.
    if (!p.parse(app.arguments())) {
        err << p.errorText() << "\n";
        return Usage(err);
    }
    // The word "web" is itself the first positional argument, so the connection is at index 1 and
    // two is the most allowed.
    const QStringList args = p.positionalArguments();
    if (args.size() > 2)
        return Usage(err);
    web::WebSettings s;
    // QUORBIT_HUB is consulted only when QUORBIT_WEB is not set at all. A QUORBIT_WEB that is set
    // but empty yields an empty string and ends in the usage text.
    s.conexao = args.size() > 1 ? args.at(1) : qEnvironmentVariable("QUORBIT_WEB", qEnvironmentVariable("QUORBIT_HUB"));
    if (s.conexao.trimmed().isEmpty())
        return Usage(err);
    // Accepts numeric IPv4 or IPv6 addresses only; a host name such as "localhost" is refused, as
    // nothing is looked up.
    if (!s.endereco.setAddress(p.value(address))) {
        err << "Endereço inválido: " << p.value(address) << "\n";
        return 2;
    }
    bool ok = true;
    if (p.isSet(port)) {
        // toUShort bounds the value as well: 65535 passes, 65536 and "abc" clear ok, and 0 is
        // valid.
        s.porta = p.value(port).toUShort(&ok);
        if (!ok) {
            err << "Porta inválida: " << p.value(port) << "\n";
            return 2;
        }
    }
    // Differs only when exactly one of the two was given; both or neither goes on.
    if (p.isSet(cert) != p.isSet(key)) {
        err << "TLS precisa de --certificado e --chave juntos.\n";
        return 2;
    }
    s.certificado = p.value(cert);
    s.chave = p.value(key);
    s.proxyHttps = p.isSet(proxy);
    s.permitirRemoto = p.isSet(remote);
    // Text that is no time of day, such as "25:00", gives an invalid QTime, which the check below
    // catches.
    s.horario.abre = QTime::fromString(p.value(opens), QStringLiteral("HH:mm"));
    s.horario.fecha = QTime::fromString(p.value(closes), QStringLiteral("HH:mm"));
    // ok is reused and overwritten here. "abc" clears it, while "0" converts well and is stopped
    // by the lower bound of 1.
    s.horario.silencioMinutos = p.value(silence).toInt(&ok);
    if (!s.horario.abre.isValid() || !s.horario.fecha.isValid() || !ok || s.horario.silencioMinutos < 1) {
        err << "Horário inválido: --abre e --fecha em hh:mm, --silencio em minutos.\n";
        return 2;
    }
    web::WebServer server(s);
    QString error;
    // Must come before the address is printed: with port 0 the real number is known only once the
    // server listens.
    if (!server.start(&error)) {
        err << "O serviço web não iniciou: " << error << "\n";
        return 1;
    }
    // The port on a line of its own: scripts (and tests) read it.
    QTextStream(stdout) << "Servindo em " << (server.secure() ? "https" : "http") << "://"
                        << (s.endereco.protocol() == QAbstractSocket::IPv6Protocol ? "[" + s.endereco.toString() + "]"
                                                                                    : s.endereco.toString())
                        << ":" << server.port() << "/" << Qt::endl;
    // Blocks until the application quits; server is a local of this function and so outlives the
    // loop that drives it.
    return app.exec();
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Both streams buffer, and what they hold is written at the latest when main returns. That is
    // why ReadPassword writes its prompt to stderr directly and Web prints its address through a
    // flushed stream of its own.
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    // Handled before the argument count below, which would refuse the options of web.
    if (command == QLatin1String("web"))
        return Web(app, err);
    if (command == QLatin1String("usuario"))
        return Accounts(args.mid(1), out, err);
    const QString connection = args.size() > 1 ? args.at(1) : qEnvironmentVariable("QUORBIT_HUB");
    if ((command != QLatin1String("init") && command != QLatin1String("status")) || args.size() > 2
        || connection.trimmed().isEmpty())
        return Usage(err);
    const QString connectionName = kConnection;
    QString error;
    // Only a warning: the command goes on over the unencrypted connection.
    const QString remote = hub::unencryptedRemoteHost(connection);
    if (!remote.isEmpty())
        err << "Atenção: a conexão com o servidor " << remote
            << " não é criptografada; use sslmode=verify-full na conexão.\n";
    if (!hub::connect(connectionName, connection, QStringLiteral("quorbit-hub"), &error)) {
        err << "Não foi possível conectar ao servidor central: " << error << "\n";
        return 1;
    }
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (command == QLatin1String("init")) {
            // Receives the schema version found before the call, which alone tells the three
            // successes apart: the current version means nothing to do, 0 means created, anything
            // else migrated.
            int before = 0;
            if (!hub::init(db, &error, &before)) {
                err << "O esquema central não foi criado: " << error << "\n";
                rc = 1;
            } else if (before == hub::kSchemaVersion) {
                out << "Esquema central já está na versão " << hub::kSchemaVersion << ".\n";
            } else if (before == 0) {
                out << "Esquema central criado (versão " << hub::kSchemaVersion << ").\n";
            } else {
                out << "Esquema central migrado da versão " << before << " para a " << hub::kSchemaVersion << ".\n";
            }
        } else {
            int version = 0, compatible = 0;
            QList<hub::JournalStatus> journals;
            // Asked before status() so that a server without the schema, version 0, gets an
            // instruction instead of a failed query.
            if (!hub::schemaVersion(db, &version, &compatible, &error)) {
                err << "Não foi possível ler o servidor central: " << error << "\n";
                rc = 1;
            } else if (version == 0) {
                err << "O servidor não tem o esquema central: rode quorbit-hub init.\n";
                rc = 1;
            } else if (!hub::status(db, &journals, &error)) {
                err << "Não foi possível ler o servidor central: " << error << "\n";
                rc = 1;
            } else {
                out << "Esquema central: versão " << version << "\n";
                if (journals.isEmpty())
                    out << "Nenhum evento recebido ainda.\n";
                out << hub::statusText(journals);
                // One journal with a gap is enough for code 3, and the full report has already
                // been written to out by then.
                for (const hub::JournalStatus &s : journals)
                    if (!s.gaps.isEmpty())
                        rc = 3;
            }
        }
    }
    hub::disconnect(connectionName);
    return rc;
}
