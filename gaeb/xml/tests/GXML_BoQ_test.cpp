#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Object.h"

namespace {

// A member child through the parent's factory.
GXML_Object* Member(GXML_Object* parent, const char16_t* name, const char16_t* text = nullptr) {
  GXML_Object* child = parent->CreateMemberByName(name);
  if (!child) {
    ADD_FAILURE() << GAEB_String(name).GetNarrow() << " is no member";
    child = parent->CreateChildByName(name, nullptr);
  }
  if (text) child->SetText(text);
  return child;
}

struct Level {
  const char16_t* type;
  const char16_t* length;
  const char16_t* num;        // null: no "Num"
  const char16_t* alignment;  // null: no "Alignment"
};

// GAEB / Award / BoQ with a breakdown; categories and item lists are added below `body`.
struct Bill {
  explicit Bill(const std::vector<Level>& levels) {
    boq = Member(Member(&root, u"Award"), u"BoQ");
    GXML_Object* info = Member(boq, u"BoQInfo");
    for (const Level& l : levels) {
      GXML_Object* entry = Member(info, u"BoQBkdn");
      Member(entry, u"Type", l.type);
      Member(entry, u"Length", l.length);
      if (l.num) Member(entry, u"Num", l.num);
      if (l.alignment) Member(entry, u"Alignment", l.alignment);
      entries.push_back(entry);
    }
    body = Member(boq, u"BoQBody");
  }
  GXML_Object* Category(GXML_Object* parentBody, const char16_t* part) {
    GXML_Object* category = Member(parentBody, u"BoQCtgy");
    category->SetAttribute(u"RNoPart", part);
    return category;
  }
  GXML_Object* Item(GXML_Object* parentBody, const char16_t* part, const char16_t* index = nullptr,
                    const char16_t* kind = u"Item") {
    GXML_Object* item = Member(Member(parentBody, u"Itemlist"), kind);
    item->SetAttribute(u"RNoPart", part);
    if (index) item->SetAttribute(u"RNoIndex", index);
    return item;
  }
  GXML_GAEB root;
  GXML_Object* boq = nullptr;
  GXML_Object* body = nullptr;
  std::vector<GXML_Object*> entries;
};

std::string Oz(GXML_Object* node) { return node->GetOZ().GetNarrow(); }

TEST(GxmlBoQ, OrdinalNumbers) {
  const Level level2 = {u"BoQLevel", u"2", u"Yes", nullptr};
  const Level item4 = {u"Item", u"4", u"Yes", nullptr};
  const Level indexLeft = {u"Index", u"1", u"No", u"left"};
  {
    Bill bill({level2, item4, indexLeft});
    GXML_Object* category = bill.Category(bill.body, u"1");
    GXML_Object* categoryBody = Member(category, u"BoQBody");
    EXPECT_EQ(Oz(bill.Item(categoryBody, u"10", u"a")), "010010a");
    EXPECT_EQ(Oz(bill.Item(categoryBody, u"10")), "010010") << "no index: no index field";
    EXPECT_EQ(Oz(bill.Item(categoryBody, u"11", u"b", u"MarkupItem")), "010011b");
    EXPECT_EQ(Oz(category), "01") << "a category's number ends at its own level";
    EXPECT_EQ(Oz(bill.Item(bill.body, u"7")), "  0007") << "a level the branch lacks is blank";
    EXPECT_EQ(Oz(bill.Item(categoryBody, u"123456")), "011234") << "cut to the width";
    // Other nodes get the level fields of their place and blank item fields.
    EXPECT_EQ(Oz(Member(categoryBody, u"Itemlist")), "01     ");
  }
  {
    Bill bill({level2, {u"Lot", u"2", nullptr, nullptr}, item4});
    GXML_Object* first = bill.Category(bill.body, u"1");
    GXML_Object* second = bill.Category(Member(first, u"BoQBody"), u"3");
    EXPECT_EQ(Oz(second), "0103") << "second level: the two level fields only";
    EXPECT_EQ(Oz(bill.Item(bill.body, u"0010")), "    0010") << "directly under the bill";
    EXPECT_EQ(Oz(bill.Item(Member(second, u"BoQBody"), u"5")), "01030005");
  }
}

TEST(GxmlBoQ, FieldFormats) {
  struct Case {
    Level item;
    const char16_t* part;
    const char* expected;
  };
  const Case cases[] = {
      {{u"Item", u"4", u"yes", nullptr}, u"12", "0012"},
      {{u"Item", u"4", nullptr, nullptr}, u"12", "0012"},
      {{u"Item", u"4", u"NO", u"Right"}, u"12", "  12"},
      {{u"Item", u"4", u"no", u"left"}, u"12", "12  "},
      {{u"Item", u"4", u"no", nullptr}, u"12", "12  "},
      {{u"Item", u"4", u"no", u"right"}, u"", "    "},
      {{u"Item", u"4", u"yes", nullptr}, u"", "    "},
      {{u"Item", u"x", u"yes", nullptr}, u"12", ""},
      {{u"Item", u"-3", u"yes", nullptr}, u"12", ""},
      {{u"Item", u"2", u"no", u"right"}, u"1234", "12"},
      {{u"Unknown", u"3", u"yes", nullptr}, u"12", "   "},
  };
  for (const Case& c : cases) {
    Bill bill({c.item});
    EXPECT_EQ(Oz(bill.Item(bill.body, c.part)), c.expected)
        << testing::PrintToString(std::u16string(c.part));
  }
  Bill wide({{u"Item", u"500", u"yes", nullptr}});
  EXPECT_EQ(Oz(wide.Item(wide.body, u"1")).size(), 128u) << "a field holds at most 128 characters";
}

// One layout read from the bill composes the numbers of all its nodes, as each node's own
// GetOZ does: deeper than the five levels a number has, items with and without index, a
// category whose level the breakdown lacks, nodes that are neither.
TEST(GxmlBoQ, OneLayoutComposesEveryNodeOfTheBill) {
  const Level level = {u"BoQLevel", u"1", u"Yes", nullptr};
  Bill bill({level, level, level, level, level, level, {u"Item", u"2", u"No", u"right"},
             {u"Index", u"1", u"No", nullptr}});
  struct Expected {
    GXML_Object* node;
    const char* oz;
  };
  std::vector<Expected> expected;
  GXML_Object* body = bill.body;
  const char16_t* parts[] = {u"1", u"2", u"3", u"4", u"5", u"6"};
  const char* numbers[] = {"1", "12", "123", "1234", "12345", "12345"};
  for (int depth = 0; depth < 6; ++depth) {
    GXML_Object* category = bill.Category(body, parts[depth]);
    body = Member(category, u"BoQBody");
    // The sixth level has no place in a number: that category's ends before it.
    expected.push_back({category, numbers[depth]});
  }
  expected.push_back({bill.Item(body, u"7", u"x"), "12345  7x"});
  expected.push_back({bill.Item(body, u"8"), "12345  8"});
  expected.push_back({bill.Item(bill.body, u"123"), "      12"});
  expected.push_back({Member(body, u"Remark"), "12345    "});
  const GXML_OZLayout layout(bill.body);
  for (const Expected& e : expected) {
    EXPECT_EQ(std::string(layout.Compose(e.node).GetNarrow()), e.oz) << e.oz;
    EXPECT_EQ(Oz(e.node), e.oz);
  }
}

// One layout composes items of many lists in any order, as each item's own GetOZ does: items of
// one list after another, lists at other depths and under the bill, lists whose categories
// differ only at a lower level, other nodes and categories between them, breakdowns with the
// item before a level, levels of another kind and an index.
TEST(GxmlBoQ, OneLayoutComposesItemsOfManyListsInAnyOrder) {
  const Level level2 = {u"BoQLevel", u"2", u"Yes", nullptr};
  const Level level1 = {u"BoQLevel", u"1", u"No", u"right"};
  const std::vector<std::vector<Level>> breakdowns = {
      {level2, level1, {u"Item", u"3", u"Yes", nullptr}, {u"Index", u"1", u"No", nullptr}},
      {{u"Lot", u"1", u"Yes", nullptr}, level2, {u"Item", u"4", u"No", u"left"}},
      {level2, {u"Item", u"2", u"Yes", nullptr}, level1, {u"Other", u"2", u"No", nullptr}},
      {{u"Item", u"3", u"Yes", nullptr}},
  };
  for (std::size_t b = 0; b < breakdowns.size(); ++b) {
    SCOPED_TRACE(b);
    Bill bill(breakdowns[b]);
    std::vector<GXML_Object*> nodes;
    GXML_Object* a = bill.Category(bill.body, u"1");
    GXML_Object* aBody = Member(a, u"BoQBody");
    GXML_Object* a1 = bill.Category(aBody, u"5");
    GXML_Object* a2 = bill.Category(aBody, u"6");
    GXML_Object* c = bill.Category(bill.body, u"2");
    GXML_Object* c1 = bill.Category(Member(c, u"BoQBody"), u"5");
    GXML_Object* lists[] = {Member(a1, u"BoQBody"), Member(a2, u"BoQBody"), Member(c1, u"BoQBody"), aBody, bill.body};
    const char16_t* parts[] = {u"1", u"22", u"333", u""};
    for (int round = 0; round < 3; ++round)
      for (GXML_Object* list : lists)
        for (const char16_t* part : parts) {
          nodes.push_back(bill.Item(list, part, round == 1 ? u"x" : nullptr, round == 2 ? u"MarkupItem" : u"Item"));
          if (round == 0) nodes.push_back(list);
        }
    for (GXML_Object* category : {a, a1, a2, c, c1}) nodes.push_back(category);
    const GXML_OZLayout layout(bill.body);
    if (b == 2) {
      // Each field counts as a level, the item's too: the level field behind it reads the third
      // level, which no category here has.
      EXPECT_EQ(std::string(layout.Compose(nodes[0]).GetNarrow()), "0101   ");
      EXPECT_EQ(std::string(layout.Compose(nodes[16]).GetNarrow()), "0201   ");  // first item of c1
    }
    // Twice through, forwards and backwards, so that every item follows items of other lists.
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        GXML_Object* node = nodes[pass == 0 ? i : nodes.size() - 1 - i];
        EXPECT_EQ(std::string(layout.Compose(node).GetNarrow()), Oz(node)) << i;
      }
  }
}

