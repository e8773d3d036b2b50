// Text helpers and message lists the model's tests share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Error.h"
#include "gaeb/model/GAEB_Support.h"
#include "platform/codepage.h"

// Each UTF-16 unit cut to a char: the tests' names and values are ASCII. Null gives "".
inline std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

// ASCII widened unit by unit.
inline std::u16string Wide(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

inline std::string Utf8(std::u16string_view text) { return platform::ToUtf8(text); }
// Null gives "".
inline std::string Utf8(const char16_t* text) {
  return Utf8(std::u16string_view(text ? text : u""));
}
// Null gives "(null)", so that a missing text shows in a failure.
inline std::string Utf8OrNull(const char16_t* text) {
  return text ? GAEB_WideToUtf8(text) : "(null)";
}

// "severity/code/index arg1|arg2|..." of one record, trailing empty arguments left out; an
// argument equal to `own` (when given) reads "@".
inline std::string MessageLine(const GAEB_Error& e, const std::string* own = nullptr) {
  std::string line =
      std::to_string(e.severity) + "/" + std::to_string(e.code) + "/" + std::to_string(e.index);
  int last = 3;
  while (last >= 0 && e.args[last].GetLength() == 0) --last;
  for (int i = 0; i <= last; ++i) {
    GAEB_String a(e.args[i]);
    const std::string arg = Narrow(a.GetWide());
    line += (i ? "|" : " ") + (own && arg == *own ? std::string("@") : arg);
  }
  return line;
}

// MessageLine of every record of the root, in order.
inline std::vector<std::string> Messages(GAEB_GAEB& root) {
  std::vector<std::string> out;
  for (const GAEB_Error* e = root.GetMessages(); e; e = e->next) out.push_back(MessageLine(*e));
  return out;
}

// The header fields of a complete model.
inline void FillHeader(GAEB_GAEBInfo* info) {
  info->Version().SetText(u"1.2");
  info->VersMon().SetText(u"12");
  info->VersJahr().SetText(u"2005");
  info->Datum().SetText(u"01.02.2009");
  info->Zeichensatz().SetText(u"ANSI");
}
