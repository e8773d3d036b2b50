/*
 * Reads a CSS-like style text into a Format and writes it back, escapes text for XML, measures the
 * escaped form without building it, and codes bytes as Base64. The appending, measuring and
 * scanning functions each carry the escape rules themselves, so a changed escape has to be changed
 * in all of them or the lengths no longer match the output. Long stretches are tested in groups of
 * characters, with a loop over single characters for whatever a group cannot settle. Nothing is
 * kept between calls.
 */
#include "kits/gtc/GTC_Format.h"

#include <algorithm>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gtc {

namespace {

// The result is a view into the same characters, so it lives only as long as they do.
std::u16string_view Trim(std::u16string_view v) {
  while (!v.empty() && (v.front() == u' ' || v.front() == u'\t' || v.front() == u'\n' ||
                        v.front() == u'\r'))
    v.remove_prefix(1);
  while (!v.empty() &&
         (v.back() == u' ' || v.back() == u'\t' || v.back() == u'\n' || v.back() == u'\r'))
    v.remove_suffix(1);
  return v;
}

// Letters outside A to Z, umlauts for instance, are compared as they are.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

// `v` equals the lower-case `lower` ignoring the case of A to Z.
bool EqualNoCase(std::u16string_view v, std::u16string_view lower) {
  if (v.size() != lower.size()) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (Fold(v[i]) != lower[i]) return false;
  return true;
}

// Tries each start in turn; a `v` shorter than `lower` gives no round and so false.
bool ContainsNoCase(std::u16string_view v, std::u16string_view lower) {
  for (std::size_t at = 0; at + lower.size() <= v.size(); ++at)
    if (EqualNoCase(v.substr(at, lower.size()), lower)) return true;
  return false;
}

// A decimal number at the start of `v` ("10", "10.5"); the rest is left in `v`.
bool ReadNumber(std::u16string_view& v, double& value) {
  // Neither a sign nor leading blanks are taken, so callers trim first. False means no digit was
  // found.
  std::size_t i = 0;
  double whole = 0;
  bool digits = false;
  while (i < v.size() && v[i] >= u'0' && v[i] <= u'9') {
    // The cap keeps a long row of digits finite, and small enough for the later conversion of a
    // font size to int.
    whole = std::min(whole * 10 + (v[i] - u'0'), 1e6);
    digits = true;
    ++i;
  }
  double scale = 0.1;
  if (i < v.size() && v[i] == u'.') {
    ++i;
    while (i < v.size() && v[i] >= u'0' && v[i] <= u'9') {
      whole += (v[i] - u'0') * scale;
      scale /= 10;
      digits = true;
      ++i;
    }
  }
  v.remove_prefix(i);
  value = whole;
  return digits;
}

// Expects `name` and `value` trimmed. A name that matches no branch leaves `format` untouched.
void Apply(std::u16string_view name, std::u16string_view value, Format& format) {
  if (EqualNoCase(name, u"font-weight")) {
    std::u16string_view number(value);
    double weight = 0;
    // A number decides by its weight, 700 being bold and 400 not; a word other than these two,
    // such as "normal", switches bold off.
    if (ReadNumber(number, weight))
      format.bold = weight >= 600;
    else
      format.bold = EqualNoCase(value, u"bold") || EqualNoCase(value, u"bolder");
  } else if (EqualNoCase(name, u"font-style")) {
    format.italic = EqualNoCase(value, u"italic") || EqualNoCase(value, u"oblique");
  } else if (EqualNoCase(name, u"text-decoration") || EqualNoCase(name, u"text-decoration-line")) {
    // The value may list more than the line, as in "underline dotted", so it is searched and not
    // compared.
    format.underline = ContainsNoCase(value, u"underline");
  } else if (EqualNoCase(name, u"font-family")) {
    // Only the first family of the list counts: "'Arial', sans-serif" gives Arial. Without a comma
    // find answers npos and substr takes the whole value.
    std::u16string_view family = value.substr(0, value.find(u','));
    family = Trim(family);
    // The size check keeps a single quote character from being taken as both ends of a pair.
    if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"') &&
        family.back() == family.front())
      family = family.substr(1, family.size() - 2);
    format.font.assign(family.substr(0, kMaxFontName));
  } else if (EqualNoCase(name, u"font-size")) {
    std::u16string_view rest(value);
    double size = 0;
    if (!ReadNumber(rest, size)) return;
    rest = Trim(rest);
    // A pixel is three quarters of a point: "12px" becomes 9 points and so 18 half points.
    if (EqualNoCase(rest, u"px")) size *= 0.75;
    const int halfPoints = static_cast<int>(size * 2 + 0.5);
    // A size that rounds to zero leaves the earlier one in place, because 0 stands for the default
    // size.
    if (halfPoints > 0) format.halfPoints = std::min(halfPoints, kMaxHalfPoints);
  }
}

}  // namespace

