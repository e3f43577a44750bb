// quorbit-backup: a backup of the terminal's data folder into a dated folder
// (the journal through SQLite's online backup, safe while the terminal
// sells), the list of backups, or a restore.

#include "core/log.h"
#include "core/paths.h"
#include "till/backup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#ifndef Q_OS_WIN
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace quorbit;

namespace {

void out(const QString &texto)
{
    std::fprintf(stdout, "%s\n", texto.toLocal8Bit().constData());
    std::fflush(stdout);
}

void err(const QString &texto)
{
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}

// The data folder: --data, QUORBIT_DATA, the folder beside the program, or
// the installed terminal's.
QString dataFolder(const QString &dado)
{
    if (!dado.isEmpty())
        return dado;
    const QString env = qEnvironmentVariable("QUORBIT_DATA");
    if (!env.isEmpty())
        return env;
    const QString junto = QCoreApplication::applicationDirPath() + QStringLiteral("/quorbit_module");
    if (QFileInfo(junto).isDir())
        return junto;
    const QString installed = installedDataDir(QCoreApplication::applicationDirPath());
    if (!installed.isEmpty())
        return installed;
    return QStringLiteral("/var/lib/quorbit/quorbit_module");
}

// Run by root, the program becomes the data folder's owner (the kiosk's
// user) before it touches anything: every file it reads, writes or removes
// is then one that user could reach on its own, and what it writes belongs
// to that user. A data folder that is a link, or is missing, is refused.
bool becomeOwnerOf(const QString &dataDir, QString *error)
{
#ifdef Q_OS_WIN
    // Files there belong to no one user: nothing to drop.
    Q_UNUSED(dataDir);
    Q_UNUSED(error);
    return true;
#else
    if (geteuid() != 0)
        return true;
    struct stat st {};
    const QByteArray path = QFile::encodeName(dataDir);
    if (::lstat(path.constData(), &st) != 0) {
        *error = QStringLiteral("A pasta de dados %1 não existe.").arg(dataDir);
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        *error = QStringLiteral("A pasta de dados %1 é um link simbólico; por segurança nada foi feito.").arg(dataDir);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("%1 não é uma pasta.").arg(dataDir);
        return false;
    }
    if (st.st_uid == 0)
        return true;
    const struct passwd *pw = ::getpwuid(st.st_uid);
    const gid_t gid = pw ? pw->pw_gid : st.st_gid;
    const bool groups = pw ? ::initgroups(pw->pw_name, gid) == 0 : ::setgroups(0, nullptr) == 0;
    if (!groups || ::setgid(gid) != 0 || ::setuid(st.st_uid) != 0 || ::setuid(0) == 0 || ::geteuid() != st.st_uid) {
        *error = QStringLiteral("Não foi possível passar a rodar como o dono da pasta de dados %1 (usuário %2).")
                     .arg(dataDir, pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(st.st_uid));
        return false;
    }
    return true;
#endif
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorbit-backup"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Cópia de segurança dos dados do terminal: o diário de vendas (Diario.db), Peds.txt, as vendas à espera do PDV\n"
        "(VendaPendente*.txt), Cardapio.txt, QuorbitConfig.ini e os temas, numa pasta com a data e a hora.\n"
        "Ficam as mais novas (--manter, padrão 14); a cópia que acabou de ser feita nunca é apagada.\n"
        "Sem opção faz uma cópia agora; --listar mostra as cópias; --restaurar devolve uma cópia à pasta de\n"
        "dados, com o terminal fechado (sudo systemctl stop quorbit-kiosk), guardando antes os dados atuais.\n"
        "Executado como root, passa a rodar como o dono da pasta de dados antes de tudo; links simbólicos\n"
        "nas pastas de dados e de cópias são recusados."));
    p.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Pasta de dados (padrão: a variável QUORBIT_DATA; sem ela, quorbit_module ao "
                                                 "lado do programa, se existir, ou /var/lib/quorbit/quorbit_module)."),
                                  QStringLiteral("pasta"));
    const QCommandLineOption destino(QStringLiteral("destino"),
                                     QStringLiteral("Pasta das cópias (padrão: pastaBackup da configuração; sem ela, "
                                                    "/var/backups/quorbit quando a pasta de dados fica em /var/lib/, e a "
                                                    "pasta Backups ao lado da pasta de dados nos outros casos)."),
                                     QStringLiteral("pasta"));
    const QCommandLineOption manter(QStringLiteral("manter"), QStringLiteral("Quantas cópias ficam (padrão 14)."),
                                    QStringLiteral("n"), QString::number(backup::kKeep));
    const QCommandLineOption listar(QStringLiteral("listar"), QStringLiteral("Mostra as cópias, da mais antiga à mais nova."));
    const QCommandLineOption restaurar(QStringLiteral("restaurar"),
                                       QStringLiteral("Restaura a cópia (o nome da pasta, como 2026-12-14_031500, ou o "
                                                      "caminho dela)."),
                                       QStringLiteral("copia"));
    p.addOptions({data, destino, manter, listar, restaurar});
    // --help (and a wrong option) end here, before anything is read or written.
    p.process(app);
    if (!p.positionalArguments().isEmpty()) {
        err(QStringLiteral("Argumento inesperado: %1 (veja quorbit-backup --help).").arg(p.positionalArguments().first()));
        return 2;
    }
    bool ok = false;
    const int n = p.value(manter).toInt(&ok);
    if (!ok || n < 1) {
        err(QStringLiteral("--manter: \"%1\" não é um número maior que zero.").arg(p.value(manter)));
        return 2;
    }

    const QString dados = QDir::cleanPath(QDir(dataFolder(p.value(data))).absolutePath());
    QString erro;
    if (!becomeOwnerOf(dados, &erro)) {
        err(erro);
        return 1;
    }
    const QString raiz = p.isSet(destino) ? QDir(p.value(destino)).absolutePath() : backup::defaultRoot(dados);
    const QString arquivoLog = QDir::cleanPath(dados + QStringLiteral("/..")) + QStringLiteral("/logQuorbitModule.txt");
    const Log log(arquivoLog);

    if (p.isSet(listar)) {
        for (const QString &nome : backup::list(raiz))
            out(QDir(raiz).filePath(nome));
        return 0;
    }
    if (p.isSet(restaurar)) {
        QString copia = p.value(restaurar);
        if (!copia.trimmed().isEmpty() && !QFileInfo(copia).isDir() && QFileInfo(QDir(raiz).filePath(copia)).isDir())
            copia = QDir(raiz).filePath(copia);
        const backup::Result r = backup::restore(copia, dados, raiz, QDateTime::currentDateTime());
        if (!r.ok) {
            err(r.error);
            log.log(r.error);
            return 1;
        }
        const QString texto = QStringLiteral("Dados restaurados da cópia %1 (%2 arquivos); os dados de antes estão em %3.")
                                  .arg(r.folder)
                                  .arg(r.files.size())
                                  .arg(r.safetyCopy);
        log.log(texto);
        out(texto);
        return 0;
    }
    const backup::Result r = backup::make(dados, raiz, QDateTime::currentDateTime(), n);
    if (!r.ok) {
        err(r.error);
        log.log(r.error);
        return 1;
    }
    const QString texto = QStringLiteral("Cópia de segurança feita em %1 (%2 arquivos).").arg(r.folder).arg(r.files.size());
    log.log(texto);
    out(texto);
    if (!r.warning.isEmpty()) {
        log.log(r.warning);
        err(r.warning);
    }
    for (const QString &velha : r.removed)
        out(QStringLiteral("Cópia antiga removida: %1").arg(QDir(raiz).filePath(velha)));
    return 0;
}
