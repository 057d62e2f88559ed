#pragma once
// What a front-end shows when a handler throws: both catch everything at their edge.

#include <string>

namespace swaptide {

// The message of the exception being handled, UTF-8: what() for a standard exception, a fixed
// text for anything else. Call it only inside a catch block.
std::string CurrentExceptionMessage();

}  // namespace swaptide
