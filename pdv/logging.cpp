#include "pdv/logging.h"

Q_LOGGING_CATEGORY(lcPdv, "quorbit.pdv", QtWarningMsg)
