#include "ui/app.h"

int main(int argc, char **argv)
{
    return quorbit::runApplication(argc, argv);
}
