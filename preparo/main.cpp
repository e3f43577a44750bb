/*
 * Passes the arguments to runApplication and returns its exit code.
 */
#include "preparo/preparoapp.h"

using namespace quorbit;

int main(int argc, char **argv)
{
    return preparo::runApplication(argc, argv);
}
