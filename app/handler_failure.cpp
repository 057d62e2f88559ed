/*
 * Rethrows the exception being handled and catches it again to learn its type.
 */
#include "app/handler_failure.h"

#include <exception>

namespace swaptide {

std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace swaptide
