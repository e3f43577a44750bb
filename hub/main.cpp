// quorbit-hub: the central server's schema and state.
//
//   quorbit-hub init   [conexão]   creates the schema or brings it to this version
//   quorbit-hub status [conexão]   what the server holds of each terminal,
//                                  journal by journal, and the gaps in each
//
// The connection string ("host=... dbname=... user=...") is the terminal's
// hubConexao; without it, the environment's QUORBIT_HUB. The password, if
// any, comes from PostgreSQL's password file (.pgpass).
// Exit codes: 0 fine, 1 error, 2 usage, 3 status found gaps in a sequence.
#include "central/hub.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace quorbit;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString comando = args.value(0);
    const QString conexao = args.size() > 1 ? args.at(1) : qEnvironmentVariable("QUORBIT_HUB");
    if ((comando != QLatin1String("init") && comando != QLatin1String("status")) || args.size() > 2
        || conexao.trimmed().isEmpty()) {
        err << "uso: quorbit-hub init|status \"host=... dbname=... user=...\"\n"
               "     (ou a conexão na variável QUORBIT_HUB)\n";
        return 2;
    }
    const QString nome = QStringLiteral("quorbit-hub");
    QString erro;
    const QString remoto = hub::unencryptedRemoteHost(conexao);
    if (!remoto.isEmpty())
        err << "Atenção: a conexão com o servidor " << remoto
            << " não é criptografada; use sslmode=verify-full na conexão.\n";
    if (!hub::connect(nome, conexao, QStringLiteral("quorbit-hub"), &erro)) {
        err << "Não foi possível conectar ao servidor central: " << erro << "\n";
        return 1;
    }
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (comando == QLatin1String("init")) {
            int antes = 0;
            if (!hub::init(db, &erro, &antes)) {
                err << "O esquema central não foi criado: " << erro << "\n";
                rc = 1;
            } else if (antes == hub::kSchemaVersion) {
                out << "Esquema central já está na versão " << hub::kSchemaVersion << ".\n";
            } else if (antes == 0) {
                out << "Esquema central criado (versão " << hub::kSchemaVersion << ").\n";
            } else {
                out << "Esquema central migrado da versão " << antes << " para a " << hub::kSchemaVersion << ".\n";
            }
        } else {
            int versao = 0, compativel = 0;
            QList<hub::JournalStatus> lista;
            if (!hub::schemaVersion(db, &versao, &compativel, &erro)) {
                err << "Não foi possível ler o servidor central: " << erro << "\n";
                rc = 1;
            } else if (versao == 0) {
                err << "O servidor não tem o esquema central: rode quorbit-hub init.\n";
                rc = 1;
            } else if (!hub::status(db, &lista, &erro)) {
                err << "Não foi possível ler o servidor central: " << erro << "\n";
                rc = 1;
            } else {
                out << "Esquema central: versão " << versao << "\n";
                if (lista.isEmpty())
                    out << "Nenhum evento recebido ainda.\n";
                out << hub::statusText(lista);
                for (const hub::JournalStatus &s : lista)
                    if (!s.lacunas.isEmpty())
                        rc = 3;
            }
        }
    }
    hub::disconnect(nome);
    return rc;
}
