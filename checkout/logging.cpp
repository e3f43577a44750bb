/*
 * Defines the checkout logging category, which drops debug and info messages by default.
 */
#include "checkout/logging.h"

namespace quorbit {

Q_LOGGING_CATEGORY(lcCheckout, "quorbit.checkout", QtWarningMsg)

}  // namespace quorbit
