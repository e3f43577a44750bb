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

// Files restored by root belong to whoever owns the data folder (the kiosk's
// user), so that the terminal can go on writing them.
void giveBack(const QString &dataDir, const QStringList &files)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dataDir);
    Q_UNUSED(files);  // files there belong to no one user
#else
    if (geteuid() != 0)
        return;
    const QFileInfo dono(dataDir);
    const uint uid = dono.ownerId(), gid = dono.groupId();
    for (const QString &f : files) {
        const QString caminho = QDir(dataDir).filePath(f);
        if (::chown(QFile::encodeName(caminho).constData(), uid, gid) != 0)
            err(QStringLiteral("Aviso: o dono de %1 não pôde ser mudado.").arg(caminho));
        const QString pasta = QDir::cleanPath(QFileInfo(caminho).path());
        if (pasta.startsWith(QDir::cleanPath(dataDir) + QLatin1Char('/')))
            (void)::chown(QFile::encodeName(pasta).constData(), uid, gid);
    }
#endif
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorbit-backup"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Cópia de segurança dos dados do terminal: o diário de vendas (Diario.db), Peds.txt, Cardapio.txt,\n"
        "QuorbitConfig.ini e os temas, numa pasta com a data. Ficam as 14 mais novas.\n"
        "Sem opção faz uma cópia agora; --listar mostra as cópias; --restaurar devolve uma cópia à pasta de\n"
        "dados (com o terminal parado: sudo systemctl stop quorbit-kiosk), guardando antes os dados atuais."));
    p.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Pasta de dados (quorbit_module)."),
                                  QStringLiteral("pasta"));
    const QCommandLineOption destino(QStringLiteral("destino"),
                                     QStringLiteral("Pasta das cópias (padrão: pastaBackup da configuração, "
                                                    "ou /var/backups/quorbit)."),
                                     QStringLiteral("pasta"));
    const QCommandLineOption manter(QStringLiteral("manter"), QStringLiteral("Quantas cópias ficam (padrão 14)."),
                                    QStringLiteral("n"), QString::number(backup::kKeep));
    const QCommandLineOption listar(QStringLiteral("listar"), QStringLiteral("Mostra as cópias, da mais antiga à mais nova."));
    const QCommandLineOption restaurar(QStringLiteral("restaurar"),
                                       QStringLiteral("Restaura a cópia (o nome da pasta, como 2026-12-14_031500, ou o "
                                                      "caminho dela)."),
                                       QStringLiteral("copia"));
    p.addOptions({data, destino, manter, listar, restaurar});
    p.process(app);

    const QString dados = QDir::cleanPath(QDir(dataFolder(p.value(data))).absolutePath());
    const QString raiz = p.isSet(destino) ? QDir(p.value(destino)).absolutePath() : backup::defaultRoot(dados);
    const QString arquivoLog = QDir::cleanPath(dados + QStringLiteral("/..")) + QStringLiteral("/logQuorbitModule.txt");
    const Log registro(arquivoLog);
    // The terminal's log; root leaves it to the data folder's owner.
    auto log = [&](const QString &texto) {
        registro.log(texto);
        giveBack(dados, {QStringLiteral("../logQuorbitModule.txt")});
    };

    if (p.isSet(listar)) {
        for (const QString &nome : backup::list(raiz))
            out(QDir(raiz).filePath(nome));
        return 0;
    }
    if (p.isSet(restaurar)) {
        QString copia = p.value(restaurar);
        if (!QFileInfo(copia).isDir() && QFileInfo(QDir(raiz).filePath(copia)).isDir())
            copia = QDir(raiz).filePath(copia);
        const backup::Result r = backup::restore(copia, dados, raiz, QDateTime::currentDateTime());
        if (!r.ok) {
            err(r.error);
            log(r.error);
            return 1;
        }
        giveBack(dados, r.files);
        const QString texto = QStringLiteral("Dados restaurados da cópia %1 (%2 arquivos); os dados de antes estão em %3.")
                                  .arg(r.folder)
                                  .arg(r.files.size())
                                  .arg(r.safetyCopy);
        log(texto);
        out(texto);
        return 0;
    }
    bool ok = false;
    const int n = p.value(manter).toInt(&ok);
    if (!ok || n < 1) {
        err(QStringLiteral("--manter: \"%1\" não é um número maior que zero.").arg(p.value(manter)));
        return 2;
    }
    const backup::Result r = backup::make(dados, raiz, QDateTime::currentDateTime(), n);
    if (!r.ok) {
        err(r.error);
        log(r.error);
        return 1;
    }
    const QString texto = QStringLiteral("Cópia de segurança feita em %1 (%2 arquivos).").arg(r.folder).arg(r.files.size());
    log(texto);
    out(texto);
    for (const QString &velha : r.removed)
        out(QStringLiteral("Cópia antiga removida: %1").arg(QDir(raiz).filePath(velha)));
    return 0;
}
