/*
 * Tests the text and number fields of the object model, each holding one optional string value, by
 * driving them through small owner objects and tables of cases. An owner embeds a field by giving
 * it a parent, a name and an element id. The field enters the owner's child array with its first
 * stored value, and further values appended to it become repetitions in the same array. The checks
 * look at the stored string, down to its narrow or wide form, and at the list Children returns.
 * Reading a value in the other form converts it, so checks of the form come before reads of the
 * text.
 */
#include "gaeb/model/GAEB_Field.h"

#include <gtest/gtest.h>

#include "gaeb/model/tests/LocaleTest.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

// The class names are real, distinct classes of the tree.
static_assert(std::is_final_v<alphanum_40> && std::is_base_of_v<alphanum, alphanum_40>);
static_assert(std::is_final_v<num_12_3> && std::is_base_of_v<num, num_12_3>);
// These bases carry the widths that repetitions are chosen by: a repeated GAEB_Datum becomes an
// alphanum_10 and a repeated GAEB_Uhrzeit an alphanum_5, as RepetitionClassOfEachType expects.
static_assert(std::is_base_of_v<alphanum_10, GAEB_Datum> && std::is_base_of_v<alphanum_5, GAEB_Uhrzeit> &&
              std::is_base_of_v<alphanum_7, GAEB_Woche> && std::is_base_of_v<alphanum_17, GAEB_StLNr> &&
              std::is_base_of_v<alphanum_14, GAEB_OZ> && std::is_base_of_v<GAEB_Text, GAEB_UnknownElement>);

// Takes the field as non-const because reading the wide form may convert a value held narrow. Call
// it after any check of IsNarrow, IsWide or the capacities.
std::u16string Value(GAEB_NumAlphanum& field) { return field.GetWideValue(); }

// An element object with embedded members, set up as an element class's constructor does.
struct OwnerBase : GAEB_Object {
  explicit OwnerBase(GAEB_ObjectBase* parent) {
    SetParent(parent);
    SetName(u"Owner");
  }
  // Runs after the members of a derived owner are destroyed, so an embedded field has left the
  // child array by itself before the array is dropped. What is left to release here are the
  // repetitions made on the heap.
  ~OwnerBase() override { ClearChildren(); }
  int GetTypeId() const override { return 200; }
  // Gives the field its place without adding it to the child array; that happens when a value is
  // stored. The embedded flag marks a field whose storage belongs to someone else, so dropping the
  // array must not delete it.
  void Embed(GAEB_NumAlphanum& field, const char16_t* name, int elementId) {
    field.SetParent(this);
    field.SetName(name);
    field.SetElementId(elementId);
    field.SetEmbeddedMember(true);
  }
};

template <class Field>
struct Owner : OwnerBase {
  // Embed is called in the constructor body, when the member has already been constructed; from
  // OwnerBase's constructor it would touch a field that does not exist yet.
  explicit Owner(GAEB_ObjectBase* parent = nullptr) : OwnerBase(parent) { Embed(member, u"Member", 10100); }
  Field member;
};

// Lists the children in the order they joined, as bare addresses, so a test can compare identity
// and order at once. An owner without a child array gives an empty vector.
std::vector<GAEB_ObjectBase*> Children(const GAEB_ObjectBase& owner) {
  GAEB_ChildList list(&owner, 1);
  std::vector<GAEB_ObjectBase*> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetAt(i));
  return out;
}

// A plain function per class, so a table can hold it as a function pointer and make a new object
// for each case. The object is handed out and destroyed through Base.
template <class T, class Base>
std::unique_ptr<Base> Make() {
  return std::make_unique<T>();
}

// ---------------------------------------------------------------- the class tables

