/*
 * Checks the table of allowed field values from two sides: loops over the whole enumeration for
 * rules that each list must keep, and literal cases for the functions that look up, read, match
 * and quote the lists. A list is found by the pair of owner type id and element id, so the same
 * element id may lead to different lists under different owners. The table tests take
 * GAEB_AllowedValueLists() as the reference and hold the lookup functions against it, partly by
 * address. The later tests go through the id-based functions alone and fix their answers for
 * missing lists, indexes out of range and odd input. The tests only read the table and share no
 * state, so they can run in any order.
 */
#include "gaeb/model/GAEB_AllowedValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_String.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

using Kind = GAEB_AllowedValueKind;

// Labels a failing list with its ids and names. A list may lack an element name and then shows
// "-", because appending a null pointer to a std::string is undefined; the owner name has no such
// guard and must not be null.
std::string KeyOf(const GAEB_AllowedValueList& list) {
  return std::to_string(list.ownerTypeId) + "/" + std::to_string(list.elementId) + " (" +
         list.ownerName + "." + (list.elementName ? list.elementName : "-") + ")";
}

// Case of A-Z folded, as the comparison of text values folds it.
std::u16string FoldAsciiCase(std::u16string_view text) {
  // Works on a copy and leaves characters outside a-z alone, so two texts that differ only in the
  // case of an umlaut stay different.
  std::u16string folded(text);
  for (char16_t& c : folded) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return folded;
}

// --- Invariants over the whole table ---

TEST(GAEB_AllowedValuesTable, KeysAreUnique) {
  // The pair is the key, not the element id alone: 216/10020 and 164/10020 are two legitimate
  // lists. The insertion answers false in `second` when the pair is already there.
  std::set<std::pair<int, int>> keys;
  for (const auto& list : GAEB_AllowedValueLists()) {
    EXPECT_TRUE(keys.insert({list.ownerTypeId, list.elementId}).second)
        << "duplicate key " << KeyOf(list);
  }
}

// Both bounds are inclusive, and 172 and 175 are gaps within the owner range. A list for a class
// or element with an id beyond these bounds needs them widened here.
TEST(GAEB_AllowedValuesTable, IdsAreTypeIdsOfElementClassesAndElementIds) {
  for (const auto& list : GAEB_AllowedValueLists()) {
    EXPECT_GE(list.ownerTypeId, 100) << KeyOf(list);
    EXPECT_LE(list.ownerTypeId, 266) << KeyOf(list);
    EXPECT_NE(list.ownerTypeId, 172) << "unused type id: " << KeyOf(list);
    EXPECT_NE(list.ownerTypeId, 175) << "unused type id: " << KeyOf(list);
    EXPECT_GE(list.elementId, 10000) << KeyOf(list);
    EXPECT_LE(list.elementId, 10423) << KeyOf(list);
  }
}

// One id per element name model-wide, one type id per class: a mistyped id shows up as a
// name with two ids or an id with two names.
TEST(GAEB_AllowedValuesTable, NamesAndIdsCorrespondOneToOne) {
  // Two maps per relation, one for each direction. try_emplace keeps the value of the first list
  // that used a key, so each later list is compared with that first one: a second id for a known
  // name fails in the name map, a second name for a known id in the id map.
  std::map<std::string, int> elementIdOfName;
  std::map<int, std::string> elementNameOfId;
  std::map<std::string, int> typeIdOfOwner;
  std::map<int, std::string> ownerOfTypeId;
  for (const auto& list : GAEB_AllowedValueLists()) {
    // Has to end the test at once, since the next line builds a std::string from the pointer.
    ASSERT_NE(list.ownerName, nullptr);
    const auto owner = typeIdOfOwner.try_emplace(list.ownerName, list.ownerTypeId).first;
    EXPECT_EQ(owner->second, list.ownerTypeId) << KeyOf(list);
    const auto typeId = ownerOfTypeId.try_emplace(list.ownerTypeId, list.ownerName).first;
    EXPECT_EQ(typeId->second, list.ownerName) << KeyOf(list);
    // A list without an element name takes part in the owner half of the check only.
    if (!list.elementName) continue;
    const auto name = elementIdOfName.try_emplace(list.elementName, list.elementId).first;
    EXPECT_EQ(name->second, list.elementId) << KeyOf(list);
    const auto id = elementNameOfId.try_emplace(list.elementId, list.elementName).first;
    EXPECT_EQ(id->second, list.elementName) << KeyOf(list);
  }
}

