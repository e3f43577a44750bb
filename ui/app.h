#pragma once

#include <QString>

namespace quorbit {

struct AppOptions {
    QString baseDir;             // empty: the executable's folder
    bool exitWhenReady = false;  // return once the main page is on screen (start-up measurements)
};

// Builds the application, the paths from the executable's folder, the terminal
// and its window, and runs the event loop.
int runApplication(int argc, char **argv, const AppOptions &options = {});

}  // namespace quorbit
