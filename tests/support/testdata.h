#pragma once
// A temporary data folder for one test, built from a few lines of catalogue.

#include "core/catalogue.h"
#include "core/paths.h"

#include <QHash>
#include <QTemporaryDir>

namespace quorbit {

class TestDataDir {
public:
    TestDataDir();
    // A small but complete catalogue, a configuration and the "lunabela" theme.
    void writeDefaults();
    // Writes dataDir/name with the given lines joined by CR LF (Windows-1252).
    void write(const QString &name, const QStringList &lines);
    void writeConfig(const QStringList &keyValues);  // "key=value" lines of [CONFIG]
    QString base() const { return dir.path(); }
    // Reads every catalogue file of this folder into c, in start-up order.
    void loadCatalogue(Catalogue &c) const;
    Paths paths() const { return Paths::fromBase(dir.path()); }

    QTemporaryDir dir;
};

}  // namespace quorbit
