/*
 * Turns CMap text into two lookup maps, code to value and value to code. LoadCMap pulls tokens
 * from a tokenizer, passes over everything until a block keyword appears, then reads that block's
 * entries up to its end keyword. Every mapping goes through AddCIDs, which applies the limits and
 * fills both maps together.
 */
#include "print/report/fonts/CIDMapping.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A CMap block never maps more codes than a code space of four bytes holds; a range wider than
// this one is taken as malformed so that a hostile text cannot make the tables grow without end.
constexpr long long kMaxRange = 0x10000;
// Longer tokens are still consumed to their end but stored cut off, so the reader stays in step. A
// cut hexadecimal string has lost its ">" and HexValue rejects it.
constexpr std::size_t kMaxToken = 255;

bool IsWhite(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool IsDelimiter(unsigned char c) {
  return c == '%' || c == '(' || c == ')' || c == '/' || c == '<' || c == '>' || c == '[' || c == ']' ||
         c == '{' || c == '}';
}

// Splits the text into "(...)" and "<...>" strings, single brackets, and runs such as names,
// numbers and keywords. It points into the caller's buffer, which must outlive it. A token
// returned with true has at least one character.
class Tokenizer {
 public:
  Tokenizer(const unsigned char* data, int length) : m_pos(data), m_end(data + (length > 0 ? length : 0)) {}

  // False at the end of the text (or at a byte 0xFF).
  bool Next(std::string& token) {
    token.clear();
    for (;;) {
      if (AtEnd()) return false;
      const unsigned char c = *m_pos;
      if (IsWhite(c)) {
        ++m_pos;
      } else if (c == '%') {
        while (!AtEnd() && *m_pos != 10 && *m_pos != 13) ++m_pos;
      } else {
        break;
      }
    }
    const unsigned char first = *m_pos++;
    Keep(token, first);
    if (first == '(') {
      // A backslash shields the next character, so "\)" does not end the string.
      bool escaped = false;
      while (!AtEnd()) {
        const unsigned char c = *m_pos++;
        Keep(token, c);
        if (escaped) {
          escaped = false;
        } else if (c == '\\') {
          escaped = true;
        } else if (c == ')') {
          break;
        }
      }
    } else if (first == '<') {
      while (!AtEnd()) {
        const unsigned char c = *m_pos++;
        Keep(token, c);
        if (c == '>') break;
      }
    } else if (first != '[' && first != ']') {
      while (!AtEnd() && !IsWhite(*m_pos) && !IsDelimiter(*m_pos)) Keep(token, *m_pos++);
    }
    return true;
  }

 private:
  bool AtEnd() const { return m_pos >= m_end || *m_pos == 0xFF; }
  static void Keep(std::string& token, unsigned char c) {
    if (token.size() < kMaxToken) token.push_back(static_cast<char>(c));
  }
  const unsigned char* m_pos;
  const unsigned char* m_end;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits of "<...>" as a number; false for a non-digit or more digits than an int holds.
bool HexValue(const std::string& token, long long& value) {
  if (token.size() < 2 || token.front() != '<' || token.back() != '>') return false;
  value = 0;
  for (std::size_t i = 1; i + 1 < token.size(); ++i) {
    const int d = HexDigit(token[i]);
    // Tested before multiplying so the result still fits an int: <7FFFFFFF> passes, while
    // <80000000> fails at its eighth digit, where value is already 0x08000000, above 0x07FFFFFF.
    if (d < 0 || value > (INT32_MAX >> 4)) return false;
    value = value * 16 + d;
  }
  return true;
}

// Accepts two hexadecimal strings of equal length with whole bytes, at least one each: the size
// counts the angle brackets, so "<41>" is 4.
bool HexPair(const std::string& a, const std::string& b, long long& first, long long& second) {
  if (a.empty() || b.empty() || a[0] != '<' || b[0] != '<' || a.size() != b.size()) return false;
  if (a.size() < 4 || a.size() % 2 != 0) return false;
  return HexValue(a, first) && HexValue(b, second);
}

// Stops at the first character that is not a digit, giving 0 if there is none before it, and caps
// at INT32_MAX.
int DecimalValue(const std::string& token) {
  long long value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int>(value);
}

}  // namespace

void CIDMapping::AddCIDs(int first, int last, int value) {
  if (last < first || static_cast<long long>(last) - first >= kMaxRange) return;
  // Counts in long long because an int would overflow after a last code of INT32_MAX.
  for (long long code = first; code <= last; ++code) {
    const long long v = value + (code - first);
    if (v > INT32_MAX) return;
    // emplace leaves an existing key alone, separately in each map. After 5 to 7 and then 5 to 8,
    // code 5 still gives 7, yet value 8 also leads back to 5.
    m_forward.emplace(static_cast<int>(code), static_cast<int>(v));
    m_reverse.emplace(static_cast<int>(v), static_cast<int>(code));
  }
}

int CIDMapping::GetCIDFromCode(int code) const {
  const auto it = m_forward.find(code);
  return it == m_forward.end() ? -1 : it->second;
}

int CIDMapping::GetCodeFromCID(int value) const {
  const auto it = m_reverse.find(value);
  return it == m_reverse.end() ? -1 : it->second;
}

// Adds to mappings already present. The token before each keyword, normally the entry count, is
// not used: blocks end at their end keyword.
void CIDMapping::LoadCMap(const unsigned char* data, int length) {
  if (!data) return;
  Tokenizer tokens(data, length);
  std::string previous, current, a, b, c;
  if (!tokens.Next(previous)) return;
  while (tokens.Next(current)) {
    if (current == "begincodespacerange") {
      while (tokens.Next(a) && a != "endcodespacerange" && tokens.Next(b) && b != "endcodespacerange") {
      }
    } else if (current == "begincidrange" || current == "beginbfrange") {
      const bool bf = current == "beginbfrange";
      const std::string_view end = bf ? "endbfrange" : "endcidrange";
      for (;;) {
        // The end keyword is checked at each position, so an incomplete last entry ends the block
        // instead of swallowing what follows.
        if (!tokens.Next(a) || a == end || !tokens.Next(b) || b == end || !tokens.Next(c) || c == end) break;
        long long first = 0, second = 0;
        const bool pair = HexPair(a, b, first, second);
        if (bf && c == "[") {
          // One destination per code, in order, up to the closing "]".
          long long code = first;
          std::string element;
          while (tokens.Next(element) && element != "]" && element != end) {
            long long value = 0;
            if (pair && code <= second && HexValue(element, value)) {
              AddCIDs(static_cast<int>(code), static_cast<int>(code), static_cast<int>(value));
            }
            // Advances even past a bad element to keep the rest aligned: <0001> <0003> [<0041>
            // <zz> <0043>] maps 1 and 3 and skips 2. An invalid pair still has its array read
            // through.
            ++code;
          }
          if (element == end) break;
          continue;
        }
        if (!pair) continue;
        long long start = 0;
        if (bf && c[0] == '<') {
          if (!HexValue(c, start)) continue;
        } else {
          start = DecimalValue(c);
        }
        // For example, <20> <7e> 1 maps 0x20 to 1 and 0x41 to 34.
        AddCIDs(static_cast<int>(first), static_cast<int>(second), static_cast<int>(start));
      }
    } else if (current == "beginbfchar") {
      for (;;) {
        if (!tokens.Next(a) || a == "endbfchar" || !tokens.Next(b) || b == "endbfchar") break;
        long long code = 0, value = 0;
        if (HexPair(a, b, code, value)) AddCIDs(static_cast<int>(code), static_cast<int>(code), static_cast<int>(value));
      }
    } else {
      previous.swap(current);
      continue;
    }
    if (!tokens.Next(previous)) return;
  }
}
