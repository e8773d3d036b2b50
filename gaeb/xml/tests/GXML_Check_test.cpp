// The schema checks: a golden list for a faulty tender, the value rules, the ordinal number
// parts, the bid output rule, and the invariants of their tables.
#include "gaeb/xml/GXML_Check.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "gaeb/xml/tests/XmlTestText.h"
#include "platform/codepage.h"

namespace {

// Every message as "index", separated by blanks: the shape of a finding list.
std::string Indexes(GXML_Root& root) {
  std::string out;
  // Follows the root's linked list in its own order, so the expected strings fix the sequence of
  // findings as well as their number. Two findings of index 131 give "131 131", and an empty list
  // gives an empty string.
  for (const GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    if (!out.empty()) out += ' ';
    out += std::to_string(e->index);
  }
  return out;
}

// Reads a file with many faults and compares the complete message list, so an added, lost or
// reordered finding shows up as a difference in the text.
TEST(GxmlCheck, AFaultyTenderGivesTheGoldenList) {
  GXML_GAEB root;
  ASSERT_TRUE(root.ReadFile(platform::FromUtf8(kData + "/x83-schema-faults.x83").c_str(), u""));
  // Messages from reading would land in the same list and mix with the findings, so the list has
  // to be empty before the check runs.
  ASSERT_EQ(GXML_MessageList(root), "") << "the file itself is well formed";
  const int findings = root.Check(1);
  // The third number of each line is the message index that the other tests compare. The lines are
  // not sorted by their place in the file: the finding at 45:7 stands before the one at 23:7.
  const char* golden =
      "1 31 131 3:3 | GAEB.GAEBInfo | Date\n"
      "1 27 136 6:5 | GAEB.GAEBInfo.Time | 9:05:00\n"
      "2 100 133 9:5 | GAEB.PrjInfo.NamePrj | Verwaltungsgebaeude Nord-Ost 2 | 30 | 20\n"
      "2 32 134 12:5 | GAEB.Award.DP | 87 | 81, 82, 83, 84, 85, 86, 88\n"
      "1 26 135 13:16 | GAEB.Award.AwardInfo.BidDate | 2009-2-16\n"
      "1 34 155 45:7 | BoQBody | GAEB.Award.BoQ\n"
      "1 30 142 23:7 | GAEB.Award.BoQ.BoQBody\n"
      "1 33 137 24:9 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x) | 1x\n"
      "1 33 137 27:15 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(0A1) | 0A1\n"
      // Ten digits before the point where the field has room for eight: an error, not a warning
      // about the length.
      "1 110 159 28:17 | Im Element GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(0A1).Qty "
      "hat die Zahl 1234567890.12345 10 Stellen vor dem Komma; erlaubt sind höchstens 8.\n"
      "3 101 152 29:17 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(0A1).UP\n"
      "1 28 132 32:19 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(0A1)."
      "Description.CompleteText.DetailTxt.TextComplement | Kind\n"
      "1 33 138 35:15 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(00012) | 00012 "
      "| 4 | 5\n"
      "1 33 141 35:15 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(00012)\n"
      "1 110 150 36:27 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(00012).SubDescr."
      "SubDNo | 1.5\n"
      "1 28 132 38:15 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(0030.ab) | ID\n"
      "1 33 140 38:15 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.Item(0030.ab) | ab | 1 "
      "| 2\n"
      "2 32 134 39:50 | GAEB.Award.BoQ.BoQBody.BoQCtgy(1x).BoQBody.Itemlist.MarkupItem(0040)."
      "MarkupType | Sonstiges | IdentAsMark, AllInCat, ListInSubQty\n"
      "1 31 131 48:7 | GAEB.Award.BoQ.BoQInfo | Name\n"
      "1 29 143 48:7 | GAEB.Award.BoQ.BoQInfo\n";
  EXPECT_EQ(GXML_MessageList(root), golden);
  // The check returns the number of its findings; as the list was empty before, both counts must
  // agree.
  EXPECT_EQ(findings, root.CountMessages());
  // The allowed values complete the sentence, not the document's namespace.
  std::string dpText;
  // Takes the first message with index 134, which is the one about DP; the later one with that
  // index belongs to MarkupType. If there were none, the text would stay empty and the search
  // below would fail.
  for (GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    if (e->index != 134) continue;
    GAEB_String text;
    e->FormatText(text);
    dpText = platform::ToUtf8(text.GetWide());
    break;
  }
  EXPECT_NE(dpText.find("Der Wert '87' ist nicht erlaubt. Nur die Werte 81, 82, 83, 84, 85, 86, 88 sind erlaubt."),
            std::string::npos)
      << dpText;
  // Compares the return value and not the message list, which has not been released since the
  // first run.
  EXPECT_EQ(root.Check(2), findings - 1) << "the missing date counts at level 1 only";
}

// One value on a small tree: the indexes of what the check reports.
struct ValueCase {
  // Becomes the suffix of the test name, so it must be unique in the table and consist of
  // characters that GoogleTest allows there.
  const char* name;
  // Builds what the case needs below the given root and returns the node to check. The node must
  // outlive the call.
  std::function<GXML_Object*(GXML_GAEB&)> make;
  int level;
  // Expected result in the form that Indexes produces; an empty string means no finding.
  const char* indexes;
};

class GxmlCheckValues : public testing::TestWithParam<ValueCase> {};

// Runs the check on the returned value node and not on the root, so what the sparsely filled
// parents lack does not appear. The findings are nevertheless read from the root.
TEST_P(GxmlCheckValues, ReportsWhatTheRuleSays) {
  const ValueCase& c = GetParam();
  GXML_GAEB root;
  GXML_Object* node = c.make(root);
  node->Check(c.level);
  EXPECT_EQ(Indexes(root), c.indexes);
}

GXML_Object* InInfo(GXML_GAEB& root, const char16_t* text) {
  return WithText(root.AddGAEBInfo()->AddVersion(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GxmlCheckValues,
    testing::Values(
        ValueCase{"StringOfItsLength",
                  [](GXML_GAEB& r) {
                    // 60 characters are the longest text accepted here; the next case goes one
                    // beyond and gets 133.
                    return WithText(r.AddPrjInfo()->AddLblPrj(), std::u16string(60, u'x').c_str());
                  },
                  1, ""},
        ValueCase{"StringTooLong",
                  [](GXML_GAEB& r) {
                    return WithText(r.AddPrjInfo()->AddLblPrj(), std::u16string(61, u'x').c_str());
                  },
                  1, "133"},
        ValueCase{
            "LineBreakHoldsNoText",
            [](GXML_GAEB& r) { return WithText(r.AddPrjInfo()->AddDescrip()->Addbr(), u"x"); }, 1,
            "133"},
        ValueCase{"YesNoIgnoresCase",
                  [](GXML_GAEB& r) { return WithText(r.AddPrjInfo()->AddBidCommPerm(), u"yes"); },
                  1, ""},
        ValueCase{"YesNoOfAnotherWord",
                  [](GXML_GAEB& r) { return WithText(r.AddPrjInfo()->AddBidCommPerm(), u"ja"); }, 1,
                  "134"},
        ValueCase{"VersionAtLevel1", [](GXML_GAEB& r) { return InInfo(r, u"3.2"); }, 1, "134"},
        ValueCase{"VersionAtOtherLevels", [](GXML_GAEB& r) { return InInfo(r, u"3.2"); }, 2, ""},
        ValueCase{"PhaseOfAnAward",
                  [](GXML_GAEB& r) { return WithText(r.AddAward()->AddDP(), u"84"); }, 1, ""},
        ValueCase{"PhaseOfAnOrderUnderAnAward",
                  [](GXML_GAEB& r) { return WithText(r.AddAward()->AddDP(), u"93"); }, 1, "134"},
        ValueCase{"PhaseOfABidUnderAnOrder",
                  [](GXML_GAEB& r) { return WithText(r.AddOrder()->AddDP(), u"84"); }, 1, "134"},
        ValueCase{"IntegerWithSign",
                  [](GXML_GAEB& r) { return WithText(r.AddPrjInfo()->AddUPFracDig(), u"+12"); }, 1,
                  ""},
        ValueCase{"IntegerWithPoint",
                  [](GXML_GAEB& r) { return WithText(r.AddPrjInfo()->AddUPFracDig(), u"1.5"); }, 1,
                  "150"},
        ValueCase{"DateInFull",
                  [](GXML_GAEB& r) { return WithText(r.AddGAEBInfo()->AddDate(), u"2009-02-16"); },
                  1, ""},
        ValueCase{"DateWithoutLeadingZero",
                  [](GXML_GAEB& r) { return WithText(r.AddGAEBInfo()->AddDate(), u"2009-2-16"); },
                  1, "135"},
        ValueCase{"TimeInFull",
                  [](GXML_GAEB& r) { return WithText(r.AddGAEBInfo()->AddTime(), u"09:05:00"); }, 1,
                  ""},
        ValueCase{"TimeWithoutSeconds",
                  [](GXML_GAEB& r) { return WithText(r.AddGAEBInfo()->AddTime(), u"09:05"); }, 1,
                  "136"},
        ValueCase{"DecimalOfItsWidth",
                  [](GXML_GAEB& r) {
                    // Eleven digits before the point fill the field exactly, and the minus sign
                    // does not count as one of them.
                    return WithText(r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals()->AddTotal(),
                                    u"-12345678901.50");
                  },
                  1, ""},
        ValueCase{"DecimalTooLong",
                  [](GXML_GAEB& r) {
                    // The value is only 1.5, so the digits before the point fit. It is the length
                    // of the written number that gives 153, not the 159 for too large a number.
                    return WithText(r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals()->AddTotal(),
                                    u"1.50000000000000");
                  },
                  1, "153"},
        // Wider than the field (11 digits before the point), and no number at all: errors.
        ValueCase{"DecimalWiderThanItsField",
                  [](GXML_GAEB& r) {
                    return WithText(r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals()->AddTotal(),
                                    u"123456789012.50");
                  },
                  1, "159"},
        ValueCase{"DecimalWithExponent",
                  [](GXML_GAEB& r) {
                    // The C function strtod would read 1e400, inf and nan, so these three cases
                    // pin down that the check does not accept whatever such a conversion takes.
                    // They get 150, like an integer written with a point.
                    return WithText(r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals()->AddTotal(), u"1e400");
                  },
                  1, "150"},
        ValueCase{"DecimalInfinite",
                  [](GXML_GAEB& r) {
                    return WithText(r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals()->AddTotal(), u"inf");
                  },
                  1, "150"},
        ValueCase{"DecimalNotANumber",
                  [](GXML_GAEB& r) {
                    return WithText(r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals()->AddTotal(), u"nan");
                  },
                  1, "150"},
        ValueCase{"DecimalEmpty",
                  [](GXML_GAEB& r) {
                    // Blanks alone count as an empty value and get their own index, 152, instead
                    // of the 150 for text that is not a number.
                    return WithText(r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals()->AddTotal(),
                                    u"  ");
                  },
                  1, "152"},
        ValueCase{"DecimalWithoutLimit",
                  [](GXML_GAEB& r) {
                    // Height has no width to keep to, so twenty digits before the point raise no
                    // finding.
                    GXML_Dimension* size = r.AddOrder()->AddOrderItem()->AddDimension();
                    return WithText(size->AddHeight(), u"12345678901234567890.5");
                  },
                  1, ""},
        ValueCase{"AValueWithoutParentIsNotChecked",
                  [](GXML_GAEB&) {
                    // Static because the pointer leaves the lambda and is used afterwards. The
                    // same word gives 134 for BidCommPerm under a project; without a parent
                    // nothing is reported.
                    static GXML_YesNo alone;
                    alone.SetText(u"ja");
                    return &alone;
                  },
                  1, ""}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(GxmlCheck, RequiredInformationDependsOnTheLevel) {
  GXML_GAEB root;
  GXML_GAEBInfo* info = root.AddGAEBInfo();
  WithText(info->AddVersion(), u"3.1");
  WithText(info->AddVersDate(), u"2007-11");
  // Level 2 comes first and must add nothing. The exact list at the end then shows that its one
  // message stems from the call at level 1.
  EXPECT_EQ(info->Check(2), 0);
  EXPECT_EQ(info->Check(1), 1);
  EXPECT_EQ(GXML_MessageList(root), "1 31 131 0:0 | GAEB.GAEBInfo | Date\n");
}

// Builds the same sparse tree twice and changes only the phase. Phase 84 must yield two findings
// of index 131 fewer than phase 83.
TEST(GxmlCheck, ABidNeedsNoLabelNorOutline) {
  for (const char16_t* phase : {u"83", u"84"}) {
    GXML_GAEB root;
    GXML_Award* award = root.AddAward();
    // The phase is set on the award, above the node that is checked, so the rule has to look
    // upwards for it.
    WithText(award->AddDP(), phase);
    GXML_BoQInfo* info = award->AddBoQ()->AddBoQInfo();
    WithText(info->AddName(), u"LV");
    info->AddBoQBkdn();
    info->Check(1);
    std::string shape = Indexes(root);
    // The second character tells the phases apart: 84 expects three findings, 83 expects five.
    EXPECT_EQ(shape, phase[1] == u'4' ? "131 131 131" : "131 131 131 131 131")
        << platform::ToUtf8(phase) << ": " << GXML_MessageList(root);
  }
}

// The breakdown: level (2, numeric), item (4, numeric), index (1, letters allowed).
class GxmlCheckOrdinal : public testing::Test {
 protected:
  // Builds the breakdown first and then an empty item list inside one category. The items must
  // hang below the same BoQ, because their check finds the allowed lengths there.
  void SetUp() override {
    GXML_BoQ* boq = root.AddAward()->AddBoQ();
    GXML_BoQInfo* info = boq->AddBoQInfo();
    // Each call appends another breakdown entry, so the order of the calls is the order of the
    // entries.
    auto entry = [&](const char16_t* type, const char16_t* length, const char16_t* num) {
      GXML_BoQBkdn* e = info->AddBoQBkdn();
      WithText(e->AddType(), type);
      WithText(e->AddLength(), length);
      WithText(e->AddNum(), num);
    };
    entry(u"BoQLevel", u"2", u"Yes");
    entry(u"Item", u"4", u"Yes");
    entry(u"Index", u"1", u"No");
    list = boq->AddBoQBody()->AddBoQCtgy()->AddBoQBody()->AddItemlist();
  }
  // Checks a single item with the given number part and index and returns the finding indexes. A
  // null index leaves the attribute out, whereas an empty one sets it to an empty text; the table
  // below expects different results for the two.
  std::string Check(const char16_t* part, const char16_t* index) {
    // Drops the findings of the previous row, which would otherwise be counted again.
    root.ReleaseMessages();
    GXML_Item* item = list->AddItem();
    // Without an ID the item would get a finding for the absent attribute on top of those under
    // test.
    item->SetAttribute(u"ID", u"I1");
    item->SetAttribute(u"RNoPart", part);
    if (index) item->SetAttribute(u"RNoIndex", index);
    GXML_CheckRequired(1, item);
    // Leaves the list empty for the next row. The messages belong to the root, so they can still
    // be read once the item is gone.
    list->RemoveChild(item);
    return Indexes(root);
  }
  GXML_GAEB root;
  // Points into the tree owned by root and is set in SetUp; the fixture never frees it.
  GXML_Itemlist* list = nullptr;
};

TEST_F(GxmlCheckOrdinal, PartsAndIndexesFollowTheBreakdown) {
  struct Case {
    const char16_t* part;
    const char16_t* index;
    const char* indexes;
  };
  // With four numeric places, 0010 fits, 00012 has five characters and gives 138, and 0A1 is short
  // enough but holds a letter and gives 137. The index has one place: ab is too long and gives
  // 140, # gives 139 and an empty index 141. An underscore passes as an index but not inside a
  // number part. An empty part gives 132.
  const Case cases[] = {
      {u"0010", nullptr, ""},
      {u"0A1", nullptr, "137"},
      {u"00012", nullptr, "138"},
      {u"001_", nullptr, "137"},
      {u"0010", u"a", ""},
      {u"0010", u"_", ""},
      {u"0010", u"ab", "140"},
      {u"0010", u"#", "139"},
      {u"0010", u"", "141"},
      {u"", nullptr, "132"},
      {u"\u0130\u0131", nullptr, ""},  // digits by their low byte
  };
  for (const Case& c : cases)
    EXPECT_EQ(Check(c.part, c.index), c.indexes)
        << platform::ToUtf8(c.part) << " " << platform::ToUtf8(c.index ? c.index : u"-");
}

// The walk of the whole tree reads the breakdown once; every item must still be measured as the
// check of the single node measures it, whatever entries the breakdown has.
TEST(GxmlCheckOrdinalWalk, TheWalkMeasuresEveryItemAsTheSingleNodeCheck) {
  // One breakdown entry as text; a whole set of them is applied to a new document below.
  struct Entry {
    const char16_t* type;
    const char16_t* length;
    const char16_t* num;
  };
  struct Breakdown {
    const char* name;
    std::vector<Entry> entries;
  };
  // The sets vary what the measuring depends on: numeric or lettered places, an index entry ahead
  // of the item entry, two level entries, no item entry, and no entries at all.
  const Breakdown breakdowns[] = {
      {"level, item, index", {{u"BoQLevel", u"2", u"Yes"}, {u"Item", u"4", u"Yes"}, {u"Index", u"1", u"No"}}},
      {"item with letters, no index", {{u"BoQLevel", u"2", u"Yes"}, {u"Item", u"3", u"No"}}},
      {"index before item", {{u"Index", u"2", u"Yes"}, {u"Item", u"2", u"No"}}},
      {"no item entry", {{u"BoQLevel", u"2", u"Yes"}, {u"BoQLevel", u"3", u"No"}, {u"Index", u"1", u"No"}}},
      {"no entry", {}},
  };
  // Number part and index of one item; a null index means that the attribute is not set.
  struct Part {
    const char16_t* part;
    const char16_t* index;
  };
  // Chosen to fall on different sides of the limits depending on the breakdown. Index ab, for
  // instance, is too long for one place but not for two, where it meets a numeric entry instead.
  const Part parts[] = {{u"0010", nullptr}, {u"0A1", u"a"},  {u"00012", u"ab"}, {u"ab", u""},
                        {u"1", u"#"},       {u"001_", u"1"}, {u"12", u"12"}};
  // The ordinal findings only: 137 to 141.
  auto ordinal = [](GXML_GAEB& root) {
    std::string out;
    for (const GAEB_Error* e = root.GetMessages(); e; e = e->next)
      if (e->index >= 137 && e->index <= 141) {
        GAEB_String text;
        e->FormatText(text);
        out += std::to_string(e->index) + " " + platform::ToUtf8(text.GetWide()) + "\n";
      }
    return out;
  };
  for (const Breakdown& b : breakdowns) {
    GXML_GAEB root;
    GXML_BoQ* boq = root.AddAward()->AddBoQ();
    GXML_BoQInfo* info = boq->AddBoQInfo();
    for (const Entry& e : b.entries) {
      GXML_BoQBkdn* entry = info->AddBoQBkdn();
      WithText(entry->AddType(), e.type);
      WithText(entry->AddLength(), e.length);
      WithText(entry->AddNum(), e.num);
    }
    // Items on two levels: below a category of the first level, and below one of the second.
    GXML_BoQBody* body = boq->AddBoQBody();
    // Every category and item in the order of creation, so that the single checks can later run in
    // the same order as the walk. The tree keeps ownership.
    std::vector<GXML_Object*> nodes;
    // Adds a category with its own number part and records it before anything is put inside, which
    // places it ahead of its contents.
    auto category = [&](GXML_BoQBody* in, const char16_t* id, const char16_t* part) {
      GXML_BoQCtgy* c = in->AddBoQCtgy();
      c->SetAttribute(u"ID", id);
      c->SetAttribute(u"RNoPart", part);
      nodes.push_back(c);
      return c;
    };
    // Shared by both calls of fill, so the IDs go on counting from I1 to I28 and stay unique in
    // the document.
    int id = 0;
    auto fill = [&](GXML_Itemlist* list) {
      for (const Part& part : parts) {
        // Each pair is used for an Item and a MarkupItem in the same list, because both carry
        // number parts and must be measured alike.
        for (bool markup : {false, true}) {
          // The two Add methods return different pointer types, so one branch is cast to the
          // common base to give the conditional a single type.
          GXML_Object* item = markup ? static_cast<GXML_Object*>(list->AddMarkupItem()) : list->AddItem();
          item->SetAttribute(u"ID", platform::FromUtf8("I" + std::to_string(++id)).c_str());
          item->SetAttribute(u"RNoPart", part.part);
          if (part.index) item->SetAttribute(u"RNoIndex", part.index);
          nodes.push_back(item);
        }
      }
    };
    // Built in document order, which is the order of the walk's findings.
    fill(category(body, u"C1", u"1x")->AddBoQBody()->AddItemlist());
    // The inner call runs first, so C2 is recorded before C3, which lies in its body. C3 is on the
    // second level, for which only the breakdown with two level entries has an entry of its own.
    fill(category(category(body, u"C2", u"02")->AddBoQBody(), u"C3", u"3")->AddBoQBody()->AddItemlist());
    root.Check(1);
    const std::string walked = ordinal(root);
    // The findings of the walk are already saved as text. If they stayed in the list, the second
    // result would contain them as well.
    root.ReleaseMessages();
    for (GXML_Object* node : nodes) GXML_CheckRequired(1, node);
    const std::string single = ordinal(root);
    // Both strings must match in content and order, not only in the number of findings.
    EXPECT_EQ(walked, single) << b.name;
    // Two empty results would be equal without proving anything, so each breakdown with entries
    // must produce at least one finding. The set without entries is exempt.
    if (!b.entries.empty()) {
      EXPECT_NE(single, "") << b.name << ": the cases hold faults";
    }
  }
}

// ---------------------------------------------------------------- bid output

struct BidCase {
  const char* name;
  std::function<GXML_Object*(GXML_GAEB&)> make;
  // Passed to the rule as 30 or 31. The two Remark cases differ in nothing else, and they get
  // different results.
  int version;
  // The cases expect 0 where the node stays or the output goes on, 1 where the node is left out,
  // and 2 for the award that lacks its CTR.
  int result;
  // Compared in every case, because a message does not depend on the result: a breakdown without
  // Num is reported and still returns 0.
  const char* messages;
};

class GxmlBidOutputRule : public testing::TestWithParam<BidCase> {};

TEST_P(GxmlBidOutputRule, DecidesAsTheRuleSays) {
  const BidCase& c = GetParam();
  GXML_GAEB root;
  // The node is built before the rule sees it, and the messages are read afterwards, so they can
  // only stem from the rule.
  EXPECT_EQ(GXML_BidOutputRule(c.make(root), c.version), c.result);
  EXPECT_EQ(GXML_MessageList(root), c.messages);
}

// A bare item at the end of a new award tree. The cases add the one child they are about.
GXML_Item* NewItem(GXML_GAEB& r) {
  return r.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddItem();
}

INSTANTIATE_TEST_SUITE_P(
    Table, GxmlBidOutputRule,
    testing::Values(
        BidCase{"NullIsLeftOut", [](GXML_GAEB&) -> GXML_Object* { return nullptr; }, 31, 1, ""},
        BidCase{"QuantityOfAnItem", [](GXML_GAEB& r) { return NewItem(r)->AddQty(); }, 31, 1, ""},
        BidCase{"QuantityToBeDetermined",
                [](GXML_GAEB& r) {
                  // The quantity is left out for a plain item, but the sibling QtyTBD with the
                  // value yes turns the result to 0. The rule therefore looks at the neighbours of
                  // the node, not just at the node.
                  GXML_Item* item = NewItem(r);
                  WithText(item->AddQtyTBD(), u"yes");
                  return item->AddQty();
                },
                31, 0, ""},
        BidCase{"UnitPriceStays", [](GXML_GAEB& r) { return NewItem(r)->AddUP(); }, 31, 0, ""},
        BidCase{"AwardWithoutContractor", [](GXML_GAEB& r) { return r.AddAward(); }, 31, 2,
                "1 103 25 1:1 | Award | CTR\n"},
        BidCase{"AwardWithContractor",
                [](GXML_GAEB& r) {
                  GXML_Award* award = r.AddAward();
                  // An empty CTR is enough; its content is not asked for.
                  award->AddCTR();
                  return award;
                },
                31, 0, ""},
        BidCase{"BreakdownWithoutNumGoesOn",
                [](GXML_GAEB& r) { return r.AddAward()->AddBoQ()->AddBoQInfo()->AddBoQBkdn(); }, 31,
                0, "1 103 25 1:1 | BoQBkdn | Num\n"},
        BidCase{"RemarkInAListOf30",
                [](GXML_GAEB& r) {
                  return r.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddRemark();
                },
                30, 1, ""},
        BidCase{"RemarkInAListOf31",
                [](GXML_GAEB& r) {
                  return r.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddRemark();
                },
                31, 0, ""},
        BidCase{"DescriptionWithoutBidderPart",
                [](GXML_GAEB& r) { return NewItem(r)->AddDescription(); }, 31, 1, ""},
        BidCase{"DescriptionWithBidderPart",
                [](GXML_GAEB& r) {
                  // The bidder's part lies three levels below the description, and the description
                  // itself is returned, so the rule has to search downwards to find it.
                  GXML_Description* d = NewItem(r)->AddDescription();
                  d->AddCompleteText()->AddDetailTxt()->AddTextComplement()->SetAttribute(
                      u"Kind", u"bidder");
                  return d;
                },
                31, 0, ""},
        BidCase{"OwnersComplement",
                [](GXML_GAEB& r) {
                  GXML_Object* c = r.CreateChildByName(u"TextComplement", nullptr);
                  // Written in capitals to show that the comparison of Kind ignores case.
                  c->SetAttribute(u"Kind", u"OWNER");
                  return c;
                },
                31, 1, ""},
        BidCase{"TotalAfterDiscountWithoutDiscount",
                [](GXML_GAEB& r) {
                  return r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals()->AddTotAfterDisc();
                },
                31, 1, ""},
        BidCase{"TotalAfterDiscountWithDiscount",
                [](GXML_GAEB& r) {
                  GXML_Totals* t = r.AddAward()->AddBoQ()->AddBoQInfo()->AddTotals();
                  // The discount needs a value before the rule runs. With 12.00 in place the total
                  // after discount is kept; without a discount the case above expects it to be
                  // left out.
                  WithText(t->AddDiscountAmt(), u"12.00");
                  return t->AddTotAfterDisc();
                },
                31, 0, ""},
        BidCase{"ProjectCurrency", [](GXML_GAEB& r) { return r.AddPrjInfo()->AddCur(); }, 31, 1,
                ""},
        BidCase{"ProjectName", [](GXML_GAEB& r) { return r.AddPrjInfo()->AddNamePrj(); }, 31, 0,
                ""},
        BidCase{"AddTextOfTheDocument", [](GXML_GAEB& r) { return r.AddAddText(); }, 31, 1, ""}),
    [](const testing::TestParamInfo<BidCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- table invariants

TEST(GxmlCheckTables, EveryValueClassHasAFamilyAndEveryElementClassChecksItsChildren) {
  // Sorts every class into one of three groups: elements need the Element family, the text, CDATA
  // and comment nodes need None, and the rest must have a family. A new value class that is not
  // entered in the family table fails here.
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    const GXML_CheckFamily family = GXML_CheckFamilyOf(info->typeId);
    const std::string name = platform::ToUtf8(info->name);
    if (info->isElement) {
      EXPECT_EQ(family, GXML_CheckFamily::Element) << name;
    } else if (info->typeId == GXML_TextNode::kTypeId || info->typeId == GXML_CDDATA::kTypeId ||
               info->typeId == GXML_Comment::kTypeId) {
      EXPECT_EQ(family, GXML_CheckFamily::None) << name;
    } else {
      EXPECT_NE(family, GXML_CheckFamily::None) << name;
    }
    // A string family reads the maximum length through the text base.
    if (family == GXML_CheckFamily::NormalizedString ||
        family == GXML_CheckFamily::NormalizedOnly) {
      // The base class can only be tested on a live object, so one is created and freed again for
      // each class.
      std::unique_ptr<GXML_Object> node(info->create());
      EXPECT_NE(dynamic_cast<GXML_BT_String*>(node.get()), nullptr) << name;
    }
  }
  EXPECT_EQ(GXML_CheckFamilyOf(GXML_TYPE_OBJECT), GXML_CheckFamily::None);
}

TEST(GxmlCheckTables, EveryRequiredPartNamesAMemberOrADeclaredAttribute) {
  using K = GXML_RequiredKind;
  // Ties the table of required parts to the class tables, so that a misspelled or renamed part is
  // noticed here instead of as a rule that never finds its member.
  for (const GXML_RequiredRule& rule : GXML_RequiredRules()) {
    const GXML_ClassInfo* info = GXML_FindClassInfo(rule.typeId);
    ASSERT_NE(info, nullptr) << rule.typeId;
    for (const GXML_RequiredStep& step : rule.steps) {
      const std::string where =
          platform::ToUtf8(info->name) + "." + platform::ToUtf8(step.name ? step.name : u"-");
      switch (step.kind) {
        case K::Attribute:
        case K::RNoPartValue:
        case K::RNoIndexValue: {
          // Works on a new node on which nothing has been set, so the lookup has to succeed for a
          // declared attribute that has no value yet.
          std::unique_ptr<GXML_Object> node(info->create());
          EXPECT_NE(node->LookupAttribute(step.name), nullptr) << where;
          break;
        }
        // These kinds stand for a choice between members and carry no name of their own.
        case K::AwardOrOrder:
        case K::CategoriesOrItems:
          EXPECT_EQ(step.name, nullptr) << where;
          break;
        // The remaining kinds refer to child members and must have a name, since the comparison
        // reads it. A new kind that refers to an attribute needs its own case label above, or it
        // would be searched for among the members.
        default: {
          bool found = false;
          for (const GXML_MemberInfo& m : info->members)
            found = found || std::u16string(m.name) == step.name;
          EXPECT_TRUE(found) << where;
        }
      }
    }
  }
}

}  // namespace

namespace {

// A small document in two pieces, together with the version text expected for it.
struct VersionCase {
  const char* root;  // the root element's start tag
  const char* info;  // GAEBInfo's content
  // Empty when the document can be read; otherwise the text that names the version.
  const char16_t* version;
};

// Which declared version stops an import, and how the message names it.
const VersionCase kVersions[] = {
    {"<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">", "", u""},
    {"<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200706\">", "<Version>3.1</Version>", u""},
    {"<GAEB>", "<Version>3.2</Version>", u""},
    {"<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA83/3.2\">", "<Version>3.2</Version>", u"3.2"},
    {"<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/DA86/3.3\">", "", u"3.3"},
    {"<GAEB xmlns=\"urn:example:gaeb\">", "<Version> 3.3 </Version>", u"3.3"},
    {"<GAEB xmlns=\"urn:example:gaeb\">", "<Version>neu</Version>", u"urn:example:gaeb"},
};

TEST(GxmlVersion, NamespacesOfOtherVersionsAreNamed) {
  for (const VersionCase& c : kVersions) {
    SCOPED_TRACE(c.root);
    GXML_GAEB root;
    // Puts the row's start tag and GAEBInfo content into an otherwise fixed document.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + std::string(c.root) + "<GAEBInfo>" + c.info + "</GAEBInfo></GAEB>";
    ASSERT_TRUE(root.ParseXmlText(GAEB_String(platform::FromUtf8(text).c_str())));
    // The namespace ending in DA86/3.3 gives 3.3 even without a Version element. With an
    // unfamiliar namespace the Version text is used, stripped of its blanks, and if that is no
    // version, as with neu, the namespace itself is returned. Without a namespace even 3.2 is
    // accepted.
    EXPECT_EQ(GXML_UnreadableVersion(&root), c.version);
  }
}

}  // namespace
