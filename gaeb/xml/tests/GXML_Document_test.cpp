// A whole document built through the member factories: the bill-of-quantities queries on a
// three-level bill with an index, and the copy of the whole root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Element.h"
#include "gaeb/xml/tests/XmlTestText.h"

namespace {

// GAEB / Award / BoQ with the breakdown lot (2), level (2), level (2), item (4), index (1,
// blank-filled), three category levels, items with and without index and a markup item; also
// information, parties, texts with markup, an order, and foreign and prefixed elements.
class GxmlDocument : public testing::Test {
 protected:
  // The pointers kept by the fixture lead into root's tree, so they stay valid only while root
  // lives and the nodes stay in it.
  void SetUp() override {
    GXML_GAEBInfo* info = root.AddGAEBInfo();
    WithText(info->AddVersion(), u"3.1");
    WithText(info->AddDate(), u"2024-03-01");
    // The prefix, the attribute and the child of this element must all reappear in the copy, where
    // ExpectSameTree compares them.
    GXML_Object* settings = info->CreateQualifiedChild(u"orvo:Tendiro", u"cfg");
    settings->SetAttribute(u"v", u"1");
    settings->CreateChildByName(u"Option", u"on");
    WithText(root.AddPrjInfo()->AddNamePrj(), u"Schule");
    root.PrjInfo()->AddCur()->SetText(u"EUR");

    award = root.AddAward();
    WithText(award->AddDP(), u"83");
    WithText(award->AddOWN()->AddAddress()->AddName1(), u"Stadt");
    award->OWN()->Address()->AddBank()->AddLblBank()->SetText(u"Sparkasse");
    boq = award->AddBoQ();
    boq->SetAttribute(u"ID", u"B1");
    GXML_BoQInfo* boqInfo = boq->AddBoQInfo();
    struct Level {
      const char16_t* type;
      const char16_t* length;
      const char16_t* num;
    };
    // The order matters twice: tests pick entries by position, and the lengths lay out the ordinal
    // number as fields of 2, 2, 2, 4 and 1, eleven characters in full.
    for (const Level& l : {Level{u"Lot", u"2", u"Yes"}, Level{u"BoQLevel", u"2", u"Yes"},
                           Level{u"BoQLevel", u"2", u"Yes"}, Level{u"Item", u"4", u"Yes"},
                           Level{u"Index", u"1", u"No"}}) {
      GXML_BoQBkdn* entry = boqInfo->AddBoQBkdn();
      WithText(entry->AddType(), l.type);
      WithText(entry->AddLength(), l.length);
      WithText(entry->AddNum(), l.num);
      entries.push_back(entry);
    }
    entries.back()->AddAlignment()->SetText(u"left");

    // The part is one character short of its field on purpose: the ordinal number shows it as
    // "01", while the lookup by level answers the stored "1".
    lot = Category(boq->AddBoQBody(), u"1");
    section = Category(lot->AddBoQBody(), u"02");
    title = Category(section->AddBoQBody(), u"03");
    GXML_Itemlist* list = title->AddBoQBody()->AddItemlist();
    item = Item(list, u"0010", u"a");
    item->AddQty()->SetDouble(12.5);
    item->AddUP()->SetDouble(3.25);
    // The paragraph gets mixed content (own text, a span, a text node, a break), so a copy that
    // reorders or merges the pieces is noticed.
    GXML_FText* text = item->AddDescription()->AddCompleteText()->AddDetailTxt()->AddText();
    GXML_p* paragraph = text->Addp();
    paragraph->SetText(u"Beton ");
    WithText(paragraph->Addspan(), u"C25/30");
    WithText(paragraph->AddTextNode(), u" liefern");
    paragraph->Addbr();
    // The getters answer the first child of their member, so the complement lands in the same
    // DetailTxt as the text above.
    GXML_TextComplement* complement = item->Description()->CompleteText()->DetailTxt()->AddTextComplement();
    complement->SetAttribute(u"Kind", u"Bidder");
    complement->SetAttribute(u"MarkLbl", u"1");
    WithText(complement->AddComplBody()->Addp()->Addspan(), u"Fabrikat");
    plain = Item(list, u"0020", nullptr);
    markup = list->AddMarkupItem();
    markup->SetAttribute(u"RNoPart", u"0030");
    markup->AddRefDescr()->SetText(u"Ref");
    // A prefixed element whose local name is a member of its parent.
    list->CreateQualifiedChild(u"orvo:Item", nullptr)->SetAttribute(u"RNoPart", u"9999");
    list->AddCDATA()->SetText(u"<raw>");
    list->AddComment()->SetText(u"note");
    second = Category(section->AddBoQBody(), u"04");
    other = Item(second->AddBoQBody()->AddItemlist(), u"0010", nullptr);
    // The item list hangs directly in the lot's body, so this item has no category for the second
    // and third fields.
    direct = Item(lot->BoQBody()->AddItemlist(), u"0005", nullptr);

    GXML_Order* order = root.AddOrder();
    WithText(order->AddDP(), u"96");
    GXML_OrderItem* orderItem = order->AddOrderItem();
    orderItem->SetAttribute(u"ID", u"O1");
    orderItem->AddQty()->SetDouble(2);
    orderItem->AddPriceModification()->AddQuotation()->SetAttribute(u"IDRef", u"Q1");
    root.AddAddText()->AddOutlineAddText()->Addp()->Addspan()->SetText(u"Hinweis");
  }

