/*
 * Creates the shared set, its pointers all null, on first use.
 */
#include "platform/services/services.h"

namespace platform {

Services& services() {
  static Services s;
  return s;
}

}  // namespace platform
