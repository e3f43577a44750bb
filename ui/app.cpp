#include "ui/app.h"

#include <QApplication>

namespace quorbit {
int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    return 0;
}
}  // namespace quorbit
