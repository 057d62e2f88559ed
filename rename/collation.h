#pragma once
// How the user's locale sorts names, case ignored: the order the entries of one time slot are
// renamed in. One implementation per platform (collation_icu.cpp, collation_win32.cpp).

#include <memory>
#include <string>
#include <string_view>

namespace swaptide {

class Collation {
 public:
  // The collation of `locale` ("de_DE", "sv_SE.UTF-8", "C"), with letter case ignored; an empty
  // name stands for the user's locale.
  explicit Collation(const std::string& locale);
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // The sort key of the UTF-8 `text`: keys compare as bytes (std::string::compare) in the order
  // the locale sorts their texts, and are equal for texts that differ in letter case only.
  std::string SortKey(std::string_view text) const;

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
};

}  // namespace swaptide