TEST(GxmlBoQ, WithoutBreakdown) {
  GXML_GAEB root;
  GXML_Object* item = Member(Member(&root, u"Award"), u"BoQ");
  EXPECT_EQ(Oz(item), "");
  EXPECT_EQ(item->FindBoQBkdn(), nullptr);
  EXPECT_EQ(item->FindBoQBkdnIndex(), nullptr);
  GXML_Object loose;
  EXPECT_EQ(loose.FindBoQBkdn(), nullptr);
  // Elements made by name are no members: the breakdown is not found through them.
  GXML_GAEB byName;
  GXML_Object* info = byName.CreateChildByName(u"Award", nullptr)
                          ->CreateChildByName(u"BoQ", nullptr)
                          ->CreateChildByName(u"BoQInfo", nullptr);
  Member(Member(info, u"BoQBkdn"), u"Type", u"Index");
  EXPECT_EQ(info->FindBoQBkdnIndex(), nullptr);
}

TEST(GxmlBoQ, BreakdownEntryOfALevel) {
  Bill bill({{u"Lot", u"1", nullptr, nullptr},
             {u"Item", u"4", nullptr, nullptr},
             {u"BoQLevel", u"2", nullptr, nullptr},
             {u"Index", u"1", u"no", nullptr}});
  GXML_Object* lot = bill.Category(bill.body, u"1");
  GXML_Object* group = bill.Category(Member(lot, u"BoQBody"), u"01");
  GXML_Object* groupBody = Member(group, u"BoQBody");
  GXML_Object* item = bill.Item(groupBody, u"0010");
  GXML_Object* remark = Member(bill.body, u"Remark");
  GXML_Object* lotGroup = Member(bill.boq, u"LotGrp");

  EXPECT_EQ(lot->FindBoQBkdn(), bill.entries[0]) << "depth 5: the first level entry";
  EXPECT_EQ(group->FindBoQBkdn(), bill.entries[2])
      << "depth 7: the second, the item entry passed over";
  EXPECT_EQ(item->FindBoQBkdn(), bill.entries[1]);
  EXPECT_EQ(lotGroup->FindBoQBkdn(), bill.entries[0]);
  EXPECT_EQ(remark->FindBoQBkdn(), bill.entries[2])
      << "another node at depth 5: the first BoQLevel";
  EXPECT_EQ(Member(remark, u"Description")->FindBoQBkdn(), bill.entries[2]) << "through its parent";
  EXPECT_EQ(groupBody->FindBoQBkdn(), bill.entries[2]) << "through the category above";
  EXPECT_EQ(item->FindBoQBkdnIndex(), bill.entries[3]);

  // A third category level has no entry of its own; nor has the bill itself.
  GXML_Object* third = bill.Category(groupBody, u"9");
  EXPECT_EQ(third->FindBoQBkdn(), bill.entries[2]) << "its ancestors answer";
  EXPECT_EQ(bill.body->FindBoQBkdn(), nullptr);
}

TEST(GxmlBoQ, RNoPartForALevel) {
  Bill bill({});
  GXML_Object* first = bill.Category(bill.body, u"A");
  GXML_Object* second = bill.Category(Member(first, u"BoQBody"), u"B");
  GXML_Object* item = bill.Item(Member(second, u"BoQBody"), u"0010");
  struct Case {
    GXML_Object* node;
    int level;
    bool found;
    const char16_t* expected;
  };
  const Case cases[] = {
      {item, 0, true, u"A"},   {item, 1, true, u"B"},   {item, 2, false, u""},
      {second, 1, true, u"B"}, {second, 0, true, u"A"}, {first, 1, false, u""},
      {item, 5, false, u""},   {item, -1, false, u""},  {nullptr, 0, false, u""},
  };
  for (const Case& c : cases) {
    bool found = !c.found;
    GAEB_String part = GXML_GetRNoPartForLevel(c.node, c.level, found);
    EXPECT_EQ(found, c.found) << c.level;
    EXPECT_EQ(std::u16string(part.GetWide()), c.expected) << c.level;
  }
}

}  // namespace
