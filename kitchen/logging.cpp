#include "kitchen/logging.h"

Q_LOGGING_CATEGORY(lcKitchen, "quorbit.kitchen", QtWarningMsg)
