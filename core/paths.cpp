/*
 * Builds the terminal's file and folder names as plain text from one base folder, and makes two
 * start-up choices that apply only on Windows; nothing here creates a folder or opens a file.
 */
#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

namespace quorbit {

Paths Paths::fromBase(const QString &baseDir)
{
    Paths p;
    QString base = QDir::fromNativeSeparators(baseDir);
    // The names below are joined by plain concatenation: without this slash "C:/bar" would give
    // "C:/barquorbit_module/". An empty base becomes "/".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    p.exeDir = base;
    p.dataDir = base + QStringLiteral("quorbit_module/");
    p.commandsDir = p.dataDir + QStringLiteral("Comandos/");
    p.configFile = p.dataDir + QStringLiteral("QuorbitConfig.ini");
    p.legacyConfig = base + QStringLiteral("lunabela_module/LunabelaConfig.ini");
    p.styleFile = p.dataDir + QStringLiteral("Estilo.style");
    p.themesDir = p.dataDir + QStringLiteral("Temas/");
    p.flagFile = base + QStringLiteral("vazuzade.txt");
    p.logFile = base + QStringLiteral("logQuorbitModule.txt");
    return p;
}

QString installedDataDir(const QString &exeDir)
{
#ifdef Q_OS_WIN
    // A plain file of that name does not count as the data folder.
    if (QFileInfo(Paths::fromBase(exeDir).dataDir).isDir())
        return QString();
    const QString programData = qEnvironmentVariable("ProgramData");
    if (programData.isEmpty())
        return QString();
    return QDir::fromNativeSeparators(programData) + QStringLiteral("/Quorbit/quorbit_module");
#else
    Q_UNUSED(exeDir);
    return QString();
#endif
}

void chooseScreenFontEngine()
{
#ifdef Q_OS_WIN
    // A variable set to an empty text counts as unset and is replaced.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

}  // namespace quorbit
