#pragma once
// How the user's locale sorts names, case ignored: the order the entries of one time slot are
// renamed in. One implementation per platform (collation_icu.cpp, collation_win32.cpp).

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace swaptide {

// A rank for each printable ASCII character (0x20 to 0x7E), indexed by the character; 0 elsewhere.
using AsciiRanks = std::array<unsigned char, 128>;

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

  // Where this collation orders texts of printable ASCII characters one character at a time, the
  // rank of each such character in that order (the same for the two cases of a letter): texts
  // turned into their characters' ranks then compare as bytes as their sort keys do, for a
  // fraction of a key's cost. None where the locale joins, splits or weighs ASCII characters
  // otherwise (Czech "ch", Danish "aa"), and where the platform's order is not one character at
  // a time. Making the ranks costs about as much as a few hundred keys.
  std::optional<AsciiRanks> RanksOfAscii() const;

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
};

}  // namespace swaptide
