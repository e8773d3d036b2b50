// The converter's frame: tables, ids, dispatch of single objects, unknown data, progress.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/formats/tests/GAEB2GXML_TestSupport.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// Starts each test with fresh ids and without a kit, so that a test can state exact ids such as
// id1 and the plain-text form of texts.
class ConverterFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    GAEB2GXML_ResetCounters();
    GXML_SetConverterKitSearchPath(G2X_KIT_ABSENT);
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
};

// The OZ 000010 splits by the breakdown of G2X_Bill into 00 for the level and 0010 for the
// position. The string is built before main runs, which works because G2X_Tender and G2X_Bill use
// nothing but literals and their arguments.
const std::string kTwoItems = G2X_Tender(G2X_Bill(
    "#begin[Position]\r\n[OZ]000010[end]\r\n#end[Position]\r\n"
    "#begin[Position]\r\n[OZ]000020[end]\r\n#end[Position]\r\n"));

TEST(ConverterTables, EveryRowNamesAFieldAndAMemberThatFitItsRule) {
  // Compared with an empty list instead of testing for emptiness, so a failure prints the rows at
  // fault.
  EXPECT_EQ(GAEB2GXML_CheckTables(), std::vector<std::string>{});
}

// The GAEB side of each value table is what this direction looks up.
TEST(ConverterTables, GaebValuesAreUniqueInEveryTable) {
  for (const GXP_Values* table : kGXP_AllValues) {
    SCOPED_TRACE(table->name);
    std::set<std::string> keys;
    for (const GXP_Value& v : table->values) {
      std::string key;
      // Folds A-Z, so two values that differ only in case count as duplicates.
      for (const char16_t* c = v.gaeb; *c; ++c)
        key += static_cast<char>(*c >= u'A' && *c <= u'Z' ? *c + 32 : *c);
      // Rows without a GAEB text are told apart by their code. Two such rows with the codes 1 and
      // 2 get the keys "code 1" and "code 2", where the empty text would make them collide.
      if (key.empty()) key = "code " + std::to_string(v.code);
      EXPECT_TRUE(keys.insert(key).second) << "duplicate GAEB value " << key;
    }
  }
}

