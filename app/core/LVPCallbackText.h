// Pieces of the print-data grammar shared by the builder's zone writers (only they include it).
#pragma once

#include <string>

#include "app/core/NumberTexts.h"

std::u16string PrintValueText(std::u16string_view text);

namespace lvp {

inline constexpr const char16_t* kPageBreak = u"<PageBreak></PageBreak>";
inline constexpr const char16_t* kNbsp = u"\u00a0";
// What stands in a value holder of an amount while prices are not printed.
inline constexpr const char16_t* kPricePlaceholder = u"............";

// A value holder with its text made safe for the fragment.
inline std::u16string VH(const std::u16string& key, const std::u16string& value) {
  return u"<VH ID=\"" + key + u"\">" + PrintValueText(value) + u"</VH>";
}
inline std::u16string Flag(const std::u16string& key) { return u"<VH ID=\"" + key + u"\">1</VH>"; }
inline std::u16string Placeholder(const std::u16string& key) {
  return u"<VH ID=\"" + key + u"\">" + kPricePlaceholder + u"</VH>";
}
// The word between an alternative's number and its group ("2 zu 1").
inline std::u16string ZuText() { return LoadResString(21613, u"zu"); }

}  // namespace lvp
