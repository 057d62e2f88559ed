#pragma once
// Locales compiled with localedef into a LOCPATH of the tests' own, so that what the C library
// gives for them does not depend on the locales this machine has installed. Under ctest, where
// each test is a process of its own, the TitleLocales fixture compiles them once for the run; a
// program run where that has not been done compiles its own.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/scratch_directory.h"

namespace swaptide {

class GeneratedLocales {
 public:
  // Makes each of `locales` ("de_DE") available in UTF-8 as "de_DE.UTF-8": from `compiled`
  // where all of them are there, otherwise compiled now.
  GeneratedLocales(const std::string& compiled, std::initializer_list<const char*> locales) {
    if (AllIn(compiled, locales)) {
      path_ = std::make_unique<ScopedEnvironment>("LOCPATH", compiled.c_str());
      return;
    }
    folder_ = std::make_unique<ScratchDirectory>();
    path_ = std::make_unique<ScopedEnvironment>("LOCPATH", folder_->Root().c_str());
    for (const std::string locale : locales) {
      const std::string output = folder_->Path(locale + ".UTF-8");
      const std::string command = "localedef -i " + locale + " -f UTF-8 '" + output + "'";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
  }

 private:
  static bool AllIn(const std::string& folder, std::initializer_list<const char*> locales) {
    for (const std::string locale : locales) {
      struct stat status;
      if (stat((folder + "/" + locale + ".UTF-8").c_str(), &status) != 0) {
        return false;
      }
    }
    return true;
  }

  std::unique_ptr<ScratchDirectory> folder_;
  std::unique_ptr<ScopedEnvironment> path_;
};

}  // namespace swaptide
