/*
 * Keeps argv[0] apart from the decoded whole.
 */
#include "qt/toolkit_arguments.h"

namespace swaptide {

// An argc of 0 gives count 0 and two nulls.
ToolkitArguments::ToolkitArguments(int argc, char** argv)
    : count_(argc > 0 ? 1 : 0), values_{argc > 0 ? argv[0] : nullptr, nullptr} {
  for (int i = 0; i < argc; ++i) all_.push_back(QString::fromLocal8Bit(argv[i]));
}

}  // namespace swaptide
