// Online submission without its dialog: the URL text functions that the command line also uses
// to take the program's URLs apart, the values the dialog "Online Angebotsabgabe" shows, and the
// submission URL opened in the desktop's browser.
#pragma once

#include <array>
#include <string>
#include <string_view>

class CoreUserInterface;
class GXML_GAEB;

inline constexpr int kMaxUrlQueryPairs = 50;

// Keys and values of a split query; the first `count` entries are used.
struct UrlQueryPairs {
  int count = 0;
  std::array<std::u16string, kMaxUrlQueryPairs> keys;
  std::array<std::u16string, kMaxUrlQueryPairs> values;
};

// ASCII letters and digits stay, a blank becomes '+', every other character "%XX" of its code.
// A character above code 255 is encoded by its Windows-1252 byte, as the browser command of
// the Windows program received it; one that code page lacks becomes "%3F" ('?').
std::u16string URLEncode(std::u16string_view text);
// "%XX" (either case) becomes the character of that code; a blank becomes '+'; everything else,
// '+' included, is kept.
std::u16string URLDecode(std::u16string_view text);
// '?' and '&' start a pair, the first '=' of a pair starts its value (further '=' belong to the
// value: submission ids are often Base64); text before the first '?' or '&' is not stored. Keys
// and values are decoded. At most 50 pairs are kept; answers their count.
int SplitQuery(std::u16string_view text, UrlQueryPairs& pairs);
// The text without any '.'.
std::u16string RemoveDots(std::u16string_view text);

// The fields of the dialog "Online Angebotsabgabe".
struct OnlineSubmissionFields {
  std::u16string submissionId;
  std::u16string grossTotal;
  std::u16string tenderer;
  std::u16string discount;
  std::u16string file;  // not editable
  int phase = 0;        // 84 bid, 85 alternative bid
};

// A plain number of the model ("1234.56") in the form the service reads whatever the user's
// locale: no grouping, decimal comma ("1234,56").
std::u16string ServiceNumberText(std::u16string_view plain);

// The dialog's initial values: the stored submission id, the contractor's Name1, and the
// discount percentage and gross total of the first BoQ as ServiceNumberText.
OnlineSubmissionFields PrepareOnlineSubmission(GXML_GAEB* root, const std::u16string& storedSubmission,
                                               const std::u16string& file, int phase);

// service + "?submission=" + the stored id, then "&grosssum=", "&deduction=", "&tenderer=" for
// fields that are not empty, then "&d84=" or "&d85=" with the file; every value URL-encoded.
// The stored id is used, not the dialog's field.
std::u16string BuildSubmissionUrl(const std::u16string& service, const std::u16string& storedSubmission,
                                  const OnlineSubmissionFields& fields);

// True for a URL whose scheme is http or https.
bool IsWebUrl(std::u16string_view url);

// Opens the submission URL with the desktop's browser (platform shell) when the service is an
// http or https address; otherwise tells the user and opens nothing. True when opened.
bool SubmitOnline(CoreUserInterface& ui, const std::u16string& service, const std::u16string& storedSubmission,
                  const OnlineSubmissionFields& fields);
