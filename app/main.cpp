#include "ui/shell/app.h"

int main(int argc, char **argv)
{
    return quorbit::runApplication(argc, argv);
}
