#include <gtest/gtest.h>

#include "gaeb/model/tests/LocaleTest.h"

#include <clocale>
#include <cstdio>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "gaeb/xml/GXML_AllowedValues.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Element.h"
#include "gaeb/xml/tests/XmlTestText.h"

namespace {

std::u16string Text(GXML_Object* node) { return node->GetText(); }

// A new object of the class, null when there is no such class or it is no T.
template <class T>
std::unique_ptr<T> Make(int typeId) {
  const GXML_ClassInfo* info = GXML_FindClassInfo(typeId);
  if (!info) return nullptr;
  std::unique_ptr<GXML_Object> object(info->create());
  if (!dynamic_cast<T*>(object.get())) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

// ---------------------------------------------------------------- under each locale

// Runs each number test under the C locale and under a locale with a decimal comma; the
// process locale is set for the test only and restored afterwards.
class GxmlValueLocale : public LocaleTest {};

TEST_P(GxmlValueLocale, SetDoubleWritesTheClassFormatWithAPoint) {
  struct Case {
    int typeId;
    double value;
    const char16_t* expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {20113, 1.5, u"1.50"},                  // Decimal_13_2: no leading spaces
      {20138, 1.5, u"1.500000"},              // Decimal: six places
      {20111, 1.5, u"1.5000"},                // Decimal_6_4
      {20143, 1234.4, u"1234"},               // Decimal_13_0: no point
      {20114, -1234.5678, u"-1234.568"},      // Decimal_13_3: the sign in front, rounded
      {20110, 123456.789, u"123456.79"},      // Decimal_5_2: wider than the format, in full
      {20112, 12345678901.25, u"12345678901.250"},
      {20142, 0.005, u"0.01"},                // 0.005 lies just above in binary
      {20113, 0.0, u"0.00"},
      {20113, inf, u""},                      // no decimal of the schema: left empty
      {20113, -inf, u""},
      {20113, std::nan(""), u""},
  };
  for (const Case& c : cases) {
    auto node = Make<GXML_BT_Decimal>(c.typeId);
    ASSERT_NE(node, nullptr) << c.typeId;
    node->SetText(u"old");
    EXPECT_TRUE(node->SetDouble(c.value));
    EXPECT_EQ(Text(node.get()), c.expected) << c.typeId << " " << c.value;
  }
}

TEST_P(GxmlValueLocale, GetDoubleReadsAPoint) {
  struct Case {
    const char16_t* text;
    double expected;
  };
  const Case cases[] = {
      {u"1.5", 1.5},     {u"  -2.25", -2.25}, {u"0.9", 0.9},  {u"12abc", 12.0},
      {u"1,5", 1.0},     {u"abc", 0.0},       {u"", 0.0},     {u"nan", 0.0},
      {u"inf", 0.0},     {u"1e999", 0.0},     {u"1e3", 1000.0},
  };
  for (const Case& c : cases) {
    auto node = Make<GXML_BT_Decimal>(20114);
    node->SetText(c.text);
    EXPECT_EQ(node->GetDouble(), c.expected) << Narrow(c.text);
  }
  // What SetDouble writes, GetDouble reads back.
  auto node = Make<GXML_BT_Decimal>(20138);
  node->SetDouble(-0.125);
  EXPECT_EQ(node->GetDouble(), -0.125);
}

TEST_P(GxmlValueLocale, IntegersReadLikeA32BitLong) {
  struct Case {
    const char16_t* text;
    int expected;
  };
  const Case cases[] = {
      {u"42", 42},
      {u" \t-17abc", -17},
      {u"+5", 5},
      {u"12 34", 12},
      {u"abc", 0},
      {u"", 0},
      {u"-", 0},
      {u"2147483647", 2147483647},
      {u"2147483648", 2147483647},  // saturates, never wraps
      {u"-2147483648", -2147483647 - 1},
      {u"-2147483649", -2147483647 - 1},
      {u"99999999999999999999999", 2147483647},
      {u"1.9", 1},
  };
  for (const Case& c : cases) {
    auto node = Make<GXML_BT_Integer>(20084);
    node->SetText(c.text);
    EXPECT_EQ(node->GetInteger(), c.expected) << Narrow(c.text);
  }
  // The sign stays even where the class is positive: its bounds are those of int.
  auto positive = Make<GXML_BT_Integer>(20085);
  EXPECT_TRUE(positive->SetInteger(-5));
  EXPECT_EQ(Text(positive.get()), u"-5");
  EXPECT_EQ(positive->GetInteger(), -5);
  positive->SetInteger(1234567);
  EXPECT_EQ(Text(positive.get()), u"1234567");
}

INSTANTIATE_TEST_SUITE_P(Locales, GxmlValueLocale, GAEB_LOCALE_VALUES, GAEB_LocaleName);

// ---------------------------------------------------------------- facts of the classes

// The digits of a fixed format without printf: for every table format and the widths and
// precisions a format may have, the same text as printf's, its padding blanks left out; formats
// it does not take (flags, other conversions) and values it cannot write answer 0.
TEST(GxmlValue, FixedTextIsWhatPrintfWrites) {
  const double values[] = {0.0,       -0.0,         1.0,         -1.0,       0.5,       1.5,
                           2.5,       0.125,        0.0625,      1e-7,       -1e-7,     0.0005,
                           0.0015,    123456.789,   -98765.4321, 1e15,       1e22,      9.995,
                           1.005,     2.675,        1e300,       -1.7976931348623157e308,
                           4.9e-324,  0.1 + 0.2,    33.333333333333336};
  std::set<std::string> formats = {"%f", "%.0f", "%.f", "%.1f", "%.2f", "%.3f", "%.6f", "%.17f",
                                   "%14.3f", "%1.2f", "%20f", "%.99f"};
  for (const GXML_ClassInfo* info : GXML_AllClassInfos())
    if (info->value.format) formats.insert(info->value.format);
  char out[GXML_FIXED_TEXT_ROOM];
  for (const std::string& format : formats) {
    for (const double value : values) {
      char expected[2048];
      std::snprintf(expected, sizeof expected, format.c_str(), value);
      std::string trimmed(expected);
      trimmed.erase(0, trimmed.find_first_not_of(' '));
      const std::size_t length = GXML_FixedText(value, format.c_str(), out, sizeof out);
      ASSERT_NE(length, 0u) << format << " " << expected;
      EXPECT_EQ(std::string(out, length), trimmed) << format;
    }
  }
  for (const char* other : {"%08.2f", "%-8.2f", "%+.2f", "%.2e", "%.2g", "%d", "%.100f", "f", ""})
    EXPECT_EQ(GXML_FixedText(1.5, other, out, sizeof out), 0u) << other;
  EXPECT_EQ(GXML_FixedText(std::numeric_limits<double>::infinity(), "%f", out, sizeof out), 0u);
  EXPECT_EQ(GXML_FixedText(std::nan(""), "%f", out, sizeof out), 0u);
  EXPECT_EQ(GXML_FixedText(1e300, "%.2f", out, 64), 0u);  // no room: left to printf
  EXPECT_EQ(GXML_FixedText(1.5, nullptr, out, sizeof out), 0u);
}

TEST(GxmlValue, DecimalClasses) {
  struct Case {
    int typeId;
    const char16_t* name;
    const char* format;
    int digits;
    int fractionDigits;
  };
  const Case cases[] = {
      {20138, u"Decimal", "%f", -1, -1},
      {20110, u"Decimal_5_2", "%5.02f", 5, 2},
      {20111, u"Decimal_6_4", "%6.04f", 6, 4},
      {20142, u"Decimal_10_2", "%10.02f", 10, 2},
      {20112, u"Decimal_11_3", "%12.03f", 12, 3},  // the width, not the name, gives Digits
      {20143, u"Decimal_13_0", "%13.0f", 13, 0},
      {20113, u"Decimal_13_2", "%14.02f", 14, 2},
      {20114, u"Decimal_13_3", "%14.03f", 14, 3},
  };
  std::set<int> decimals;
  for (const Case& c : cases) {
    auto node = Make<GXML_BT_Decimal>(c.typeId);
    ASSERT_NE(node, nullptr) << c.typeId;
    decimals.insert(c.typeId);
    EXPECT_EQ(std::u16string(node->Info()->name), c.name);
    EXPECT_STREQ(node->GetFormat(), c.format);
    EXPECT_TRUE(GXML_ParseFixedFormat(node->GetFormat()).valid) << c.format;
    EXPECT_EQ(node->Digits(), c.digits) << c.format;
    EXPECT_EQ(node->FractionDigits(), c.fractionDigits) << c.format;
    EXPECT_TRUE(node->IsDecimal());
    EXPECT_FALSE(node->IsInteger());
    EXPECT_TRUE(node->IsText());
  }
  for (const GXML_ClassInfo* info : GXML_AllClassInfos())
    EXPECT_EQ(info->value.format != nullptr, decimals.count(info->typeId) == 1) << Narrow(info->name);
  // Only one fixed conversion passes: anything else must never reach printf with a double.
  for (const char* bad : {"%d", "%14.03f%s", "x%f", "%-5.2f", "%.2e", "", "%"})
    EXPECT_FALSE(GXML_ParseFixedFormat(bad).valid) << bad;
  EXPECT_FALSE(GXML_ParseFixedFormat(nullptr).valid);
}

TEST(GxmlValue, IntegerClasses) {
  const int integers[] = {20084, 20085, 20086, 20013, 20047, 20048, 20146};
  for (int typeId : integers) {
    auto node = Make<GXML_BT_Integer>(typeId);
    ASSERT_NE(node, nullptr) << typeId;
    EXPECT_EQ(node->Minimum(), -2147483647 - 1) << typeId;
    EXPECT_EQ(node->Maximum(), 2147483647) << typeId;
    EXPECT_TRUE(node->IsInteger());
    EXPECT_TRUE(node->IsText());
    EXPECT_FALSE(node->IsDecimal());
    EXPECT_EQ(node->Digits(), -1);
    EXPECT_EQ(node->FractionDigits(), -1);
  }
  EXPECT_NE(Make<GXML_BT_PositiveInteger>(20146), nullptr) << "a week is a positive integer";
}

// The longest text of every text class; every value class is a text, a number, or one of the
// kinds whose form only the checks know.
TEST(GxmlValue, EveryValueClassAndItsKind) {
  struct Text {
    int typeId;
    int maxLength;
  };
  const Text texts[] = {
      {20091, -1}, {20092, 3},   {20093, 4},   {20095, 8},   {20096, 10},  {20097, 12},
      {20160, 13}, {20098, 15},  {20099, 20},  {20100, 30},  {20101, 40},  {20102, 55},
      {20103, 60}, {20104, 80},  {20105, 100}, {20106, 120}, {20107, 256}, {20007, 4},
      {20158, 4},  {20008, 50},  {20024, 3},   {20131, 20},  {20133, 80},  {20134, 3},
      {20109, -1}, {20108, -1},  {20049, -1},  {20054, -1},  {20055, -1},  {20051, -1},
      {20139, -1}, {20014, -1},  {20015, -1},  {20023, -1},  {20132, -1},  {20136, -1},
      {20053, -1}, {20040, -1},  {20069, -1},  {20079, -1},  {20070, 0},   {20128, 0},
      {20001, -1}, {20002, -1},  {20003, -1},
  };
  const std::set<int> numbers = {20138, 20110, 20111, 20142, 20112, 20143, 20113, 20114,
                                 20084, 20085, 20086, 20013, 20047, 20048, 20146};
  const std::set<int> otherKinds = {20087, 20088, 20089, 20161, 20162};
  std::set<int> seen;
  for (const Text& t : texts) {
    auto node = Make<GXML_BT_String>(t.typeId);
    ASSERT_NE(node, nullptr) << t.typeId;
    seen.insert(t.typeId);
    EXPECT_EQ(node->MaxLength(), t.maxLength) << Narrow(node->Info()->name);
    EXPECT_TRUE(node->IsText());
    EXPECT_FALSE(node->IsInteger() || node->IsDecimal());
    EXPECT_EQ(node->Digits(), -1);
  }
  for (int typeId : otherKinds) {
    auto node = Make<GXML_BT_StringValue>(typeId);
    ASSERT_NE(node, nullptr) << typeId;
    EXPECT_EQ(dynamic_cast<GXML_BT_String*>(node.get()), nullptr) << "no length of its own";
    EXPECT_TRUE(node->IsText());
    EXPECT_FALSE(node->IsInteger() || node->IsDecimal());
  }
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    if (info->isElement) continue;
    const int kinds = int(seen.count(info->typeId)) + int(numbers.count(info->typeId)) +
                      int(otherKinds.count(info->typeId));
    EXPECT_EQ(kinds, 1) << Narrow(info->name);
  }
}

TEST(GxmlValue, ResetKeepsChildrenOnlyWhereTheClassSaysSo) {
  // NormalizedString, NonNegativeInteger, PositiveInteger and the decimals empty their text
  // only; their derived classes (YesNo, CONo, Week) do not inherit that.
  const std::set<int> textOnly = {20091, 20086, 20085, 20138, 20110, 20111,
                                  20142, 20112, 20143, 20113, 20114};
  int checked = 0;
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    if (info->isElement) continue;
    std::unique_ptr<GXML_Object> node(info->create());
    node->SetText(u"v");
    node->AddComment()->SetText(u"c");
    EXPECT_FALSE(node->IsEmpty());
    node->Reset();
    EXPECT_FALSE(node->HasText()) << Narrow(info->name);
    EXPECT_TRUE(node->IsEmpty()) << Narrow(info->name) << ": empty by its text alone";
    EXPECT_EQ(node->HasChildArray(), textOnly.count(info->typeId) == 1) << Narrow(info->name);
    ++checked;
  }
  EXPECT_GT(checked, 60);
  // The attribute-carrying leaves are elements: a child makes them non-empty, Reset keeps text.
  for (int typeId : {20159, 20140, 20164, 20165}) {
    std::unique_ptr<GXML_Object> leaf(GXML_FindClassInfo(typeId)->create());
    leaf->SetText(u"3");
    leaf->AddComment();
    EXPECT_FALSE(leaf->IsEmpty()) << typeId;
    leaf->Reset();
    EXPECT_EQ(Text(leaf.get()), u"3") << typeId;
    EXPECT_FALSE(leaf->HasChildArray()) << typeId;
    EXPECT_FALSE(leaf->IsDecimal() || leaf->IsInteger()) << typeId;
  }
}

