// Bill of quantities: ordinal-number parts, references, bodies, item quantities and the
// information of the bill.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/formats/tests/GAEB2GXML_TestSupport.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// Many tests here expect exact ids such as id2 or compare whole dumps, so the counters have to
// start afresh. Tests that convert more than once and compare ids reset them again between the
// conversions.
class ConverterBoQ : public ::testing::Test {
 protected:
  void SetUp() override {
    GAEB2GXML_ResetCounters();
    GXML_SetConverterKitSearchPath(G2X_KIT_ABSENT);
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
};

// Writes one Position block of three lines plus the given ones. Extra lines must bring their own
// [end] and line break, since they are put in unchanged behind the OZ.
std::string Item(const std::string& oz, const std::string& lines = "") {
  return "#begin[Position]\r\n[OZ]" + oz + "[end]\r\n" + lines + "#end[Position]\r\n";
}

// The OZ is the full number from the top, not the part of this level: a category inside "01" is
// written as "0102". The body lands inside the block, so calls can be nested to build deeper
// bills.
std::string Category(const std::string& oz, const std::string& body) {
  return "#begin[LVBereich]\r\n[OZ]" + oz + "[end]\r\n[Bez]K" + oz + "[end]\r\n" + body +
         "#end[LVBereich]\r\n";
}

// Returns a copy, which stays valid after the by-value parameter is gone.
std::string Narrow(GAEB_String text) { return text.GetNarrow(); }

// The lengths 2, 2, 4 and 1 cut "0102003 A" at fixed places: "01", "02", "003 " and "A". The blank
// that fills the item part is dropped, which leaves "003", and the index is still found in the
// ninth character.
TEST_F(ConverterBoQ, TheBreakdownCutsTheOrdinalNumberIntoItsParts) {
  // LVStufe 2, LVStufe 2, Position 4, Index 1.
  const std::string bill =
      "#begin[LV]\r\n#begin[LVInfo]\r\n"
      "#begin[LVGlied]\r\n[Typ]LVStufe[end]\r\n[Laenge]2[end]\r\n#end[LVGlied]\r\n"
      "#begin[LVGlied]\r\n[Typ]LVStufe[end]\r\n[Laenge]2[end]\r\n#end[LVGlied]\r\n"
      "#begin[LVGlied]\r\n[Typ]position[end]\r\n[Laenge]4[end]\r\n#end[LVGlied]\r\n"
      "#begin[LVGlied]\r\n[Typ]Index[end]\r\n[Laenge]1[end]\r\n#end[LVGlied]\r\n"
      "#end[LVInfo]\r\n" +
      Category("01", Category("0102", Item("0102003 A"))) + "#end[LV]\r\n";
  G2X_Converted c = G2X_Convert(G2X_Tender(bill));
  GXML_Object* outer = GXML_Find(c.target.get(), "Award/BoQ/BoQBody/BoQCtgy");
  GXML_Object* inner = GXML_Find(outer, "BoQBody/BoQCtgy");
  GXML_Object* item = GXML_Find(inner, "BoQBody/Itemlist/Item");
  EXPECT_EQ(G2X_Attr(outer, u"RNoPart"), "01");
  EXPECT_EQ(G2X_Attr(inner, u"RNoPart"), "02");
  EXPECT_EQ(G2X_Attr(item, u"RNoPart"), "003");
  EXPECT_EQ(G2X_Attr(item, u"RNoIndex"), "A");

  // The part functions are called directly with numbers that end early, using the breakdown of the
  // bill just read. The converter needs no target for this.
  GAEB2GXML_Converter converter(nullptr, false, true, false, nullptr, nullptr);
  GAEB_GAEB_Root* root = c.source.get();
  EXPECT_EQ(Narrow(converter.ItemRNoPart(root, GAEB_String(u"0102"))), "") << "shorter OZ";
  // Only two of the item part's four characters are present; what is there is returned, without
  // padding.
  EXPECT_EQ(Narrow(converter.ItemRNoPart(root, GAEB_String(u"010200"))), "00");
  // Seven characters end inside the item part, so nothing stands at the index position.
  EXPECT_EQ(Narrow(converter.ItemRNoIndex(root, GAEB_String(u"0102003"))), "");
  EXPECT_EQ(Narrow(converter.CategoryRNoPart(root, 9, GAEB_String(u"0102003 A"))), "")
      << "no such level";
  // A root without a bill has no breakdown to cut by, and the result is empty even for a number
  // that is complete.
  GAEB_GAEB bare;
  EXPECT_EQ(Narrow(converter.ItemRNoPart(&bare, GAEB_String(u"0102003 A"))), "");
}

// Remarks, items, descriptions and markup items are different classes, yet they must be written in
// the order in which they stand in the source and not grouped by kind. ZuschlArt A is written as
// AllInCat.
TEST_F(ConverterBoQ, ABillWithoutCategoriesHasOneItemListInSourceOrder) {
  const std::string body =
      "#begin[Hinweis]\r\n#begin[Beschreibung]\r\n[Langtext]H[end]\r\n#end[Beschreibung]\r\n"
      "#end[Hinweis]\r\n" +
      Item("000010") +
      "#begin[AusfBeschr]\r\n[AusfNr]7[end]\r\n#begin[Beschreibung]\r\n[Langtext]A[end]\r\n"
      "#end[Beschreibung]\r\n#end[AusfBeschr]\r\n" +
      "#begin[ZuschlPosition]\r\n[OZ]000020[end]\r\n[ZuschlArt]A[end]\r\n#end[ZuschlPosition]\r\n";
  G2X_Converted c = G2X_Convert(G2X_Tender(G2X_Bill(body)));
  GXML_Object* list = GXML_Find(c.target.get(), "Award/BoQ/BoQBody/Itemlist");
  ASSERT_NE(list, nullptr);
  std::string names;
  for (int i = 0; i < list->GetChildArray()->Count(); ++i) {
    GAEB_String name;
    list->GetChildArray()->GetAt(i)->GetName(name);
    // A blank is added after every name, so the expected text ends with one too.
    names += std::string(name.GetNarrow()) + " ";
  }
  EXPECT_EQ(names, "Remark Item PerfDescr MarkupItem ");
  EXPECT_EQ(G2X_Text(GXML_Find(list, "PerfDescr/PerfNo")), "7");
  EXPECT_EQ(G2X_Text(GXML_Find(list, "MarkupItem/MarkupType")), "AllInCat");
}

// One item stands before the category and one after it, so the result does not depend on which the
// converter meets first. Neither is written, and no Itemlist is created for them.
TEST_F(ConverterBoQ, ItemsBesideCategoriesAreDroppedWithAMessage) {
  const std::string body = Item("000010") + Category("01", "") + Item("000020");
  G2X_Converted c = G2X_Convert(G2X_Tender(G2X_Bill(body)));
  GXML_Object* boqBody = GXML_Find(c.target.get(), "Award/BoQ/BoQBody");
  EXPECT_EQ(GXML_Find(boqBody, "Itemlist"), nullptr);
  GXML_Object* category = GXML_Find(boqBody, "BoQCtgy");
  ASSERT_NE(category, nullptr);
  EXPECT_NE(GXML_Find(category, "BoQBody"), nullptr) << "kept although empty";
  EXPECT_EQ(GXML_Find(category, "Totals"), nullptr);
  // The positions 28:2 and 35:2 point at the two dropped items: they are seven lines apart, three
  // for the first item's block and four for the empty category between them.
  EXPECT_EQ(GXML_MessageList(*c.target),
            "1 24 156 0:0\n"
            "1 25 159 28:2 | Die Position 000010 steht neben Unterabschnitten und wurde nicht "
            "übernommen.\n"
            "1 25 159 35:2 | Die Position 000020 steht neben Unterabschnitten und wurde nicht "
            "übernommen.\n");
}

// The bill refers both forward and backward: 000020 names an OZ and a description that come later.
// This works only because ids are given out before the first object is converted. Markup items and
// items share one set of OZs, and a reference without a match still writes its element, with "(id
// not found)" as the target.
TEST_F(ConverterBoQ, ReferencesResolveToTheFirstMatchIgnoringCase) {
  const std::string body =
      Item("00001A", "[Menge]5[end]\r\n") +
      Item("000020", "[BezugOZ]00003a[end]\r\n[BezugAusfNr]7[end]\r\n") +
      "#begin[ZuschlPosition]\r\n[OZ]00003A[end]\r\n[ZuschlArt]P[end]\r\n"
      "[ZuschlTMenge]00001a|2[end]\r\n[ZuschlTMenge]999999|1[end]\r\n#end[ZuschlPosition]\r\n" +
      Item("00003A") + Item("000040", "[BezugOZ]nowhere[end]\r\n[BezugAusfNr]8[end]\r\n") +
      "#begin[AusfBeschr]\r\n[AusfNr]7[end]\r\n#end[AusfBeschr]\r\n";
  G2X_Converted c = G2X_Convert(G2X_Tender(G2X_Bill(body)));
  GXML_Object* list = GXML_Find(c.target.get(), "Award/BoQ/BoQBody/Itemlist");
  const std::string markupId = G2X_Attr(GXML_Find(list, "MarkupItem"), u"ID");
  EXPECT_EQ(G2X_Attr(GXML_Find(list, "Item#1/RefRNo"), u"IDRef"), markupId)
      << "the markup item stands before the item of the same OZ";
  EXPECT_EQ(G2X_Attr(GXML_Find(list, "Item#1/RefPerfNo"), u"IDRef"),
            G2X_Attr(GXML_Find(list, "PerfDescr"), u"ID"));
  // The quantity names 00001a in lower case and must find 00001A, the first item of the bill.
  EXPECT_EQ(G2X_Attr(GXML_Find(list, "MarkupItem/MarkupSubQty#0/RefItem"), u"IDRef"),
            G2X_Attr(GXML_Find(list, "Item#0"), u"ID"));
  EXPECT_EQ(G2X_Attr(GXML_Find(list, "MarkupItem/MarkupSubQty#1/RefItem"), u"IDRef"),
            "(id not found)");
  EXPECT_EQ(G2X_Attr(GXML_Find(list, "Item#3/RefRNo"), u"IDRef"), "(id not found)");
  EXPECT_EQ(G2X_Attr(GXML_Find(list, "Item#3/RefPerfNo"), u"IDRef"), "(id not found)");
}

// The first item in document order, null when there is none.
GAEB_ObjectBase* FirstItem(GAEB_ObjectBase* object) {
  // The array can be null for a node without children, hence the test in the loop condition.
  const GAEB_ChildArray* array = object->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    GAEB_ObjectBase* child = array->GetAt(i);
    // A child is tested before the nodes below it, which makes the result the first item in
    // document order and not the shallowest one.
    if (child->GetTypeId() == G2X_POSITION) return child;
    if (child->IsCompound())
      if (GAEB_ObjectBase* item = FirstItem(child)) return item;
  }
  return nullptr;
}

