#include "ui/shell/logging.h"

Q_LOGGING_CATEGORY(lcUi, "quorbit.ui", QtWarningMsg)