// ---------------------------------------------------------------- fixed value lists

TEST(GxmlAllowedValues, ByMemberUnderItsParentElseByClass) {
  GXML_GAEB root;
  GXML_GAEBInfo* info = root.AddGAEBInfo();
  GXML_Award* award = root.AddAward();
  GXML_Order* order = root.AddOrder();
  GXML_Itemlist* list = award->AddBoQ()->AddBoQBody()->AddItemlist();
  GXML_Item* item = list->AddItem();
  GXML_MarkupItem* markup = list->AddMarkupItem();
  GXML_BoQBkdn* entry = award->BoQ()->AddBoQInfo()->AddBoQBkdn();
  GXML_Object* dpElsewhere = award->AddAwardInfo()->CreateChildByName(u"DP", nullptr);
  dpElsewhere->SetMemberNumber(GXML_NO_DP);
  GXML_YesNo loose;

  struct Case {
    GXML_Object* node;
    const char16_t* text;
    bool hasList;
    bool allowed;
  };
  const Case cases[] = {
      {award->AddDP(), u"83", true, true},
      {award->DP(), u"93", true, false},
      {order->AddDP(), u"93", true, true},
      {order->DP(), u"84", true, false},
      {dpElsewhere, u"84", false, false},               // "DP" under another parent: no list
      {info->AddCertific(), u"available", true, true},  // case ignored
      {info->Certific(), u" Available", true, false},     // no trimming
      {item->AddRefDescr(), u"Rep", true, true},
      {markup->AddRefDescr(), u"Rep", false, false},    // member-keyed, other parent: none
      {item->AddPriceInfo(), u"approx", true, true},
      {entry->AddNum(), u"YES", true, true},            // YesNo by its class
      {entry->Num(), u"Maybe", true, false},
      {entry->AddType(), u"BoQLevel", true, true},
      {entry->AddAlignment(), u"center", true, false},  // LeftRight
      {item->AddNotAppl(), u"anything", false, false},  // derives from YesNo, no list
      {item->AddAlterBidStatus(), u"x", false, false},
      {item->AddAccepted(), u"AltAccept", true, true},
      {order->AddOrderInfo()->AddInquiry(), u"project-inquires", true, true},
      {order->AddOrderItem()->AddItemType(), u"articel-main", true, true},
      {&loose, u"Yes", false, false},                   // no parent: no list
  };
  for (const Case& c : cases) {
    c.node->SetText(c.text);
    const GXML_AllowedValueList* allowed = GXML_FindAllowedValues(c.node);
    const std::string where = Narrow(c.node->GetNamePointer()) + " " + Narrow(c.text);
    EXPECT_EQ(allowed != nullptr, c.hasList) << where;
    if (allowed) {
      EXPECT_EQ(GXML_IsAllowedValue(*allowed, c.node->GetText()), c.allowed) << where;
    }
  }
  GXML_Object* version = info->AddVersion();
  ASSERT_NE(GXML_FindAllowedValues(version), nullptr);
  EXPECT_TRUE(GXML_FindAllowedValues(version)->checkMode1);
  EXPECT_FALSE(GXML_FindAllowedValues(award->DP())->checkMode1);
  EXPECT_EQ(GXML_FindAllowedValues(nullptr), nullptr);
}

