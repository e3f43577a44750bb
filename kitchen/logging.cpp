/*
 * Defines the kitchen's log category, which by default passes warnings and above.
 */
#include "kitchen/logging.h"

namespace quorbit {

Q_LOGGING_CATEGORY(lcKitchen, "quorbit.kitchen", QtWarningMsg)

}  // namespace quorbit