// The key table behind the lookups by OZ and by number: the first value added under a key
// stays, folding is of A-Z alone and only when asked, a key is its whole length, and two keys
// of one hash stay two keys.
TEST(ConverterKeyTable, TheFirstValueOfAKeyStaysAndOnlyEqualKeysMatch) {
  struct Case {
    const char* name;
    bool fold;
    std::vector<std::u16string> adds;  // values 1, 2, ...; a key there already adds nothing
    std::vector<std::pair<std::u16string, uint32_t>> finds;  // 0: not found
  };
  // A value is the place of its key in the list, counted from 1. In the first case 00001a folds to
  // the key of 00001A and is refused, so 00001A keeps 1 and 00002b gets 3. The keys with an
  // embedded zero are given with their length, because a string built from the literal alone would
  // stop at the zero and leave the same key as the fifth.
  const Case cases[] = {
      {"folded",
       true,
       {u"00001A", u"00001a", u"00002b", u"\u00C41", u"\u00E41", u"", u"1", u"10", u"00001A "},
       {{u"00001a", 1}, {u"00001A", 1}, {u"00002B", 3}, {u"\u00C41", 4}, {u"\u00E41", 5}, {u"", 6},
        {u"1", 7}, {u"10", 8}, {u"00001A ", 9}, {u"100", 0}, {u"0", 0}, {u"00001", 0}}},
      {"exact", false,
       {u"A", u"a", std::u16string(u"\u0007\u0000", 2), std::u16string(u"\u0007\u0001", 2), u"\u0007"},
       {{u"a", 2}, {u"A", 1}, {std::u16string(u"\u0007\u0000", 2), 3}, {std::u16string(u"\u0007\u0001", 2), 4},
        {u"\u0007", 5}, {std::u16string(u"\u0007\u0002", 2), 0}}},
      {"one hash", true, {u"hl9rgzo", u"xqh3u7o"}, {{u"HL9RGZO", 1}, {u"xqh3u7o", 2}, {u"XQH3U7O", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GAEB2GXML_KeyTable table;
    // A plain set of keys folded here by hand tells what the table should answer: insert succeeds
    // just when Add should give a new value.
    std::set<std::u16string> seen;
    for (std::size_t i = 0; i < c.adds.size(); ++i) {
      std::u16string folded = c.adds[i];
      if (c.fold)
        for (char16_t& ch : folded) ch = ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + 32) : ch;
      // Add returns the place for the value of a new key, and null when the key is already there.
      uint32_t* value = table.Add(c.adds[i], c.fold);
      EXPECT_EQ(value != nullptr, seen.insert(folded).second) << i;
      // Written at once, before another Add can make the table grow. Values start at 1, so that 0
      // can stand for "not found" in the list of finds.
      if (value) *value = static_cast<uint32_t>(i + 1);
    }
    // Refused keys do not count: the first case adds nine and holds eight.
    EXPECT_EQ(table.Count(), seen.size());
    for (const auto& [key, expected] : c.finds) {
      const uint32_t* value = table.Find(key, c.fold);
      EXPECT_EQ(value ? *value : 0u, expected) << GAEB_String(key.c_str()).GetNarrow();
    }
  }
}

// Growing keeps every key with its value, whatever slot it had to move to.
TEST(ConverterKeyTable, EveryKeyKeepsItsValueWhileTheTableGrows) {
  GAEB2GXML_KeyTable table;
  // Writes K and then the digits from the lowest up, so 120 gives K021. The test for n == 1 makes
  // sure that 0 gets a digit too and becomes K0. Different numbers give different keys, and the
  // largest needs 6 of the 16 places.
  const auto key = [](int i) {
    char16_t text[16];
    int n = 0;
    text[n++] = u'K';
    for (int rest = i; rest > 0 || n == 1; rest /= 10) text[n++] = static_cast<char16_t>(u'0' + rest % 10);
    return std::u16string(text, static_cast<std::size_t>(n));
  };
  const int count = 20000;
  for (int i = 0; i < count; ++i) {
    uint32_t* value = table.Add(key(i), true);
    ASSERT_NE(value, nullptr) << i;
    *value = static_cast<uint32_t>(i + 1);
    // At each step a key added earlier is offered again and must be refused, so a key lost while
    // growing shows up at the step where it happens.
    ASSERT_EQ(table.Add(key(i / 2), true), nullptr) << i;
  }
  EXPECT_EQ(table.Count(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::u16string lower = key(i);
    // Looked up with a small k, so the folding is tested on the grown table too.
    lower[0] = u'k';
    const uint32_t* value = table.Find(lower, true);
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(*value, static_cast<uint32_t>(i + 1));
    // A key with one more character must not be taken for the shorter one it begins with.
    EXPECT_EQ(table.Find(key(i) + u"x", true), nullptr);
  }
}

TEST_F(ConverterFrame, IdsAreDistinctWithinAConversionAndNewInTheNext) {
  G2X_Converted model = G2X_Read(kTwoItems);
  GXML_GAEB first;
  GAEB2GXML_Convert(model.source.get(), &first, nullptr);
  GXML_Object* list = GXML_Find(&first, "Award/BoQ/BoQBody/Itemlist");
  ASSERT_NE(list, nullptr);
  // The bill takes the first id and its items the next two. The second conversion goes on with id4
  // for the bill, id5 and id6, so ids from two documents do not meet.
  EXPECT_EQ(G2X_Attr(GXML_Find(&first, "Award/BoQ"), u"ID"), "id1");
  EXPECT_EQ(G2X_Attr(GXML_Find(list, "Item#0"), u"ID"), "id2");
  EXPECT_EQ(G2X_Attr(GXML_Find(list, "Item#1"), u"ID"), "id3");
  GXML_GAEB second;
  GAEB2GXML_Convert(model.source.get(), &second, nullptr);
  EXPECT_EQ(G2X_Attr(GXML_Find(&second, "Award/BoQ/BoQBody/Itemlist/Item#1"), u"ID"), "id6");
  // The id is remembered in the source as the unknown element _GXML_ID, and unknown elements
  // otherwise become nodes.
  EXPECT_EQ(GXML_Dump(&second).find("GXML_ID"), std::string::npos) << "the mark is never converted";
}

TEST_F(ConverterFrame, OnlyTheTopObjectsOfTheExchangeAreConverted) {
  GAEB_GAEB source;
  ASSERT_NE(source.AddRechnung(), nullptr);
  GXML_GAEB target;
  // The invoice hangs under the source root but is no part of the exchange, so the target stays a
  // bare root.
  GAEB2GXML_Convert(&source, &target, nullptr);
  EXPECT_EQ(GXML_Dump(&target), "GAEB #0 (20004)\n");
}

TEST_F(ConverterFrame, OneObjectBecomesOneChildOfTheTargetAndRenumbersItsSiblings) {
  G2X_Converted model = G2X_Read(kTwoItems);
  GAEB_LV* lv = model.source->Vergabe->LV;
  GXML_GAEB target;
  GAEB2GXML_ConvertObject(lv->Position, &target, nullptr);
  ASSERT_EQ(target.GetChildArray()->Count(), 1);
  GXML_Object* item = GXML_Find(&target, "Item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetMemberNumber(), 0) << "made without a member factory";
  EXPECT_EQ(target.Award(), nullptr);
  EXPECT_EQ(G2X_Attr(item, u"ID"), "id1") << "the LV holding it is not numbered";
  EXPECT_EQ(G2X_Attr(item, u"RNoPart"), "0010");
  GAEB_ObjectBase* second = lv->Position->GetNextSameType();
  // Converting the first item also gives its sibling an id, which is read here from the mark left
  // in the source. The sibling itself is not converted.
  EXPECT_EQ(std::u16string(second->GetUnknownElementText(u"_GXML_ID", 0)), u"id2");

  // The second call numbers both again: id3 for the item and id4 for its sibling, in place of id1
  // and id2.
  GAEB2GXML_ConvertObject(model.source->Vergabe->LV->Position, &target, nullptr);
  EXPECT_EQ(std::u16string(second->GetUnknownElementText(u"_GXML_ID", 0)), u"id4")
      << "siblings renewed";

  GAEB_GAEB invoiceOnly;
  GXML_GAEB nothing;
  GAEB2GXML_ConvertObject(invoiceOnly.AddRechnung(), &nothing, nullptr);
  // Null and not an empty array: an object that cannot be converted leaves the target untouched,
  // and so does a null object below.
  EXPECT_EQ(nothing.GetChildArray(), nullptr);
  GAEB2GXML_ConvertObject(nullptr, &nothing, nullptr);
  EXPECT_EQ(nothing.GetChildArray(), nullptr);
}

TEST_F(ConverterFrame, TextFieldsOnTheirOwnBecomeTextNodes) {
  // The character references stand for square brackets, which would otherwise be read as field
  // marks. The text is "Vor [TA01 M[3]m]", and it splits into the words before the complement, its
  // number 01, the caption " M", the body "3" and the tail "m".
  G2X_Converted model = G2X_Read(G2X_Tender(G2X_Bill(
      "#begin[Position]\r\n[OZ]000010[end]\r\n#begin[Beschreibung]\r\n"
      "[Langtext]Vor &#91;TA01 M&#91;3&#93;m&#93;[end]\r\n#end[Beschreibung]\r\n#end[Position]\r\n"),
      "#begin[ZusText]\r\n[Text]Zusatz[end]\r\n#end[ZusText]\r\n"));
  GXML_GAEB target;
  // The field itself is passed, not the object that holds it. The node made depends on the field:
  // BoQText for the long text, FText for the text addition.
  GAEB2GXML_ConvertObject(&model.source->Vergabe->LV->Position->Beschreibung->Langtext(), &target,
                          nullptr);
  GAEB2GXML_ConvertObject(&model.source->ZusText->Text(), &target, nullptr);
  EXPECT_EQ(GXML_Dump(&target),
            "GAEB #0 (20004)\n"
            "  BoQText #0 (20064)\n"
            "    Text #256 (20066)\n      span #80 (20069) \"Vor \"\n"
            "    TextComplement #187 (20065) MarkLbl=\"01\" Kind=\"Owner\"\n"
            "      ComplCaption #258 (20067)\n        span #80 (20069) \" M\"\n"
            "      ComplBody #259 (20067)\n        span #80 (20069) \"3\"\n"
            "      ComplTail #260 (20067)\n        span #80 (20069) \"m\"\n"
            "  FText #0 (20066)\n    span #80 (20069) \"Zusatz\"\n");
}

TEST_F(ConverterFrame, UnknownDataBecomeNodesByTheirNames) {
  const std::string text = G2X_Tender(
      "", "#begin[PrjInfo]\r\n[Name]P[end]\r\n#end[PrjInfo]\r\n"
          "#begin[_Extra]\r\n[_Val]v[end]\r\n#end[_Extra]\r\n");
  // The option lets the reader keep _Extra and its element. The other unknown elements are added
  // to the model by hand below.
  G2X_Converted model = G2X_Read(text, u"anyElement");
  ASSERT_TRUE(model.read);
  GAEB_GAEBInfo* info = model.source->GAEBInfo;
  // The part before the underscore becomes the namespace and the rest the name: ABC_Def gives Def
  // in ABC, and a name that starts with the underscore goes to Kestrak.
  ASSERT_NE(info->NewUnknownElement(u"_Note", u"x"), nullptr);
  ASSERT_NE(info->NewUnknownElement(u"ABC_Def", u"y"), nullptr);
  GAEB_PrjInfo* project = model.source->PrjInfo;
  // After _GAEBXML_ comes the name of a GAEB XML element. One the target class has as a member
  // fills that member, and another, like Foo, becomes a free node.
  ASSERT_NE(project->NewUnknownElement(u"_GAEBXML_AlterBidPerm", u"Yes"), nullptr);
  // Attributes follow the name after semicolons. A part without "=" becomes an attribute with an
  // empty value, so this gives unit="m" and flag="".
  ASSERT_NE(project->NewUnknownElement(u"_GAEBXML_Foo;unit=m;flag", u"3"), nullptr);
  ASSERT_NE(project->NewUnknownElement(u"_GAEBXML_CurLbl;lang=de", u"Euro"), nullptr);
  GXML_GAEB target;
  GAEB2GXML_Convert(model.source.get(), &target, nullptr);

  EXPECT_EQ(GXML_Dump(GXML_Find(&target, "GAEBInfo/Note")), "Note #0 (20000) ns1:Kestrak \"x\"\n");
  EXPECT_EQ(GXML_Dump(GXML_Find(&target, "GAEBInfo/Def")), "Def #0 (20000) ns1:ABC \"y\"\n");
  auto* prj = static_cast<GXML_PrjInfo*>(target.PrjInfo());
  ASSERT_NE(prj, nullptr);
  ASSERT_NE(prj->AlterBidPerm(), nullptr) << "a member of the target";
  EXPECT_EQ(G2X_Text(prj->AlterBidPerm()), "Yes");
  ASSERT_NE(prj->CurLbl(), nullptr);
  EXPECT_EQ(G2X_Attr(prj->CurLbl(), u"lang"), "de");
  EXPECT_EQ(GXML_Dump(GXML_Find(prj, "Foo")), "Foo #0 (20000) ns1:GAEBXML unit=\"m\" flag=\"\" \"3\"\n");
  EXPECT_EQ(GXML_Dump(GXML_Find(&target, "Extra")),
            "Extra #0 (20000) ns1:Kestrak\n  Val #0 (20000) ns1:Kestrak \"v\"\n");

  // The same text with the switch that leaves unknown data out: neither the element nor the object
  // may arrive.
  G2X_Converted without = G2X_Read(text, u"anyElement xmlNotUseUnknownObjects");
  without.source->GAEBInfo->NewUnknownElement(u"_Note", u"x");
  GXML_GAEB plain;
  GAEB2GXML_Convert(without.source.get(), &plain, nullptr);
  EXPECT_EQ(GXML_Find(&plain, "GAEBInfo/Note"), nullptr);
  EXPECT_EQ(GXML_Find(&plain, "Extra"), nullptr);
}

TEST_F(ConverterFrame, ProgressFollowsTheCategoriesAndBothRootsForgetTheirProgress) {
  std::string body;
  for (int i = 1; i <= 4; ++i)
    body += "#begin[LVBereich]\r\n[OZ]0" + std::to_string(i) + "[end]\r\n#end[LVBereich]\r\n";
  G2X_Converted model = G2X_Read(G2X_Tender(G2X_Bill(body)));
  G2X_RecordingProgress progress;
  // Both roots get the same recorder, so the exact list of positions also shows that no step is
  // reported twice.
  model.source->SetProgress(&progress);
  GXML_GAEB target;
  target.progress = &progress;
  GAEB2GXML_Convert(model.source.get(), &target, nullptr);
  // Four categories give steps of a quarter each, and the last one reaches 100.
  EXPECT_EQ(progress.positions, (std::vector<int>{25, 50, 75, 100}));
  // The recorder lives on the stack of the caller, so a pointer kept after the conversion would
  // outlast it.
  EXPECT_EQ(model.source->GetProgress(), nullptr);
  EXPECT_EQ(target.progress, nullptr);

  G2X_Converted flat = G2X_Read(kTwoItems);
  G2X_RecordingProgress untouched;
  flat.source->SetProgress(&untouched);
  GXML_GAEB other;
  GAEB2GXML_Convert(flat.source.get(), &other, nullptr);
  // The steps are counted in categories, and this bill has none, so the recorder is not called.
  EXPECT_TRUE(untouched.positions.empty());
}

TEST_F(ConverterFrame, WithoutTheKitTheDocumentSaysSoOnce) {
  G2X_Converted converted = G2X_Convert(kTwoItems);
  // Two items, one line: the message belongs to the document and is not repeated for each item.
  EXPECT_EQ(GXML_MessageList(*converted.target), "1 24 156 0:0\n");
}

// Rows without a GAEB text can be found by their code alone, which is what MapCode does below.
constexpr GXP_Value kCodeRows[] = {{u"", u"from", 1}, {u"", u"to", 2}};
constexpr GXP_Values kCodes = {"test codes", kCodeRows};

// Dates are trimmed, turned round and padded, with the year 0000 when there is none: "5.6" gives
// 0000-06-05. A time without seconds gets :00. MapValue ignores case and hands back a value it
// does not find, so N stays N, while MapCode answers "(unknown)" for a code without a row.
TEST(ConverterRules, DatesTimesValuesAndCodes) {
  EXPECT_EQ(G2X_Text(nullptr), "<none>");
  struct Case {
    GAEB_String actual;
    const char* expected;
  } cases[] = {
      {GAEB2GXML_Converter::ConvertDate(u" 31.12.2012 "), "2012-12-31"},
      {GAEB2GXML_Converter::ConvertDate(u"5.6"), "0000-06-05"},
      {GAEB2GXML_Converter::ConvertDate(u"  "), ""},
      {GAEB2GXML_Converter::ConvertTime(u"8:05"), "08:05:00"},
      {GAEB2GXML_Converter::ConvertTime(u"23:59:58"), "23:59:58"},
      {GAEB2GXML_Converter::MapValue(u"j", kGXP_Yes), "Yes"},
      {GAEB2GXML_Converter::MapValue(u"N", kGXP_Yes), "N"},
      {GAEB2GXML_Converter::MapCode(2, kCodes), "to"},
      {GAEB2GXML_Converter::MapCode(0, kCodes), "(unknown)"},
  };
  for (Case& c : cases) EXPECT_STREQ(c.actual.GetNarrow(), c.expected);
}
}  // namespace