// The lists are found through an index by member number and class: for every member of every
// element class, and for every value class below a generic node, it must answer what a search
// through the table in order answers (a number's list under its parent only, else the class's).
TEST(GxmlAllowedValues, TheIndexAnswersAsTheTableSearch) {
  const auto search = [](GXML_Object* node) -> const GXML_AllowedValueList* {
    const int number = node->GetMemberNumber();
    bool numberHasList = false;
    for (const GXML_AllowedValueList& list : GXML_AllowedValueLists()) {
      if (list.memberNumber == 0 || list.memberNumber != number) continue;
      numberHasList = true;
      if (list.typeId == node->GetParentPointer()->GetTypeId()) return &list;
    }
    if (numberHasList) return nullptr;
    for (const GXML_AllowedValueList& list : GXML_AllowedValueLists())
      if (list.memberNumber == 0 && list.typeId == node->GetTypeId()) return &list;
    return nullptr;
  };
  int withList = 0;
  GXML_Object generic;
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    if (info->typeId == GXML_GAEB::kTypeId) continue;  // a document root of its own
    std::unique_ptr<GXML_Object> parent(info->create());
    for (const GXML_MemberInfo& m : info->members) {
      GXML_Object* child = m.add(parent.get());
      EXPECT_EQ(GXML_FindAllowedValues(child), search(child))
          << Narrow(info->name) << "/" << Narrow(m.name);
      withList += GXML_FindAllowedValues(child) != nullptr;
    }
    if (info->isElement) continue;
    GXML_Object* loose = info->create();
    generic.AddChild(loose);
    EXPECT_EQ(GXML_FindAllowedValues(loose), search(loose)) << Narrow(info->name);
  }
  EXPECT_GT(withList, 0);
}

// Each member list names a member that its parent class has, as a normalized string; each
// class list a value class; no list holds a value twice.
TEST(GxmlAllowedValues, TheListsNameWhatTheCatalogueHas) {
  for (const GXML_AllowedValueList& list : GXML_AllowedValueLists()) {
    const GXML_ClassInfo* owner = GXML_FindClassInfo(list.typeId);
    ASSERT_NE(owner, nullptr) << list.typeId;
    const std::string where = Narrow(owner->name) + "/" + std::to_string(list.memberNumber);
    if (list.memberNumber != 0) {
      const GXML_MemberInfo* member = nullptr;
      for (const GXML_MemberInfo& m : owner->members)
        if (m.number == list.memberNumber) member = &m;
      ASSERT_NE(member, nullptr) << where;
      auto child = Make<GXML_BT_String>(member->childTypeId);
      EXPECT_NE(child, nullptr) << where << ": not a text";
    } else {
      EXPECT_FALSE(owner->isElement) << where;
    }
    std::set<std::u16string> values;
    for (const char16_t* v : list.values) EXPECT_TRUE(values.insert(v).second) << where;
    EXPECT_FALSE(values.empty()) << where;
  }
}

}  // namespace
