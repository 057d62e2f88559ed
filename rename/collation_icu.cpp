#include <unicode/ucol.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "rename/collation.h"
#include "text/fold_case.h"
#include "text/utf8.h"

namespace swaptide {
namespace {

// The locale that sorts, as POSIX ranks the variables for it.
std::string UserCollationLocale() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// "de_DE.UTF-8@euro" as ICU names it, "de_DE"; empty for the C locale.
std::string IcuLocale(std::string locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  return locale == "C" || locale == "POSIX" ? std::string() : locale;
}

constexpr char kFirstPrintable = 0x20;
constexpr char kLastPrintable = 0x7e;

bool IsPrintableAscii(UChar32 c) { return c >= kFirstPrintable && c <= kLastPrintable; }

// Whether the locale's own rules touch a text made of printable ASCII characters alone: a
// character given another place or weight, or a run of them sorted as one (a contraction). The
// root order, which the rules start from, has neither for ASCII.
bool TailorsAscii(const UCollator* collator) {
  UErrorCode status = U_ZERO_ERROR;
  USet* tailored = ucol_getTailoredSet(collator, &status);
  if (U_FAILURE(status)) return true;
  bool touched = false;
  std::array<UChar, 64> text;
  for (int32_t i = 0; !touched && i < uset_getItemCount(tailored); ++i) {
    UChar32 start = 0;
    UChar32 end = 0;
    const int32_t length =
        uset_getItem(tailored, i, &start, &end, text.data(), int32_t(text.size()), &status);
    if (U_FAILURE(status)) {
      touched = true;  // a string longer than the buffer: looked at as if it touched ASCII
    } else if (length == 0) {
      touched = start <= kLastPrintable && end >= kFirstPrintable;
    } else {
      touched = std::all_of(text.begin(), text.begin() + length, IsPrintableAscii);
    }
  }
  uset_close(tailored);
  return touched;
}

}  // namespace

struct Collation::Platform {
  UCollator* collator = nullptr;  // none in the C locale
};

Collation::Collation(const std::string& locale) : platform_(std::make_unique<Platform>()) {
  const std::string name = IcuLocale(locale.empty() ? UserCollationLocale() : locale);
  if (name.empty()) return;
  UErrorCode status = U_ZERO_ERROR;
  platform_->collator = ucol_open(name.c_str(), &status);
  // Secondary strength tells accents apart but not letter case; punctuation and digits count as
  // they are, and composed and decomposed letters sort alike.
  ucol_setAttribute(platform_->collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  ucol_setAttribute(platform_->collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
  ucol_setAttribute(platform_->collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
  ucol_setAttribute(platform_->collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  if (U_FAILURE(status)) {
    ucol_close(platform_->collator);
    throw std::runtime_error(std::string("no collation for ") + name + ": " + u_errorName(status));
  }
}

Collation::~Collation() { ucol_close(platform_->collator); }

std::string Collation::SortKey(std::string_view text) const {
  if (platform_->collator == nullptr) {
    // The C locale sorts by code point, with letter case folded away.
    return FoldCase(text);
  }
  const std::u16string utf16 = Utf16FromUtf8(text);
  const auto length = static_cast<int32_t>(utf16.size());
  // Made in a buffer first, so that each key takes no more memory than it needs: a backlog
  // holds one per entry. The size ICU reports counts a terminating zero byte, which is left off.
  std::array<uint8_t, 512> buffer;
  const int32_t size = ucol_getSortKey(platform_->collator, utf16.data(), length, buffer.data(),
                                       static_cast<int32_t>(buffer.size()));
  if (size <= static_cast<int32_t>(buffer.size())) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), size > 0 ? size - 1 : 0);
  }
  std::string key(size, '\0');
  ucol_getSortKey(platform_->collator, utf16.data(), length, reinterpret_cast<uint8_t*>(key.data()),
                  size);
  key.resize(size - 1);
  return key;
}

std::optional<AsciiRanks> Collation::RanksOfAscii() const {
  // The C locale's keys are the folded texts themselves, as cheap as ranks.
  if (platform_->collator == nullptr || TailorsAscii(platform_->collator)) return std::nullopt;
  // Each character's key is its primary weight, a level separator, then its secondary weight.
  // Ranks hold when the primary weights alone tell characters apart and every secondary weight
  // is the same, so that two texts differ first where their characters' primaries differ.
  struct Character {
    char c;
    std::string key;
    std::string_view primary() const { return std::string_view(key).substr(0, key.find('\x01')); }
    std::string_view secondary() const { return std::string_view(key).substr(primary().size()); }
  };
  std::vector<Character> characters;
  for (char c = kFirstPrintable; c <= kLastPrintable; ++c) {
    characters.push_back({c, SortKey(std::string_view(&c, 1))});
  }
  for (const Character& character : characters) {
    if (character.primary().empty() || character.secondary() != characters.front().secondary()) {
      return std::nullopt;
    }
  }
  std::sort(characters.begin(), characters.end(),
            [](const Character& a, const Character& b) { return a.key < b.key; });
  AsciiRanks ranks{};
  unsigned char rank = 1;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0 && characters[i].key != characters[i - 1].key) ++rank;
    ranks[static_cast<unsigned char>(characters[i].c)] = rank;
  }
  return ranks;
}

}  // namespace swaptide