void ApplyStyle(std::u16string_view style, Format& format) {
  while (!style.empty()) {
    // Without a further semicolon find answers npos, and the minimum makes the rest of the text
    // the last declaration.
    const std::size_t end = std::min(style.find(u';'), style.size());
    const std::u16string_view declaration = style.substr(0, end);
    style.remove_prefix(std::min(end + 1, style.size()));
    const std::size_t colon = declaration.find(u':');
    // Also passes over the empty piece between two semicolons.
    if (colon == std::u16string_view::npos) continue;
    // Declarations are applied in order, so a later one overrides an earlier one of the same name.
    // Only the first colon divides; others stay in the value.
    Apply(Trim(declaration.substr(0, colon)), Trim(declaration.substr(colon + 1)), format);
  }
}

std::u16string StyleText(const Format& format) {
  std::u16string out;
  StyleText(format, out);
  return out;
}

// Parts come in a fixed order, so equal formats give equal texts.
void StyleText(const Format& format, std::u16string& out) {
  out.clear();
  if (format.bold) out += u"font-weight:bold;";
  if (format.italic) out += u"font-style:italic;";
  if (format.underline) out += u"text-decoration:underline;";
  if (!format.font.empty()) {
    out += u"font-family:";
    out += format.font;
    out += u';';
  }
  if (format.halfPoints > 0) {
    // An odd count ends in a half: 21 gives 10 and then ".5", written as "10.5pt".
    std::string size = std::to_string(format.halfPoints / 2);
    if (format.halfPoints % 2) size += ".5";
    out += u"font-size:";
    for (char c : size) out += static_cast<char16_t>(c);
    out += u"pt;";
  }
}

namespace {

// Texts are mostly letters, digits, blanks and punctuation: eight characters are looked at
// together, and only a group holding one that may need a look of its own goes one by one.
#if defined(__SSE2__)
constexpr std::size_t kXmlGroup = 8;
// Not zero when the group holds one of & < > " or a character below 0x20 (the tab included) or
// from 0x8000 (signed, these count as below 0x20).
inline unsigned XmlGroupSpecial(const char16_t* at) {
  // The load needs no alignment, but all eight characters must lie within the text; callers check
  // that first.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // " and & differ from & in the bit of 4 only, < from > in the bit of 2.
  __m128i special = _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(4)), _mm_set1_epi16(u'&'));
  // 0x3C and 0x3E both become 0x3E once the bit of 2 is set, so one comparison finds both.
  special = _mm_or_si128(
      special, _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(2)), _mm_set1_epi16(u'>')));
  special = _mm_or_si128(special, _mm_cmplt_epi16(v, _mm_set1_epi16(0x20)));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}
// Two bits for each blank of the group.
inline unsigned XmlGroupBlankLanes(const char16_t* at) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_set1_epi16(u' '))));
}
// Eight blanks with two bits each fill all 16 bits of the mask.
inline bool XmlGroupBlanks(const char16_t* at) { return XmlGroupBlankLanes(at) == 0xFFFF; }
#else
// With groups of one the same loops run character by character and leave no rest.
constexpr std::size_t kXmlGroup = 1;
inline unsigned XmlGroupSpecial(const char16_t* at) {
  const char16_t c = *at;
  return c < 0x20 || c >= 0x8000 || c == u'&' || c == u'<' || c == u'>' || c == u'"';
}
inline bool XmlGroupBlanks(const char16_t* at) { return *at == u' '; }
#endif

