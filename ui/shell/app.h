#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quorbit {

class Terminal;
class TfrmQuorbit;
struct Paths;

struct AppOptions {
    QString baseDir;             // empty: the executable's folder
    bool exitWhenReady = false;  // return once the main page is on screen (start-up measurements)
};

// The data folder named by "--data <pasta>" (taken out of the arguments) or
// by QUORBIT_DATA; empty when neither names one.
QString dataDirFromArguments(QStringList *arguments);

// The application's style sheet for the theme the configuration names, read
// before start-up runs; the built-in sheet when the theme cannot be read.
QString startUpStyleSheet(const Paths &paths);

// The start-up of the terminal under its window, the same for the
// application and the screen tests. showWindow puts the window on screen as
// soon as start-up has read the theme, before it asks the PDV anything (the
// window stays behind the waiting form meanwhile): the window is styled
// once, in its theme. When start-up went through, the window gets its first
// show and, with drawMainPage, the main page is drawn. False when start-up
// stopped (a bad file, the PDV unable to collect the master data) or asked
// to end: the terminal never sells then.
bool startUp(Terminal &terminal, TfrmQuorbit &window, const QStringList &args,
             const std::function<void()> &showWindow, bool drawMainPage = true);

// Builds the application, the paths (from the data folder named by --data or
// QUORBIT_DATA, otherwise from the executable's folder), the terminal and its
// window, and runs the event loop. The log goes beside the data folder.
int runApplication(int argc, char **argv, const AppOptions &options = {});

}  // namespace quorbit