// An entry has both a text and a number, and the one its list does not use must be neutral: number
// 0 in a text list, an empty but never null text in a number list. Code that reads the unused half
// therefore gets a defined value.
TEST(GAEB_AllowedValuesTable, EntriesFitTheKindOfTheirList) {
  for (const auto& list : GAEB_AllowedValueLists()) {
    EXPECT_FALSE(list.values.empty()) << KeyOf(list);
    for (const auto& v : list.values) {
      ASSERT_NE(v.text, nullptr) << KeyOf(list);
      if (list.kind == Kind::Text) {
        EXPECT_NE(v.text[0], u'\0') << KeyOf(list);
        EXPECT_EQ(v.number, 0) << KeyOf(list);
      } else {
        EXPECT_EQ(v.text[0], u'\0') << KeyOf(list);
      }
    }
  }
}

// A value equal to an earlier one ignoring case could never be the first match.
TEST(GAEB_AllowedValuesTable, NoListRepeatsAValue) {
  for (const auto& list : GAEB_AllowedValueLists()) {
    // Fresh sets for each list, as different lists may well hold the same value. Texts are folded
    // before insertion: "j" after "J" would be inserted as "J" again and count as a repeat.
    std::set<std::u16string> texts;
    std::set<int32_t> numbers;
    for (const auto& v : list.values) {
      const bool fresh = list.kind == Kind::Text ? texts.insert(FoldAsciiCase(v.text)).second
                                                 : numbers.insert(v.number).second;
      EXPECT_TRUE(fresh) << KeyOf(list) << " repeats " << Utf8OrNull(v.text) << v.number;
    }
  }
}

// Text lists belong to alphanum_N fields and fit N characters; number lists to num_N_0 fields
// and fit N digits. An entry the field cannot hold would be a list nobody can satisfy.
TEST(GAEB_AllowedValuesTable, EntriesFitTheirFieldType) {
  for (const auto& list : GAEB_AllowedValueLists()) {
    // A list that no field carries has no field type to be measured against.
    if (!list.fieldType) continue;
    const std::string_view type = list.fieldType;
    if (type.starts_with("alphanum_")) {
      EXPECT_EQ(list.kind, Kind::Text) << KeyOf(list);
      // "alphanum_" has nine characters, so the width starts at index 9. The length compared with
      // it counts UTF-16 units.
      const std::size_t width = std::stoul(std::string(type.substr(9)));
      for (const auto& v : list.values) {
        EXPECT_LE(std::u16string_view(v.text).size(), width) << KeyOf(list) << Utf8OrNull(v.text);
      }
    } else if (type.starts_with("num_")) {
      EXPECT_EQ(list.kind, Kind::Number) << KeyOf(list);
      // The search starts behind "num_". For "num_2_0" it finds the separator at index 5, the
      // digits are "2", the limit becomes 100 and the numbers 0 to 99 fit.
      const auto separator = type.find('_', 4);
      ASSERT_NE(separator, std::string_view::npos) << KeyOf(list);
      EXPECT_EQ(type.substr(separator), "_0") << "integer field expected: " << KeyOf(list);
      const int digits = std::stoi(std::string(type.substr(4, separator - 4)));
      // Ten to the power of the digit count, as an exclusive bound. An int holds it for up to nine
      // digits.
      int limit = 1;
      for (int i = 0; i < digits; ++i) limit *= 10;
      for (const auto& v : list.values) {
        EXPECT_GE(v.number, 0) << KeyOf(list);
        EXPECT_LT(v.number, limit) << KeyOf(list);
      }
    } else {
      ADD_FAILURE() << "unknown field type " << type << " at " << KeyOf(list);
    }
  }
}

