// The control-word table and the property list: every entry points where its kind allows, the
// first match of each word is the classic one, and every stored property has a field of its width.
#include "print/report/rtf/RTFKeywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvoreport::rtf {
namespace {

// Checks the parser's static tables against the rules its lookups rely on, without parsing any
// text. kSymbols has two parts, the classic words and, from kClassicSymbolCount on, the additions;
// FindSymbol turns a word into an index into it. The tests walk both parts by index, then walk
// kProperties, whose entries name a record, a field and an action.
TEST(RTFKeywords, ClassicPartHasItsCountAndAdditionsFollow) {
  static_assert(kSymbolCount > kClassicSymbolCount);
  EXPECT_EQ(kSymbols[0].keyword, "b");
  EXPECT_EQ(kSymbols[kClassicSymbolCount - 1].keyword, "ansicpg");
  EXPECT_EQ(kSymbols[kClassicSymbolCount].keyword, "plain");
}

TEST(RTFKeywords, EveryEntryIndexFitsItsKind) {
  for (int i = 0; i < kSymbolCount; ++i) {
    const SymbolEntry& e = kSymbols[i];
    SCOPED_TRACE(std::string(e.keyword));
    EXPECT_FALSE(e.keyword.empty());
    switch (e.kind) {
      case kChar: EXPECT_TRUE(e.index >= 0 && e.index <= 255); break;
      // The upper bound is a literal, so a new destination beyond 18 needs this line changed too;
      // the same holds for the 2 of kSpec.
      case kDest: EXPECT_TRUE(e.index >= 0 && e.index <= 18); break;
      case kProp: EXPECT_TRUE(e.index >= 0 && e.index < kPropertyCount); break;
      case kSpec: EXPECT_TRUE(e.index >= 0 && e.index <= 2); break;
      case kUnicodeChar:
        // This kind may appear only among the additions, and its index is the character itself:
        // non-zero and within one UTF-16 unit.
        EXPECT_GE(i, kClassicSymbolCount);
        EXPECT_GT(e.index, 0);
        EXPECT_LE(e.index, 0xFFFF);
        break;
      default: ADD_FAILURE() << "kind " << e.kind;
    }
  }
}

TEST(RTFKeywords, LookupGivesTheFirstMatchOfEveryWord) {
  for (int i = 0; i < kSymbolCount; ++i) {
    // The expected index comes from a plain scan. If a word stood at 3 and again at 9, both rounds
    // would expect 3; a word without an earlier twin expects its own index.
    int first = i;
    for (int j = 0; j < i; ++j) {
      if (kSymbols[j].keyword == kSymbols[i].keyword) {
        first = j;
        break;
      }
    }
    EXPECT_EQ(FindSymbol(kSymbols[i].keyword), first) << kSymbols[i].keyword;
  }
  EXPECT_EQ(FindSymbol("unknownword"), -1);
  EXPECT_EQ(FindSymbol(""), -1);
  EXPECT_EQ(FindSymbol("B"), -1);  // case-sensitive
}

TEST(RTFKeywords, AdditionsShadowNoClassicWord) {
  std::set<std::string_view> classic;
  for (int i = 0; i < kClassicSymbolCount; ++i) classic.insert(kSymbols[i].keyword);
  // An addition that repeated a classic word could not be reached, because the lookup stops at the
  // first match.
  for (int i = kClassicSymbolCount; i < kSymbolCount; ++i) EXPECT_EQ(classic.count(kSymbols[i].keyword), 0u) << kSymbols[i].keyword;
}

int FieldCount(int record) {
  switch (record) {
    case kRecChar: return field::cCount;
    case kRecPara: return field::pCount;
    case kRecSect: return field::sCount;
    case kRecDoc: return field::dCount;
    case kRecFont: return field::fCount;
    // An unknown record has no fields, so the field check in the caller fails for it whatever the
    // index.
    default: return 0;
  }
}

TEST(RTFKeywords, PropertiesNameExistingRecordsAndActions) {
  for (int p = 0; p < kPropertyCount; ++p) {
    const PropEntry& e = kProperties[p];
    SCOPED_TRACE(p);
    EXPECT_TRUE(e.action >= kActSpecial && e.action <= kActInt);
    EXPECT_TRUE(e.record >= kRecChar && e.record <= kRecFont);
    EXPECT_GE(e.field, 0);
    EXPECT_LT(e.field, FieldCount(e.record));
  }
  // The font record holds ints only; stored bytes never land there.
  for (const PropEntry& e : kProperties) {
    if (e.record == kRecFont) {
      EXPECT_EQ(e.action, kActInt);
    }
  }
}

TEST(RTFKeywords, NoTwoStoredPropertiesShareAField) {
  std::set<std::pair<int, int>> seen;
  for (int p = 0; p < kPropertyCount; ++p) {
    const PropEntry& e = kProperties[p];
    // Special actions are left out, so they may share a record and field with another entry.
    if (e.action == kActSpecial) continue;
    EXPECT_TRUE(seen.insert({e.record, e.field}).second) << "property " << p;
  }
}

}  // namespace
}  // namespace orvoreport::rtf
