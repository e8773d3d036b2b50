/*
 * Reads numbers, pattern lists, tokens and versions out of UTF-16 text. MatchList folds the case
 * where asked and gives each part of the list to MatchPattern, while CompareVersions cuts its
 * fields with NextToken and reads them with TextToInt. Nothing is kept between calls: the position
 * of a token walk lives in the caller's cursor.
 */
#include "installer/MsiText.h"

#include <climits>

namespace msiactions {
namespace {

bool MatchPattern(std::u16string_view text, std::u16string_view pattern) {
  if (pattern == u"*") return true;
  const std::size_t firstStar = pattern.find(u'*');
  if (firstStar == std::u16string_view::npos) return text == pattern;
  const std::u16string_view first = pattern.substr(0, firstStar);
  if (!text.starts_with(first)) return false;
  std::size_t pos = first.size();
  std::u16string_view rest = pattern.substr(firstStar + 1);
  for (std::size_t star = rest.find(u'*'); star != std::u16string_view::npos; star = rest.find(u'*')) {
    const std::u16string_view middle = rest.substr(0, star);
    // Taking the leftmost place for each middle part leaves the most text for the parts that
    // follow.
    const std::size_t found = text.find(middle, pos);
    if (found == std::u16string_view::npos) return false;
    pos = found + middle.size();
    rest = rest.substr(star + 1);
  }
  // The last part must fit into what is left: "ab*ba" does not match "aba", since only "a" remains
  // after "ab".
  return text.substr(pos).ends_with(rest);
}

}  // namespace

int TextToInt(std::u16string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == u' ' || (text[pos] >= u'\t' && text[pos] <= u'\r'))) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) negative = text[pos++] == u'-';
  long long value = 0;
  for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
    value = value * 10 + (text[pos] - u'0');
    // Held one above INT_MAX, so that long digit runs cannot overflow and a negative number can
    // still reach INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

int MatchList(std::u16string_view text, std::u16string_view patterns, bool caseSensitive) {
  const std::u16string folded = caseSensitive ? std::u16string(text) : Upper(text);
  int number = 1;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = patterns.find(u',', start);
    const std::u16string_view part = patterns.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start);
    const std::u16string pattern = caseSensitive ? std::u16string(part) : Upper(part);
    if (MatchPattern(folded, pattern)) return number;
    if (comma == std::u16string_view::npos) return 0;
    start = comma + 1;
    ++number;
  }
}

bool NextToken(TokenCursor& cursor, std::u16string& token, bool keepEmpty, char16_t separator) {
  while (cursor) {
    const std::u16string_view text = *cursor;
    const std::size_t end = separator ? text.find(separator) : std::u16string_view::npos;
    token = text.substr(0, end);
    // A separator at the end leaves an empty but present cursor: with keepEmpty, "a," gives "a"
    // and then an empty token.
    if (end == std::u16string_view::npos) cursor.reset();
    else cursor = text.substr(end + 1);
    if (keepEmpty || !token.empty()) return true;
  }
  token.clear();
  return false;
}

int CompareVersions(std::u16string_view a, std::u16string_view b) {
  if (a == u"*" || b == u"*") return 0;
  TokenCursor left = a, right = b;
  for (int field = 0; field < 3; ++field) {
    std::u16string x, y;
    // A missing field comes back empty and counts as 0, so "5.2" equals "5.2.0"; numbers are
    // compared, so "5.10" is above "5.9".
    NextToken(left, x, true, u'.');
    NextToken(right, y, true, u'.');
    const int nx = TextToInt(x), ny = TextToInt(y);
    if (nx != ny) return nx > ny ? 1 : -1;
  }
  return 0;
}

}  // namespace msiactions