// The length of the beginning of `text` made of groups without such a character.
std::size_t PlainXmlPrefix(std::u16string_view text) {
  // The result can fall short of the first special character by up to a group, and is 0 for a text
  // shorter than one. Callers go on from there one by one.
  std::size_t i = 0;
  while (i + kXmlGroup <= text.size() && XmlGroupSpecial(text.data() + i) == 0) i += kXmlGroup;
  return i;
}

void AppendEscaped(std::u16string& out, std::u16string_view text, bool attribute) {
  // Runs of characters that need no escape go in whole.
  while (!text.empty()) {
    std::size_t plain = PlainXmlPrefix(text);
    // Steps over what the group test reports but needs no escape here: tabs, characters from
    // 0x8000, and quotes outside attributes.
    while (plain < text.size()) {
      const char16_t c = text[plain];
      if (c == u'&' || c == u'<' || c == u'>' || (c == u'"' && attribute) ||
          (c < 0x20 && c != u'\t'))
        break;
      ++plain;
    }
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) return;
    const char16_t c = text.front();
    text.remove_prefix(1);
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"':
        if (attribute) {
          out += u"&quot;";
          break;
        }
        out += c;
        break;
      default:
        // Control characters have no place in XML 1.0; a tab stays.
        if (c < 0x20 && c != u'\t') break;
        out += c;
    }
  }
}

}  // namespace

void AppendXmlText(std::u16string& out, std::u16string_view text) {
  // An empty text is excluded here and appends nothing below.
  if (!text.empty() && text.find_first_not_of(u" \t") == std::u16string_view::npos) {
    for (char16_t c : text) out += c == u'\t' ? u"&#9;" : u"&#32;";
    return;
  }
  AppendEscaped(out, text, false);
}

void AppendXmlAttribute(std::u16string& out, std::u16string_view text) {
  AppendEscaped(out, text, true);
}

namespace {

// Line feeds and carriage returns are dropped too. AppendEscaped makes the same test itself, and
// the two must agree.
bool DroppedFromXml(char16_t c) { return c < 0x20 && c != u'\t'; }

std::size_t EscapedLength(std::u16string_view text, bool attribute) {
  std::size_t n = 0;
  for (const char16_t c : text) {
    switch (c) {
      // Counts the whole "&amp;", so "a&b" comes to 1 + 5 + 1 = 7.
      case u'&': n += 5; break;
      case u'<':
      case u'>': n += 4; break;
      case u'"': n += attribute ? 6 : 1; break;
      default: n += DroppedFromXml(c) ? 0 : 1;
    }
  }
  return n;
}

}  // namespace