// Counts items and markup items at any depth, unknown objects included. The tests use it on the
// source after a conversion to see whether the items were given up or are still there.
int CountItems(GAEB_ObjectBase* object) {
  const GAEB_ChildArray* array = object->GetChildArray();
  int count = 0;
  for (int i = 0; array && i < array->Count(); ++i) {
    GAEB_ObjectBase* child = array->GetAt(i);
    if (child->GetTypeId() == G2X_POSITION || child->GetTypeId() == G2X_ZUSCHLPOSITION) ++count;
    if (child->IsCompound()) count += CountItems(child);
  }
  return count;
}

// A source read only to be converted gives up each item list as soon as it is converted; the
// document and its messages are those of a conversion that keeps the source, references into
// lists already given up included.
TEST_F(ConverterBoQ, ReleasedItemsLeaveTheSameDocument) {
  const G2X_FixedClock clock;  // both documents carry the time of their conversion
  // Belongs into category 02: one quantity refers to an item of the first category, whose list is
  // already gone when this is converted, the other to an item of its own list.
  const std::string markup =
      "#begin[ZuschlPosition]\r\n[OZ]020030[end]\r\n[ZuschlArt]P[end]\r\n"
      "[ZuschlTMenge]010010|2[end]\r\n[ZuschlTMenge]020010|1[end]\r\n#end[ZuschlPosition]\r\n";
  // Enough items, groups and references that the tables of ids and keys grow, with equal OZs
  // in other case and references back into lists already given up.
  std::string many;
  // Two digits for the category, four for the number, then the index: oz(1, 30, "a") gives
  // "010030a". With number 0, the first two characters are the OZ of the category itself.
  const auto oz = [](int category, int number, const char* index) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%04d%s", category, number, index);
    return std::string(text);
  };
  for (int category = 1; category <= 3; ++category) {
    std::string items;
    // Makes 120 items per category. Numbers divisible by 30 carry the index A and are referred to
    // with a small a: 020030A names 010030a. Categories 2 and 3 refer to the category before them,
    // the first one to its own items.
    for (int number = 10; number <= 1200; number += 10)
      items += Item(oz(category, number, number % 30 ? "" : "A"),
                    "[BezugOZ]" + oz(category > 1 ? category - 1 : 1, number, number % 30 ? "" : "a") + "[end]\r\n");
    // Each category also ends with 010030a, which equals 010030A of the first category when case
    // is ignored. The lookup must keep to the first one although the later ones are indexed too.
    many += Category(oz(category, 0, "").substr(0, 2), items + Item(oz(1, 30, "a")));
  }
  // Marks the file brought: one goes in the id pass, a second one is read before the new one.
  const std::string marked = Item("000010", "[_GXML_ID]x1[end]\r\n") +
                             Item("000020", "[_GXML_ID]x2[end]\r\n[_GXML_ID]x3[end]\r\n") +
                             Item("000030", "[BezugOZ]000020[end]\r\n");
  // The index waits for the first object that looks anything up: one far into the bill, with
  // references back to items and groups indexed before it (an equal OZ behind it in other case
  // must not win) and ahead to ones behind it, each kind of lookup alone.
  const auto late = [&](const std::string& lookup, const std::string& after) {
    std::string body;
    for (int category = 1; category <= 3; ++category) {
      std::string items;
      // The number 20 carries a small a here and 010020A is repeated in the third category, so a
      // reference to 010020A has one candidate before it and one behind it.
      for (int number = 10; number <= 300; number += 10) items += Item(oz(category, number, number == 20 ? "a" : ""));
      if (category == 1) items += "#begin[AusfBeschr]\r\n[AusfNr]7[end]\r\n#end[AusfBeschr]\r\n";
      if (category == 2) items += lookup;
      if (category == 3) items += Item("010020A") + "#begin[AusfBeschr]\r\n[AusfNr]7[end]\r\n#end[AusfBeschr]\r\n";
      body += Category(oz(category, 0, "").substr(0, 2), items);
    }
    return body + after;
  };
  const struct {
    const char* name;
    std::string body;
    // How many items the source still holds after a releasing conversion. It is 1 where an item
    // stands beside categories, because that item is never converted and so never given up.
    int itemsLeft;
  } cases[] = {
      {"categories",
       Category("01", Item("010010", "[Menge]5[end]\r\n") + Item("010020")) +
           Category("02", Item("020010", "[BezugOZ]010010[end]\r\n") + markup) +
           Category("03", Item("030010", "[BezugOZ]010020[end]\r\n") + Item("01999999") +
                              "#begin[AusfBeschr]\r\n[AusfNr]7[end]\r\n#end[AusfBeschr]\r\n"),
       0},
      {"one list", Item("000010") + Item("000020", "[BezugOZ]000010[end]\r\n[BezugAusfNr]7[end]\r\n") +
                       "#begin[AusfBeschr]\r\n[AusfNr]7[end]\r\n#end[AusfBeschr]\r\n",
       0},
      {"items beside categories", Category("01", Item("010010")) + Item("000020"), 1},
      {"many", many, 0},
      {"marks of the file", marked, 0},
      {"nothing looked up", late("", ""), 0},
      {"late item reference",
       late(Item("029999", "[BezugOZ]010020A[end]\r\n") + Item("029998", "[BezugOZ]030300[end]\r\n") +
                Item("029997", "[BezugOZ]020290[end]\r\n"),
            ""),
       0},
      {"late description reference", late(Item("029999", "[BezugAusfNr]7[end]\r\n"), ""), 0},
      {"late markup quantities",
       late("#begin[ZuschlPosition]\r\n[OZ]029999[end]\r\n[ZuschlArt]P[end]\r\n"
            "[ZuschlTMenge]010020A|2[end]\r\n[ZuschlTMenge]030010|1[end]\r\n#end[ZuschlPosition]\r\n",
            ""),
       0},
      {"lot group", late("", "#begin[LosGr]\r\n[LosGrNr]3[end]\r\n[LosNr]01[end]\r\n[LosNr]03[end]\r\n#end[LosGr]\r\n"),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tender = G2X_Tender(G2X_Bill(c.body));
    // Both conversions have to start from the same counters, or the ids alone would make the dumps
    // differ.
    GAEB2GXML_ResetCounters();
    G2X_Converted kept = G2X_Convert(tender);
    GAEB2GXML_ResetCounters();
    G2X_Converted released = G2X_Read(tender);
    // The last argument asks for the items to be given up. The source is changed by this, so the
    // text is read a second time and the model converted above is not reused.
    GAEB2GXML_Convert(released.source.get(), released.target.get(), nullptr, true);
    EXPECT_EQ(GXML_Dump(released.target.get()), GXML_Dump(kept.target.get()));
    EXPECT_EQ(GXML_MessageList(*released.target), GXML_MessageList(*kept.target));
    EXPECT_EQ(CountItems(released.source.get()), c.itemsLeft) << "a dropped item is no converted one";
    // Makes sure that the kept source had items at all; a count of 0 after the release would
    // otherwise prove nothing.
    EXPECT_GT(CountItems(kept.source.get()), 0);
  }
  // The references of the first case, all made after the list they name was given up.
  GAEB2GXML_ResetCounters();
  // Equal dumps would also come from two conversions that lose the same reference. The targets are
  // therefore checked by name once: 020010 must point to 010010, and 030010 to 010020.
  G2X_Converted released = G2X_Read(G2X_Tender(G2X_Bill(cases[0].body)));
  GAEB2GXML_Convert(released.source.get(), released.target.get(), nullptr, true);
  GXML_Object* body = GXML_Find(released.target.get(), "Award/BoQ/BoQBody");
  EXPECT_EQ(G2X_Attr(GXML_Find(body, "BoQCtgy#1/BoQBody/Itemlist/Item/RefRNo"), u"IDRef"),
            G2X_Attr(GXML_Find(body, "BoQCtgy#0/BoQBody/Itemlist/Item#0"), u"ID"));
  EXPECT_EQ(G2X_Attr(GXML_Find(body, "BoQCtgy#2/BoQBody/Itemlist/Item#0/RefRNo"), u"IDRef"),
            G2X_Attr(GXML_Find(body, "BoQCtgy#0/BoQBody/Itemlist/Item#1"), u"ID"));
  EXPECT_EQ(G2X_Attr(GXML_Find(body, "BoQCtgy#1/BoQBody/Itemlist/MarkupItem/MarkupSubQty#0/RefItem"), u"IDRef"),
            G2X_Attr(GXML_Find(body, "BoQCtgy#0/BoQBody/Itemlist/Item#0"), u"ID"));
}

