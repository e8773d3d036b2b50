/*
 * Turns text into query values and back, and builds the submission address from the model's award
 * data. PrepareOnlineSubmission collects the values, BuildSubmissionUrl encodes them one by one
 * and joins them, and SubmitOnline checks the service's scheme before the joined address goes to
 * the platform shell. In the other direction SplitQuery cuts a query into pairs and passes keys
 * and values to URLDecode. The functions share no state.
 */
#include "app/core/OnlineSubmission.h"

#include <algorithm>

#include "app/core/ModelAccess.h"
#include "app/core/ResourceTexts.h"
#include "app/core/UserInterface.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/shell.h"

namespace {

bool IsAsciiAlnum(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// -1 marks a character that is no hex digit; URLDecode tests for it before it computes a code. 'B'
// and 'b' both give 11.
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Writes exactly two digits from the low eight bits, so the code must not exceed 0xFF: 0xE4
// becomes "%E4".
void AppendEscape(std::u16string& out, unsigned code) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u'%';
  out += kHex[(code >> 4) & 0xF];
  out += kHex[code & 0xF];
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::u16string URLEncode(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsAsciiAlnum(c)) {
      out += c;
    } else if (c == u' ') {
      out += u'+';
    } else if (c <= 0xFF) {
      AppendEscape(out, c);
    } else {
      // The euro sign, U+20AC, is byte 0x80 in Windows-1252 and becomes "%80".
      unsigned char byte = 0;
      if (platform::UnicodeToByte(platform::CodePage::Ansi, c, byte)) {
        AppendEscape(out, byte);
      } else {
        AppendEscape(out, u'?');
        // Skipping the low half makes a surrogate pair give one "%3F" instead of two.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;  // one character
      }
    }
  }
  return out;
}

std::u16string URLDecode(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A '%' without two hex digits after it stays as it is: "100%" and "%4G" come out unchanged.
    if (c == u'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char16_t>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      // The digits are skipped and the result is not scanned again, so "%2541" gives "%41", not
      // "A".
      i += 2;
    } else if (c == u' ') {
      out += u'+';
    } else {
      out += c;
    }
  }
  return out;
}

int SplitQuery(std::u16string_view text, UrlQueryPairs& pairs) {
  pairs = UrlQueryPairs();
  int current = -1;  // no pair before the first '?' or '&'
  bool inValue = false;
  for (const char16_t c : text) {
    if (c == u'?' || c == u'&') {
      // The separator after the last free pair ends the scan; the text behind it is dropped.
      if (pairs.count == kMaxUrlQueryPairs) break;
      // Two separators in a row count an empty pair: "?x=1&&y" gives three.
      current = pairs.count++;
      inValue = false;
    } else if (current < 0) {
      continue;
    } else if (c == u'=' && !inValue) {
      inValue = true;
    } else {
      (inValue ? pairs.values : pairs.keys)[current] += c;
    }
  }
  // Decoding waits until the pairs are cut, so an encoded "%26" or "%3D" becomes '&' or '=' inside
  // a value without splitting it.
  for (int i = 0; i < pairs.count; ++i) {
    pairs.keys[i] = URLDecode(pairs.keys[i]);
    pairs.values[i] = URLDecode(pairs.values[i]);
  }
  return pairs.count;
}

std::u16string RemoveDots(std::u16string_view text) {
  std::u16string out;
  for (const char16_t c : text)
    if (c != u'.') out += c;
  return out;
}

std::u16string ServiceNumberText(std::u16string_view plain) {
  std::u16string text(plain);
  std::replace(text.begin(), text.end(), u'.', u',');
  return text;
}

OnlineSubmissionFields PrepareOnlineSubmission(GXML_GAEB* root, const std::u16string& storedSubmission,
                                               const std::u16string& file, int phase) {
  OnlineSubmissionFields fields;
  fields.submissionId = storedSubmission;
  GXML_Award* award = root ? root->Award() : nullptr;
  if (award && award->CTR() && award->CTR()->Address()) fields.tenderer = core::Text(award->CTR()->Address()->Name1());
  // Without an award the BoQ is not looked up either, and both numbers stay empty;
  // BuildSubmissionUrl then leaves their parameters out.
  if (GXML_BoQInfo* info = award ? core::FirstBoQInfo(root) : nullptr; info && info->Totals()) {
    if (core::Present(info->Totals()->DiscountPcnt()))
      fields.discount = ServiceNumberText(core::Text(info->Totals()->DiscountPcnt()));
    if (core::Present(info->Totals()->TotalGross()))
      fields.grossTotal = ServiceNumberText(core::Text(info->Totals()->TotalGross()));
  }
  fields.file = file;
  fields.phase = phase;
  return fields;
}

std::u16string BuildSubmissionUrl(const std::u16string& service, const std::u16string& storedSubmission,
                                  const OnlineSubmissionFields& fields) {
  std::u16string url = service;
  // The '?' is added as it stands, so the service address is expected to have no query of its own.
  url += u"?submission=" + URLEncode(storedSubmission);
  // The decimal comma is escaped too: "1234,56" is sent as "&grosssum=1234%2C56".
  if (!fields.grossTotal.empty()) url += u"&grosssum=" + URLEncode(fields.grossTotal);
  if (!fields.discount.empty()) url += u"&deduction=" + URLEncode(fields.discount);
  if (!fields.tenderer.empty()) url += u"&tenderer=" + URLEncode(fields.tenderer);
  // A phase other than 84, the default 0 included, is sent as "&d85=".
  url += fields.phase == 84 ? u"&d84=" : u"&d85=";
  url += URLEncode(fields.file);
  return url;
}

bool IsWebUrl(std::u16string_view url) { return StartsWithNoCase(url, u"http://") || StartsWithNoCase(url, u"https://"); }

bool SubmitOnline(CoreUserInterface& ui, const std::u16string& service, const std::u16string& storedSubmission,
                  const OnlineSubmissionFields& fields) {
  // The service address came from a web page through the URL protocol: only a web address may
  // reach the desktop's opener, which would run a program for a file or another scheme.
  if (!IsWebUrl(service)) {
    std::u16string text = u"Die Adresse des Online-Dienstes \"" + service +
                          u"\" ist keine http- oder https-Adresse. Die Angebotsabgabe wird nicht geöffnet.";
    ui.MessageBox(text, ResourceText(21534), UiButtons::Ok, UiIcon::Error);
    return false;
  }
  return platform::ShellOpen(BuildSubmissionUrl(service, storedSubmission, fields));
}
