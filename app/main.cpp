/*
 * Passes the command line to runApplication and returns its result as the exit code.
 */
#include "ui/shell/app.h"

using namespace quorbit;

int main(int argc, char **argv)
{
    return quorbit::runApplication(argc, argv);
}