namespace {
// The plain walk the numbering pass must agree with: every node before its children, in child
// order, numbered when it is an object of a numbered kind under an object.
void PlainPreorder(GAEB_ObjectBase* object, bool underUnknown, std::vector<std::pair<GAEB_ObjectBase*, bool>>& numbered,
                   std::vector<GAEB_ObjectBase*>& all) {
  const GAEB_ChildArray* array = object->GetChildArray();
  for (int i = 0; array && i < array->Count(); ++i) {
    GAEB_ObjectBase* child = array->GetAt(i);
    // Added before the test for compound nodes, since fields carry tags as well.
    all.push_back(child);
    if (!child->IsCompound()) continue;
    switch (child->GetTypeId()) {
      case G2X_AUSFBESCHR:
      case G2X_HINWEIS:
      case G2X_LOSGR:
      case G2X_LV:
      case G2X_LVBEREICH:
      case G2X_POSITION:
      case G2X_ZUSCHLPOSITION:
        numbered.emplace_back(child, underUnknown);
        break;
      default:
        break;
    }
    // Once set, the flag holds for everything below. An unknown object does not set it for itself,
    // only for its descendants.
    PlainPreorder(child, underUnknown || child->GetTypeId() == GAEB_TYPE_UNKNOWN_OBJECT, numbered, all);
  }
}
}  // namespace