TEST(GAEB_AllowedValuesTable, ListsWithEqualEntriesShareTheirStorage) {
  const auto lists = GAEB_AllowedValueLists();
  // Compares kind, length and then each entry by content; the texts go through string views
  // because comparing the pointers would only tell whether they are the same storage. Case counts
  // here, unlike in the check for repeats.
  auto sameEntries = [](const GAEB_AllowedValueList& a, const GAEB_AllowedValueList& b) {
    if (a.kind != b.kind || a.values.size() != b.values.size()) return false;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
      if (a.values[i].number != b.values[i].number ||
          std::u16string_view(a.values[i].text) != b.values[i].text) {
        return false;
      }
    }
    return true;
  };
  // Visits each unordered pair once, with j always behind i. Equal lengths are already established
  // when the data pointers are compared, so equal pointers mean that both lists view the same
  // entries.
  for (std::size_t i = 0; i < lists.size(); ++i) {
    for (std::size_t j = i + 1; j < lists.size(); ++j) {
      if (sameEntries(lists[i], lists[j])) {
        EXPECT_EQ(lists[i].values.data(), lists[j].values.data())
            << KeyOf(lists[i]) << " copies " << KeyOf(lists[j]);
      }
    }
  }
}

TEST(GAEB_AllowedValuesTable, OnlyTheCatalogueKindListIsUnattached) {
  // Counts the lists with a field. Adding or removing such a list changes the expected total
  // below.
  int attached = 0;
  for (const auto& list : GAEB_AllowedValueLists()) {
    // The comparisons that follow are between truth values and so work both ways: this one key
    // must be unattached and without names for element and field type, and no other key may be.
    const bool catalogueKinds = list.ownerTypeId == 171 && list.elementId == 10419;
    EXPECT_EQ(list.unattached, catalogueKinds) << KeyOf(list);
    EXPECT_EQ(list.elementName == nullptr, list.unattached) << KeyOf(list);
    EXPECT_EQ(list.fieldType == nullptr, list.unattached) << KeyOf(list);
    if (!list.unattached) ++attached;
  }
  // The complete set of lists that fields carry.
  EXPECT_EQ(attached, 95);
}

TEST(GAEB_AllowedValuesTable, LookupFindsEveryListOfTheEnumeration) {
  for (const auto& list : GAEB_AllowedValueLists()) {
    // Compares addresses: the lookup must answer the very element of the enumeration, not an equal
    // copy. The loop variable has to stay a reference for this to hold.
    EXPECT_EQ(GAEB_FindAllowedValueList(list.ownerTypeId, list.elementId), &list) << KeyOf(list);
    EXPECT_EQ(GAEB_FindAllowedValues(list.ownerTypeId, list.elementId).data(),
              list.values.data())
        << KeyOf(list);
  }
}

TEST(GAEB_AllowedValuesTable, PairsWithoutAListFindNothing) {
  // Besides the pairs explained beside them, {100, 10000} and {266, 10423} are the outermost
  // corners of the id ranges checked above, and {0, 10019} has an owner below them.
  const std::pair<int, int> cases[] = {
      {162, 10019},  // DP of Katalog
      {149, 10019},  // DP of ExtDatZuord
      {217, 10020},  // Art exists, but not under Rechnung
      {171, 10422},  // KatNam, although its width would fit the catalogue kinds
      {217, 0},      // a compound object has element id 0
      {0, 10019},    {100, 10000}, {266, 10423}, {101, 10377}, {260, 10052},
  };
  for (const auto& [owner, element] : cases) {
    // The three functions must agree on a missing list: null, an empty view and a count of 0, none
    // of which is an error.
    EXPECT_EQ(GAEB_FindAllowedValueList(owner, element), nullptr) << owner << "/" << element;
    EXPECT_TRUE(GAEB_FindAllowedValues(owner, element).empty()) << owner << "/" << element;
    EXPECT_EQ(GAEB_AllowedValueCount(owner, element), 0) << owner << "/" << element;
  }
}

