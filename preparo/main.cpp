#include "preparo/preparoapp.h"

int main(int argc, char **argv)
{
    return preparo::runApplication(argc, argv);
}