// The pass before the conversion (tags, category count, ids, the decision to give items up)
// looks at siblings ahead of the one it is at: on wide and deep bills, with fields and objects
// mixed, it numbers as a plain walk in document order would, clears every tag, counts every
// category and keeps the items exactly when a known object stands under an unknown one.
TEST_F(ConverterBoQ, ThePassBeforeTheConversionAgreesWithAPlainWalk) {
  const G2X_FixedClock clock;
  // Builds a list with irregular neighbours: every 7th item refers to the first of its prefix,
  // every 11th is followed by a description and every 13th by a remark. With 40 items that is five
  // references, three descriptions and three remarks.
  const auto items = [](const std::string& prefix, int count, bool texts) {
    std::string body;
    for (int i = 1; i <= count; ++i) {
      char oz[16];
      std::snprintf(oz, sizeof oz, "%s%04d", prefix.c_str(), 10 * i);
      std::string lines = "[Menge]" + std::to_string(i) + "[end]\r\n[ME]m[end]\r\n";
      if (texts)
        lines += "#begin[Beschreibung]\r\n[Kurztext]K" + std::string(oz) + "[end]\r\n[Langtext]L[end]\r\n"
                 "#end[Beschreibung]\r\n";
      if (i % 7 == 0) lines += "[BezugOZ]" + prefix + "0010[end]\r\n";
      body += Item(oz, lines);
      if (i % 11 == 0) body += "#begin[AusfBeschr]\r\n[AusfNr]" + std::to_string(i) + "[end]\r\n#end[AusfBeschr]\r\n";
      if (i % 13 == 0) body += "#begin[Hinweis]\r\n[Text]H[end]\r\n#end[Hinweis]\r\n";
    }
    return body;
  };
  // Three categories hold four inner ones each, with 11, 17, 23 and 29 items, which makes 15
  // categories and 240 items. Only every second inner category has texts, so item blocks with and
  // without nested objects alternate.
  std::string deep;
  for (int outer = 1; outer <= 3; ++outer) {
    std::string inner;
    for (int k = 1; k <= 4; ++k) {
      const std::string oz = "0" + std::to_string(outer) + "0" + std::to_string(k);
      // Only the last two digits of the category are used as prefix, so the same item OZs come
      // back under each outer category.
      inner += Category(oz, items(oz.substr(2), 5 + 6 * k, k % 2 == 0));
    }
    deep += Category("0" + std::to_string(outer), inner);
  }
  std::string flat = items("00", 40, true);
  const struct {
    const char* name;
    std::string body;
    bool box;   // an item under an unknown object in the first category's first range
    bool tags;  // tags on objects and fields
  } cases[] = {
      {"one list", flat, false, false},
      {"one list, tagged", flat, false, true},
      {"one list without texts", items("00", 30, false), false, false},
      {"nested categories", deep, false, false},
      {"nested categories, tagged", deep, false, true},
      {"an item under an unknown object", deep, true, false},
      {"an item under an unknown object, tagged", deep, true, true},
      {"a category per item", [&] {
         // Thirty categories with a single item each: the walk changes level all the time and
         // finds hardly any siblings to look ahead to.
         std::string body;
         for (int i = 10; i < 40; ++i) body += Category(std::to_string(i), items(std::to_string(i), 1, i % 2 == 0));
         return body;
       }(), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Indexed by the release flag: 0 for the kept source, 1 for the released one.
    std::string dumps[2];
    for (bool release : {false, true}) {
      GAEB2GXML_ResetCounters();
      G2X_Converted model = G2X_Read(G2X_Tender(G2X_Bill(c.body)));
      ASSERT_TRUE(model.read);
      GAEB_LV* lv = model.source->Vergabe->LV;
      if (c.box) {
        // The first inner category of the first outer one, 0101. Only the nested bill has this
        // level, and only its cases set the box.
        GAEB_ObjectBase* range = lv->LVBereich->LVBereich;
        ASSERT_NE(range, nullptr);
        GAEB_UnknownObject* box = range->NewUnknownObject(u"_Box");
        ASSERT_NE(box, nullptr);
        // A plain field stands before the item in the box, so the known object is not the first
        // thing found under the unknown one.
        ASSERT_NE(box->NewUnknownElement(u"_Note", u"n"), nullptr);
        GAEB_Object* boxed = GAEB_FindClassInfo(G2X_POSITION)->create(box);
        box->AddChild(boxed);
        static_cast<GAEB_Position*>(boxed)->OZ() = u"01019990";
        // Among the items, so the walk looks past it.
        ASSERT_TRUE(range->MoveChildBefore(box, range->GetChildArray()->GetAt(range->GetChildArray()->Count() / 2)));
      }
      std::vector<std::pair<GAEB_ObjectBase*, bool>> numbered;
      std::vector<GAEB_ObjectBase*> all;
      // Has to run before the conversion: the walk stores pointers into the source, and a
      // releasing conversion destroys the nodes behind some of them.
      PlainPreorder(model.source.get(), false, numbered, all);
      int categories = 0;
      for (GAEB_ObjectBase* node : all) categories += node->GetTypeId() == G2X_LVBEREICH ? 1 : 0;
      // Tags every third node with a value that is never 0, so a tag that was not cleared cannot
      // pass for a cleared one.
      if (c.tags)
        for (std::size_t i = 0; i < all.size(); i += 3) all[i]->SetTag(static_cast<int>(i) + 1);
      const int itemsBefore = CountItems(model.source.get());
      G2X_RecordingProgress progress;
      model.source->SetProgress(&progress);
      GAEB2GXML_Convert(model.source.get(), model.target.get(), nullptr, release);
      dumps[release] = GXML_Dump(model.target.get());
      std::vector<int> positions;
      // Progress is reported once per category as a whole percentage, rounded down. With 15
      // categories the steps begin 6, 13, 20 and end at 100; a bill without categories reports
      // nothing.
      for (int k = 1; k <= categories; ++k) positions.push_back(k * 100 / categories);
      EXPECT_EQ(progress.positions, positions);
      // The items are gone only when release was asked for and no known object stands under an
      // unknown one. With the box, the whole source is kept, not just the list around it.
      EXPECT_EQ(CountItems(model.source.get()), release && !c.box ? 0 : itemsBefore);
      if (release) continue;  // the source's objects are gone
      for (GAEB_ObjectBase* node : all) EXPECT_EQ(node->GetTag(), 0);
      // Kept items carry the ids as marks; those under the unknown object are numbered anew
      // when it is converted.
      for (std::size_t i = 0; i < numbered.size(); ++i) {
        // The item in the box is skipped but still counts in i, because the first pass gave it a
        // number too. The objects behind it are therefore expected one id further on.
        if (numbered[i].second) continue;
        EXPECT_EQ(Narrow(GAEB_String(numbered[i].first->GetUnknownElementText(u"_GXML_ID", 0))),
                  "id" + std::to_string(i + 1)) << i;
      }
    }
    EXPECT_EQ(dumps[1], dumps[0]);
  }
}

// The attributes of an item, a markup item and a category in the order the writer puts them out:
// the parts of the ordinal number, then the id, whatever else the node brings and whether the
// items are released as they are converted.
TEST_F(ConverterBoQ, ConvertedNodesListTheirNumberPartsBeforeTheirId) {
  const std::string markup = "#begin[ZuschlPosition]\r\n[OZ]010030[end]\r\n[ZuschlArt]P[end]\r\n"
                             "[ZuschlTMenge]010010|2[end]\r\n#end[ZuschlPosition]\r\n";
  // Ids follow document order from the LV on. In the case with references, the bill is id1, the
  // category id2, the items id3 and id4, the markup item id5 and the description id6. RefPerfNo
  // can thus name id6 before that object has been written.
  const struct {
    const char* name;
    std::string body;
    const char16_t* unknown;  // an unknown element of the first item, null for none
    std::string expected;     // one line per node with attributes, in document order
  } cases[] = {
      {"no index", Category("01", Item("010010")), nullptr,
       "BoQ ID=id1\nBoQCtgy RNoPart=01 ID=id2\nItem RNoPart=0010 ID=id3\n"},
      {"index", Category("01", Item("010010A") + Item("010020")), nullptr,
       "BoQ ID=id1\nBoQCtgy RNoPart=01 ID=id2\nItem RNoPart=0010 RNoIndex=A ID=id3\nItem RNoPart=0020 ID=id4\n"},
      {"references and quantities",
       Category("01", Item("010010", "[Menge]5[end]\r\n[ME]m[end]\r\n[BezugOZ]010020B[end]\r\n") +
                          Item("010020B", "[BezugAusfNr]7[end]\r\n") + markup +
                          "#begin[AusfBeschr]\r\n[AusfNr]7[end]\r\n#end[AusfBeschr]\r\n"),
       nullptr,
       "BoQ ID=id1\nBoQCtgy RNoPart=01 ID=id2\nItem RNoPart=0010 ID=id3\nRefRNo IDRef=id4\n"
       "Item RNoPart=0020 RNoIndex=B ID=id4\nRefPerfNo IDRef=id6\nMarkupItem RNoPart=0030 ID=id5\n"
       "RefItem IDRef=id3\nPerfDescr ID=id6\n"},
      {"OZ beyond the mask", Category("01", Item("01001000")), nullptr,
       "BoQ ID=id1\nBoQCtgy RNoPart=01 ID=id2\nItem RNoPart=01001000 ID=id3\n"},
      // The id pass takes the first mark; the item's id is the one behind it.
      {"marks of the file", Category("02", Item("020010", "[_GXML_ID]x6[end]\r\n[_GXML_ID]x7[end]\r\n")), nullptr,
       "BoQ ID=id1\nBoQCtgy RNoPart=02 ID=id2\nItem RNoPart=0010 ID=x7\n"},
      {"unknown element with attributes", Category("01", Item("010010A")), u"_GAEBXML_QU;lang=de;flag",
       "BoQ ID=id1\nBoQCtgy RNoPart=01 ID=id2\nItem RNoPart=0010 RNoIndex=A ID=id3\nQU lang=de flag=\n"},
      {"nested categories", Category("01", Category("0102", Item("010203"))), nullptr,
       "BoQ ID=id1\nBoQCtgy RNoPart=01 ID=id2\nBoQCtgy RNoPart=02 ID=id3\nItem RNoPart=0203 ID=id4\n"},
  };
  // Gives one line such as "Item RNoPart=0010 ID=id3", with the attributes in stored order. An
  // attribute without a value keeps its equals sign, as in "flag=".
  const auto attributes = [](GXML_Object* node) {
    GAEB_String name;
    node->GetName(name);
    std::string line = name.GetNarrow();
    for (int i = 0; i < node->GetAttributeCount(); ++i) {
      line += " ";
      line += GAEB_String(node->GetAttributeName(i)).GetNarrow();
      line += "=";
      line += GAEB_String(node->GetAttributeValue(i)).GetNarrow();
    }
    return line + "\n";
  };
  for (const auto& c : cases) {
    for (bool release : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (release ? ", released" : ", kept"));
      GAEB2GXML_ResetCounters();
      G2X_Converted model = G2X_Read(G2X_Tender(G2X_Bill(c.body)), u"anyElement");
      ASSERT_TRUE(model.read);
      // Attributes can be carried in the name of an unknown element, separated by semicolons.
      // "_GAEBXML_QU;lang=de;flag" is written as QU with lang=de and an empty flag, and must not
      // disturb the attributes of the item that holds it.
      if (c.unknown) {
        GAEB_ObjectBase* item = FirstItem(model.source.get());
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->NewUnknownElement(c.unknown, u"m2"), nullptr);
      }
      GAEB2GXML_Convert(model.source.get(), model.target.get(), nullptr, release);
      std::string lines;
      // Walks the target with a stack of its own. Children are pushed from last to first, so they
      // come off in document order, which the expected lines rely on.
      std::vector<GXML_Object*> stack{model.target.get()};
      while (!stack.empty()) {
        GXML_Object* node = stack.back();
        stack.pop_back();
        if (node->GetAttributeCount() > 0) lines += attributes(node);
        const GAEB_ChildArray* children = node->GetChildArray();
        for (int i = children ? children->Count() - 1 : -1; i >= 0; --i)
          if (GXML_Object* child = GXML_AsXml(children->GetAt(i))) stack.push_back(child);
      }
      EXPECT_EQ(lines, c.expected);
    }
  }
}

