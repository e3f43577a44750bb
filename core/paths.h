#pragma once
// Every path of the terminal comes from here, built on one base folder:
// the executable's folder in production, a temporary folder in tests.

#include <QString>

namespace quorbit {

struct Paths {
    QString exeDir;       // with a trailing separator
    QString dataDir;      // exeDir + "quorbit_module/"
    QString commandsDir;  // dataDir + "Comandos/"
    QString configFile;   // dataDir + "QuorbitConfig.ini"
    QString legacyConfig; // exeDir + "lunabela_module/LunabelaConfig.ini"
    QString styleFile;    // dataDir + "Estilo.style"
    QString themesDir;    // dataDir + "Temas/"
    QString flagFile;     // exeDir + "vazuzade.txt"
    QString logFile;      // exeDir + "logQuorbitModule.txt"

    static Paths fromBase(const QString &baseDir);
    QString data(const QString &fileName) const { return dataDir + fileName; }
    QString command(const QString &fileName) const { return commandsDir + fileName; }
    QString theme(const QString &name) const { return themesDir + name + QStringLiteral(".fmt"); }
};

// The lock a running terminal holds on its data folder (QLockFile): a
// restore refuses while it is held.
inline QString terminalLockFile(const QString &dataDir)
{
    return dataDir + (dataDir.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + QStringLiteral(".terminal.lock");
}

// The data folder of a program started without --data or QUORBIT_DATA when
// it is not the quorbit_module beside the executable: on Windows, with no
// such folder there, the installed terminal's %ProgramData%\Quorbit\quorbit_module
// (the programs live in Program Files, which is not writable). Empty
// otherwise: the folder beside the executable it is.
QString installedDataDir(const QString &exeDir);

// The screen's programs call this before their QApplication. On Windows
// their text is drawn by FreeType, as on Linux, rather than by GDI: the
// faces installed beside the programs then measure and look the same on
// both (and Wine's GDI faults on them). A platform named in QT_QPA_PLATFORM
// or with -platform is left as it is. Nothing elsewhere.
void chooseScreenFontEngine();

}  // namespace quorbit