  GXML_BoQCtgy* Category(GXML_BoQBody* body, const char16_t* part) {
    GXML_BoQCtgy* category = body->AddBoQCtgy();
    category->SetAttribute(u"RNoPart", part);
    category->AddLblTx()->Addp()->Addspan()->SetText(part);
    return category;
  }
  // A null index leaves RNoIndex unset instead of setting it empty, which gives the tests an item
  // without an index field.
  GXML_Item* Item(GXML_Itemlist* list, const char16_t* part, const char16_t* index) {
    GXML_Item* i = list->AddItem();
    i->SetAttribute(u"RNoPart", part);
    if (index) i->SetAttribute(u"RNoIndex", index);
    return i;
  }

  GXML_GAEB root;
  GXML_Award* award = nullptr;
  GXML_BoQ* boq = nullptr;
  // In breakdown order: 0 to 2 are the category levels, 3 is the item and 4 the index.
  std::vector<GXML_BoQBkdn*> entries;
  GXML_BoQCtgy *lot = nullptr, *section = nullptr, *title = nullptr, *second = nullptr;
  GXML_Item *item = nullptr, *plain = nullptr, *other = nullptr, *direct = nullptr;
  GXML_MarkupItem* markup = nullptr;
};

// An ordinal number joins the parts from the lot downwards, each in the width of its entry: "01",
// "02", "03", "0010" and "a" make "0102030010a". A category stops after its own field, but a body
// has no part of its own and gets its category's number padded with blanks to the full eleven: six
// digits and 4 + 1 blanks. The item placed directly in the lot has 2 + 2 blanks between "01" and
// "0005".
TEST_F(GxmlDocument, OrdinalNumbersAndBreakdownEntries) {
  struct Case {
    GXML_Object* node;
    const char* oz;
    GXML_Object* entry;  // FindBoQBkdn
  };
  const Case cases[] = {
      {item, "0102030010a", entries[3]},
      {plain, "0102030020", entries[3]},  // no index: no index field
      {markup, "0102030030", entries[3]},
      {other, "0102040010", entries[3]},
      {direct, "01    0005", entries[3]},  // levels the branch lacks are blank
      {lot, "01", entries[0]},
      {section, "0102", entries[1]},
      {title, "010203", entries[2]},
      {second, "010204", entries[2]},
      {title->BoQBody(), "010203     ", entries[2]},  // through the category above
  };
  for (const Case& c : cases) {
    const std::string where = Narrow(c.node->GetPathName().GetWide());
    EXPECT_EQ(c.node->GetOZ().GetNarrow(), std::string(c.oz)) << where;
    EXPECT_EQ(c.node->FindBoQBkdn(), c.entry) << where;
    // The index entry belongs to the breakdown and not to the node, so even categories and items
    // without an index find it.
    EXPECT_EQ(c.node->FindBoQBkdnIndex(), entries[4]) << where;
  }
  // The bill lies above the first category level, so no entry describes it.
  EXPECT_EQ(boq->FindBoQBkdn(), nullptr);
}

// Levels count categories from the outermost, starting at 0. A category counts itself, so the
// section answers "02" at level 1 but nothing at level 2. An item is no level: at level 3, below
// its three categories, nothing is found, and its own part is not answered instead.
TEST_F(GxmlDocument, RNoPartOfEachLevel) {
  struct Case {
    GXML_Object* node;
    int level;
    bool found;
    const char16_t* part;
  };
  const Case cases[] = {
      {item, 0, true, u"1"},      {item, 1, true, u"02"},     {item, 2, true, u"03"},
      {item, 3, false, u""},      {other, 2, true, u"04"},    {direct, 1, false, u""},
      {section, 2, false, u""},   {section, 1, true, u"02"},  {boq, 0, false, u""},
  };
  for (const Case& c : cases) {
    // Starting from the opposite of the expected answer makes the test fail if the function leaves
    // the flag unwritten.
    bool found = !c.found;
    const GAEB_String part = GXML_GetRNoPartForLevel(c.node, c.level, found);
    EXPECT_EQ(found, c.found) << c.level;
    EXPECT_EQ(std::u16string(GAEB_String(part).GetWide()), c.part) << c.level;
  }
}

// Two trees are equal in names, classes, member numbers, texts, attributes, namespaces and the
// order of children; answers the number of nodes compared.
int ExpectSameTree(GXML_Object* a, GXML_Object* b, const std::string& path) {
  const std::string here = path + "/" + Narrow(a->GetNamePointer());
  EXPECT_EQ(Narrow(a->GetNamePointer()), Narrow(b->GetNamePointer())) << here;
  EXPECT_EQ(a->GetTypeId(), b->GetTypeId()) << here;
  EXPECT_EQ(a->GetMemberNumber(), b->GetMemberNumber()) << here;
  EXPECT_EQ(std::u16string(a->GetText()), std::u16string(b->GetText())) << here;
  EXPECT_EQ(GXML_NamespaceKind(a), GXML_NamespaceKind(b)) << here;
  GAEB_String pa, pb;
  EXPECT_EQ(std::u16string(a->GetNamespacePrefix(pa).GetWide()),
            std::u16string(b->GetNamespacePrefix(pb).GetWide()))
      << here;
  EXPECT_EQ(a->GetAttributeCount(), b->GetAttributeCount()) << here;
  // The count check above does not end the function, so the loop stops at the shorter list to keep
  // from reading past it.
  for (int i = 0; i < a->GetAttributeCount() && i < b->GetAttributeCount(); ++i) {
    EXPECT_EQ(std::u16string(a->GetAttributeName(i)), std::u16string(b->GetAttributeName(i)));
    EXPECT_EQ(std::u16string(a->GetAttributeValue(i)), std::u16string(b->GetAttributeValue(i)));
  }
  // A node without children may have no array at all, which counts as zero.
  const int na = a->GetChildArray() ? a->GetChildArray()->Count() : 0;
  const int nb = b->GetChildArray() ? b->GetChildArray()->Count() : 0;
  EXPECT_EQ(na, nb) << here;
  // Every member lookup answers the first child of its member.
  if (const GXML_ClassInfo* info = b->Info()) {
    for (const GXML_MemberInfo& m : info->members) {
      GXML_Object* first = nullptr;
      for (int i = 0; i < nb && !first; ++i) {
        auto* child = static_cast<GXML_Object*>(b->GetChildArray()->GetAt(i));
        // Number, type and namespace kind must all agree. The prefixed "orvo:Item" has kind 1 and
        // is therefore passed over when the first Item is sought.
        if (child->GetMemberNumber() == m.number && child->GetTypeId() == m.childTypeId &&
            GXML_NamespaceKind(child) == 0)
          first = child;
      }
      EXPECT_EQ(m.First(b), first) << here << "." << Narrow(m.name);
    }
  }
  // The node itself counts as one. Children present on one side only are not visited, so a lost
  // subtree also lowers the total.
  int count = 1;
  for (int i = 0; i < na && i < nb; ++i)
    count += ExpectSameTree(static_cast<GXML_Object*>(a->GetChildArray()->GetAt(i)),
                            static_cast<GXML_Object*>(b->GetChildArray()->GetAt(i)), here);
  return count;
}

TEST_F(GxmlDocument, CopyFromCopiesTheWholeRoot) {
  GXML_GAEB copy;
  copy.CopyFrom(&root);
  // The lower bound proves that the comparison went through a full tree; two bare roots would
  // match as well, but answer 1.
  EXPECT_GT(ExpectSameTree(&root, &copy, ""), 90);

  // The copy is a document of its own: the queries answer there as in the source.
  GXML_Itemlist* list = copy.Award()->BoQ()->BoQBody()->BoQCtgy()->BoQBody()->BoQCtgy()->BoQBody()->BoQCtgy()
                            ->BoQBody()->Itemlist();
  // The three category steps above lead through lot, section and title. This check must be fatal,
  // because the lines below dereference the list.
  ASSERT_NE(list, nullptr);
  // The number comes out right only if the breakdown entries and the categories above the item
  // were copied too.
  EXPECT_EQ(list->Item()->GetOZ().GetNarrow(), std::string("0102030010a"));
  EXPECT_EQ(list->Item()->GetXmlRoot(), &copy);
  EXPECT_EQ(list->Item()->Qty()->GetDouble(), 12.5);
  EXPECT_EQ(list->MarkupItem()->GetOZ().GetNarrow(), std::string("0102030030"));

  // The prefixed "orvo:Item" stays a foreign element; it does not become an item of the bill.
  int items = 0;
  // NextSibling steps over children of other members, so the markup item, CDATA and comment do not
  // count; the items "0010" and "0020" remain.
  for (GXML_Object* i = list->Item(); i; i = i->NextSibling()) ++items;
  EXPECT_EQ(items, 2);
  GXML_Object* foreign = list->FindQualifiedChild(u"orvo:Item", 0);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(GXML_NamespaceKind(foreign), 1);

  // Copying adds to what is there.
  copy.CopyFrom(&root);
  // A second Award now follows the first: copying appends and does not merge into the existing
  // one.
  EXPECT_EQ(copy.Award()->NextSibling()->GetTypeId(), GXML_Award::kTypeId);
}

}  // namespace