// An item with its members, their extensions and attribute values comes from the pool's blocks
// for what stays; its description goes with its text tree (a batch export frees it early) and
// shares no block with anything that stays.
TEST_F(ConverterBoQ, AnItemsPiecesStayApartFromItsDescription) {
  // A description with short and long text comes first in each item, and the other members follow
  // it. Memory for parts that go and parts that stay is thus requested in turn, which is the case
  // where they could end up in one block.
  const auto described = [](const std::string& oz, const std::string& more) {
    return Item(oz, "#begin[Beschreibung]\r\n[Kurztext]Schalung[end]\r\n[Langtext]Schalung glatt[end]\r\n"
                    "#end[Beschreibung]\r\n" + more);
  };
  std::string items;
  // Every third item has an index, which adds an attribute value, and every second one a quantity
  // and a unit. The largest OZ is 010400, which fits into the eight characters with its end mark.
  for (int i = 1; i <= 40; ++i) {
    char oz[8];
    std::snprintf(oz, sizeof oz, "01%04d", 10 * i);
    items += described(std::string(oz) + (i % 3 ? "" : "A"), i % 2 ? "[Menge]5[end]\r\n[ME]m[end]\r\n" : "");
  }
  items += "#begin[ZuschlPosition]\r\n[OZ]019999[end]\r\n[ZuschlArt]A[end]\r\n#begin[Beschreibung]\r\n"
           "[Kurztext]Zuschlag[end]\r\n#end[Beschreibung]\r\n#end[ZuschlPosition]\r\n";
  for (bool release : {false, true}) {
    SCOPED_TRACE(release ? "released" : "kept");
    G2X_Converted c = G2X_Read(G2X_Tender(G2X_Bill(Category("01", items))));
    ASSERT_TRUE(c.read);
    GAEB2GXML_Convert(c.source.get(), c.target.get(), nullptr, release);
    GXML_Object* list = GXML_Find(c.target.get(), "Award/BoQ/BoQBody/BoQCtgy/BoQBody/Itemlist");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetChildArray()->Count(), 41);
    // Holds the start address of the block for each piece, not the piece itself, because what must
    // not be shared is the block.
    std::set<const void*> staying, going;  // blocks
    int descriptions = 0;
    for (GAEB_ObjectBase* child : list->GetChildArray()->Items()) {
      auto* item = static_cast<GXML_Object*>(child);
      // Used for the item, its extension, its attribute values and its members other than the
      // description. A piece from outside the pool fails here already.
      const auto stays = [&](const void* piece) {
        EXPECT_TRUE(GAEB_NodePool::Owns(piece));
        staying.insert(GAEB_NodePool::BlockStart(piece));
      };
      stays(item);
      stays(item->GetExtension());
      for (int i = 0; i < item->GetAttributeCount(); ++i) stays(item->GetAttributeValue(i));
      for (GAEB_ObjectBase* member : item->GetChildArray()->Items()) {
        if (member->NodeNumber() != GXML_NO_Description) {
          stays(member);
          continue;
        }
        ++descriptions;
        // Everything from the description down is collected, since the whole tree goes at once;
        // for the other members only the node itself is looked at.
        std::vector<GAEB_ObjectBase*> stack{member};
        while (!stack.empty()) {
          GAEB_ObjectBase* node = stack.back();
          stack.pop_back();
          EXPECT_TRUE(GAEB_NodePool::Owns(node));
          going.insert(GAEB_NodePool::BlockStart(node));
          if (const GAEB_ChildArray* array = node->GetChildArray())
            for (GAEB_ObjectBase* below : array->Items()) stack.push_back(below);
        }
      }
    }
    // One for each of the 40 items and the markup item. Without this check, an empty set would
    // pass the comparison below.
    EXPECT_EQ(descriptions, 41);
    for (const void* block : going) EXPECT_EQ(staying.count(block), 0u) << "a block of both";
  }
}

