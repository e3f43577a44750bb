/*
 * Defines the one category object that the core sources log to.
 */
#include "core/logging.h"

namespace quorbit {

Q_LOGGING_CATEGORY(lcCore, "quorbit.core", QtWarningMsg)

}  // namespace quorbit