TEST(FieldTypes, TextClasses) {
  struct Case {
    const char* name;
    std::unique_ptr<alphanum> (*make)();
    int type;
    // -1 stands for a class that has no fixed width.
    int width;
    bool widthClass;  // CreateByWidth(width) makes exactly this class
  };
  const Case cases[] = {
      {"alphanum", Make<alphanum, alphanum>, 10004, -1, true},
      {"alphanum_1", Make<alphanum_1, alphanum>, 10004, 1, true},
      {"alphanum_2", Make<alphanum_2, alphanum>, 10004, 2, true},
      {"alphanum_3", Make<alphanum_3, alphanum>, 10004, 3, true},
      {"alphanum_4", Make<alphanum_4, alphanum>, 10004, 4, true},
      {"alphanum_5", Make<alphanum_5, alphanum>, 10004, 5, true},
      {"alphanum_6", Make<alphanum_6, alphanum>, 10004, 6, true},
      {"alphanum_7", Make<alphanum_7, alphanum>, 10004, 7, true},
      {"alphanum_8", Make<alphanum_8, alphanum>, 10004, 8, true},
      {"alphanum_10", Make<alphanum_10, alphanum>, 10004, 10, true},
      {"alphanum_12", Make<alphanum_12, alphanum>, 10004, 12, true},
      {"alphanum_13", Make<alphanum_13, alphanum>, 10004, 13, true},
      {"alphanum_14", Make<alphanum_14, alphanum>, 10004, 14, true},
      {"alphanum_15", Make<alphanum_15, alphanum>, 10004, 15, true},
      {"alphanum_16", Make<alphanum_16, alphanum>, 10004, 16, true},
      {"alphanum_17", Make<alphanum_17, alphanum>, 10004, 17, true},
      {"alphanum_20", Make<alphanum_20, alphanum>, 10004, 20, true},
      {"alphanum_30", Make<alphanum_30, alphanum>, 10004, 30, true},
      {"alphanum_40", Make<alphanum_40, alphanum>, 10004, 40, true},
      {"alphanum_50", Make<alphanum_50, alphanum>, 10004, 50, true},
      {"alphanum_60", Make<alphanum_60, alphanum>, 10004, 60, true},
      {"alphanum_64", Make<alphanum_64, alphanum>, 10004, 64, true},
      {"alphanum_80", Make<alphanum_80, alphanum>, 10004, 80, true},
      {"alphanum_100", Make<alphanum_100, alphanum>, 10004, 100, true},
      {"alphanum_120", Make<alphanum_120, alphanum>, 10004, 120, true},
      {"alphanum_256", Make<alphanum_256, alphanum>, 10004, 256, true},
      {"GAEB_Datum", Make<GAEB_Datum, alphanum>, 10005, 10, false},
      {"GAEB_Uhrzeit", Make<GAEB_Uhrzeit, alphanum>, 10006, 5, false},
      {"GAEB_Woche", Make<GAEB_Woche, alphanum>, 10007, 7, false},
      {"GAEB_StLNr", Make<GAEB_StLNr, alphanum>, 10009, 17, false},
      {"GAEB_OZ", Make<GAEB_OZ, alphanum>, 10002, 14, false},
      {"GAEB_Text", Make<GAEB_Text, alphanum>, 10008, -1, false},
      {"GAEB_LVText", Make<GAEB_LVText, alphanum>, 10001, -1, false},
      {"GAEB_MathFormel", Make<GAEB_MathFormel, alphanum>, 10010, -1, false},
      {"GAEB_UnknownElement", Make<GAEB_UnknownElement, alphanum>, 10000, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<alphanum> f = c.make();
    EXPECT_EQ(f->GetTypeId(), c.type);
    EXPECT_EQ(f->GetWidth(), c.width);
    EXPECT_TRUE(f->IsText());
    EXPECT_FALSE(f->IsDecimal());
    EXPECT_FALSE(f->IsInteger());
    EXPECT_FALSE(f->IsCompound());
    EXPECT_TRUE(f->IsElement());
    EXPECT_TRUE(f->IsGaebNode());
    EXPECT_FALSE(f->IsXmlNode());
    EXPECT_EQ(f->GetElementId(), 1);
    EXPECT_FALSE(f->IsEmbeddedMember());
    // Only the date starts with a value (an empty one).
    EXPECT_EQ(f->HasValue(), c.type == GAEB_TYPE_DATUM);
    EXPECT_TRUE(f->IsEmpty());
    if (c.widthClass) {
      // typeid looks at the object behind the pointer, so this compares the class really made, not
      // the declared return type.
      EXPECT_TRUE(typeid(*alphanum::CreateByWidth(c.width)) == typeid(*f));
    }

    // Text types refuse the number operations.
    ASSERT_TRUE(f->SetText(u"12,5"));
    // A refused operation must return false and leave the stored text alone, which the read after
    // these calls confirms. The text "12,5" holds no point, so the date class keeps it unchanged
    // too.
    EXPECT_FALSE(f->SetInt(3));
    EXPECT_FALSE(f->SetDouble(3.5));
    EXPECT_FALSE(f->SetReserved(0));
    EXPECT_EQ(Value(*f), u"12,5");
    // The same text reads as 12.5 in a number field; in a text field both number readers answer 0.
    EXPECT_EQ(f->GetDouble(), 0.0);
    EXPECT_EQ(f->GetInt(), 0);
  }
}

TEST(FieldTypes, NumberClasses) {
  struct Case {
    const char* name;
    std::unique_ptr<num> (*make)();
    int digits, decimals;
    bool integer, decimal;
    bool byDigits;  // CreateByDigits(N, M) of the class name makes exactly this class
    // Kept apart from digits and decimals because the name and the reported format can differ:
    // num_12_3 is made by CreateByDigits(12, 3) but reports 13 digits.
    int n, m;
  };
  // IsInteger holds for the formats without decimals up to 6 digits. From 10 digits on, or with
  // decimals, IsDecimal holds instead, and plain num answers false to both although it reports 20
  // and 3.
  const Case cases[] = {
      {"num", Make<num, num>, 20, 3, false, false, false, 0, 0},
      {"num_1_0", Make<num_1_0, num>, 1, 0, true, false, true, 1, 0},
      {"num_2_0", Make<num_2_0, num>, 2, 0, true, false, true, 2, 0},
      {"num_3_0", Make<num_3_0, num>, 3, 0, true, false, true, 3, 0},
      {"num_4_0", Make<num_4_0, num>, 4, 0, true, false, true, 4, 0},
      {"num_5_0", Make<num_5_0, num>, 5, 0, true, false, true, 5, 0},
      {"num_6_0", Make<num_6_0, num>, 6, 0, true, false, true, 6, 0},
      {"num_10_0", Make<num_10_0, num>, 10, 0, false, true, true, 10, 0},
      {"num_12_0", Make<num_12_0, num>, 12, 0, false, true, true, 12, 0},
      {"num_13_0", Make<num_13_0, num>, 13, 0, false, true, true, 13, 0},
      {"num_20_0", Make<num_20_0, num>, 20, 0, false, true, true, 20, 0},
      {"num_5_2", Make<num_5_2, num>, 5, 2, false, true, true, 5, 2},
      {"num_6_2", Make<num_6_2, num>, 6, 2, false, true, true, 6, 2},
      {"num_7_2", Make<num_7_2, num>, 7, 2, false, true, false, 7, 2},
      {"num_10_2", Make<num_10_2, num>, 10, 2, false, true, true, 10, 2},
      {"num_12_2", Make<num_12_2, num>, 12, 2, false, true, true, 12, 2},
      {"num_14_2", Make<num_14_2, num>, 14, 2, false, true, true, 14, 2},
      {"num_12_3", Make<num_12_3, num>, 13, 3, false, true, true, 12, 3},
      {"num_14_3", Make<num_14_3, num>, 14, 3, false, true, true, 14, 3},
      {"num_6_4", Make<num_6_4, num>, 6, 4, false, true, true, 6, 4},
      {"num_10_4", Make<num_10_4, num>, 10, 4, false, true, true, 10, 4},
      {"num_12_6", Make<num_12_6, num>, 12, 6, false, true, true, 12, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<num> f = c.make();
    EXPECT_EQ(f->GetTypeId(), 10003);
    // Starting from -1 makes an output that GetFormat leaves unset show up as a mismatch.
    int digits = -1, decimals = -1;
    f->GetFormat(digits, decimals);
    EXPECT_EQ(digits, c.digits);
    EXPECT_EQ(decimals, c.decimals);
    EXPECT_FALSE(f->IsText());
    EXPECT_EQ(f->IsInteger(), c.integer);
    EXPECT_EQ(f->IsDecimal(), c.decimal);
    EXPECT_FALSE(f->IsCompound());
    EXPECT_TRUE(f->IsElement());
    EXPECT_FALSE(f->HasValue());
    EXPECT_FALSE(f->SetReserved(0));
    // Holding the reference is fine after the created object is gone, since type_info objects live
    // until the program ends.
    const std::type_info& made = typeid(*num::CreateByDigits(c.n, c.m));
    if (c.byDigits) {
      EXPECT_TRUE(made == typeid(*f));
    } else if (c.n != 0) {
      // Reached by num_7_2, whose pair 7 and 2 makes a plain num. The row for num itself has n 0
      // and is not compared here.
      EXPECT_TRUE(made == typeid(num));
    }
  }
}

TEST(FieldTypes, CreateByWidthWithoutClassGivesPlainAlphanum) {
  // The widths probe gaps between the classes (9, 11, 18), both neighbours of 256, and values that
  // change when cut to 16 bits: -1 becomes 65535 and INT_MIN becomes 0, neither of which has a
  // class.
  for (int width : {-1, 0, 9, 11, 18, 255, 257, 65535, INT_MIN})
    EXPECT_TRUE(typeid(*alphanum::CreateByWidth(width)) == typeid(alphanum)) << width;
  // The width is read as an unsigned 16-bit number.
  EXPECT_TRUE(typeid(*alphanum::CreateByWidth(65536 + 40)) == typeid(alphanum_40));
  // -65536 + 5 is -65531, whose low 16 bits are 5, just as 65536 + 40 leaves 40 in the line
  // before.
  EXPECT_TRUE(typeid(*alphanum::CreateByWidth(-65536 + 5)) == typeid(alphanum_5));
  EXPECT_FALSE(alphanum::CreateByWidth(40)->HasValue());
}

TEST(FieldTypes, CreateByDigitsWithoutClassGivesPlainNum) {
  // The pair 13 and 3 is the format num_12_3 reports, yet no class is found for it; asking with 12
  // and 3 is what finds num_12_3.
  const int pairs[][2] = {{13, 3}, {7, 2}, {20, 3}, {12, 4}, {7, 0}, {0, 0}, {-1, -1}, {2, 2}};
  for (const auto& p : pairs)
    EXPECT_TRUE(typeid(*num::CreateByDigits(p[0], p[1])) == typeid(num)) << p[0] << "," << p[1];
}

// ---------------------------------------------------------------- values

TEST(FieldValues, NoValueDiffersFromEmptyValue) {
  // IsEmpty is true both for a missing value and for a stored empty text, so code that must tell
  // them apart has to ask HasValue. A null pointer removes the value of a text field but stores an
  // empty one in a number field.
  Owner<alphanum_40> text;
  text.member.SetWideValue(u"x");
  text.member.SetWideValue(nullptr);  // a text field: no value
  EXPECT_FALSE(text.member.HasValue());
  text.member.SetNarrowValue("y");
  text.member.SetNarrowValue(nullptr);
  EXPECT_FALSE(text.member.HasValue());
  // Clearing leaves the field among the owner's children.
  EXPECT_EQ(Children(text), std::vector<GAEB_ObjectBase*>{&text.member});

  Owner<num_10_2> number;
  number.member.SetWideValue(nullptr);  // a number field: an empty value
  EXPECT_TRUE(number.member.HasValue());
  EXPECT_TRUE(number.member.IsEmpty());
  EXPECT_FALSE(number.member.HasText());
  EXPECT_EQ(Children(number), std::vector<GAEB_ObjectBase*>{&number.member});
  // Cleared first, so that the null narrow pointer has to create the empty value again and cannot
  // pass because of the one already there.
  number.member.ClearValue();
  number.member.SetNarrowValue(nullptr);
  EXPECT_TRUE(number.member.HasValue());

  text.member.SetValue(GAEB_String(u""));
  EXPECT_TRUE(text.member.HasValue());
  EXPECT_TRUE(text.member.IsEmpty());
}

TEST(FieldValues, SetValueJoinsTheParentOnce) {
  Owner<alphanum_40> owner;
  // Giving the member its parent in the constructor made no child array. The first setter below
  // adds the member, and the later ones must find it already there, or it would be listed several
  // times.
  EXPECT_FALSE(owner.HasChildArray());
  owner.member.SetText(u"a");
  owner.member.SetText(GAEB_String("b"));
  owner.member.SetNarrowValue("c");
  EXPECT_EQ(Children(owner), std::vector<GAEB_ObjectBase*>{&owner.member});
  EXPECT_EQ(Value(owner.member), u"c");
}

TEST(FieldValues, FieldWithoutParentJoinsNoObject) {
  Owner<alphanum_40> owner;
  alphanum_40 loose(u"initial");  // an initial value before any parent is set
  loose.SetValue(GAEB_String(u"x"));
  EXPECT_FALSE(owner.HasChildArray());
  EXPECT_EQ(loose.GetParent(), nullptr);
  EXPECT_EQ(Value(loose), u"x");

  // An owner that names a member's parent only after the initial value.
  alphanum_40 late(u"first");
  // The field already has a value here, but setting the parent does not add it to the children; a
  // value must be stored after the parent is known.
  owner.Embed(late, u"Late", 10101);
  EXPECT_FALSE(owner.HasChildArray());
}

TEST(FieldValues, FormsAreKeptAsGiven) {
  alphanum_40 f;
  f.SetValue(GAEB_String("abc"));
  EXPECT_TRUE(f.GetValue()->IsNarrow());
  f.SetValue(GAEB_String(u"Grüße"));
  EXPECT_TRUE(f.GetValue()->IsWide());
  // The literal is split because a hex escape takes all hex digits that follow, and the letter e
  // is one: without the break, \xDF would run on into it.
  EXPECT_STREQ(f.GetNarrowValue(), "Gr\xFC\xDF" "e");  // ANSI
  EXPECT_EQ(std::u16string(f.GetValueText()), u"Grüße");
  EXPECT_EQ(std::u16string(f.GetText()), u"Grüße");
}

TEST(FieldValues, SettersAcceptTheFieldsOwnValue) {
  // Each setter reads its argument before the old value goes.
  alphanum_40 f(u"abc");
  // The pointer passed in points into the very value being replaced. Freeing the old string before
  // copying from the argument would read released memory.
  f.SetWideValue(f.GetWideValue());
  EXPECT_EQ(Value(f), u"abc");
  f.SetNarrowValue(f.GetNarrowValue());
  EXPECT_EQ(Value(f), u"abc");
  f.SetValue(*f.GetValue());
  EXPECT_EQ(Value(f), u"abc");
  f.SetText(f.GetTextObject());
  EXPECT_EQ(Value(f), u"abc");
  num_10_2 n;
  n.SetWideValue(u"1,5");
  n.SetWideValue(n.GetWideValue());
  EXPECT_EQ(Value(n), u"1,5");
  GAEB_Datum d(u"1.2.9");
  // The constructor has already turned "1.2.9" into "01.02.2009". Storing that text again runs the
  // date rewriting a second time, which must leave a complete date as it is.
  d.SetText(d.GetWideValue());
  EXPECT_EQ(Value(d), u"01.02.2009");
}

TEST(FieldValues, TextObjectIsTheValueOrAFreshEmptyString) {
  alphanum_40 f;
  // A field without value hands out a string that is not its value. Text written into it makes no
  // value and is gone at the next call, so a caller that wants to write must store a value first.
  f.GetTextObject() = u"written by a caller";
  EXPECT_EQ(f.GetTextObject().GetLength(), 0u);
  EXPECT_FALSE(f.HasValue());
  f.SetText(u"x");
  EXPECT_EQ(&f.GetTextObject(), f.GetValue());
}

TEST(FieldValues, TrimBreaks) {
  struct Case {
    const char16_t* value;
    bool leading;
    const char16_t* expected;
  };
  // A break here is a run of carriage returns, line feeds and spaces at the chosen end: "abc\r\n "
  // loses three characters at the end. A tab is not part of it and also stops the run, and the
  // other end of the text is left alone.
  const Case cases[] = {
      {u"abc\r\n ", false, u"abc"},  {u" \nx", true, u"x"},
      {u" \nx\r\n", false, u" \nx"}, {u" \nx\r\n", true, u"x\r\n"},
      {u"\tx\t", true, u"\tx\t"},    {u"\tx\t", false, u"\tx\t"},  // other white space stays
      {u"\r\n \n", true, u""},       {u"\r\n \n", false, u""},
      {u"a b", true, u"a b"},        {u"", false, u""},
  };
  for (const Case& c : cases) {
    alphanum f;
    f.SetWideValue(c.value);
    c.leading ? f.TrimLeadingBreaks() : f.TrimTrailingBreaks();
    EXPECT_EQ(Value(f), c.expected) << (c.leading ? "leading " : "trailing ") << testing::PrintToString(std::u16string(c.value));
    // Trimming everything away, as with "\r\n \n", leaves an empty value, not a missing one.
    EXPECT_TRUE(f.HasValue());
  }
  // The same trimming on a value held narrow, read through GetNarrow so that the check itself asks
  // for no wide form.
  alphanum narrow;
  narrow.SetNarrowValue(" \r\nx \n");
  narrow.TrimLeadingBreaks();
  narrow.TrimTrailingBreaks();
  EXPECT_STREQ(narrow.GetValue()->GetNarrow(), "x");
  alphanum none;
  none.TrimTrailingBreaks();
  EXPECT_FALSE(none.HasValue());
}

TEST(FieldValues, LongTextCacheIsEmptiedByEveryChange) {
  // Derived to reach the cached plain text and plant a marker in it. The using line is needed
  // because the assignment operators a derived class gets implicitly hide the inherited ones, and
  // the assignment case would not compile.
  struct Cached : GAEB_LVText {
    using GAEB_NumAlphanum::operator=;
    GAEB_String& Cache() { return m_plainText; }
  };
  struct Case {
    const char* name;
    std::function<void(Cached&)> change;
  };
  const Case cases[] = {
      {"SetValue", [](Cached& f) { f.SetValue(GAEB_String(u"n")); }},
      {"SetWideValue", [](Cached& f) { f.SetWideValue(u"n"); }},
      {"SetWideValue null", [](Cached& f) { f.SetWideValue(nullptr); }},
      {"SetNarrowValue", [](Cached& f) { f.SetNarrowValue("n"); }},
      {"SetText string", [](Cached& f) { f.SetText(GAEB_String("n")); }},
      {"SetText wide", [](Cached& f) { f.SetText(u"n"); }},
      {"ClearValue", [](Cached& f) { f.ClearValue(); }},
      {"ClearValueAndNextRepeat", [](Cached& f) { f.ClearValueAndNextRepeat(); }},
      {"TrimTrailingBreaks", [](Cached& f) { f.TrimTrailingBreaks(); }},
      {"TrimLeadingBreaks", [](Cached& f) { f.TrimLeadingBreaks(); }},
      {"assignment", [](Cached& f) { f = u"n"; }},
  };
  for (const Case& c : cases) {
    Cached f;
    // Breaks at both ends give either trim something to remove. A trim that changes nothing keeps
    // the cache, as the last part of this test checks.
    f.SetWideValue(u"\r\nalt\r\n");
    f.Cache() = u"plain";
    c.change(f);
    EXPECT_EQ(f.Cache().GetLength(), 0u) << c.name;
  }
  Cached f;
  f.SetWideValue(u"alt");
  f.Cache() = u"plain";
  // Reading is no change, so the planted text must survive it.
  f.GetText();
  f.TrimTrailingBreaks();  // nothing to trim: no change
  EXPECT_EQ(std::u16string(f.Cache().GetWide()), u"plain");
}

// The state of a string down to its blocks: the field's value must be the string its setter was
// always stored as, a heap string made by that constructor or copy.
struct StringState {
  bool hasText, wide, narrow, oem;
  unsigned length, narrowCapacity, wideCapacity;
  std::string narrowBytes;
  std::u16string wideUnits;
  bool operator==(const StringState&) const = default;
};
StringState StateOf(const GAEB_String& s) {
  auto& held = const_cast<GAEB_String&>(s);  // reading the form held changes nothing
  // Text is read only in a form the string already holds; asking for the other form would convert
  // the string and alter the very state being compared. The form that is absent is recorded as an
  // empty string.
  return {s.HasText(), s.IsWide(), s.IsNarrow(), s.IsOem(), s.GetLength(), s.GetNarrowCapacity(),
          s.GetWideCapacity(), s.IsNarrow() ? std::string(held.GetNarrow()) : std::string(),
          s.IsWide() ? std::u16string(held.GetWide()) : std::u16string()};
}
// GoogleTest finds this function by argument-dependent lookup when a comparison fails, so it has
// to stay in the namespace of StringState. The wide units take part in the comparison but are not
// printed.
void PrintTo(const StringState& s, std::ostream* out) {
  *out << "text " << s.hasText << " wide " << s.wide << " narrow " << s.narrow << " oem " << s.oem << " length "
       << s.length << " capacities " << s.narrowCapacity << "/" << s.wideCapacity << " bytes \"" << s.narrowBytes
       << "\"";
}

GAEB_String OemString(const char* ansi) {
  GAEB_String s(ansi);
  s.ToOem();
  return s;
}

TEST(FieldValues, EachSetterStoresTheStringItsTextMakes) {
  // The owners in this test have no parent, so SetDouble takes its decimal mark from the default
  // root. That object is shared by the whole program, hence the option is set for this test and
  // put back at the end.
  GAEB_Options& options = GAEB_DefaultRoot()->GetOptions();
  const bool savedComma = options.decimalComma;
  options.decimalComma = true;
  struct Case {
    const char* name;
    std::function<void(GAEB_NumAlphanum&)> set;
    std::function<GAEB_String()> made;  // the string the value was made as
    bool number = false;
  };
  // Number rows run on a num_12_3 member and the others on an alphanum_40, which is what makes the
  // casts to alphanum valid. SetDouble writes three decimals there, so -2.5 becomes "-2,500", and
  // 1e30 shows the digits of its exact binary value. The expected strings of the double and int
  // rows are built from narrow literals, so those setters must store the narrow form.
  const Case cases[] = {
      {"narrow", [](GAEB_NumAlphanum& f) { static_cast<alphanum&>(f).SetNarrowValue("Beton \xE4"); },
       [] { return GAEB_String("Beton \xE4"); }},
      {"narrow empty", [](GAEB_NumAlphanum& f) { static_cast<alphanum&>(f).SetNarrowValue(""); },
       [] { return GAEB_String(""); }},
      {"wide", [](GAEB_NumAlphanum& f) { f.SetWideValue(u"Grüße €"); }, [] { return GAEB_String(u"Grüße €"); }},
      {"wide empty", [](GAEB_NumAlphanum& f) { f.SetWideValue(u""); }, [] { return GAEB_String(u""); }},
      {"text pointer", [](GAEB_NumAlphanum& f) { f.SetText(u"m2"); }, [] { return GAEB_String(u"m2"); }},
      {"string narrow", [](GAEB_NumAlphanum& f) { f.SetText(GAEB_String("St")); }, [] { return GAEB_String("St"); }},
      {"string wide", [](GAEB_NumAlphanum& f) { f.SetText(GAEB_String(u"Ω")); }, [] { return GAEB_String(u"Ω"); }},
      {"string oem", [](GAEB_NumAlphanum& f) { f.SetText(OemString("\xC4rger")); }, [] { return OemString("\xC4rger"); }},
      {"string without text", [](GAEB_NumAlphanum& f) { f.SetText(GAEB_String()); }, [] { return GAEB_String(); }},
      {"number text", [](GAEB_NumAlphanum& f) { f.SetWideValue(u"1,5"); }, [] { return GAEB_String(u"1,5"); }, true},
      {"number no text", [](GAEB_NumAlphanum& f) { f.SetWideValue(nullptr); }, [] { return GAEB_String(u""); }, true},
      {"double", [](GAEB_NumAlphanum& f) { f.SetDouble(-2.5); }, [] { return GAEB_String("-2,500"); }, true},
      {"double slow", [](GAEB_NumAlphanum& f) { f.SetDouble(1e30); },
       [] { return GAEB_String("1000000000000000019884624838656,000"); }, true},
      {"int", [](GAEB_NumAlphanum& f) { f.SetInt(-17); }, [] { return GAEB_String("-17"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Twice: the second value replaces the first, which must go without a trace.
    for (int round = 0; round < 2; ++round) {
      Owner<alphanum_40> text;
      Owner<num_12_3> number;
      // The two members have different classes, so one branch is cast to the common base to give
      // the conditional a single type.
      GAEB_NumAlphanum& field = c.number ? static_cast<GAEB_NumAlphanum&>(number.member) : text.member;
      if (round == 1) field.SetWideValue(u"vorher");
      c.set(field);
      ASSERT_TRUE(field.HasValue());
      // Compared before anything reads the field as text, since a read in the other form would
      // change form and capacities.
      EXPECT_EQ(StateOf(*field.GetValue()), StateOf(c.made()));
      EXPECT_EQ(field.IsEmpty(), c.made().GetLength() == 0);
      EXPECT_EQ(&field.GetTextObject(), field.GetValue());
      EXPECT_EQ(Children(c.number ? static_cast<OwnerBase&>(number) : text), std::vector<GAEB_ObjectBase*>{&field});
      // An extension made afterwards keeps the very value.
      GAEB_String* before = field.GetValue();
      // A comment makes the field gain an extension. The value must stay at the same address,
      // because callers may hold the pointer GetValue gave them.
      field.SetComment(u"Notiz");
      EXPECT_EQ(field.GetValue(), before);
      EXPECT_EQ(StateOf(*field.GetValue()), StateOf(c.made()));
      field.ClearValue();
      EXPECT_FALSE(field.HasValue());
      EXPECT_EQ(field.GetTextObject().GetLength(), 0u);
    }
  }
  options.decimalComma = savedComma;
}

// The value's blocks change hands, form and OEM flag with them; the source is left without value,
// and a source without value gives an empty value without text.
TEST(FieldValues, TakeValueFromMovesTheBlocks) {
  struct Case {
    const char* name;
    std::function<void(alphanum&)> set;  // null: the source never had a value
    bool extension;                      // the source has an extension
  };
  const Case cases[] = {
      {"narrow", [](alphanum& f) { f.SetNarrowValue("abc"); }, false},
      {"wide", [](alphanum& f) { f.SetWideValue(u"Grüße"); }, false},
      {"oem", [](alphanum& f) { f.SetValue(OemString("\xC4")); }, true},
      {"empty", [](alphanum& f) { f.SetNarrowValue(""); }, true},
      {"none", nullptr, false},
      {"none with extension", nullptr, true},
      {"cleared", [](alphanum& f) { f.SetNarrowValue("weg"); f.ClearValue(); }, false},
      {"cleared with extension", [](alphanum& f) { f.SetWideValue(u"weg"); f.ClearValue(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner<alphanum_40> source;
    Owner<alphanum_40> target;
    target.member.SetWideValue(u"alt");
    // The attribute creates the extension before the value is stored, so the value is set, and
    // later taken, with the extension already present.
    if (c.extension) source.member.SetAttribute(u"ID", u"q");
    if (c.set) c.set(source.member);
    const bool had = source.member.HasValue();
    const StringState expected = had ? StateOf(*source.member.GetValue()) : StateOf(GAEB_String());
    // Remembers the address of the characters, asked for in the form held; the other form would be
    // a converted copy in a block of its own. Finding the same address in the target later proves
    // that the block moved and was not copied.
    const void* block = had ? (source.member.GetValue()->IsWide()
                                     ? static_cast<const void*>(source.member.GetValue()->GetWide())
                                     : static_cast<const void*>(source.member.GetValue()->GetNarrow()))
                              : nullptr;
    ASSERT_TRUE(target.member.TakeValueFrom(source.member));
    EXPECT_FALSE(source.member.HasValue());
    EXPECT_EQ(source.member.GetTextObject().GetLength(), 0u);
    ASSERT_TRUE(target.member.HasValue());
    EXPECT_EQ(StateOf(*target.member.GetValue()), expected);
    // Without a value in the source there is no block to follow; the target then has a value
    // without text in place of its old "alt".
    if (block) {
      GAEB_String& value = *target.member.GetValue();
      EXPECT_EQ(value.IsWide() ? static_cast<const void*>(value.GetWide()) : static_cast<const void*>(value.GetNarrow()),
                block);
    }
    // The source takes a new value as any field does.
    source.member.SetNarrowValue("neu");
    EXPECT_EQ(Value(source.member), u"neu");
  }
}

TEST(FieldValues, AssignmentOperators) {
  GAEB_GAEB root;
  Owner<alphanum_1> flag(&root);
  EXPECT_EQ(&(flag.member = u'J'), &flag.member);
  EXPECT_EQ(Value(flag.member), u"J");
  EXPECT_EQ(Children(flag), std::vector<GAEB_ObjectBase*>{&flag.member});

  Owner<num_10_2> number(&root);
  EXPECT_EQ(&(number.member = 42), &number.member);
  EXPECT_EQ(Value(number.member), u"42");
  number.member = INT_MIN;
  EXPECT_EQ(Value(number.member), u"-2147483648");
  // A double is written with the two decimals of num_10_2, giving "2,50", while a text assigned to
  // the same field is kept as given: "7.5" gets neither a comma nor a second decimal.
  number.member = 2.5;
  EXPECT_EQ(Value(number.member), u"2,50");
  number.member = u"7.5";
  EXPECT_EQ(Value(number.member), u"7.5");

  Owner<alphanum_40> text(&root);
  text.member = u"abc";
  text.member = 42;  // refused: a text field takes no number
  text.member = 4.2;
  EXPECT_EQ(Value(text.member), u"abc");

  Owner<GAEB_Datum> date(&root);
  // Assigning a text pointer to a date goes through the same rewriting as SetText with a pointer.
  date.member = u"1.2.9";
  EXPECT_EQ(Value(date.member), u"01.02.2009");
}

// ---------------------------------------------------------------- numbers, under two locales

class FieldNumbers : public LocaleTest {};

// Runs the tests of this group once per locale value with the same expected texts, so code that
// took the decimal mark from the C locale would fail in one of the runs.
INSTANTIATE_TEST_SUITE_P(Locales, FieldNumbers, GAEB_LOCALE_VALUES, GAEB_LocaleName);

TEST_P(FieldNumbers, SetDoubleUsesTheDecimalsOfTheFormat) {
  struct Case {
    std::unique_ptr<num> (*make)();
    double value;
    bool comma;
    const char16_t* expected;
  };
  // The value is rounded, not cut: -2.7 without decimals gives "-3". The sign stays even when all
  // digits round to zero, as in "-0,0000". The 20-digit case shows the nearest double, whose exact
  // value ends in 7168 and not in 7890.
  const Case cases[] = {
      {Make<num_10_2, num>, 3.14159, true, u"3,14"},
      {Make<num_10_2, num>, 3.14159, false, u"3.14"},
      {Make<num_6_0, num>, 3.14159, true, u"3"},
      {Make<num_6_0, num>, -2.7, false, u"-3"},
      {Make<num, num>, 1.5, true, u"1,500"},
      {Make<num_12_3, num>, 0.25, true, u"0,250"},
      {Make<num_12_6, num>, 0.1, false, u"0.100000"},
      {Make<num_6_4, num>, -0.00004, true, u"-0,0000"},
      {Make<num_20_0, num>, 12345678901234567890.0, true, u"12345678901234567168"},  // no exponent
      {Make<num_14_2, num>, 1234567.5, true, u"1234567,50"},  // no thousands separator
  };
  for (const Case& c : cases) {
    GAEB_GAEB root;
    // The option is set on the root and not on the field, which has to find it through its parent,
    // the owner.
    root.SetOptions(c.comma ? u"useDecimalComma" : u"useDecimalPoint");
    OwnerBase owner(&root);
    std::unique_ptr<num> field = c.make();
    // The field belongs to the unique_ptr, so it must be marked embedded before it gets a value
    // and joins the owner's array; otherwise both would delete it. Declared after the owner, it
    // also dies first and leaves the array on its own.
    owner.Embed(*field, u"Wert", 10100);
    EXPECT_TRUE(field->SetDouble(c.value));
    EXPECT_EQ(Value(*field), c.expected) << c.value << (c.comma ? " comma" : " point");
  }
}

TEST_P(FieldNumbers, SetDoubleStoresHugeMagnitudesWhole) {
  GAEB_GAEB root;
  Owner<num_10_2> owner(&root);
  owner.member.SetDouble(1e300);
  const std::u16string text = Value(owner.member);
  EXPECT_EQ(text.size(), 304u);  // 301 digits, comma, two decimals
  EXPECT_EQ(text.substr(text.size() - 3), u",00");
  // Reading the long text back must give the identical double, which shows that no digit was lost
  // on the way in or out.
  EXPECT_EQ(owner.member.GetDouble(), 1e300);

  Owner<num> plain(&root);
  plain.member.SetDouble(-1.7e308);
  EXPECT_EQ(Value(plain.member).size(), 314u);  // sign, 309 digits, comma, three decimals
  EXPECT_EQ(plain.member.GetDouble(), -1.7e308);
}

// The number's text is made without printf; it stays byte for byte what "%.*f" wrote under the C
// locale (GAEB_String::Format): ties round to even on the exact binary value, no exponent, "inf"
// and "nan" as they are, the sign of zero kept.
TEST_P(FieldNumbers, SetDoubleWritesWhatPrintfWrote) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::unique_ptr<num> (*make)();
    double value;
    const char16_t* expected;  // with the decimal comma
  };
  // 2.5 and 3.5 are exact ties and go to the even neighbours 2 and 4; 0.125 and 0.375 give 0,12
  // and 0,38 by the same rule. 2.675 only looks like a tie: its binary value lies a little below,
  // so it gives 2,67. 999999.9995 carries through all its digits and gains one. 9007199254740993
  // has no exact double and is already 9007199254740992 when it reaches the field.
  const Case cases[] = {
      {Make<num_6_0, num>, 2.5, u"2"},          {Make<num_6_0, num>, 3.5, u"4"},
      {Make<num_6_0, num>, -0.5, u"-0"},        {Make<num_10_2, num>, 0.125, u"0,12"},
      {Make<num_10_2, num>, 0.375, u"0,38"},    {Make<num_10_2, num>, 2.675, u"2,67"},
      {Make<num_10_2, num>, 1.005, u"1,00"},    {Make<num_10_2, num>, 0.015, u"0,01"},
      {Make<num_10_2, num>, -0.0, u"-0,00"},    {Make<num_10_2, num>, 5e-324, u"0,00"},
      {Make<num_12_3, num>, 999999.9995, u"1000000,000"},
      {Make<num_12_6, num>, 0.0000005, u"0,000000"},
      {Make<num_12_6, num>, 0.0000015, u"0,000002"},
      {Make<num_20_0, num>, 9007199254740993.0, u"9007199254740992"},
      {Make<num_14_3, num>, 123456789.125, u"123456789,125"},
      {Make<num_10_2, num>, inf, u"inf"},       {Make<num_10_2, num>, -inf, u"-inf"},
      {Make<num_10_2, num>, nan, u"nan"},       {Make<num_10_2, num>, -nan, u"-nan"},
      {Make<num_10_4, num>, std::numeric_limits<double>::max(), nullptr},  // 309 digits
      {Make<num_6_2, num>, -1e-7, u"-0,00"},
  };
  // What the old formatting gave, with the decimals of the field's format.
  const auto printed = [](num& field, double value, bool comma) {
    int digits = 0;
    int decimals = 0;
    field.GetFormat(digits, decimals);
    GAEB_String text;
    text.Format("%.*f", decimals, value);
    // The formatted text has a point as its decimal mark, and the comma is put in afterwards.
    // "inf" and "nan" contain none and stay as they are.
    if (comma) text.Replace('.', ',');
    return std::u16string(text.GetWide());
  };
  for (const bool comma : {true, false}) {
    GAEB_GAEB root;
    root.SetOptions(comma ? u"useDecimalComma" : u"useDecimalPoint");
    for (const Case& c : cases) {
      OwnerBase owner(&root);
      std::unique_ptr<num> field = c.make();
      owner.Embed(*field, u"Wert", 10100);
      EXPECT_TRUE(field->SetDouble(c.value));
      EXPECT_EQ(Value(*field), printed(*field, c.value, comma)) << c.value;
      // The literals are written with a comma and so apply to that run alone. The largest double
      // has no literal and is compared only with the formatted text.
      if (comma && c.expected) {
        EXPECT_EQ(Value(*field), c.expected) << c.value;
      }
    }
  }
  // Random bit patterns (every magnitude, the special values now and then) and random amounts
  // with few decimals, where ties are most common.
  GAEB_GAEB root;
  root.SetOptions(u"useDecimalComma");
  std::unique_ptr<num> (*const formats[])() = {Make<num_6_0, num>,  Make<num_10_2, num>, Make<num, num>,
                                               Make<num_14_3, num>, Make<num_6_4, num>,  Make<num_12_6, num>};
  // A fixed seed repeats the same sequence in each run, so the index printed with a failure is
  // enough to find the value again.
  std::mt19937_64 random(29);
  for (int i = 0; i < 4000; ++i) {
    double value = 0;
    // The parity of i picks the kind of value, and i modulo 6 picks the format. Odd steps, the raw
    // bit patterns, therefore meet the second, fourth and sixth format, and even steps the other
    // three; adding or removing a format changes this pairing.
    if (i % 2) {
      const uint64_t bits = random();
      // Copying the bytes is the defined way to read an integer's bits as a double; a pointer cast
      // would break the aliasing rules.
      std::memcpy(&value, &bits, sizeof value);
    } else {
      // A whole number from -1000000000000 to 1000000000000 divided by a power of ten from 1 to
      // 1000000: 12345 divided by 100 gives 123.45, for example.
      value = static_cast<double>(static_cast<int64_t>(random() % 2000000000001) - 1000000000000) /
              std::pow(10.0, static_cast<double>(random() % 7));
    }
    OwnerBase owner(&root);
    std::unique_ptr<num> field = formats[i % std::size(formats)]();
    owner.Embed(*field, u"Wert", 10100);
    field->SetDouble(value);
    ASSERT_EQ(Value(*field), printed(*field, value, true)) << i;
  }
}

TEST_P(FieldNumbers, FieldWithoutParentReadsTheDefaultRoot) {
  GAEB_Options& options = GAEB_DefaultRoot()->GetOptions();
  const bool saved = options.decimalComma;
  num_10_2 f;
  // The same field writes "0.50" and then "0,50", so the option is read at each SetDouble and not
  // remembered from construction.
  options.decimalComma = false;
  f.SetDouble(0.5);
  EXPECT_EQ(Value(f), u"0.50");
  options.decimalComma = true;
  f.SetDouble(0.5);
  EXPECT_EQ(Value(f), u"0,50");
  options.decimalComma = saved;
}

TEST_P(FieldNumbers, GetDoubleAndGetInt) {
  struct Case {
    const char* text;
    double value;
    int integer;
  };
  // GetDouble takes a comma or a point as the decimal mark and stops at a second one, so "1,234,5"
  // is 1.234. GetInt reads the leading whole number and does not round: "3,99" is 3, and "1.5e3"
  // is 1 although its double is 1500. Text that does not start with a number gives 0 from both.
  const Case cases[] = {
      {"12,5", 12.5, 12},     {"12.5", 12.5, 12},    {" -7,25", -7.25, -7}, {"+8", 8.0, 8},
      {"3,99", 3.99, 3},      {"1.5e3", 1500.0, 1},  {"1,234,5", 1.234, 1}, {"abc", 0.0, 0},
      {"", 0.0, 0},           {",5", 0.5, 0},        {"-0,5", -0.5, 0},
  };
  for (const Case& c : cases) {
    num_10_2 f;
    f.SetNarrowValue(c.text);
    EXPECT_EQ(f.GetDouble(), c.value) << c.text;
    EXPECT_EQ(f.GetInt(), c.integer) << c.text;
  }
  num_10_2 none;
  EXPECT_EQ(none.GetDouble(), 0.0);
  EXPECT_EQ(none.GetInt(), 0);
  // Without a value the text readers return an empty string and not a null pointer, so their
  // result can be passed straight to a string constructor.
  EXPECT_EQ(std::u16string(none.GetWideValue()), u"");
  EXPECT_STREQ(none.GetNarrowValue(), "");
}

TEST_P(FieldNumbers, StringToInt) {
  struct Case {
    const char16_t* text;
    int expected;
  };
  // Leading ASCII white space and one sign are accepted, then digits are read up to the first
  // other character: "-17x" is -17, and "0x1A" ends after its first 0. A sign must be followed
  // directly by a digit, so "- 5" and "+-5" give 0. Values beyond int stop at the nearest limit:
  // 2147483648 becomes INT_MAX and does not wrap.
  const Case cases[] = {
      {u"", 0},
      {u"42", 42},
      {u"  \t\n42", 42},
      {u"\v\f\r-3", -3},
      {u"-17x", -17},
      {u"+5", 5},
      {u"007", 7},
      {u"12,5", 12},
      {u"- 5", 0},
      {u"+-5", 0},
      {u"0x1A", 0},
      {u"2147483647", INT_MAX},
      {u"2147483648", INT_MAX},
      {u"99999999999999999999999999", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"-2147483649", INT_MIN},
      {u"-99999999999999999999999999", INT_MIN},
      {u"\u00A05", 0},  // a no-break space is no white space here
      {u"\uFF15", 0},   // nor is a full-width digit a digit
      {u"\u0665", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GAEB_StringToInt(GAEB_String(c.text)), c.expected) << testing::PrintToString(std::u16string(c.text));
  EXPECT_EQ(GAEB_StringToInt(GAEB_String("  -12abc")), -12);  // a narrow text reads the same
}

// ---------------------------------------------------------------- dates

TEST(FieldDates, NormalisingTable) {
  // Up to three numbers separated by points are read, and reading ends where the text no longer
  // fits. Numbers not reached count as 0, so "1 .2.2020" stops at the space after the 1 and gives
  // day 1, month 0 and year 0, written "01.00.2000". What follows the third number is dropped.
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  };
  // A year below 100 has 2000 added, negative ones included: 9 becomes 2009, and -5 becomes 1995.
  // From 100 on it stays and is padded to four places, so 100 is written "0100". Day and month are
  // padded to two places with the sign counted, which leaves "-1" as it is. They are not checked
  // against the calendar.
  const Case cases[] = {
      {u"1.2", u"01.02.2000"},
      {u"1.2.9", u"01.02.2009"},
      {u"5.3.10", u"05.03.2010"},
      {u"1.2.99", u"01.02.2099"},
      {u"1.2.0", u"01.02.2000"},
      {u"1.2.00099", u"01.02.2099"},
      {u"1.2.100", u"01.02.0100"},
      {u"1.2.100000", u"01.02.100000"},
      {u"24.12.1999", u"24.12.1999"},
      {u"01.02.2009", u"01.02.2009"},
      {u"31.12.2099x", u"31.12.2099"},
      {u"1.2.3.4", u"01.02.2003"},
      {u" 1. 2. 2020", u"01.02.2020"},  // white space before each number
      {u"1 .2.2020", u"01.00.2000"},    // but not before a point
      {u"1..2020", u"01.00.2000"},
      {u".5", u"00.00.2000"},
      {u"a.b.c", u"00.00.2000"},
      {u"+1.+2.+3", u"01.02.2003"},
      {u"+-1.2.2020", u"00.00.2000"},
      {u"1.2.-5", u"01.02.1995"},
      {u"-1.2.2020", u"-1.02.2020"},
      {u"2147483647.1.2020", u"2147483647.01.2020"},
      {u"3.4.-2147483648", u"03.04.-2147481648"},
      // Without a point, or with a number beyond int: unchanged, for the check to report.
      {u"20240101", u"20240101"},
      {u"J", u"J"},
      {u"99999999999999999999.1.2020", u"99999999999999999999.1.2020"},
      {u"1.99999999999.2020", u"1.99999999999.2020"},
      {u"1.2.-99999999999", u"1.2.-99999999999"},
      {u"99999999999.1.\u6F22", u"99999999999.1.\u6F22"},  // kept wide, not through ANSI
      {u"", u""},
  };
  GAEB_GAEB root;
  for (const Case& c : cases) {
    Owner<GAEB_Datum> owner(&root);
    EXPECT_TRUE(owner.member.SetText(c.text));
    EXPECT_EQ(Value(owner.member), c.expected) << testing::PrintToString(std::u16string(c.text));
    // Even the empty text counts as a stored value.
    EXPECT_TRUE(owner.member.HasValue());
  }
}

TEST(FieldDates, OptionAndStringFormStoreUnchanged) {
  GAEB_GAEB root;
  root.SetOptions(u"noModifyDate");
  Owner<GAEB_Datum> off(&root);
  // With this option on the root, the pointer setter keeps the text as written, which matters
  // where the original spelling must survive.
  off.member.SetText(u"1.2");
  EXPECT_EQ(Value(off.member), u"1.2");

  GAEB_GAEB normal;
  Owner<GAEB_Datum> owner(&normal);
  owner.member.SetText(GAEB_String(u"5.3.10"));
  // The string was passed wide but is held narrow, and its text is not rewritten. Only the setter
  // taking a text pointer normalises, as the second store of the same text shows.
  EXPECT_TRUE(owner.member.GetValue()->IsNarrow());  // before reading it wide converts it
  EXPECT_EQ(Value(owner.member), u"5.3.10");
  owner.member.SetText(u"5.3.10");
  EXPECT_EQ(Value(owner.member), u"05.03.2010");

  GAEB_Datum initial(u"5.3.10");
  EXPECT_EQ(Value(initial), u"05.03.2010");
}

// ---------------------------------------------------------------- repetitions

TEST(FieldRepetitions, ThreeValuesThenClearValueAndNextRepeat) {
  Owner<alphanum_40> owner;
  alphanum_40& member = owner.member;
  // AppendValue returns the field that took the value. The member is still without one here, so it
  // takes "a" itself; the next two calls find it filled and create repetitions.
  EXPECT_EQ(member.AppendValue(u"a"), &member);
  alphanum* second = member.AppendValue(u"b");
  alphanum* third = member.AppendValue(GAEB_String("c"));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Children(owner), (std::vector<GAEB_ObjectBase*>{&member, second, third}));
  for (alphanum* r : {second, third}) {
    EXPECT_TRUE(typeid(*r) == typeid(alphanum_40));
    EXPECT_FALSE(r->IsEmbeddedMember());
    // The pointers themselves are compared: a repetition shares the name of its member, and
    // together with the element id this marks both as the same element.
    EXPECT_EQ(r->GetNamePointer(), member.GetNamePointer());
    EXPECT_EQ(r->GetElementId(), 10100);
    EXPECT_EQ(r->GetParent(), &owner);
  }
  EXPECT_EQ(Value(member), u"a");
  EXPECT_EQ(Value(*second), u"b");
  EXPECT_EQ(Value(*third), u"c");
  EXPECT_EQ(member.GetNextSameType(), second);

  // Two things happen at once: the member loses its value but stays first in the list, and the
  // repetition directly behind it leaves the array. The pointer held in second is not used from
  // here on.
  member.ClearValueAndNextRepeat();
  EXPECT_FALSE(member.HasValue());
  EXPECT_EQ(Children(owner), (std::vector<GAEB_ObjectBase*>{&member, third}));
  EXPECT_EQ(Value(*third), u"c");

  // The emptied member takes the next value; then a new repetition follows the last one.
  EXPECT_EQ(member.AppendValue(u"d"), &member);
  alphanum* fourth = member.AppendValue(u"e");
  EXPECT_EQ(Children(owner), (std::vector<GAEB_ObjectBase*>{&member, third, fourth}));
}

TEST(FieldRepetitions, FirstEmptyRepetitionTakesTheValue) {
  Owner<alphanum_40> owner;
  owner.member.AppendValue(u"a");
  alphanum* second = owner.member.AppendValue(u"b");
  owner.member.AppendValue(u"c");
  // A repetition cleared this way stays in the chain as a gap. The next append fills the first gap
  // before anything is added at the end, so the count stays at 3.
  second->ClearValue();
  EXPECT_EQ(owner.member.AppendValue(u"x"), second);
  EXPECT_EQ(Value(*second), u"x");
  EXPECT_EQ(Children(owner).size(), 3u);
}

TEST(FieldRepetitions, ElementIdKeepsChainsApart) {
  // Both members have the same class and the same owner, and their repetitions end up mixed in one
  // array. The element ids 10100 and 10101 are what keeps a2 from being taken for a repetition of
  // other.
  struct Two : OwnerBase {
    Two() : OwnerBase(nullptr) {
      Embed(first, u"A", 10100);
      Embed(other, u"B", 10101);
    }
    alphanum_40 first;
    alphanum_40 other;
  } owner;
  owner.first.AppendValue(u"a1");
  owner.other.AppendValue(u"b1");
  alphanum* a2 = owner.first.AppendValue(u"a2");
  alphanum* b2 = owner.other.AppendValue(u"b2");
  EXPECT_EQ(Children(owner), (std::vector<GAEB_ObjectBase*>{&owner.first, &owner.other, a2, b2}));
  EXPECT_EQ(owner.first.GetNextSameType(), a2);
  a2->ClearValue();
  EXPECT_EQ(owner.first.AppendValue(u"a3"), a2);
  owner.first.ClearValueAndNextRepeat();  // goes past B's member to its own repetition
  EXPECT_EQ(Children(owner), (std::vector<GAEB_ObjectBase*>{&owner.first, &owner.other, b2}));
}

// Members that die while their owner still holds its child array leave it; those that die
// after the owner dropped it touch nothing. Every state of three members (no value, a value,
// a value with a repetition, a value cleared again: still a child without value), destroyed in
// every order, with the array kept or dropped first.
TEST(FieldRepetitions, MembersDyingInAnyOrderLeaveTheOwnersChildren) {
  // The optionals let the test destroy the members one by one, in an order of its choosing, while
  // the owner stays alive.
  struct Three : OwnerBase {
    Three() : OwnerBase(nullptr) {
      for (int i = 0; i < 3; ++i) {
        members[i].emplace();
        Embed(*members[i], u"M", 10100 + i);
      }
    }
    std::optional<alphanum_40> members[3];
  };
  // The number holds three digits in base 4, one per member: 0 no value, 1 a value, 2 a value with
  // a repetition, 3 a value cleared again. 27 is 3 + 2*4 + 1*16, so the first member is cleared,
  // the second has a repetition and the third just a value. With six orders and two ways to drop
  // the array this makes 768 runs.
  for (int states = 0; states < 64; ++states) {
    std::array<int, 3> order{0, 1, 2};
    do {
      for (bool dropFirst : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "states " << states << " order " << order[0] << order[1]
                                          << order[2] << (dropFirst ? " array dropped" : ""));
        Three owner;
        std::vector<GAEB_ObjectBase*> expected;  // in the order they joined
        for (int i = 0, s = states; i < 3; ++i, s /= 4) {
          // A member that never got a value never joined the owner, so it is missing from the
          // expected list and its death must not disturb the array.
          if (s % 4 == 0) continue;
          alphanum_40& member = *owner.members[i];
          ASSERT_EQ(member.AppendValue(u"v"), &member);
          expected.push_back(&member);
          if (s % 4 == 3) member.ClearValue();
          if (s % 4 == 2) {
            alphanum* repetition = member.AppendValue(u"w");
            ASSERT_NE(repetition, nullptr);
            expected.push_back(repetition);
          }
        }
        ASSERT_EQ(Children(owner), expected);
        if (dropFirst) {
          // Dropping the array deletes the repetitions but leaves the embedded members alive.
          // Their destructors run later and must not look for a place in an array that is gone.
          owner.ClearChildren();
          expected.clear();
        }
        for (int i : order) {
          const uint64_t generation = GAEB_FieldChainGeneration();
          GAEB_ObjectBase* dying = &*owner.members[i];
          owner.members[i].reset();
          // A cached place in a chain may name any field: every death must make it stale.
          EXPECT_NE(GAEB_FieldChainGeneration(), generation);
          // Does nothing when the dying member was not in the list, which covers members without a
          // value and those whose array was dropped first.
          expected.erase(std::remove(expected.begin(), expected.end(), dying), expected.end());
          EXPECT_EQ(Children(owner), expected);
          // The array itself goes with its last child, so an owner without children is back in its
          // initial state.
          EXPECT_EQ(owner.HasChildArray(), !expected.empty());
        }
        // The repetitions outlive their members and belong to the array; they still answer
        // their owner and value.
        for (GAEB_ObjectBase* r : expected) {
          EXPECT_EQ(r->GetParentPointer(), &owner);
          EXPECT_EQ(std::u16string(r->GetText()), u"w");
        }
      }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// The repetition each field type gets when its element repeats.
struct Repetition {
  // Held as a pointer because a type_info object can be neither copied nor assigned.
  const std::type_info* type;
  std::u16string memberValue, value, name;
  int elementId;
  bool embedded;
};

template <class Field>
Repetition RepeatThrough(GAEB_NumAlphanum* (*append)(Field&, const GAEB_String&)) {
  Owner<Field> owner;
  // The append passed in has to return the member for both values, even when the second one lands
  // in a repetition. AppendValue differs in this: it returns the field that took the value.
  EXPECT_EQ(append(owner.member, GAEB_String(u"1")), &owner.member);
  EXPECT_EQ(append(owner.member, GAEB_String(u"2")), &owner.member);
  const std::vector<GAEB_ObjectBase*> children = Children(owner);
  // The ASSERT macros return without a value and cannot be used in a function that returns one.
  // The type void serves as a result that matches no expected class, so the caller's comparison
  // fails.
  if (children.size() != 2) return {&typeid(void), u"", u"", u"", 0, false};
  auto* r = static_cast<GAEB_NumAlphanum*>(children[1]);
  // Copied out before the return, because the owner and the repetition are destroyed with it.
  return {&typeid(*r), Value(owner.member), Value(*r), r->GetNamePointer(), r->GetElementId(),
          r->IsEmbeddedMember()};
}

template <class Field>
Repetition RepeatedElement() {
  return RepeatThrough<Field>([](Field& f, const GAEB_String& v) { return f.AppendElementValue(v); });
}

TEST(FieldRepetitions, RepetitionClassOfEachType) {
  struct Case {
    const char* name;
    Repetition (*repeat)();
    const std::type_info& expected;
  };
  // The class follows the width or the format and not the type of the member: a GAEB_Datum of
  // width 10 repeats as alphanum_10, and the texts of width -1 as alphanum. num_12_3 reports 13
  // digits and 3 decimals, and no class is found for that pair, so it repeats as num. GAEB_OZ
  // alone among the special text types keeps its own class.
  const Case cases[] = {
      {"alphanum_40", RepeatedElement<alphanum_40>, typeid(alphanum_40)},
      {"alphanum", RepeatedElement<alphanum>, typeid(alphanum)},
      {"GAEB_Datum", RepeatedElement<GAEB_Datum>, typeid(alphanum_10)},
      {"GAEB_Uhrzeit", RepeatedElement<GAEB_Uhrzeit>, typeid(alphanum_5)},
      {"GAEB_Woche", RepeatedElement<GAEB_Woche>, typeid(alphanum_7)},
      {"GAEB_StLNr", RepeatedElement<GAEB_StLNr>, typeid(alphanum_17)},
      {"GAEB_Text", RepeatedElement<GAEB_Text>, typeid(alphanum)},
      {"GAEB_LVText", RepeatedElement<GAEB_LVText>, typeid(alphanum)},
      {"GAEB_MathFormel", RepeatedElement<GAEB_MathFormel>, typeid(alphanum)},
      {"GAEB_UnknownElement", RepeatedElement<GAEB_UnknownElement>, typeid(alphanum)},
      {"GAEB_OZ", RepeatedElement<GAEB_OZ>, typeid(GAEB_OZ)},
      {"num", RepeatedElement<num>, typeid(num)},
      {"num_6_0", RepeatedElement<num_6_0>, typeid(num_6_0)},
      {"num_10_2", RepeatedElement<num_10_2>, typeid(num_10_2)},
      {"num_12_3", RepeatedElement<num_12_3>, typeid(num)},
      {"num_7_2", RepeatedElement<num_7_2>, typeid(num)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Repetition r = c.repeat();
    EXPECT_TRUE(*r.type == c.expected) << r.type->name();
    EXPECT_EQ(r.memberValue, u"1");
    EXPECT_EQ(r.value, u"2");
    EXPECT_EQ(r.name, u"Member");
    EXPECT_EQ(r.elementId, 10100);
    EXPECT_FALSE(r.embedded);
  }
}

TEST(FieldRepetitions, OnlyTheOzAppendMakesOzRepetitions) {
  // alphanum's own append, reached through the base class, knows only the width.
  const Repetition r = RepeatThrough<GAEB_OZ>([](GAEB_OZ& f, const GAEB_String& v) -> GAEB_NumAlphanum* {
    // The cast picks the append of alphanum over the one GAEB_OZ has itself. It sees only the
    // width 14 and therefore makes an alphanum_14.
    static_cast<alphanum&>(f).AppendValue(v);
    return &f;
  });
  EXPECT_TRUE(*r.type == typeid(alphanum_14));
}

TEST(FieldRepetitions, ElementValuesTakeTheFormOfTheType) {
  Owner<alphanum_40> text;
  text.member.AppendElementValue(GAEB_String("abc"));
  // Each type converts an incoming element value to its own form: the text was given narrow and is
  // held wide, while the number below was given wide and is held narrow.
  EXPECT_TRUE(text.member.GetValue()->IsWide());
  Owner<num_10_2> number;
  number.member.AppendElementValue(GAEB_String(u"12,5"));
  EXPECT_TRUE(number.member.GetValue()->IsNarrow());
  Owner<GAEB_OZ> oz;
  oz.member.AppendElementValue(GAEB_String("01"));
  EXPECT_TRUE(oz.member.GetValue()->IsWide());
}

TEST(FieldRepetitions, WithoutParentNoRepetitionIsMade) {
  alphanum_40 text;
  EXPECT_EQ(text.AppendValue(u"a"), &text);
  // A repetition needs an owner whose array can hold it. Without a parent the second value is not
  // stored, the first one stays, and the null result is the only sign of it, so callers have to
  // check.
  EXPECT_EQ(text.AppendValue(u"b"), nullptr);
  EXPECT_EQ(Value(text), u"a");
  num_10_2 number;
  number.AppendValue("1");
  EXPECT_EQ(number.AppendValue("2"), nullptr);
  GAEB_OZ oz;
  oz.AppendValue(u"1");
  EXPECT_EQ(oz.AppendValue(u"2"), nullptr);
  EXPECT_EQ(Value(oz), u"1");
}

}  // namespace

namespace {

// A field's value shares its storage with what the field may gain beside it: an extension made
// for a comment, a message or an attribute, even a child array. Every sequence of four steps
// (value, empty value, extension parts, a child, the value moved out, cleared) must keep the value
// and all else, and the field must die cleanly either before or after its owner drops its
// children, embedded or owned by the owner's array.
TEST(FieldValues, ValueKeepsThroughExtensionChildMoveAndClearInEveryOrder) {
  // The last entry is no step but the number of steps, used as the base for numbering the
  // sequences; new steps belong before it.
  enum Step { kStore, kStoreEmpty, kComment, kMessage, kAttribute, kChild, kMoveOut, kClear, kSteps };
  // The three ways a field can end: destroyed while its owner still lists it, destroyed after the
  // owner dropped its array, or deleted by the array because it is a heap object and not an
  // embedded member.
  enum Death { kMemberFirst, kOwnerArrayFirst, kHeldByArray };
  struct Holder : OwnerBase {
    explicit Holder(GAEB_ObjectBase* parent) : OwnerBase(parent) {}
    std::optional<alphanum_40> member;
  };
  GAEB_GAEB root;
  for (int death : {kMemberFirst, kOwnerArrayFirst, kHeldByArray}) {
    for (int code = 0; code < kSteps * kSteps * kSteps * kSteps; ++code) {
      // The number is read as four digits in base 8, the lowest one first. 87 is 7 + 2*8 + 1*64,
      // so its steps are clear, comment, store empty and store. Eight steps in four places give
      // 4096 sequences for each way of ending.
      std::array<int, 4> steps{};
      for (int i = 0, c = code; i < 4; ++i, c /= kSteps) steps[i] = c % kSteps;
      SCOPED_TRACE(::testing::Message() << "death " << death << " steps " << steps[0] << steps[1]
                                        << steps[2] << steps[3]);
      Holder owner(&root);
      alphanum_40* field = nullptr;
      if (death == kHeldByArray) {
        // Embed is not used here, so the field keeps its default of not being an embedded member.
        // Once it has joined, the owner's array is responsible for deleting it.
        field = new alphanum_40;
        field->SetParent(&owner);
        field->SetName(u"Repeated");
      } else {
        owner.member.emplace();
        field = &*owner.member;
        owner.Embed(*field, u"Member", 10100);
      }
      alphanum_40 target;  // takes a moved value as the bid copy does
      // Follows the three states a field can have: no value, an empty value, and a value with
      // text.
      std::optional<std::u16string> expected;
      // Joining is never undone within a sequence, since a cleared field stays among the children.
      bool joined = false, comment = false, message = false, attribute = false;
      int children = 0;
      for (int i = 0; i < 4; ++i) {
        switch (steps[i]) {
          case kStore:
          case kStoreEmpty: {
            // The step index is part of the text, giving "v0" to "v3", so a value left over from
            // an earlier store cannot pass for the new one.
            const std::u16string value = steps[i] == kStore ? u"v" + std::u16string(1, u'0' + i) : u"";
            field->SetValue(GAEB_String(value.c_str()));
            expected = value;
            joined = true;
            break;
          }
          case kComment:
            field->SetComment(u"Notiz");
            // Comments, messages, attributes and children do not make the field join its owner;
            // storing a value does, which the check of the owner's children confirms after each
            // step.
            comment = true;
            break;
          case kMessage:
            field->AddMessageText(GAEB_SEVERITY_ERROR, 100, u"am Feld");
            message = true;
            break;
          case kAttribute:
            field->SetAttribute(u"ID", u"a1");
            attribute = true;
            break;
          case kChild: {
            auto* child = new GAEB_Text;
            child->SetText(u"Kind");
            // The field takes over the new child and releases it at its own end, so the test keeps
            // no pointer to it.
            field->AddChild(child);
            ++children;
            break;
          }
          case kMoveOut:
            if (GAEB_String* value = field->GetValue()) {
              // Storing a string without text first gives the target a value object for the move
              // to land in; without it GetValue would return null.
              ASSERT_TRUE(target.SetText(GAEB_String()));
              *target.GetValue() = std::move(*value);
              EXPECT_EQ(Value(target), *expected);
              // Moving the string out takes its text but not the value itself, so the field still
              // reports a value, now an empty one. ClearValue is what removes it.
              expected = u"";  // a value without text stays
            }
            break;
          case kClear:
            field->ClearValue();
            expected.reset();
            break;
        }
        EXPECT_EQ(field->HasValue(), expected.has_value());
        EXPECT_EQ(field->IsEmpty(), !expected || expected->empty());
        EXPECT_EQ(Value(*field), expected.value_or(u""));
        if (expected) {
          EXPECT_EQ(field->GetValue(), &field->GetTextObject());
        }
        EXPECT_EQ(field->IsEmbeddedMember(), death != kHeldByArray);
        EXPECT_EQ(field->HasComment(), comment);
        EXPECT_EQ(field->GetFirstMessage() != nullptr, message);
        EXPECT_EQ(field->HasAttribute(u"ID"), attribute);
        EXPECT_EQ(field->GetChildArray() ? field->GetChildArray()->Count() : 0, children);
        EXPECT_EQ(Children(owner), joined ? std::vector<GAEB_ObjectBase*>{field} : std::vector<GAEB_ObjectBase*>{});
      }
      if (death == kHeldByArray) {
        // A field that never stored a value was not added to the array, so nobody else owns it and
        // it has to be deleted here.
        if (joined)
          owner.ClearChildren();  // the array owns the field
        else
          delete field;
      } else if (death == kMemberFirst) {
        owner.member.reset();
      } else {
        owner.ClearChildren();
        // An embedded field outlives the array with its value intact.
        EXPECT_EQ(Value(*field), expected.value_or(u""));
        owner.member.reset();
      }
      EXPECT_FALSE(owner.HasChildArray());
      if (::testing::Test::HasFailure()) return;  // one failing sequence is enough to read
    }
  }
}

// Appending stays linear however often one element repeats, and still fills the first gap.
TEST(FieldRepetitions, ManyRepeatsAppendInLinearTimeAndFillGaps) {
  GAEB_GAEB root;
  GAEB_PrjInfo* project = root.AddPrjInfo();
  // Each append starts at the first field of the chain. Walking to the end every time would take
  // about 5 billion steps for 100000 values, so the place of the last repetition has to be
  // remembered between calls.
  for (int i = 0; i < 100000; ++i) project->Bez().AppendValue(GAEB_String(u"x"));
  int count = 0;
  std::vector<GAEB_ObjectBase*> chain;
  // The walk starts with the member itself, so the chain counts all 100000 values and not just the
  // repetitions.
  for (GAEB_ObjectBase* p = &project->Bez(); p; p = p->GetNextSameType()) chain.push_back(p);
  count = static_cast<int>(chain.size());
  EXPECT_EQ(count, 100000);

  // A repetition emptied in the middle takes the next value, not the end of the chain.
  static_cast<GAEB_NumAlphanum*>(chain[500])->ClearValue();
  project->Bez().AppendValue(GAEB_String(u"lücke"));
  EXPECT_EQ(std::u16string(chain[500]->GetText()), u"lücke");
  project->Bez().AppendValue(GAEB_String(u"ende"));
  // With the gap filled, the next value has to go to the end, behind the last field recorded in
  // the chain.
  GAEB_ObjectBase* last = chain.back()->GetNextSameType();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::u16string(last->GetText()), u"ende");

  // A removed tail is noticed: the next value goes behind the new last one.
  EXPECT_EQ(project->RemoveChild(last), 0);  // fields are not the object's members to remove
  // Asked of the neighbouring field, the same removal succeeds. A remembered end of the chain now
  // names a field that is no longer there, and the next append must land behind chain.back()
  // instead.
  EXPECT_EQ(chain.back()->RemoveChild(last), 1);
  project->Bez().AppendValue(GAEB_String(u"neu"));
  GAEB_ObjectBase* after = chain.back()->GetNextSameType();
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(std::u16string(after->GetText()), u"neu");
}

}  // namespace

// A long text read as ASCII alone (RTF escapes all else) is held narrow, at half the room, and
// answers as the same text held wide; one beyond ASCII keeps the wide form.
TEST(LongTextValues, AsciiTextReadIsHeldNarrowAndReadsAsTheWideOne) {
  const struct {
    const char16_t* text;
    bool narrow;
  } cases[] = {
      {u"{\\rtf1\\ansi Hallo \\'e4 [TB01 x]}", true},
      {u"  {\\RTF1 x}", true},
      {u"{\\rtf x}", true},
      {u"Plain [TA01 x[y]z]", true},
      {u"Gr\u00f6\u00dfe", false},
      {u"{\\rtf1 \u20ac}", false},
  };
  for (const auto& c : cases) {
    const std::u16string text(c.text);
    GAEB_LVText read;
    // Uses the path by which element values are read, as this is where a wide text made of ASCII
    // alone is turned narrow. The setter used for the second field keeps the text wide for
    // comparison.
    ASSERT_EQ(read.AppendElementValue(GAEB_String(c.text)), &read);
    GAEB_LVText wide;
    wide.SetWideValue(c.text);
    ASSERT_NE(read.GetValue(), nullptr);
    // The form is checked before and after IsRtf, and before the whole text is read wide, because
    // the wide read converts the value.
    EXPECT_EQ(read.GetValue()->IsNarrow(), c.narrow) << "case " << &c - cases;
    EXPECT_EQ(read.IsRtf(), wide.IsRtf()) << "case " << &c - cases;
    EXPECT_EQ(read.GetValue()->IsNarrow(), c.narrow) << "asking for RTF keeps the form";
    EXPECT_EQ(std::u16string(read.GetPlainText()), std::u16string(wide.GetPlainText())) << "case " << &c - cases;
    EXPECT_EQ(std::u16string(read.GetWideValue()), text) << "case " << &c - cases;
    EXPECT_EQ(read.GetValue()->GetLength(), text.size());
  }
}

// What a long-text field held before a text is stored: nothing, a wide value, an OEM narrow
// value, a parsed text.
const std::function<void(GAEB_LVText&)> kLongTextStatesBefore[] = {
    [](GAEB_LVText&) {},
    [](GAEB_LVText& f) { f.SetWideValue(u"alt \u20ac"); },
    [](GAEB_LVText& f) {
      // This entry must stay third: the comparison below recognises the OEM state by its index 2.
      GAEB_String oem("alt \x84");
      oem.ToOem();
      f.SetValue(oem);
    },
    [](GAEB_LVText& f) {
      f.SetNarrowValue("a [TA01 b] c");
      // Parsing makes the field hold results derived from the old text. A setter that failed to
      // drop them would answer with parts of a text that is no longer there.
      f.GetTextComplements().EnsureParsed();
    },
};

// Stores `text` into a field in each state before, once through `setter` and once as a string
// made from it (SetText): value, form, room, flags, owner and chain must come out the same.
template <class Char, class Setter>
void ExpectSetterLeavesTheStateOfTheStringSetter(const Char* text, Setter setter) {
  // Two fields in the same starting state are filled by the two routes, and a fresh pair is made
  // for each state so that nothing carries over.
  for (std::size_t b = 0; b < std::size(kLongTextStatesBefore); ++b) {
    SCOPED_TRACE(testing::Message() << "before " << b);
    Owner<GAEB_LVText> copied;
    Owner<GAEB_LVText> taken;
    kLongTextStatesBefore[b](copied.member);
    kLongTextStatesBefore[b](taken.member);
    ASSERT_EQ(copied.member.GetValue() && copied.member.GetValue()->IsOem(), b == 2);

    uint64_t generation = GAEB_FieldChainGeneration();
    copied.member.SetText(GAEB_String(text));
    const uint64_t copiedSteps = GAEB_FieldChainGeneration() - generation;
    generation = GAEB_FieldChainGeneration();
    setter(taken.member, text);
    // The counter may move by any amount, but by the same one for both routes, so that remembered
    // places in a chain become stale equally on either of them.
    EXPECT_EQ(GAEB_FieldChainGeneration() - generation, copiedSteps);

    const GAEB_String* a = copied.member.GetValue();
    const GAEB_String* t = taken.member.GetValue();
    ASSERT_TRUE(a && t);
    // A one-byte character type means the text was passed narrow, so the stored form must match
    // the form of the argument and not that of the value before.
    EXPECT_EQ(t->IsNarrow(), sizeof(Char) == 1);
    EXPECT_EQ(t->IsNarrow(), a->IsNarrow());
    EXPECT_EQ(t->IsWide(), a->IsWide());
    EXPECT_EQ(t->IsOem(), a->IsOem());
    EXPECT_EQ(t->GetLength(), a->GetLength());
    EXPECT_EQ(t->GetLength(), std::char_traits<Char>::length(text));
    EXPECT_EQ(t->GetNarrowCapacity(), a->GetNarrowCapacity());
    EXPECT_EQ(t->GetWideCapacity(), a->GetWideCapacity());
    // Reading wide may convert a narrow value, so it comes after form, flags and capacities have
    // been compared.
    EXPECT_EQ(std::u16string(taken.member.GetWideValue()), std::u16string(copied.member.GetWideValue()));
    EXPECT_EQ(Children(taken), std::vector<GAEB_ObjectBase*>{&taken.member});
    EXPECT_EQ(Children(copied), std::vector<GAEB_ObjectBase*>{&copied.member});
    EXPECT_FALSE(taken.member.GetTextComplements().IsParsed());
    EXPECT_EQ(taken.member.GetTextComplements().IsParsed(), copied.member.GetTextComplements().IsParsed());
    EXPECT_EQ(std::u16string(taken.member.GetPlainText()), std::u16string(copied.member.GetPlainText()));
  }
}

// A long text stored from a narrow buffer (as the converted RTF is) or from a wide one (as the
// readers store their values) must leave the field exactly as storing a string made from it does.
TEST(LongTextValues, NarrowSetterLeavesTheStateOfTheStringSetter) {
  for (const char* text : {"", "{\\rtf1\\ansi Hallo [TB01 x] Ende}", "Gr\xF6\xDF" "e \x80", "{\\rtf1 a}\r\n"}) {
    SCOPED_TRACE(testing::Message() << "text \"" << text << "\"");
    ExpectSetterLeavesTheStateOfTheStringSetter(
        text, [](GAEB_LVText& field, const char* value) { field.SetNarrowValue(value); });
  }
}

TEST(LongTextValues, WideSetterLeavesTheStateOfTheStringSetter) {
  // Lengths count 16-bit units and not characters: the last symbol of the third text takes two,
  // which makes that text 10 units long. The trace prints just the length.
  for (const char16_t* text : {u"", u"{\\rtf1\\ansi Hallo [TB01 x] Ende}", u"Gr\u00f6\u00dfe \u20ac \U0001F600",
                               u"Zeile\r\nzwei [TA02 y] \u00e4"}) {
    SCOPED_TRACE(testing::Message() << "text " << std::char_traits<char16_t>::length(text) << " units");
    ExpectSetterLeavesTheStateOfTheStringSetter(
        text, [](GAEB_LVText& field, const char16_t* value) { field.SetWideValue(value); });
  }
}

namespace {

// A reader's value as a GAEB_String in the form it arrives: wide (with a NUL inside where
// `units` says so), or narrow, or narrow in the OEM code page.
enum class Arrives { Wide, Narrow, Oem };

GAEB_String ArrivingValue(std::u16string_view units, Arrives form) {
  GAEB_String value;
  if (form == Arrives::Wide) {
    // Passing the length keeps a NUL inside the text; the narrow route below goes through c_str
    // and ends at the first one, so "7", NUL, "8" arrives there as "7" alone.
    value.SetWide(units.data(), units.size());
    return value;
  }
  value = GAEB_String(std::u16string(units).c_str());
  value.GetNarrow();
  // Built anew from the narrow bytes, so the result is a string that was narrow from the start and
  // keeps no trace of the wide one it came from. The new string is complete before the old one is
  // replaced.
  value = GAEB_String(value.GetNarrow());
  if (form == Arrives::Oem) value.ToOem();
  return value;
}

// Everything of a field's value and chain that later steps read.
template <class Field>
void ExpectSameChain(Owner<Field>& taken, Owner<Field>& reference) {
  const std::vector<GAEB_ObjectBase*> t = Children(taken), r = Children(reference);
  ASSERT_EQ(t.size(), r.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    auto* a = dynamic_cast<GAEB_NumAlphanum*>(t[i]);
    auto* b = dynamic_cast<GAEB_NumAlphanum*>(r[i]);
    ASSERT_TRUE(a && b);
    // The element type of a repetition must agree as well, not just its text: a repeated num_12_3,
    // for example, is a plain num on both sides.
    EXPECT_EQ(typeid(*a), typeid(*b));
    const GAEB_String* x = a->GetValue();
    const GAEB_String* y = b->GetValue();
    ASSERT_EQ(x == nullptr, y == nullptr);
    // Two fields without a value are equal, and there is nothing further to compare.
    if (!x) continue;
    EXPECT_EQ(x->IsNarrow(), y->IsNarrow());
    EXPECT_EQ(x->IsWide(), y->IsWide());
    EXPECT_EQ(x->IsOem(), y->IsOem());
    EXPECT_EQ(x->GetLength(), y->GetLength());
    EXPECT_EQ(x->GetNarrowCapacity(), y->GetNarrowCapacity());
    EXPECT_EQ(x->GetWideCapacity(), y->GetWideCapacity());
    // Comes last because it may convert the value, after which the comparison of forms and
    // capacities would say nothing about how it was stored.
    EXPECT_EQ(std::u16string(a->GetWideValue()), std::u16string(b->GetWideValue()));
  }
}

}  // namespace

// The readers append each element's value as it arrives; the chain they build must be the one
// the general append of the value's narrow (numbers) or wide (texts) form builds.
TEST(ElementValues, AppendedAsReadLeaveTheChainOfTheGeneralAppend) {
  // The sixth value needs its explicit length of 3, since a string built from the literal alone
  // would end at the NUL inside it.
  const std::u16string values[] = {u"12,500", u"-0.5", u"", u"1\u00b75", u"3\u20ac", std::u16string(u"7\0" u"8", 3),
                                   u"Wand", u"{\\rtf1 Hallo [TB01 x]}", u"Gr\u00f6\u00dfe"};
  for (const std::u16string& units : values) {
    for (const Arrives form : {Arrives::Wide, Arrives::Narrow, Arrives::Oem}) {
      SCOPED_TRACE(testing::Message() << units.size() << " units, form " << static_cast<int>(form));
      const GAEB_String value = ArrivingValue(units, form);
      {  // a number: the value, then a second one into a repetition
        Owner<num_12_3> taken, reference;
        // The first round fills the member and the second creates a repetition, so both ways of
        // storing are compared.
        for (int round = 0; round < 2; ++round) {
          taken.member.AppendElementValue(value);
          // GetNarrow converts the string it is called on, so it works on a copy; value is used
          // again in the next round and by the text case.
          GAEB_String copy(value);
          reference.member.AppendValue(copy.GetNarrow());
        }
        ExpectSameChain(taken, reference);
      }
      {  // a text of fixed width
        Owner<alphanum_4> taken, reference;
        for (int round = 0; round < 2; ++round) {
          taken.member.AppendElementValue(value);
          if (value.IsWide()) {
            // A wide value is appended as a string object and keeps its full length, NUL included.
            // A narrow one is first converted in a copy and then appended through its wide
            // pointer.
            reference.member.AppendValue(value);
          } else {
            GAEB_String wide(value);
            reference.member.AppendValue(wide.GetWide());
          }
        }
        ExpectSameChain(taken, reference);
      }
    }
  }
}