// An item kept under an unknown object is converted with fresh ids after the rest was
// numbered, the source keeps its items then, and the lookups index it anew: the same whether
// the ids are marks on the source or the converter's.
TEST_F(ConverterBoQ, AnItemUnderAnUnknownObjectIsRenumberedAsWithMarks) {
  const G2X_FixedClock clock;
  const std::string tender = G2X_Tender(G2X_Bill(
      Item("000010", "[BezugOZ]000099[end]\r\n") + Item("000020", "[BezugOZ]000010[end]\r\n")));
  std::string dumps[2];
  for (bool release : {false, true}) {
    GAEB2GXML_ResetCounters();
    G2X_Converted c = G2X_Read(tender);
    // Added to the model by hand after reading. The item 000010 refers to 000099, so a lookup has
    // to reach into the unknown object as well.
    GAEB_UnknownObject* box = c.source->Vergabe->LV->NewUnknownObject(u"_Box");
    ASSERT_NE(box, nullptr);
    GAEB_Object* boxed = GAEB_FindClassInfo(G2X_POSITION)->create(box);
    box->AddChild(boxed);
    static_cast<GAEB_Position*>(boxed)->OZ() = u"000099";
    // Two marks the file brought: each pass takes one, the second pass's id is read behind the first's.
    boxed->NewUnknownElement(u"_GXML_ID", u"x1");
    boxed->NewUnknownElement(u"_GXML_ID", u"x2");
    GAEB2GXML_Convert(c.source.get(), c.target.get(), nullptr, release);
    dumps[release] = GXML_Dump(c.target.get());
    // Holds in both rounds: two items of the list and the one in the box. The known object under
    // an unknown one stops the release altogether.
    EXPECT_EQ(CountItems(c.source.get()), 3) << "every item stays";
  }
  EXPECT_EQ(dumps[1], dumps[0]);
  EXPECT_NE(dumps[0].find("Item #0 (20052) RNoPart=\"0099\" ID=\"id4\""), std::string::npos) << dumps[0];
}

