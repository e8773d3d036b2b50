/*
 * Exercises the functions that read and change the elements of a bill: price state, alternative
 * bid state, vendor children, ordinal numbers and texts. Most tests build a small document with
 * BoQDocument from a body, extra info and a breakdown, fetch elements by ID, call a function and
 * compare its answer as UTF-8. The application settings and the locale separators are shared
 * between tests, so the fixture puts them back. Ordinal numbers get the closest look: fixed cases
 * first, then a plain reference version that FormatOZ must match, both for a single element and
 * with level parts kept from item to item.
 */
#include "app/core/ItemFunctions.h"

#include <gtest/gtest.h>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/NumberTexts.h"
#include "app/core/tests/CoreTestSupport.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/locale.h"

namespace {

class ItemFunctions : public testing::Test {
 protected:
  void SetUp() override { ResetTheApp(); }
  void TearDown() override {
    ResetTheApp();
    // ProductChildren replaces the separators for the whole process; without the reload its comma
    // and point would carry over into the tests that run after it.
    platform::ReloadLocaleSeparators();
  }
};

// The breakdown most tests use: two levels of width 2, an item field of width 4 and an index of
// width 1. The parts 01, 02 and 0010 become " 1", " 2" and "  10"; joined by dots and trimmed at
// the ends they read "1. 2.  10".
const std::string kLevels =
    "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
    "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
    "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn>"
    "<BoQBkdn><Type>Index</Type><Length>1</Length><Num>No</Num></BoQBkdn>";

// The answer names what is missing: the number of the first missing share, 0 for the UP itself, -1
// for nothing. NoUPComps is 2 here, so with UPBkdn set an item holding only UPComp1 gives 2, and
// one with both shares but no UP gives 0. Without UPBkdn the UP alone decides.
TEST_F(ItemFunctions, PriceStateFollowsTheShareCount) {
  struct Case { const char* members; int state; };
  const Case cases[] = {
      {"<UPBkdn>Yes</UPBkdn><UP>3</UP><UPComp1>1</UPComp1>", 2},
      {"<UPBkdn>Yes</UPBkdn><UPComp1>1</UPComp1><UPComp2>2</UPComp2>", 0},
      {"<UPBkdn>yes</UPBkdn><UP>3</UP><UPComp1>1</UPComp1><UPComp2>2</UPComp2>", -1},  // UPComp3 not required
      {"<UPBkdn>Yes</UPBkdn><UP>3</UP><UPComp1></UPComp1><UPComp2>2</UPComp2>", 1},   // empty is missing
      {"<UP>3</UP>", -1},
      {"<Qty>1</Qty>", 0},
  };
  for (const auto& c : cases) {
    auto doc = BoQDocument(std::string("<Itemlist><Item ID=\"A\" RNoPart=\"0010\">") + c.members + "</Item></Itemlist>",
                           "<NoUPComps>2</NoUPComps>");
    EXPECT_EQ(FindMissingItemPrice(doc->FindById(u"A")), c.state) << c.members;
  }
  auto included = BoQDocument(
      "<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty></Item></Itemlist>");
  GXML_Object* item = included->FindById(u"A");
  EXPECT_FALSE(IsItemPriceComplete(item));
  // The mark completes the price although the item still has no UP, so IsItemPriceMissing stays
  // true beside IsItemPriceComplete. The two are not each other's negation, and a caller has to
  // pick the one it means.
  SetUpIncluded(item, true);
  EXPECT_TRUE(IsUpIncluded(item));
  EXPECT_TRUE(IsItemPriceComplete(item));
  EXPECT_TRUE(IsItemPriceMissing(item));
}

// The item carries both the status and the editable mark from the start, yet both questions are
// answered with false until alterBidPermitted is set. What the document says counts only together
// with the application's permission.
TEST_F(ItemFunctions, AlternativeBidStateNeedsThePermission) {
  auto doc = BoQDocument(
      "<BoQCtgy ID=\"C\" RNoPart=\"01\"><BoQBody><Itemlist>"
      "<Item ID=\"A\" RNoPart=\"0010\"><AlterBidStatus>new</AlterBidStatus>"
      "<orvo:ItemEditable xmlns:orvo=\"urn:orvo\">1</orvo:ItemEditable></Item>"
      "</Itemlist></BoQBody><AlterBidStatus>New</AlterBidStatus></BoQCtgy>",
      "", kLevels);
  GXML_Object* item = doc->FindById(u"A");
  GXML_Object* category = doc->FindById(u"C");
  EXPECT_FALSE(IsAlterBidEditable(item));
  EXPECT_FALSE(IsAlterBidNew(item));
  MarkAlterBidEditable(category);
  // Without the permission MarkAlterBidEditable leaves the element as it was. Code that wants the
  // mark must therefore set the permission first.
  EXPECT_EQ(category->FindQualifiedChild(u"orvo:ItemEditable", 0), nullptr);

  TheApp().alterBidPermitted = true;
  EXPECT_TRUE(IsAlterBidEditable(item));
  EXPECT_TRUE(IsAlterBidNew(item));
  // New and editable are separate facts. The category has the status but no orvo:ItemEditable, so
  // it is new and not editable until it is marked; the bill above it has no status of its own and
  // does not take over the category's.
  EXPECT_TRUE(IsAlterBidNew(category));
  EXPECT_FALSE(IsAlterBidEditable(category));
  MarkAlterBidEditable(category);
  EXPECT_TRUE(IsAlterBidEditable(category));
  EXPECT_FALSE(IsAlterBidNew(doc->Award()->BoQ()));
}

TEST_F(ItemFunctions, ProductChildren) {
  auto doc = BoQDocument("<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty></Item></Itemlist>");
  GXML_Object* item = doc->FindById(u"A");
  EXPECT_FALSE(SetSubContractor(nullptr, true));
  EXPECT_TRUE(SetSubContractor(item, true));
  EXPECT_TRUE(IsSubContractor(item));
  // Taking the flag back writes "No" into the existing child instead of removing it, so a reader
  // must look at the text and not only at whether the child exists.
  SetSubContractor(item, false);
  EXPECT_FALSE(IsSubContractor(item));
  EXPECT_EQ(Utf8(item->GetQualifiedChildText(u"orvo:SubContractor", 0)), "No");
  EXPECT_EQ(item->FindQualifiedChild(u"orvo:SubContractor", 1), nullptr);  // one child, changed in place

  EXPECT_FALSE(HasOriginalQuantity(item));
  EXPECT_EQ(GetOriginalQuantityText(item), u"");
  // Fixed separators make the expected text independent of the machine's locale. The quantity goes
  // in with a decimal point, 1234.5, and comes back for display with grouping, a decimal comma and
  // three decimals: 1.234,500.
  platform::SetLocaleSeparators({u',', u'.'});
  SetOriginalQuantity(item, u"1234.5");
  EXPECT_TRUE(HasOriginalQuantity(item));
  EXPECT_EQ(Utf8(GetOriginalQuantityText(item)), "1.234,500");
}

TEST_F(ItemFunctions, SubDescriptionBreakdownFollowsTheItem) {
  auto doc = BoQDocument(
      "<Itemlist><Item ID=\"A\" RNoPart=\"0010\"><Qty>1</Qty><SumDescr>Yes</SumDescr>"
      "<SubDescr><SubDNo>1</SubDNo><UPBkdn>Yes</UPBkdn></SubDescr><SubDescr><SubDNo>2</SubDNo></SubDescr>"
      "</Item></Itemlist>");
  auto* item = static_cast<GXML_Item*>(doc->FindById(u"A"));
  // The sync applies only to items whose orvo:UPFromSubDescr is set, and its return value tells
  // whether it applied. It then copies the item's state in both directions: an item without UPBkdn
  // takes the "Yes" away from the first sub-description, and an item with "Yes" gives it to both,
  // including the second, which had none before.
  EXPECT_FALSE(SyncSubDescrUPBkdn(item));  // no "orvo:UPFromSubDescr"
  item->CreateQualifiedChild(u"orvo:UPFromSubDescr", u"Yes");
  EXPECT_TRUE(SyncSubDescrUPBkdn(item));
  EXPECT_EQ(item->SubDescr()->UPBkdn(), nullptr);
  item->AddUPBkdn()->SetText(u"Yes");
  EXPECT_TRUE(SyncSubDescrUPBkdn(item));
  for (GXML_Object* sub = item->SubDescr(); sub; sub = sub->NextSibling())
    EXPECT_EQ(Utf8(static_cast<GXML_SubDescr*>(sub)->UPBkdn()->GetText()), "Yes");
}

TEST_F(ItemFunctions, OrdinalNumberForDisplay) {
  auto doc = BoQDocument(
      "<BoQCtgy ID=\"C\" RNoPart=\"01\"><BoQBody><BoQCtgy ID=\"D\" RNoPart=\"02\"><BoQBody><Itemlist>"
      "<Item ID=\"A\" RNoPart=\" 0010 \"/><Item ID=\"B\" RNoPart=\"0020\" RNoIndex=\"a\"/>"
      "<MarkupItem ID=\"M\" RNoPart=\"0030\"/>"
      "</Itemlist></BoQBody></BoQCtgy></BoQBody></BoQCtgy>",
      "<Ctlg><CtlgID>K1</CtlgID><CtlgName>Katalog eins</CtlgName></Ctlg>", kLevels);
  EXPECT_EQ(Utf8(FormatOZ(doc->FindById(u"A"))), "1. 2.  10");
  EXPECT_EQ(Utf8(FormatOZ(doc->FindById(u"B"))), "1. 2.  20.a");
  EXPECT_EQ(Utf8(FormatOZ(doc->FindById(u"M"))), "1. 2.  30");
  // A category fills only the levels down to its own. The fields after it stay blank, and the
  // blanks and dots they leave at the end are stripped, so no "1.  ." is shown.
  EXPECT_EQ(Utf8(FormatOZ(doc->FindById(u"C"))), "1");
  EXPECT_EQ(Utf8(FormatOZ(doc->FindById(u"D"))), "1. 2");
  EXPECT_EQ(FormatOZ(nullptr), u"");
  // GetOZPart gives the element's own part as written, leading zeros included, with the index
  // joined by a dot. It is not the padded field of FormatOZ, which shows the same 0020 as "  20".
  EXPECT_EQ(Utf8(GetOZPart(doc->FindById(u"A"))), "0010");
  EXPECT_EQ(Utf8(GetOZPart(doc->FindById(u"B"))), "0020.a");
  EXPECT_EQ(Utf8(GetOZPart(doc->FindById(u"D"))), "02");
  EXPECT_TRUE(IsOZLevelNumeric(doc->FindById(u"A")));
  EXPECT_EQ(GetOZLevelLength(doc->FindById(u"A")), 4);
  EXPECT_EQ(GetOZLevelLength(doc->FindById(u"D")), 2);
  EXPECT_EQ(GetOZIndexLength(doc->FindById(u"A")), 1);
  // The catalogue is found although the ID is asked for in lower case; an ID that no catalogue has
  // gives an empty text.
  EXPECT_EQ(Utf8(FindCatalogName(doc->FindById(u"A"), u"k1")), "Katalog eins");
  EXPECT_EQ(FindCatalogName(doc->FindById(u"A"), u"K2"), u"");
}

// Builds one breakdown entry. A null argument leaves the child out altogether, which is how the
// tests reach the defaults: without a Length a field is not padded, and without an Alignment it is
// right-aligned.
std::string OZEntry(const char* type, const char* length, const char* num, const char* alignment = nullptr) {
  std::string entry = std::string("<BoQBkdn><Type>") + type + "</Type>";
  if (length) entry += std::string("<Length>") + length + "</Length>";
  if (num) entry += std::string("<Num>") + num + "</Num>";
  if (alignment) entry += std::string("<Alignment>") + alignment + "</Alignment>";
  return entry + "</BoQBkdn>";
}

// Only blanks are trimmed, and only at the ends of the whole number and before an index; numeric
// fields are read as integers and right-aligned, empty fields keep their width inside the number.
TEST_F(ItemFunctions, OrdinalNumberFieldsAndTrimming) {
  const std::string standard = kLevels;
  const std::string text = OZEntry("BoQLevel", "2", "No", "left") + OZEntry("Item", "6", "No") +
                           OZEntry("Index", "2", "No", "left");
  // Types and yes/no values are read without regard to case, and "lot" counts as a level. The item
  // field asks for left alignment but is numeric, so it is padded on the left all the same: "1.02.
  // 10".
  const std::string spelled = OZEntry("lot", "3", "yes") + OZEntry("BOQLEVEL", "2", "NO", "LEFT") +
                              OZEntry("item", "4", "Yes", "left");
  // An entry of an unknown type still takes its place with blanks of its width, and an Item
  // without a Length gets no padding. The blank field of width 3 therefore stands between two
  // dots: "1.   .10".
  const std::string unknown = OZEntry("BoQLevel", "2", "Yes") + OZEntry("Other", "3", nullptr) +
                              OZEntry("Item", nullptr, "Yes");
  // An index in the middle shows what an empty one does: its dot is dropped but its one blank
  // stays, giving "1 .  10". With the index "a" the result is "1.a.  10".
  const std::string indexFirst =
      OZEntry("BoQLevel", "2", "Yes") + OZEntry("Index", "1", "No") + OZEntry("Item", "4", "Yes");
  struct Case {
    const std::string* bkdn;
    const char16_t* level1;
    const char16_t* level2;
    const char16_t* part;
    const char16_t* index;
    const char* oz;
  };
  // An empty numeric field stays blank, while one holding only blanks or starting with a letter is
  // read as 0. This is why the level "  " gives "0." and the part A1 gives "   0".
  const Case cases[] = {
      {&standard, u"01", u"02", u"\t0010", u"", "1. 2.  10"},
      {&standard, u"01", u"02", u"-5", u"", "1. 2.  -5"},
      {&standard, u"01", u"02", u"+7", u"", "1. 2.   7"},
      {&standard, u"01", u"02", u"A1", u"", "1. 2.   0"},
      // Beyond an int: as read, never as the largest int.
      {&standard, u"01", u"02", u"99999999999", u"", "1. 2.99999999999"},
      {&standard, u"01", u"02", u"-99999999999", u"", "1. 2.-99999999999"},
      {&standard, u"01", u"02", u"0000123456789012345678901234567890123456789", u"", "1. 2.123456789012345678901234567890123456789"},
      {&standard, u"01", u"02", u"", u"", "1. 2"},
      {&standard, u"01", u"02", u"0010", u" b", "1. 2.  10. b"},
      {&standard, u"01", u"02", u"0010", u"b ", "1. 2.  10.b"},
      {&standard, u"01", u"02", u"0010", u"\t", "1. 2.  10.\t"},
      {&standard, u"", u"", u"", u"", ""},
      {&standard, u"  ", u"02", u"0010", u"", "0. 2.  10"},
      {&text, u"01", u"02", u" 12 ", u"", "01.   12"},
      {&text, u"01", u"02", u"12\t", u"x", "01.   12\t.x"},
      {&text, u"01", u"02", u"12\t", u"", "01.   12\t"},
      {&spelled, u"01", u"02", u"0010", u"", "1.02.  10"},
      {&unknown, u"01", u"02", u"0010", u"", "1.   .10"},
      {&indexFirst, u"01", u"02", u"0010", u"", "1 .  10"},
      {&indexFirst, u"01", u"02", u"0010", u"a", "1.a.  10"},
  };
  for (const Case& c : cases) {
    auto doc = BoQDocument(
        "<BoQCtgy ID=\"C\" RNoPart=\"01\"><BoQBody><BoQCtgy ID=\"D\" RNoPart=\"02\"><BoQBody><Itemlist>"
        "<Item ID=\"A\" RNoPart=\"0010\"/></Itemlist></BoQBody></BoQCtgy></BoQBody></BoQCtgy>",
        "", *c.bkdn);
    GXML_Object* item = doc->FindById(u"A");
    // The parts are set on the parsed tree so that tabs arrive as tabs: in XML text a literal tab
    // inside an attribute value is normalized to a blank.
    doc->FindById(u"C")->SetAttribute(u"RNoPart", c.level1);
    doc->FindById(u"D")->SetAttribute(u"RNoPart", c.level2);
    item->SetAttribute(u"RNoPart", c.part);
    item->SetAttribute(u"RNoIndex", c.index);
    const std::string where = Utf8(std::u16string(u"[") + c.level1 + u"|" + c.level2 + u"|" + c.part + u"|" +
                                   c.index + u"] ") + *c.bkdn;
    EXPECT_EQ(Utf8(FormatOZ(item)), c.oz) << where;
    // The check walk reads the breakdown once for all items: its lines name the same OZ.
    const std::u16string line = CheckItem(item, 84);
    // Searching for an empty text succeeds at position 0, so an empty line would make the next
    // check pass without proving anything. The item has no UP, which guarantees a finding that
    // names its OZ.
    ASSERT_FALSE(line.empty()) << where;
    EXPECT_NE(CheckBidData(84, doc.get()).find(line), std::u16string::npos) << where;
  }
}

// The OZ as it was made before the level parts were kept per parent and the number put together
// on the stack: the reference of the test below.
std::u16string ReferenceOZ(GXML_Object* element, const OZBreakdown& breakdown) {
  auto attribute = [&](const char16_t* name) {
    const char16_t* value = element->GetAttribute(name);
    return value ? std::u16string_view(value) : std::u16string_view();
  };
  auto trimmed = [](std::u16string_view text) {
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    return text;
  };
  const bool itemOrMarkup = element->GetTypeId() == GXML_Item::kTypeId || element->GetTypeId() == GXML_MarkupItem::kTypeId;
  std::u16string_view levels[5];
  GAEB_ObjectBase* p = element;
  // Nested categories are two steps apart, with a BoQBody between them: depth 5 is the first
  // level, 7 the second, up to 13 for the fifth. The walk starts at the element itself, so a
  // category's own part counts as well.
  for (int depth = element->GetDepth(); p && depth >= 5; p = p->GetParentPointer(), --depth)
    if (p->GetTypeId() == GXML_BoQCtgy::kTypeId && (depth - 5) % 2 == 0 && (depth - 5) / 2 < 5) {
      const char16_t* value = p->GetAttribute(u"RNoPart");
      levels[(depth - 5) / 2] = value ? std::u16string_view(value) : std::u16string_view();
    }
  std::u16string result;
  std::u16string number;
  // Counts every entry of the breakdown, not just the levels. A Level entry takes the category
  // part at its own position, so an entry of another kind before it shifts which level it shows.
  int i = 0;
  for (const OZBreakdown::Field& entry : breakdown.fields) {
    std::u16string_view field;
    bool dot = true;
    if (entry.kind == OZBreakdown::Kind::Item && itemOrMarkup) field = attribute(u"RNoPart");
    if (entry.kind == OZBreakdown::Kind::Index) {
      if (itemOrMarkup) field = attribute(u"RNoIndex");
      // Blanks before an index go, so left over padding cannot stand between the item part and its
      // index. Without an index the dot goes too.
      result = std::u16string(trimmed(result));
      if (field.empty()) dot = false;
    }
    if (entry.kind == OZBreakdown::Kind::Level && i < 5) field = levels[i];
    if (entry.numeric && !field.empty()) {
      number = Wide(std::to_string(GAEB_TextToInt(field)));
      // Beyond an int the number stands as read: its sign and digits without leading zeros.
      if (number == u"2147483647" || number == u"-2147483648") {
        // An int conversion that hits its limits has lost the digits, so they are taken from the
        // text. For "-99999999999" the sign is at 0 and the digits start at 1; for "0000123..."
        // the zeros are skipped first. A part that is exactly 2147483647 comes out the same either
        // way.
        const std::size_t sign = field.find_first_not_of(u" \t\n\v\f\r");
        const bool negative = field[sign] == u'-';
        const std::size_t first = field.find_first_not_of(u"+-0", sign);
        const std::size_t end = field.find_first_not_of(u"0123456789", first);
        number = (negative ? u"-" : u"") + std::u16string(field.substr(first, end - first));
      }
      field = number;
    }
    if (i > 0 && dot) result += u'.';
    // Padding only widens. A field longer than its width stands in full, so 99999999999 in a width
    // of 4 gives "1. 2.99999999999".
    if (entry.rightAligned && entry.width > 0 && static_cast<int>(field.size()) < entry.width)
      result.append(static_cast<std::size_t>(entry.width) - field.size(), u' ');
    result += field;
    ++i;
  }
  std::u16string_view oz = result;
  // One round strips one run of blanks and one run of dots, but the empty fields of a category
  // leave several in turn. "1.  . " becomes "1.  " in the first round and "1" in the second.
  for (int round = 0; round < 6; ++round) {
    oz = trimmed(oz);
    while (!oz.empty() && oz.back() == u'.') oz.remove_suffix(1);
  }
  return std::u16string(trimmed(oz));
}

// Every OZ, made for one element or for item after item with the level parts kept per parent,
// is the reference's: numeric fields of zeros, signs and letters, blanks, empty and missing
// parts, an index, breakdowns too wide for the number's buffer on the stack, categories whose
// parts differ between neighbouring item lists.
TEST_F(ItemFunctions, OrdinalNumberAsTheReferenceMakesIt) {
  const std::string breakdowns[] = {
      kLevels,
      OZEntry("BoQLevel", "2", "No", "left") + OZEntry("Item", "6", "No") + OZEntry("Index", "2", "No", "left"),
      OZEntry("Lot", "3", "Yes") + OZEntry("BoQLevel", "2", "No") + OZEntry("Item", "4", "Yes", "left"),
      OZEntry("BoQLevel", "60", "Yes") + OZEntry("BoQLevel", "2", "No") + OZEntry("Item", "50", "Yes") +
          OZEntry("Index", "1", "No"),
      OZEntry("Index", "1", "No") + OZEntry("Item", "120", "No"),
      OZEntry("BoQLevel", "2", "Yes") + OZEntry("Other", "3", nullptr) + OZEntry("Item", nullptr, "Yes"),
  };
  // Ten digits are the edge: 1234567890 still fits an int, 9999999999 does not, and both must keep
  // their digits. The zeros check that "0000" becomes "0" and not an empty field.
  const char16_t* const parts[] = {u"0010", u"0000", u"0", u"00", u" 12 ", u"-5", u"+7", u"A1", u"",
                                   u"99999999999", u"9999999999", u"000000000123", u"123456789", u"1234567890", u"  "};
  const char16_t* const indexes[] = {u"", u"a", u" b", u"  "};
  const char16_t* const levels[] = {u"01", u"00", u"7", u" 3 ", u"", u"X"};
  for (const std::string& bkdn : breakdowns) {
    std::string body;
    // Numbers the elements through all lists, 3 * 2 * 15 = 90, so the loop below can fetch each by
    // its ID in document order. Every third is a MarkupItem, which must be numbered like an Item.
    int n = 0;
    for (int a = 0; a < 3; ++a) {
      body += "<BoQCtgy ID=\"A" + std::to_string(a) + "\" RNoPart=\"1\"><BoQBody>";
      for (int b = 0; b < 2; ++b) {
        body += "<BoQCtgy ID=\"B" + std::to_string(a) + std::to_string(b) + "\" RNoPart=\"2\"><BoQBody><Itemlist>";
        for (std::size_t k = 0; k < std::size(parts); ++k, ++n)
          body += std::string(n % 3 == 2 ? "<MarkupItem" : "<Item") + " ID=\"I" + std::to_string(n) + "\"/>";
        body += "</Itemlist></BoQBody></BoQCtgy>";
      }
      body += "</BoQBody></BoQCtgy>";
    }
    auto doc = BoQDocument(body, "", bkdn);
    ASSERT_TRUE(doc) << bkdn;
    for (int a = 0; a < 3; ++a) {
      doc->FindById(Wide("A" + std::to_string(a)).c_str())->SetAttribute(u"RNoPart", levels[a]);
      // The inner parts run " 3 ", "X", "", "01", "X", "00" from list to list, so two lists in a
      // row never share one. A level part wrongly kept from the previous list would show up in the
      // next number.
      for (int b = 0; b < 2; ++b)
        doc->FindById(Wide("B" + std::to_string(a) + std::to_string(b)).c_str())
            ->SetAttribute(u"RNoPart", levels[(a + 2 * b + 3) % std::size(levels)]);
    }
    const OZBreakdown breakdown = ReadOZBreakdown(doc.get());
    // Both live across the whole loop. The kept level parts must be renewed when the parent
    // changes, and the text still holds the previous number on each call, so FormatOZ has to
    // replace it and not append.
    OZLevelParts kept;
    std::u16string made;
    for (int k = 0; k < n; ++k) {
      GXML_Object* item = doc->FindById(Wide("I" + std::to_string(k)).c_str());
      ASSERT_TRUE(item);
      item->SetAttribute(u"RNoPart", parts[k % std::size(parts)]);
      if (k % 4 != 3) item->SetAttribute(u"RNoIndex", indexes[k % std::size(indexes)]);
      const std::u16string reference = ReferenceOZ(item, breakdown);
      const std::string where = Utf8(std::u16string(parts[k % std::size(parts)])) + " #" + std::to_string(k) + " " + bkdn;
      EXPECT_EQ(Utf8(FormatOZ(item)), Utf8(reference)) << where;
      FormatOZ(made, item, item->GetAttribute(u"RNoPart"), item->GetAttribute(u"RNoIndex"), breakdown, kept);
      EXPECT_EQ(Utf8(made), Utf8(reference)) << where;
    }
  }
}

TEST_F(ItemFunctions, OrdinalNumberPartsTrimOnlyBlanks) {
  auto doc = BoQDocument(
      "<BoQCtgy ID=\"C\" RNoPart=\" 02 \"><BoQBody><Itemlist>"
      "<Item ID=\"A\" RNoPart=\" 0010 \" RNoIndex=\" a \"/><Item ID=\"B\" RNoPart=\"0020\"/>"
      "<MarkupItem ID=\"M\" RNoPart=\"0030\"/></Itemlist></BoQBody></BoQCtgy>",
      "", kLevels);
  doc->FindById(u"B")->SetAttribute(u"RNoPart", u"\t0020 ");
  // An index of blanks alone counts as none, so the part stands without a dot. The tab in the
  // other part stays, as only blanks are trimmed.
  doc->FindById(u"M")->SetAttribute(u"RNoIndex", u"  ");
  EXPECT_EQ(Utf8(GetOZPart(doc->FindById(u"C"))), "02");
  EXPECT_EQ(Utf8(GetOZPart(doc->FindById(u"A"))), "0010.a");
  EXPECT_EQ(Utf8(GetOZPart(doc->FindById(u"B"))), "\t0020");
  EXPECT_EQ(Utf8(GetOZPart(doc->FindById(u"M"))), "0030");
}

TEST_F(ItemFunctions, TextsAndTheShownShortText) {
  auto doc = BoQDocument(
      "<Itemlist>"
      "<Item ID=\"L\" RNoPart=\"0010\"><Description><CompleteText><DetailTxt><Text><p>"
      "Mauerwerk aus Kalksandstein, 24 cm dick, vollfugig</p></Text></DetailTxt></CompleteText>"
      "<WICNo>W-1</WICNo></Description></Item>"
      "<Item ID=\"S\" RNoPart=\"0020\"><Description><CompleteText><DetailTxt><Text><p>Kurz</p></Text>"
      "<TextComplement Kind=\"Bidder\"><ComplBody><p>. \"x\" </p></ComplBody></TextComplement>"
      "<TextComplement Kind=\"Bidder\"><ComplBody><p>'.'</p></ComplBody></TextComplement>"
      "</DetailTxt></CompleteText></Description></Item>"
      "<Item ID=\"K\" RNoPart=\"0030\"><Description><CompleteText><DetailTxt><Text><p>Kurz</p></Text>"
      "</DetailTxt></CompleteText></Description></Item>"
      "</Itemlist>");
  GXML_Object* longItem = doc->FindById(u"L");
  GXML_Object* shortItem = doc->FindById(u"S");
  EXPECT_EQ(Utf8(GetDetailText(longItem)), "Mauerwerk aus Kalksandstein, 24 cm dick, vollfugig");
  // The given short text is blank, so the detail text is shown instead: its first 35 characters,
  // here up to and including the blank after "cm", then "...". A given text that is not blank is
  // used as it is, trimmed at both ends.
  EXPECT_EQ(Utf8(GetDisplayShortText(longItem, u"  \r\n")), "(Auto) Mauerwerk aus Kalksandstein, 24 cm ...");
  EXPECT_EQ(Utf8(GetDisplayShortText(doc->FindById(u"K"), u"")), "(Auto) Kurz");  // 35 or less: no "..."
  EXPECT_EQ(Utf8(GetDisplayShortText(shortItem, u" Eigener Text \n")), "Eigener Text");
  EXPECT_EQ(Utf8(FindWICNo(longItem)), "W-1");
  EXPECT_EQ(FindStLNo(longItem), u"");

  // The first bidder complement holds an "x": not empty; the second only punctuation: empty.
  GXML_Object* description = FindDescription(shortItem);
  ASSERT_TRUE(description);
  EXPECT_TRUE(HasBidderTextComplement(shortItem));
  EXPECT_FALSE(HasBidderTextComplement(longItem));
  EXPECT_TRUE(HasEmptyBidderTextComplement(description));

  // The short text is plain text, so "&" and "<" must survive being stored in XML, and a line feed
  // comes back as CR LF. SetDescriptionDetailText below takes markup instead, with DetailTxt as
  // its root. Both replace what was there.
  ASSERT_TRUE(SetItemShortText(longItem, u"Zeile 1 & 2\nZeile <3>"));
  EXPECT_EQ(Utf8(GetOutlineText(longItem)), "Zeile 1 & 2\r\nZeile <3>");
  ASSERT_TRUE(SetItemShortText(longItem, u"Neu"));
  EXPECT_EQ(Utf8(GetOutlineText(longItem)), "Neu");
  ASSERT_TRUE(SetDescriptionDetailText(FindDescription(longItem), u"<DetailTxt><Text><p>Anders</p></Text></DetailTxt>"));
  EXPECT_EQ(Utf8(GetDetailText(longItem)), "Anders");

  TheApp().alterBidPermitted = true;
  // This works only because the permission was set just before; without it the mark would not be
  // made and the item would still show an "(Auto)" text.
  MarkAlterBidEditable(longItem);
  SetItemShortText(longItem, u"");
  EXPECT_EQ(GetDisplayShortText(longItem, u""), u"");  // the bidder's own element: no "(Auto)"
}

// A long text as markup and as RTF: the markup is the first detail text written whole, a
// category's label is wrapped as one, and a performance description gives none.
TEST_F(ItemFunctions, LongTextAsMarkupAndRtf) {
  auto doc = BoQDocument(
      "<BoQCtgy ID=\"C\" RNoPart=\"01\"><LblTx><p><span>Rohbau</span></p></LblTx><BoQBody><Itemlist>"
      "<Item ID=\"E\" RNoPart=\"0005\"><Description><CompleteText><DetailTxt></DetailTxt>"
      "</CompleteText></Description></Item>"
      "<Item ID=\"A\" RNoPart=\"0010\"><Description><CompleteText>"
      "<DetailTxt><Text><p><span>Mauerwerk &amp; Putz</span></p></Text></DetailTxt>"
      "<OutlineText><OutlTxt><TextOutlTxt><span>Mauerwerk</span></TextOutlTxt></OutlTxt></OutlineText>"
      "</CompleteText></Description></Item>"
      "</Itemlist></BoQBody></BoQCtgy>");
  GXML_Object* item = doc->FindById(u"A");
  GXML_Object* category = doc->FindById(u"C");
  // Only the detail text is written, without the OutlineText beside it, and the ampersand comes
  // back as a numeric reference. A comparison with the source markup has to allow for that.
  EXPECT_EQ(Utf8(GetDetailTextXml(item)),
            "<DetailTxt><Text><p><span>Mauerwerk &#x26; Putz</span></p></Text></DetailTxt>");
  EXPECT_EQ(Utf8(GetDetailTextXml(category)), "<DetailTxt><Text><p><span>Rohbau</span></p></Text></DetailTxt>");
  // The search stops at the first detail text, even an empty one.
  EXPECT_EQ(GetDetailTextXml(doc->FindById(u"B1")), GetDetailTextXml(category));
  EXPECT_EQ(GetDetailTextXml(doc->FindById(u"E")), u"<DetailTxt/>");
  EXPECT_EQ(GetDetailTextXml(nullptr), u"");

  auto add = ParseDocument(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\"><AddText><OutlineAddText>Vorbemerkung</OutlineAddText>"
      "<DetailAddText><p><span>Gilt f\xC3\xBCr alles</span></p></DetailAddText></AddText>"
      "<Award><BoQ><BoQBody><PerfDescr ID=\"P\"><Description><CompleteText><DetailTxt><Text>"
      "<p>Leistung</p></Text></DetailTxt></CompleteText></Description></PerfDescr></BoQBody></BoQ></Award></GAEB>");
  // For an AddText the DetailAddText is returned under its own name, not wrapped in a DetailTxt,
  // and the outline text before it is passed over.
  EXPECT_EQ(Utf8(GetDetailTextXml(add->AddText())),
            "<DetailAddText><p><span>Gilt f\xC3\xBCr alles</span></p></DetailAddText>");
  EXPECT_EQ(GetDetailTextXml(add->FindById(u"P")), u"");

  // Without a converter the plain long text stands in.
  GXML_SetConverterKitSearchPath("/nonexistent-kit-folder");
  // In this fallback the markup is gone and entities are resolved, while font and size have no
  // effect. Callers therefore cannot take the result for RTF without looking at it.
  EXPECT_EQ(Utf8(GetDetailTextRtf(item, u"Arial", 10)), "Mauerwerk & Putz");
  EXPECT_EQ(Utf8(GetElementRtf(u"Arial", 10, category->FindChild(u"LblTx", 0))), "Rohbau");
  EXPECT_EQ(GetDetailTextRtf(nullptr, u"Arial", 10), u"");

  // With the converter kit the text arrives as RTF in the requested font.
  ResetTheApp();
  GXML_SetConverterKitSearchPath(CORE_TEXT_KIT);
  const std::string rtf = Utf8(GetDetailTextRtf(item, u"Courier New", 9));
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // text begins with the RTF header. RTF gives font sizes in half points, hence \fs18 for size 9
  // and \fs22 for size 11.
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("Courier New"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\fs18"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("Mauerwerk & Putz"), std::string::npos) << rtf;
  const std::string label = Utf8(GetElementRtf(u"Arial", 11, category->FindChild(u"LblTx", 0)));
  EXPECT_NE(label.find("Rohbau"), std::string::npos) << label;
  EXPECT_NE(label.find("\\fs22"), std::string::npos) << label;
  GXML_SetConverterKitSearchPath("");
}

}  // namespace
