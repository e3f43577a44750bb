/*
 * Defines the quorbit.hub category, which by default shows warnings and worse.
 */
#include "central/logging.h"

namespace quorbit {

Q_LOGGING_CATEGORY(lcHub, "quorbit.hub", QtWarningMsg)

}  // namespace quorbit