// The numbers of performance descriptions are keys of their own: numbers equal in one half or
// apart only in sign find their own.
TEST_F(ConverterBoQ, PerformanceDescriptionsAreFoundByTheWholeNumber) {
  // 65543 is 65536 + 7 and so has the same lower 16 bits as 7; those of -65536 are all zero, like
  // those of 0. -7 differs from 7 only in sign. A key that drops the upper half or the sign would
  // mix these up.
  const int numbers[] = {7, 65543, -7, 0, -65536};
  std::string body = Item("000010");
  // All descriptions are read with the number 1 and get their real one through SetInt below. The
  // number 1 must not be found later, which shows that the lookup uses the current values.
  for (std::size_t i = 0; i < std::size(numbers); ++i) body += "#begin[AusfBeschr]\r\n[AusfNr]1[end]\r\n#end[AusfBeschr]\r\n";
  G2X_Converted c = G2X_Read(G2X_Tender(G2X_Bill(body)));
  GAEB_ObjectBase* description = c.source->Vergabe->LV->AusfBeschr;
  for (int number : numbers) {
    ASSERT_NE(description, nullptr);
    static_cast<GAEB_AusfBeschr*>(description)->AusfNr().SetInt(number);
    description = description->GetNextSameType();
  }
  for (bool release : {false, true}) {
    SCOPED_TRACE(release);
    GAEB2GXML_ResetCounters();
    GAEB2GXML_Converter converter(nullptr, false, true, false, nullptr, nullptr);
    // Set before AssignIds, so that the ids are given out with the release already known. In this
    // second round the source has been through AssignIds once before; with the counters reset, the
    // same ids are expected.
    if (release) converter.ReleaseConvertedItems();
    converter.AssignIds(c.source.get());
    // id1 the LV, id2 the item, then the descriptions in order.
    for (std::size_t i = 0; i < std::size(numbers); ++i)
      EXPECT_EQ(Narrow(converter.FindPerfDescrId(c.source.get(), numbers[i])), "id" + std::to_string(3 + i)) << numbers[i];
    EXPECT_EQ(Narrow(converter.FindPerfDescrId(c.source.get(), 1)), "(id not found)");
    // Not in the list, but close to two that are: it shares its lower half with 0 and differs from
    // -65536 only in sign.
    EXPECT_EQ(Narrow(converter.FindPerfDescrId(c.source.get(), 65536)), "(id not found)");
  }
}

// Two failures are kept apart: "(no id)" means the object was found but has not been numbered,
// "(id not found)" that there is no such object. The first lookup builds an index without ids, and
// AssignIds must make it invalid, or the second lookup would answer from the old one.
TEST_F(ConverterBoQ, AnObjectWithoutIdMarkIsFoundAsNoId) {
  G2X_Converted c = G2X_Read(G2X_Tender(G2X_Bill(Item("000010"))));
  GAEB2GXML_Converter converter(nullptr, false, true, false, nullptr, nullptr);
  EXPECT_EQ(Narrow(converter.FindItemId(c.source.get(), GAEB_String(u"000010"))), "(no id)");
  converter.AssignIds(c.source.get());
  EXPECT_EQ(Narrow(converter.FindItemId(c.source.get(), GAEB_String(u"000010"))), "id2")
      << "the index is rebuilt after the ids changed";
}

// Both items have the same quantity and splits and differ only in FrMenge. With it set, the splits
// are left out but the quantity 5 is still written; without it, both splits come through. The
// assignments leave type and name empty and carry just a code, which is kept.
TEST_F(ConverterBoQ, QuantitiesToBeDeterminedHaveNoSplits) {
  const std::string splits =
      "[Menge]5[end]\r\n#begin[Mengensplit]\r\n[MengeProz]40[end]\r\n[KatZuord]||K1[end]\r\n"
      "#end[Mengensplit]\r\n#begin[Mengensplit]\r\n[MengeProz]60[end]\r\n[KatZuord]||K2[end]\r\n"
      "#end[Mengensplit]\r\n";
  G2X_Converted c =
      G2X_Convert(G2X_Tender(G2X_Bill(Item("000010", "[FrMenge]j[end]\r\n" + splits) +
                                      Item("000020", splits))));
  GXML_Object* list = GXML_Find(c.target.get(), "Award/BoQ/BoQBody/Itemlist");
  EXPECT_EQ(G2X_Text(GXML_Find(list, "Item#0/QtyTBD")), "Yes");
  EXPECT_EQ(G2X_Text(GXML_Find(list, "Item#0/Qty")), "5.000");
  EXPECT_EQ(GXML_Find(list, "Item#0/QtySplit"), nullptr);
  EXPECT_EQ(GXML_Find(list, "Item#1/QtyTBD"), nullptr);
  EXPECT_EQ(G2X_Text(GXML_Find(list, "Item#1/QtySplit#1/QtyPcnt")), "60.00");
  EXPECT_EQ(G2X_Text(GXML_Find(list, "Item#1/QtySplit#1/CtlgAssign/CtlgCode")), "K2");
}

// A plain decimal quantity is read without the number field's copies of its text: the value must
// be the one the field's own reading gives, which the three decimals of Qty show at halves.
TEST_F(ConverterBoQ, QuantitiesAreReadAsTheNumberFieldReadsThem) {
  const char* const quantities[] = {"5",          "-0",          "-0,000",         "0,0005",         "1,0005",
                                    "2,0015",     "-1,0005",     "1.0005",         ",0005",          "-,0025",
                                    "12,",        "1,2345",      "0,30000000000005", "1,00049999999999", "1,0005000000000001",
                                    "123456789012,345", "99999999999,9995", "999999999999999", "1e3", "1,5,5",
                                    "+2,0005",    " 7",          "4,0005 "};
  std::string items;
  // The OZs count up from 100000 in steps of ten, which keeps them six digits long and distinct.
  for (std::size_t i = 0; i < std::size(quantities); ++i)
    items += Item(std::to_string(100000 + i * 10), std::string("[Menge]") + quantities[i] + "[end]\r\n");
  G2X_Converted c = G2X_Convert(G2X_Tender(G2X_Bill(items)));
  GXML_Object* list = GXML_Find(c.target.get(), "Award/BoQ/BoQBody/Itemlist");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(c.source->Vergabe && c.source->Vergabe->LV);
  GAEB_ObjectBase* item = c.source->Vergabe->LV->Position;
  // Source items and written items are walked side by side. Item#i belongs to the i-th quantity
  // because the list keeps the source order, also where no Qty is written.
  for (std::size_t i = 0; i < std::size(quantities); ++i, item = item->GetNextSameType()) {
    ASSERT_NE(item, nullptr) << quantities[i];
    num_12_3& field = static_cast<GAEB_Position*>(item)->Menge();
    if (field.IsEmpty()) continue;  // not taken by the reader: no Qty either
    char expected[64];
    // The expected text comes from the field's own reading, not from a fixed list, since the two
    // readings have to agree with each other.
    std::snprintf(expected, sizeof expected, "%.3f", field.GetDouble());
    // A text that is no number stays as it stood: read as one it would be another value.
    if (!GAEB_IsNumberValue(field.GetTextObject())) std::snprintf(expected, sizeof expected, "%s", quantities[i]);
    EXPECT_EQ(G2X_Text(GXML_Find(list, "Item#" + std::to_string(i) + "/Qty")), expected) << quantities[i];
  }
}