// The lookup against a plain search of the enumeration, for the keys around every list: the
// neighbouring element ids and owners, and owners outside the range of the table.
TEST(GAEB_AllowedValuesTable, LookupAgreesWithTheEnumerationAroundEveryList) {
  const auto lists = GAEB_AllowedValueLists();
  // The plain linear search serves as the model for the expected answer, null included.
  auto search = [&lists](int owner, int element) -> const GAEB_AllowedValueList* {
    for (const auto& list : lists)
      if (list.ownerTypeId == owner && list.elementId == element) return &list;
    return nullptr;
  };
  // A set, because the neighbourhoods of lists overlap and each key should be tried and counted
  // once. The extreme owners would expose a lookup that turns an id into an offset without
  // checking its range first.
  std::set<std::pair<int, int>> keys = {{-1, 10019}, {INT_MIN, 10019}, {INT_MAX, 10019}};
  for (const auto& list : lists) {
    // Nine keys around each list; the one with both offsets 0 is the list's own key, the others
    // may or may not belong to another list.
    for (int dOwner = -1; dOwner <= 1; ++dOwner)
      for (int dElement = -1; dElement <= 1; ++dElement)
        keys.insert({list.ownerTypeId + dOwner, list.elementId + dElement});
    keys.insert({list.ownerTypeId, INT_MIN});
    keys.insert({list.ownerTypeId, INT_MAX});
  }
  // Guards against a run in which both searches find nothing. The final count equals the number of
  // lists only while keys are unique, since the set would merge two lists with the same key.
  int found = 0;
  for (const auto& [owner, element] : keys) {
    const GAEB_AllowedValueList* expected = search(owner, element);
    EXPECT_EQ(GAEB_FindAllowedValueList(owner, element), expected) << owner << "/" << element;
    if (expected) ++found;
  }
  EXPECT_EQ(found, static_cast<int>(lists.size()));  // every list was among the keys
}

// --- Spot checks of single lists ---

struct ListCase {
  int owner;
  int element;
  Kind kind;
  // A case fills the vector that suits its kind and leaves the other empty; both are compared. The
  // order counts as well, because entries are addressed by index and quoted in table order.
  std::vector<std::u16string> texts;
  std::vector<int32_t> numbers;
};

