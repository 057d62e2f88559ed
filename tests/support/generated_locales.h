#pragma once
// Locales compiled for a test with localedef into a temporary LOCPATH, so that what the C library
// gives for them does not depend on the locales this machine has installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "support/scoped_environment.h"
#include "support/scratch_directory.h"

namespace swaptide {

class GeneratedLocales {
 public:
  // Compiles each of `locales` ("de_DE") in UTF-8, available as "de_DE.UTF-8".
  explicit GeneratedLocales(std::initializer_list<const char*> locales) {
    for (const std::string locale : locales) {
      const std::string output = folder_.Path(locale + ".UTF-8");
      const std::string command = "localedef -i " + locale + " -f UTF-8 '" + output + "'";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
  }

 private:
  ScratchDirectory folder_;
  ScopedEnvironment path_{"LOCPATH", folder_.Root().c_str()};
};

}  // namespace swaptide
