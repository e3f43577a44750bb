#pragma once

namespace quorbit {
// Builds the application, the paths from the executable's folder, the terminal
// and its window, and runs the event loop.
int runApplication(int argc, char **argv);
}
