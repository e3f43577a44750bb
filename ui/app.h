#pragma once

#include <QString>
#include <QStringList>

namespace quorbit {

struct AppOptions {
    QString baseDir;             // empty: the executable's folder
    bool exitWhenReady = false;  // return once the main page is on screen (start-up measurements)
};

// The data folder named by "--data <pasta>" (taken out of the arguments) or
// by QUORBIT_DATA; empty when neither names one.
QString dataDirFromArguments(QStringList *arguments);

// Builds the application, the paths (from the data folder named by --data or
// QUORBIT_DATA, otherwise from the executable's folder), the terminal and its
// window, and runs the event loop. The log goes beside the data folder.
int runApplication(int argc, char **argv, const AppOptions &options = {});

}  // namespace quorbit
