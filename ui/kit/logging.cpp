/*
 * Defines the quorbit.ui logging category, whose default threshold lets warnings and worse
 * through.
 */
#include "ui/kit/logging.h"

namespace quorbit {

Q_LOGGING_CATEGORY(lcUi, "quorbit.ui", QtWarningMsg)

}  // namespace quorbit