// Has to stay the same condition as in AppendXmlText, which chooses the form that is written.
bool IsXmlTextOfReferences(std::u16string_view text) {
  return !text.empty() && text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

std::size_t XmlTextLength(std::u16string_view text) {
  if (IsXmlTextOfReferences(text)) {
    std::size_t n = 0;
    for (char16_t c : text) n += c == u'\t' ? 4 : 5;  // "&#9;", "&#32;"
    return n;
  }
  return EscapedLength(text, false);
}

// Attributes have no reference form, so blanks count one each.
std::size_t XmlAttributeLength(std::u16string_view text) { return EscapedLength(text, true); }

XmlTextFacts ScanXmlText(std::u16string_view text) {
  // Whether the text is all blanks is known only at its end, so both lengths are summed side by
  // side and one is chosen on return.
  bool blanks = !text.empty();
  std::size_t escaped = 0, references = 0;
  bool dropped = false;
  const auto one = [&](char16_t c) {
    if (c > u'>') {  // most characters: none of those below
      ++escaped;
      blanks = false;
      return;
    }
    if (c == u' ') {
      references += 5;  // "&#32;"
      ++escaped;
      return;
    }
    if (c == u'\t') {
      references += 4;  // "&#9;"
      ++escaped;
      return;
    }
    blanks = false;
    switch (c) {
      case u'&': escaped += 5; break;
      case u'<':
      case u'>': escaped += 4; break;
      default:
        if (DroppedFromXml(c))
          dropped = true;
        else
          ++escaped;
    }
  };
  // A plain group: one character each, and "&#32;" each while the text may be all blanks.
  std::size_t i = 0;
  for (; i + kXmlGroup <= text.size(); i += kXmlGroup) {
    const char16_t* const group = text.data() + i;
    // A tab makes a group special as well, and `one` then counts it without ending the run of
    // blanks.
    if (XmlGroupSpecial(group) != 0) {
      for (std::size_t k = 0; k < kXmlGroup; ++k) one(group[k]);
      continue;
    }
    escaped += kXmlGroup;
    // Once another character was seen `references` is not used any more and need not be kept up.
    if (!blanks) continue;
    if (XmlGroupBlanks(group))
      references += 5 * kXmlGroup;
    else
      blanks = false;
  }
#if defined(__SSE2__)
  // The last few characters as the end of a group that reaches back over ones counted already.
  const std::size_t rest = text.size() - i;
  if (rest != 0 && text.size() >= kXmlGroup) {
    const char16_t* const group = text.data() + text.size() - kXmlGroup;
    // Masks out the characters already counted. With 11 characters, 8 are done and `rest` is 3:
    // the group starts at 3, and the shift by 10 leaves 0xFC00, the bits of its last three.
    const unsigned lanes = (0xFFFFu << (2 * (kXmlGroup - rest))) & 0xFFFFu;
    if ((XmlGroupSpecial(group) & lanes) == 0) {
      escaped += rest;
      if (blanks && (XmlGroupBlankLanes(group) & lanes) == lanes)
        references += 5 * rest;
      else
        blanks = false;
      i = text.size();
    }
  }
#endif
  // Takes what is left: a text shorter than a group, or an end that holds a special character.
  for (; i < text.size(); ++i) one(text[i]);
  return {blanks, blanks ? references : escaped, dropped};
}

XmlTextFacts ScanXmlAttribute(std::u16string_view text) {
  // Only the beginning is searched in groups; from the first group with a special character on,
  // each character is counted singly.
  const std::size_t plain = PlainXmlPrefix(text);
  std::size_t length = plain;
  bool dropped = false;
  for (const char16_t c : text.substr(plain)) {
    switch (c) {
      case u'&': length += 5; break;
      case u'<':
      case u'>': length += 4; break;
      case u'"': length += 6; break;
      default:
        if (DroppedFromXml(c))
          dropped = true;
        else
          ++length;
    }
  }
  return {false, length, dropped};
}

std::u16string_view XmlCarried(std::u16string_view text, std::u16string& scratch) {
  std::size_t i = 0;
  while (i < text.size() && !DroppedFromXml(text[i])) ++i;
  // The usual text is answered as it came, without a copy. Otherwise the result points into
  // `scratch` and is valid only while that is unchanged.
  if (i == text.size()) return text;
  scratch.assign(text.substr(0, i));
  for (; i < text.size(); ++i)
    if (!DroppedFromXml(text[i])) scratch += text[i];
  return scratch;
}

namespace {
// A character's place is its value; Base64Decode computes the same order from the character
// ranges.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::u16string Base64Encode(std::string_view bytes) {
  std::u16string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as a sum because size() - 2 would wrap around for fewer than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts keep bytes from 0x80 from being sign-extended over their neighbours. "Man" gives
    // 0x4D616E and so "TWFu".
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kBase64[(v >> shift) & 63];
  }
  // One or two bytes remain, filled up with zero bits and "=": "M" gives "TQ==", "Ma" gives
  // "TWE=".
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
    out += u'=';
  }
  return out;
}

std::string Base64Decode(std::u16string_view text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char16_t c : text) {
    int digit = -1;
    if (c >= u'A' && c <= u'Z') digit = c - u'A';
    else if (c >= u'a' && c <= u'z') digit = c - u'a' + 26;
    else if (c >= u'0' && c <= u'9') digit = c - u'0' + 52;
    else if (c == u'+') digit = 62;
    else if (c == u'/') digit = 63;
    else if (c == u'=') break;
    if (digit < 0) continue;
    // At most 12 bits are pending at a time, so the mask cuts off only bits already written out.
    value = (value << 6 | static_cast<unsigned>(digit)) & 0xFFFFFF;
    bits += 6;
    // A byte goes out as soon as eight bits are there. "TWE=" gives "M" after the second
    // character, "a" after the third, and the two bits left over are discarded.
    if (bits >= 8) {
      bits -= 8;
      // At the limit decoding stops and the bytes so far are returned, with no sign that the text
      // went on.
      if (out.size() >= kMaxPictureBytes) break;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace gtc