// A missing KurzLang counts as the full text, AllTxt, while a value that is present but has no
// word, here 0, gives "(unknown)". So the default applies only to a missing field and does not
// cover wrong values.
TEST_F(ConverterBoQ, TheBillInformationFillsItsDefaults) {
  struct Case {
    std::string lines;
    const char* outline;
  } cases[] = {{"", "AllTxt"}, {"[KurzLang]2[end]\r\n", "OutTxt"}, {"[KurzLang]0[end]\r\n", "(unknown)"}};
  for (const Case& k : cases) {
    const std::string bill =
        "#begin[LV]\r\n#begin[LVInfo]\r\n[Name]LV[end]\r\n" + k.lines +
        "#begin[LVGlied]\r\n[Typ]LVStufe[end]\r\n[Laenge]2[end]\r\n#end[LVGlied]\r\n"
        "#begin[LVGlied]\r\n[Typ]Position[end]\r\n[Laenge]4[end]\r\n[Format]N[end]\r\n"
        "#end[LVGlied]\r\n#begin[LVGlied]\r\n[Typ]Los[end]\r\n[Laenge]1[end]\r\n[Format]X[end]\r\n"
        "#end[LVGlied]\r\n[Summe]100.5[end]\r\n#end[LVInfo]\r\n#end[LV]\r\n";
    G2X_Converted c = G2X_Convert(G2X_Tender(bill));
    GXML_Object* info = GXML_Find(c.target.get(), "Award/BoQ/BoQInfo");
    EXPECT_EQ(G2X_Text(GXML_Find(info, "OutlCompl")), k.outline);
    // The bill gives no number of unit price parts, so 0 is filled in. The default is stored in
    // the source field first, which the next check shows.
    EXPECT_EQ(G2X_Text(GXML_Find(info, "NoUPComps")), "0");
    EXPECT_EQ(std::u16string(c.source->Vergabe->LV->LVInfo->AnzEPAnteile().GetWideValue()), u"0")
        << "the source is changed";
    // A breakdown level without a Format is written as not numeric and aligned to the right.
    EXPECT_EQ(GXML_Dump(GXML_Find(info, "BoQBkdn#0")),
              "BoQBkdn #150 (20036)\n  Type #161 (20091) \"BoQLevel\"\n  Length #163 (20085) \"2\"\n"
              "  Num #164 (20109) \"No\"\n  Alignment #165 (20136) \"right\"\n");
    // Format N makes the level numeric, and no alignment is written then. The format X of the
    // third level matches nothing, so its Num is left out.
    EXPECT_EQ(G2X_Text(GXML_Find(info, "BoQBkdn#1/Num")), "Yes");
    EXPECT_EQ(GXML_Find(info, "BoQBkdn#1/Alignment"), nullptr);
    EXPECT_EQ(G2X_Text(GXML_Find(info, "BoQBkdn#2/Type")), "Lot");
    EXPECT_EQ(GXML_Find(info, "BoQBkdn#2/Num"), nullptr);
    EXPECT_EQ(G2X_Text(GXML_Find(info, "Totals/Total")), "100.50");
  }
}

// The bill is id1, the two categories id2 and id3, and the group id4. A lot number that matches no
// category, here 09, still gets its reference in its place, so the group has as many references as
// lot numbers.
TEST_F(ConverterBoQ, ALotGroupRefersToEachOfItsLots) {
  const std::string body = Category("01", "") + Category("02", "") +
                           "#begin[LosGr]\r\n[LosGrNr]3[end]\r\n[LosNr]01[end]\r\n[LosNr]09[end]\r\n"
                           "[LosNr]02[end]\r\n#end[LosGr]\r\n";
  G2X_Converted c = G2X_Convert(G2X_Tender(G2X_Bill(body)));
  GXML_Object* group = GXML_Find(c.target.get(), "Award/BoQ/LotGrp");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(G2X_Text(GXML_Find(group, "LotGrNo")), "3");
  EXPECT_EQ(G2X_Attr(GXML_Find(group, "RefLotNo#0"), u"IDRef"), "id2");
  EXPECT_EQ(G2X_Attr(GXML_Find(group, "RefLotNo#1"), u"IDRef"), "(id not found)");
  EXPECT_EQ(G2X_Attr(GXML_Find(group, "RefLotNo#2"), u"IDRef"), "id3");
  EXPECT_EQ(G2X_Attr(group, u"ID"), "id4");
}

// Entf knows no word for N, so the letter is written as it is, unlike the fields that answer with
// "(unknown)". The other marks are replaced by their words, and the unit price 12.5 is written
// with three decimals.
TEST_F(ConverterBoQ, UnmatchedValuesPassAndMarksMapToTheirWords) {
  G2X_Converted c = G2X_Convert(G2X_Tender(G2X_Bill(Item(
      "000010", "[Entf]N[end]\r\n[StPos]j[end]\r\n[Bedarf]M[end]\r\n[NachtrStatus]8[end]\r\n"
                "[PreisInfo]4[end]\r\n[EP]12.5[end]\r\n[BezugBeschr]W[end]\r\n"))));
  GXML_Object* item = GXML_Find(c.target.get(), "Award/BoQ/BoQBody/Itemlist/Item");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "NotAppl")), "N");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "HourIt")), "Yes");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "Provis")), "WithTotal");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "COStatus")), "Approved");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "PriceInfo")), "lump");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "UP")), "12.500");
  EXPECT_EQ(G2X_Text(GXML_Find(item, "RefDescr")), "Rep");
}
}  // namespace
