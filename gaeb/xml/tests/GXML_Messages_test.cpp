/*
 * Checks how messages reported on nodes are stored, formatted and released. A report with both a
 * node and a root makes two records, one in the node's list and one in the root's, joined through
 * twin. Either may go first: the root's copy then loses its object and parent, the node's record
 * its twin. A record keeps a text index and arguments, and FormatText builds the text with the
 * table of the record's root. The default root and the string tables are shared between tests, so
 * tests that depend on them reset them.
 */
#include <gtest/gtest.h>

#include <string>

#include "gaeb/model/GAEB_MessageTexts.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Error.h"
#include "platform/resources.h"

namespace {

std::u16string Text(const GAEB_Error* record) {
  GAEB_String out;
  record->FormatText(out);
  return out.GetWide();
}

// A document with an award, a bill, a body, an item list and one item.
struct Document {
  Document() {
    list = root.AddAward()
               ->CreateChildByName(u"BoQ", nullptr)
               ->CreateChildByName(u"BoQBody", nullptr)
               ->CreateChildByName(u"Itemlist", nullptr);
    // The cast holds because creating a child by a known name yields that name's own class, here
    // the item list.
    item = static_cast<GXML_Itemlist*>(list)->AddItem();
  }
  GXML_GAEB root;
  GXML_Object* list = nullptr;
  GXML_Object* item = nullptr;
};

// Both records name the item as object and the list as parent, also the one in the root's list.
// The path is the item's name alone, and index 12 selects a template whose placeholder takes the
// first argument.
TEST(GxmlMessages, ReportStoresTheNodesRecordAndTheRootsCopy) {
  Document doc;
  EXPECT_EQ(doc.item->AddMessage(2, 15, 12, GAEB_String(u"angebot.x84"), GAEB_String(),
                                 GAEB_String(), GAEB_String()),
            1);
  const GAEB_Error* own = doc.item->GetFirstMessage();
  const GAEB_Error* copy = doc.root.GetFirstMessage();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(own, copy);
  for (const GAEB_Error* e : {own, copy}) {
    EXPECT_EQ(e->severity, 2);
    EXPECT_EQ(e->code, 15);
    EXPECT_EQ(e->index, 12);
    EXPECT_EQ(e->object, doc.item);
    EXPECT_EQ(e->parent, doc.list);
    EXPECT_EQ(e->root, &doc.root);
    EXPECT_TRUE(e->path.Equals(u"Item"));
    EXPECT_EQ(Text(e), u"Wahrscheinlich ist die Datei angebot.x84 eine GAEB 90 Datei.");
  }
  EXPECT_EQ(own->twin, copy);
  EXPECT_EQ(copy->twin, own);

  doc.item->AddMessageText(1, 99, u"100 % %s frei");
  EXPECT_EQ(doc.root.CountMessages(), 2);
  // New records go to the end of the list, so next is the literal message; its index is a marker
  // instead of a table position.
  EXPECT_EQ(copy->next->index, GAEB_MESSAGE_LITERAL);
  EXPECT_EQ(Text(copy->next), u"100 % %s frei") << "a literal text is no template";
  EXPECT_EQ(Text(own->next), u"100 % %s frei");
  EXPECT_EQ(doc.list->GetFirstMessage(), nullptr);
  EXPECT_TRUE(doc.list->HasMessages()) << "a descendant carries one";
}

// Node positions count from 0 and stored ones from 1, so 3, 4 becomes 4, 5. An unknown position is
// -1 and ends up as 0. A given position wins over the node's, which wins over the parent's.
TEST(GxmlMessages, PositionFromTheNodeOrItsParent) {
  struct Case {
    int nodeLine, nodeColumn, parentLine, parentColumn;
    int givenLine, givenColumn;
    int storedLine, storedColumn;
  };
  const Case cases[] = {
      {3, 4, 7, 8, -1, -1, 4, 5},    // the node's own position
      {-1, -1, 7, 8, -1, -1, 8, 9},  // else its parent's
      {-1, -1, -1, -1, -1, -1, 0, 0},
      {3, 4, 7, 8, 10, 2, 11, 3},  // a given position is kept
  };
  for (const Case& c : cases) {
    Document doc;
    doc.item->SetPosition(c.nodeLine, c.nodeColumn);
    doc.list->SetPosition(c.parentLine, c.parentColumn);
    GXML_ReportMessage(&doc.root, doc.item, 1, 1, c.givenLine, c.givenColumn, GAEB_String(u"p"), 3,
                       GAEB_String());
    for (const GAEB_Error* e : {doc.item->GetFirstMessage(), doc.root.GetFirstMessage()}) {
      EXPECT_EQ(e->line, c.storedLine);
      EXPECT_EQ(e->column, c.storedColumn);
    }
  }
  GXML_GAEB root;
  GXML_Object loose;  // no parent, no position
  GXML_ReportMessage(&root, &loose, 1, 1, -1, -1, GAEB_String(u"p"), 3, GAEB_String());
  EXPECT_EQ(loose.GetFirstMessage()->line, 0);
  EXPECT_EQ(loose.GetFirstMessage()->parent, nullptr);
}

// The report always comes in with severity 1, so another stored value must come from the table. An
// entry applies only if code and type both match: code 100 is raised to 3 on the item but stays 1
// on the category, and code 101 has no entry.
TEST(GxmlMessages, SeverityOverridesByCodeAndType) {
  struct Case {
    int code;
    bool onCategory;  // else on the item
    int expected;
  };
  const Case cases[] = {
      {100, false, 3}, {101, false, 1}, {100, true, 1}, {200, false, 4}, {200, true, 2}};
  for (const Case& c : cases) {
    Document doc;
    GAEB_SeverityTable& table = doc.root.GetSeverityTable();
    table.SetSeverity(4, 100, GXML_Item::kTypeId, 0);
    table.SetSeverity(3, 100, GXML_Item::kTypeId, 0);   // replaces the entry before
    table.SetSeverity(4, 200, GXML_Item::kTypeId, 55);  // the element id plays no part here
    table.SetSeverity(2, 200, GXML_BoQCtgy::kTypeId, 0);
    // Four calls leave three entries, since the second has the same code and type as the first.
    EXPECT_EQ(table.Count(), 3);
    GXML_Object* node =
        c.onCategory ? static_cast<GXML_Object*>(
                           static_cast<GXML_BoQBody*>(doc.list->GetParentPointer())->AddBoQCtgy())
                     : doc.item;
    node->AddMessage(1, c.code, 3, GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String());
    EXPECT_EQ(node->GetFirstMessage()->severity, c.expected) << c.code << " " << c.onCategory;
    EXPECT_EQ(doc.root.GetFirstMessage()->severity, c.expected);
  }
}

TEST(GxmlMessages, WithoutNodeOrWithoutRoot) {
  GXML_GAEB root;
  GXML_ReportMessage(&root, nullptr, 3, 5, 0, 0, GAEB_String(u"GAEB"), 12, GAEB_String(u"a.x83"));
  ASSERT_EQ(root.CountMessages(), 1);
  EXPECT_EQ(root.GetFirstMessage()->object, nullptr) << "no node: no object, not the root";
  EXPECT_EQ(root.GetFirstMessage()->line, 1);
  EXPECT_EQ(root.GetFirstMessage()->twin, nullptr);

  GXML_Object loose;
  // Without a root only the node's list gets a record, and its text can still be formatted.
  GXML_ReportMessage(nullptr, &loose, 1, 1, -1, -1, GAEB_String(u"x"), 12, GAEB_String(u"b.x83"));
  ASSERT_NE(loose.GetFirstMessage(), nullptr);
  EXPECT_EQ(loose.GetFirstMessage()->root, nullptr);
  EXPECT_EQ(Text(loose.GetFirstMessage()),
            u"Wahrscheinlich ist die Datei b.x83 eine GAEB 90 Datei.");

  // With neither node nor root the call must simply return; the root used above gains nothing.
  GXML_ReportMessage(nullptr, nullptr, 1, 1, 0, 0, GAEB_String(u"x"), 1, GAEB_String());
  EXPECT_EQ(root.CountMessages(), 1);
}

TEST(GxmlMessages, RecordsAreFormattedWithTheirRootsTable) {
  GXML_DefaultRoot();  // made before the texts change, so it keeps the built-in ones
  static const platform::StringResource kChanged[] = {{25011, u"Neu: %s"}};
  platform::AddStringTable(kChanged);
  GXML_GAEB root;  // fills its table now
  // Resetting at once shows that the root keeps the texts it was filled with, and keeps the
  // changed text away from other tests.
  platform::ResetStringTables();

  GXML_Object* node = root.CreateChildByName(u"Award", nullptr);
  node->AddMessage(1, 1, 12, GAEB_String(u"f"), GAEB_String(), GAEB_String(), GAEB_String());
  EXPECT_EQ(Text(node->GetFirstMessage()), u"Neu: f");
  EXPECT_EQ(Text(root.GetFirstMessage()), u"Neu: f");

  GXML_Object loose;
  // This record has no root, so it is formatted with the default root's built-in text although
  // index 12 reads differently in the root above.
  GXML_ReportMessage(nullptr, &loose, 1, 1, -1, -1, GAEB_String(u"x"), 12, GAEB_String(u"f"));
  EXPECT_EQ(Text(loose.GetFirstMessage()), u"Wahrscheinlich ist die Datei f eine GAEB 90 Datei.");

  struct Case {
    int index;
    const char16_t* expected;
  };
  // An index that yields no text gives an empty string instead of failing; the literal marker
  // gives the first argument unchanged.
  const Case cases[] = {{158, u""}, {160, u""}, {-1, u""}, {0, u""}, {GAEB_MESSAGE_LITERAL, u"f"}};
  for (const Case& c : cases) {
    GAEB_Error record(&root, 1, 1, -1, -1, GAEB_String(u"x"), c.index, GAEB_String(u"f"),
                      GAEB_String(), GAEB_String(), GAEB_String(), nullptr, nullptr);
    EXPECT_EQ(Text(&record), c.expected) << c.index;
  }
}

// The root's list holds the copies in the order of the reports: first item, deep, second, list.
// Removing the second item clears the two in the middle. Its own copy forgets the parent too,
// although the list is still alive.
TEST(GxmlMessages, ADeletedNodesCopyForgetsNodeAndParent) {
  Document doc;
  GXML_Itemlist* list = static_cast<GXML_Itemlist*>(doc.list);
  GXML_Item* second = list->AddItem();
  GXML_Object* deep = second->CreateChildByName(u"Description", nullptr);
  doc.item->AddMessage(1, 1, 3, GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String());
  deep->AddMessage(1, 2, 3, GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String());
  second->AddMessage(1, 3, 3, GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String());
  doc.list->AddMessage(1, 4, 3, GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String());

  EXPECT_EQ(list->RemoveChild(second), 1);  // with its subtree
  ASSERT_EQ(doc.root.CountMessages(), 4) << "the records stay in the list";
  const GAEB_Error* e = doc.root.GetFirstMessage();
  EXPECT_EQ(e->object, doc.item);
  EXPECT_EQ(e->next->object, nullptr);
  EXPECT_EQ(e->next->parent, nullptr);
  EXPECT_EQ(e->next->next->object, nullptr);
  EXPECT_EQ(e->next->next->parent, nullptr);
  EXPECT_EQ(e->next->next->next->object, doc.list);
  EXPECT_EQ(e->next->next->next->code, 4);

  // Reset deletes the node's own records: their copies let go of the node too.
  doc.item->Reset();
  EXPECT_EQ(e->object, nullptr);
  EXPECT_EQ(e->code, 1);
}

TEST(GxmlMessages, ReleasingTheRootsListLeavesTheNodesRecordsWhole) {
  Document doc;
  doc.item->AddMessage(2, 1, 3, GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String());
  doc.root.AddMessage(2, 1, 3, GAEB_String(), GAEB_String(), GAEB_String(), GAEB_String());
  doc.root.ReleaseMessages();
  EXPECT_EQ(doc.root.GetFirstMessage(), nullptr);
  const GAEB_Error* own = doc.item->GetFirstMessage();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->object, doc.item);
  // The twin must be cleared here, or deleting the node below would reach into a released record.
  EXPECT_EQ(own->twin, nullptr);
  // Deleting the node now touches no released record (the sanitizer would see it).
  doc.item->RemoveFromParent();
  EXPECT_EQ(static_cast<GXML_Itemlist*>(doc.list)->Item(), nullptr);
}

TEST(GxmlMessages, NodesWithoutDocumentReportToTheDefaultRoot) {
  // Starts from an empty list, because earlier tests may have reported to the same default root.
  GXML_ResetDefaultRoot();
  {
    GXML_Object loose;
    loose.SetName(u"x");
    loose.AddMessageText(3, 9, u"frei");
    ASSERT_NE(GXML_DefaultRoot()->GetFirstMessage(), nullptr);
    EXPECT_EQ(GXML_DefaultRoot()->GetFirstMessage()->object, &loose);
  }
  // The loose node died at the end of the block; its copy stays in the default root with the text
  // but without the pointer.
  EXPECT_EQ(GXML_DefaultRoot()->GetFirstMessage()->object, nullptr);
  EXPECT_EQ(Text(GXML_DefaultRoot()->GetFirstMessage()), u"frei");
  GXML_ResetDefaultRoot();
}

}  // namespace