TEST(GAEB_AllowedValuesTable, SpotChecks) {
  const ListCase cases[] = {
      {241, 10019, Kind::Number, {}, {81, 82, 83, 84, 85, 86, 88}},
      {120, 10019, Kind::Number, {}, {93, 94, 96, 97}},
      {196, 10101, Kind::Number, {}, {0, 2, 3, 4, 5, 6}},
      {200, 10279, Kind::Number, {}, {0, 1, 2, 3}},
      {255, 10143, Kind::Number, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {251, 10329, Kind::Number, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {216,
       10020,
       Kind::Text,
       {u"GR", u"SE", u"GE", u"VS", u"SL", u"GG", u"BW", u"BT", u"SO", u"US", u"SK", u"BZ",
        u"SU"},
       {}},
      {133, 10020, Kind::Text, {u"Struktur", u"Arbeitsmittel", u"Mengen", u"Kosten"}, {}},
      {246, 10356, Kind::Text, {u"geplant", u"genehmigt", u"revidiert"}, {}},
      {237, 10364, Kind::Text, {u"Sekunde", u"Minute", u"Stunde", u"Tag", u"Woche"}, {}},
      {203, 10040, Kind::Text, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, {}},
      {218, 10263, Kind::Text, {u"1"}, {}},
      {108,
       10090,
       Kind::Text,
       {u"Handwerk", u"Industrie", u"Handel", u"Versorgungsunternehmen", u"Sonstige"},
       {}},
      {171,
       10419,
       Kind::Text,
       {u"KatMeEinheit", u"KatWaehrung", u"KatKtr", u"KatLB", u"KatKgr", u"KatLkt", u"KatDin277",
        u"LVKatalog"},
       {}},
  };
  for (const auto& c : cases) {
    const GAEB_AllowedValueList* list = GAEB_FindAllowedValueList(c.owner, c.element);
    ASSERT_NE(list, nullptr) << c.owner << "/" << c.element;
    EXPECT_EQ(list->kind, c.kind) << KeyOf(*list);
    std::vector<std::u16string> texts;
    std::vector<int32_t> numbers;
    for (const auto& v : list->values) {
      // Sorted by the kind of the list found, not the kind expected, so a list of the wrong kind
      // fails on its entries too.
      if (list->kind == Kind::Text) texts.emplace_back(v.text);
      else numbers.push_back(v.number);
    }
    EXPECT_EQ(texts, c.texts) << KeyOf(*list);
    EXPECT_EQ(numbers, c.numbers) << KeyOf(*list);
  }
}

// --- The operations of a field ---

TEST(GAEB_AllowedValues, EntryOperationsAnswerByKindAndIndex) {
  // Indexes start at 0: index 2 is the third of four entries. Asking a text list for a number
  // gives 0.
  EXPECT_EQ(GAEB_AllowedValueCount(195, 10118), 4);
  EXPECT_EQ(std::u16string(GAEB_AllowedValueText(195, 10118, 2)), u"Position");
  EXPECT_EQ(GAEB_AllowedValueNumber(195, 10118, 2), 0);

  // Seven entries, so index 6 is the last, and its number is 7: index and value must not be mixed
  // up. Asking a number list for a text gives an empty one.
  EXPECT_EQ(GAEB_AllowedValueCount(250, 10273), 7);
  EXPECT_EQ(GAEB_AllowedValueNumber(250, 10273, 6), 7);
  EXPECT_EQ(std::u16string(GAEB_AllowedValueText(250, 10273, 6)), u"");

  // The same element name answers the list of its owner.
  EXPECT_EQ(GAEB_AllowedValueCount(216, 10020), 13);
  EXPECT_EQ(GAEB_AllowedValueCount(164, 10020), 2);
}

TEST(GAEB_AllowedValues, LookupPresetsTheEntryAndCountsTheList) {
  struct Case {
    int owner;
    int element;
    // The count expected is that of the whole list, whatever the index. With three entries, index
    // 3 and index -1 still answer 3, so a caller has to compare the index with the count to know
    // whether an entry was delivered.
    int index;
    int count;
    std::u16string text;
    int32_t number;
  };
  const Case cases[] = {
      {217, 10019, 0, 1, u"", 89},        // number list
      {150, 10008, 1, 3, u"OEM", 0},      // text list
      {150, 10008, 3, 3, u"", 0},         // past the end: preset
      {150, 10008, -1, 3, u"", 0},        // before the start: preset
      {217, 10020, 0, 0, u"", 0},         // no list: preset, count 0
      {217, 0, 0, 0, u"", 0},             // compound object
  };
  for (const auto& c : cases) {
    // Starts with values that no case expects, so a call that returned early without presetting
    // the entry would fail.
    GAEB_AllowedValue entry{u"stale", 12345};
    EXPECT_EQ(GAEB_LookupAllowedValue(c.owner, c.element, c.index, entry), c.count)
        << c.owner << "/" << c.element << "[" << c.index << "]";
    // A null text must stop the test here, as the next line builds a string from it.
    ASSERT_NE(entry.text, nullptr);
    EXPECT_EQ(std::u16string(entry.text), c.text) << c.owner << "/" << c.element;
    EXPECT_EQ(entry.number, c.number) << c.owner << "/" << c.element;
  }
}

// --- The comparison of the value check ---

struct MatchCase {
  int owner;
  int element;
  // May be null, which must count as the empty text.
  const char16_t* value;
  bool allowed;
  const char* why;
};

// The kind of the list decides how a value is read. In a number list, reading takes the leading
// integer: "0x59" gives 0 and fails against a list holding only 89, although hexadecimal 59 is 89,
// and "8 9" gives 8. In a text list the whole text has to match, so " 3" and "03" fail where "3"
// passes. A pair without a list restricts nothing.
TEST(GAEB_AllowedValues, ValueMatching) {
  const MatchCase cases[] = {
      // Number lists: the value is read as an integer.
      {217, 10019, u"89", true, "invoice phase"},
      {217, 10019, u"86", false, "phase of another object"},
      {241, 10019, u"87", false, "87 is left out of the award phases"},
      {241, 10019, u"88", true, "last award phase"},
      {196, 10101, u"1", false, "1 is not a number of price parts"},
      {196, 10101, u"0", true, "first entry"},
      {196, 10101, u"6", true, "last entry"},
      {217, 10019, u" 89", true, "leading space"},
      {217, 10019, u"89 ", true, "trailing space"},
      {217, 10019, u"  89  ", true, "spaces at both ends"},
      {217, 10019, u"\t89", true, "leading white space other than a space"},
      {217, 10019, u"+89", true, "plus sign"},
      {217, 10019, u"089", true, "leading zero"},
      {217, 10019, u"-89", false, "minus sign"},
      {217, 10019, u"89abc", true, "reading stops at the first non-digit"},
      {217, 10019, u"8 9", false, "reading stops at the inner space"},
      {217, 10019, u"0x59", false, "base 10 only"},
      {217, 10019, u"4294967385", false, "2^32 + 89 saturates instead of wrapping"},
      {210, 10143, u"", true, "no digits read as 0, which the list holds"},
      {210, 10143, u"-0", true, "negative zero"},
      {217, 10019, u"", false, "no digits read as 0, which the list lacks"},
      {217, 10019, nullptr, false, "null is the empty text"},
      // Text lists: compared as texts ignoring the case of A-Z only.
      {150, 10008, u"unicode", true, "case is ignored"},
      {150, 10008, u"UTF8", false, "not a character set of the list"},
      {246, 10347, u"MEILENSTEIN", true, "capitals"},
      {246, 10356, u"Geplant", true, "lower-case entry, capital value"},
      {237, 10364, u"Monat", false, "unit not in the list"},
      {219, 10382, u"3", true, "digit text in the list"},
      {219, 10382, u"8", false, "digit text past the list"},
      {219, 10382, u"03", false, "digit texts compare as texts"},
      {219, 10382, u" 3", false, "texts are not trimmed"},
      {194, 10141, u"j", true, "yes/no in lower case"},
      {194, 10141, u"JA", false, "only the whole text matches"},
      {194, 10141, u"", false, "the empty text is no entry"},
      {216, 10020, u"GR", true, "code of the invoice share kinds"},
      {164, 10020, u"GR", false, "same element name, other owner"},
      {164, 10020, u"Num", true, "catalogue level kind"},
      // No list: every value passes.
      {217, 10020, u"anything", true, "pair without a list"},
      {162, 10019, u"87", true, "DP of Katalog has no list"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GAEB_IsAllowedValue(c.owner, c.element, c.value), c.allowed)
        << c.owner << "/" << c.element << " \"" << Utf8OrNull(c.value) << "\": " << c.why;
  }
}

// One pair of quotes encloses the whole list, with commas and no blanks between entries, for
// numbers and texts alike. A pair without a list gives the two quotes with nothing between them,
// not an empty text.
TEST(GAEB_AllowedValues, QuotedListForTheMessage) {
  struct Case {
    int owner;
    int element;
    std::u16string quoted;
  };
  const Case cases[] = {
      {217, 10019, u"\"89\""},
      {241, 10019, u"\"81,82,83,84,85,86,88\""},
      {194, 10141, u"\"J,N\""},
      {150, 10008, u"\"ANSI,OEM,UNICODE\""},
      {219, 10382, u"\"1,2,3,4,5,6,7\""},
      {210, 10143, u"\"0,1,2,3,4,5,6,7,8,9\""},
      {217, 10020, u"\"\""},
  };
  for (const auto& c : cases) {
    GAEB_String quoted = GAEB_QuoteAllowedValues(c.owner, c.element);
    EXPECT_EQ(std::u16string(quoted.GetWide()), c.quoted) << c.owner << "/" << c.element;
  }
}

}  // namespace
