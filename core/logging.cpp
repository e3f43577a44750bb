#include "core/logging.h"

Q_LOGGING_CATEGORY(lcCore, "quorbit.core", QtWarningMsg)
