#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_NodePool.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Object.h"

namespace {

// A child built by hand, as a parent's member factory would: named, numbered, namespace kind 0.
GXML_Object* Add(GXML_Object* parent, const char16_t* name, int number = 0) {
  auto* child = new GXML_Object;
  parent->AddChild(child);
  child->SetName(name);
  child->SetMemberNumber(number);
  return child;
}

GXML_Object* AddText(GXML_Object* parent, const char16_t* text) {
  GXML_Object* node = parent->AddTextNode();
  node->SetText(text);
  return node;
}

std::u16string Str(GAEB_String s) { return s.GetWide(); }

TEST(GxmlNode, TextCdataAndCommentNodes) {
  struct Case {
    GXML_Object* (GXML_Object::*add)();
    int typeId;
    const char16_t* name;
    int number;
  };
  const Case cases[] = {
      {&GXML_Object::AddTextNode, 20001, u"TextNode", 270},
      {&GXML_Object::AddCDATA, 20002, u"CDDATA", 271},
      {&GXML_Object::AddComment, 20003, u"Comment", 272},
  };
  GXML_Object parent;
  Add(&parent, u"first");
  for (const Case& c : cases) {
    GXML_Object* node = (parent.*c.add)();
    EXPECT_EQ(parent.GetChildArray()->GetAt(parent.GetChildArray()->Count() - 1), node)
        << "appended last";
    EXPECT_EQ(node->GetTypeId(), c.typeId);
    EXPECT_EQ(std::u16string(node->GetNamePointer()), c.name);
    EXPECT_EQ(node->GetMemberNumber(), c.number);
    EXPECT_TRUE(node->IsText());
    EXPECT_EQ(static_cast<GXML_BT_String*>(node)->MaxLength(), -1);
    EXPECT_TRUE(node->IsEmpty());
    node->SetText(u"x");
    Add(node, u"child");
    EXPECT_FALSE(node->IsEmpty());
    node->Reset();
    EXPECT_FALSE(node->HasText());
    EXPECT_FALSE(node->HasChildArray());
    // A value is empty by its text alone.
    node->SetAttribute(u"a", u"1");
    EXPECT_TRUE(node->IsEmpty());
  }
}

TEST(GxmlNode, TextValueAndEmptiness) {
  GXML_Object node;
  EXPECT_TRUE(node.IsEmpty());
  EXPECT_TRUE(node.IsText());
  EXPECT_EQ(node.Digits(), -1);
  EXPECT_EQ(node.FractionDigits(), -1);

  GAEB_String oem("\xe4");  // a narrow text with the OEM flag: SetText keeps form and flag
  oem.ToOem();
  ASSERT_TRUE(oem.IsOem());
  node.SetText(oem);
  EXPECT_TRUE(node.GetTextObject().IsNarrow());
  EXPECT_TRUE(node.GetTextObject().IsOem());
  EXPECT_FALSE(node.IsEmpty());

  node.SetValue(-42);
  EXPECT_EQ(std::u16string(node.GetValue()), u"-42");
  node.SetValue(
      "Stra\xc3\x9f"
      "e");
  EXPECT_EQ(std::u16string(node.GetText()), u"Straße");
  node.SetText(static_cast<const char16_t*>(nullptr));
  EXPECT_FALSE(node.HasText());

  // Attributes and children count for a generic node; text and attributes survive Reset.
  node.SetAttribute(u"ID", u"1");
  EXPECT_FALSE(node.IsEmpty());
  node.SetText(u"t");
  Add(&node, u"c");
  node.Reset();
  EXPECT_FALSE(node.HasChildArray());
  EXPECT_EQ(std::u16string(node.GetText()), u"t");
  EXPECT_EQ(node.GetAttributeCount(), 1);
}

TEST(GxmlNode, XmlRootOfEveryKindOfPlace) {
  GXML_GAEB document;
  GXML_Object* deep = Add(Add(&document, u"a"), u"b");
  EXPECT_EQ(deep->GetXmlRoot(), &document);
  EXPECT_EQ(document.GetXmlRoot(), &document);

  // A root made by name below another node is its own document root.
  GXML_Object* inner = deep->CreateChildByName(u"GAEB", nullptr);
  ASSERT_EQ(inner->GetTypeId(), GXML_TYPE_GAEB);
  EXPECT_EQ(inner->GetXmlRoot(), inner);
  EXPECT_EQ(Add(inner, u"x")->GetXmlRoot(), inner);

  GXML_Object loose;
  EXPECT_EQ(loose.GetXmlRoot(), GXML_DefaultRoot());
  EXPECT_EQ(loose.GetXmlRoot(), GXML_DefaultRoot()) << "made once";

  GXML_Root plain;  // a root that is no document
  EXPECT_EQ(Add(&plain, u"x")->GetXmlRoot(), nullptr);

  GAEB_GAEB gaebModel;  // a node of the other model above
  auto* hosted = new GXML_Object;
  gaebModel.AddChild(hosted);
  EXPECT_EQ(hosted->GetXmlRoot(), nullptr);

  GXML_Object* p = &document;
  for (int i = 0; i < 1000; ++i) p = Add(p, u"d");
  EXPECT_EQ(p->GetXmlRoot(), &document);
}

// Children of a body: categories and item lists interleaved with remarks.
class GxmlSiblings : public testing::Test {
 protected:
  void SetUp() override {
    for (const char16_t* kind : {u"C", u"R", u"C", u"I", u"C", u"R"}) {
      GXML_Object* child = kind[0] == u'C'   ? static_cast<GXML_Object*>(body_.AddBoQCtgy())
                           : kind[0] == u'R' ? static_cast<GXML_Object*>(body_.AddRemark())
                                             : static_cast<GXML_Object*>(body_.AddItemlist());
      children_.push_back(child);
    }
  }
  GXML_Object* At(int i) { return children_[static_cast<std::size_t>(i)]; }
  GXML_BoQBody body_;
  std::vector<GXML_Object*> children_;
};

TEST_F(GxmlSiblings, StepOverOtherMembersAndStopAtTheEnds) {
  struct Case {
    int from;
    GXML_Object* (GXML_Object::*step)();
    int expected;  // -1: null
  };
  const Case cases[] = {
      {0, &GXML_Object::NextSibling, 2},  {2, &GXML_Object::NextSibling, 4},
      {4, &GXML_Object::NextSibling, -1}, {4, &GXML_Object::PrevSibling, 2},
      {0, &GXML_Object::PrevSibling, -1}, {0, &GXML_Object::FirstSibling, 0},
      {4, &GXML_Object::FirstSibling, 0}, {1, &GXML_Object::NextSibling, 5},
      {3, &GXML_Object::NextSibling, -1}, {3, &GXML_Object::FirstSibling, 3},
  };
  for (const Case& c : cases) {
    GXML_Object* got = (At(c.from)->*c.step)();
    EXPECT_EQ(got, c.expected < 0 ? nullptr : At(c.expected)) << "from " << c.from;
  }
}

TEST_F(GxmlSiblings, SameTypeButOtherMemberIsNoSibling) {
  // A category made by name carries member number 0: not a sibling of the member categories.
  GXML_Object* byName = body_.CreateChildByName(u"BoQCtgy", nullptr);
  EXPECT_EQ(byName->GetMemberNumber(), 0);
  EXPECT_EQ(At(4)->NextSibling(), nullptr);
  EXPECT_EQ(byName->FirstSibling(), byName);
  EXPECT_EQ(byName->PrevSibling(), nullptr);
}

TEST_F(GxmlSiblings, NodeItsParentDoesNotList) {
  GXML_BoQCtgy stray;
  stray.SetMemberNumber(At(0)->GetMemberNumber());
  stray.SetParent(&body_);
  EXPECT_EQ(stray.NextSibling(), At(0));
  EXPECT_EQ(stray.PrevSibling(), nullptr);
  EXPECT_EQ(stray.FirstSibling(), At(0));
  stray.SetParent(nullptr);
  EXPECT_EQ(stray.NextSibling(), nullptr);
  EXPECT_EQ(stray.FirstSibling(), nullptr);
}

// Records every callback as one line.
struct Recorder : GXML_Callback {
  int OnComment(GXML_Object*, const char16_t* comment) override {
    log += u"#" + std::u16string(comment) + u" ";
    return 0;
  }
  int OnStart(GXML_Object*, const char16_t* name) override {
    log += u"<" + std::u16string(name) + u" ";
    return 0;
  }
  int OnEnd(GXML_Object* node, const char16_t* name) override {
    log += u"/" + std::u16string(name) + u" ";
    return node->GetMemberNumber();
  }
  std::u16string log;
};

TEST(GxmlNode, WalkOrderAndAnswers) {
  GXML_Object root;
  root.SetName(u"r");
  root.SetMemberNumber(77);
  GXML_Object* a = Add(&root, u"a");
  a->SetComment(u"note");
  Add(a, u"a1");
  Add(a, u"a2")->SetComment(u"");  // an empty comment is not reported
  Add(&root, u"b");
  Recorder recorder;
  EXPECT_EQ(root.Walk(&recorder), 77) << "the answer of OnEnd of the node itself";
  EXPECT_EQ(recorder.log, u"<r <a #note <a1 /a1 <a2 /a2 /a <b /b /r ");
  EXPECT_EQ(root.Walk(static_cast<GXML_Callback*>(nullptr)), 0);
}

TEST(GxmlNode, WalkOverManySiblingsAndADeepChain) {
  // Siblings do not deepen the recursion; depth does, up to what the reader allows.
  struct Counter : GXML_Callback {
    int OnComment(GXML_Object*, const char16_t*) override { return 0; }
    int OnStart(GXML_Object*, const char16_t*) override { return ++starts; }
    int OnEnd(GXML_Object*, const char16_t*) override { return ++ends; }
    int starts = 0, ends = 0;
  };
  GXML_Object root;
  for (int i = 0; i < 100000; ++i) Add(&root, u"s");
  GXML_Object* p = &root;
  for (int i = 0; i < 1000; ++i) p = Add(p, u"d");
  Counter counter;
  root.Walk(&counter);
  EXPECT_EQ(counter.starts, 101001);
  EXPECT_EQ(counter.ends, 101001);
}

// A name the pool answered finds what a text of the same characters finds: the children
// named by the pool, those in other case, and those whose name is no pool name at all.
TEST(GxmlNode, FindChildByPooledNameFindsAsByText) {
  GXML_Object node;
  Add(&node, u"note");
  Add(&node, u"NOTE");
  node.CreateQualifiedChild(u"orvo:note", u"mine");
  Add(&node, u"Note");
  Add(&node, u"notes");
  Add(&node, u"");
  for (const char16_t* name : {u"note", u"NOTE", u"Note", u"notes", u"not", u"br", u""}) {
    const std::u16string text(name);
    const char16_t* const pooled = GAEB_NamePool::Intern(name);
    ASSERT_NE(pooled, text.c_str());
    for (int index = -1; index < 6; ++index)
      EXPECT_EQ(node.FindChild(pooled, index), node.FindChild(text.c_str(), index))
          << std::string(text.begin(), text.end()) << " " << index;
  }
  EXPECT_EQ(node.FindChild(GAEB_NamePool::Intern(u"note"), 3), node.GetChildArray()->GetAt(3));
}

TEST(GxmlNode, FindChildByPlainAndPrefixedName) {
  // "note" is in no name table, so the prefixed children are generic nodes keeping their text.
  GXML_Object node;
  GXML_Object* p0 = Add(&node, u"note");
  Add(&node, u"br");
  GXML_Object* p1 = Add(&node, u"NOTE");
  p1->SetText(u"second");
  GXML_Object* foreign = node.CreateQualifiedChild(u"orvo:note", u"mine");
  GXML_Object* other = node.CreateQualifiedChild(u"x:note", nullptr);

  EXPECT_EQ(node.FindChild(u"note", 0), p0);
  EXPECT_EQ(node.FindChild(u"note", 1), p1);
  EXPECT_EQ(node.FindChild(u"note", 2), foreign);
  EXPECT_EQ(node.FindChild(u"note", 4), nullptr);
  EXPECT_EQ(node.FindChild(u"note", -1), nullptr);
  EXPECT_EQ(std::u16string(node.GetChildText(u"note", 1)), u"second");
  EXPECT_EQ(std::u16string(node.GetChildText(u"q", 0)), u"");

  EXPECT_EQ(node.FindQualifiedChild(u"ORVO:note", 0), foreign);
  EXPECT_EQ(node.FindQualifiedChild(u"orvo:note", 1), nullptr);
  EXPECT_EQ(node.FindQualifiedChild(u"x:note", 0), other);
  EXPECT_EQ(node.FindQualifiedChild(u"note", 1), p1) << "no prefix: the plain search";
  EXPECT_EQ(node.FindQualifiedChild(u":note", 0), nullptr) << "a colon first is no prefix";
  EXPECT_EQ(std::u16string(node.GetQualifiedChildText(u"orvo:note", 0)), u"mine");

  GAEB_String prefix;
  EXPECT_EQ(GXML_NamespaceKind(foreign), 1);
  EXPECT_EQ(Str(foreign->GetNamespacePrefix(prefix)), u"orvo");
  EXPECT_EQ(std::u16string(foreign->GetNamePointer()), u"note");
  EXPECT_EQ(node.CreateQualifiedChild(nullptr, nullptr), nullptr);
}

TEST(GxmlNode, FindByIdSearchesDepthFirstInDocumentOrder) {
  GXML_Object root;
  GXML_Object* a = Add(&root, u"a");
  GXML_Object* a1 = Add(a, u"a1");
  GXML_Object* b = Add(&root, u"b");
  a1->SetAttribute(u"ID", u"  Id-7 ");
  b->SetAttribute(u"ID", u"id-7");
  for (int i = 0; i < 50000; ++i) Add(b, u"wide");
  GXML_Object* last = Add(b, u"last");
  last->SetAttribute(u"ID", u"end");

  EXPECT_EQ(root.FindById(u"ID-7"), a1) << "trimmed, ignoring case, first in document order";
  EXPECT_EQ(b->FindById(u"id-7"), b) << "the node itself first";
  EXPECT_EQ(root.FindById(u"end"), last);
  EXPECT_EQ(root.FindById(u"none"), nullptr);
  a->SetAttribute(u"ID", u"   ");
  EXPECT_EQ(root.FindById(u""), nullptr) << "a blank identifier never matches";
}

TEST(GxmlNode, PlainTextOfParagraphsBreaksAndImages) {
  GXML_Object text;
  GXML_Object* p1 = Add(&text, u"p", GXML_NO_p);
  AddText(p1, u"A");
  GXML_Object* p2 = Add(&text, u"p", GXML_NO_p);
  AddText(p2, u"B");
  Add(p2, u"br", GXML_NO_br)->SetText(u"ignored");
  AddText(p2, u"C");
  EXPECT_EQ(Str(text.GetPlainText(0)), u"A\r\nB\r\nC");

  Add(p2, u"image", GXML_NO_image);
  GXML_Object* complement = Add(p2, u"TextComplement");
  AddText(Add(complement, u"ComplCaption", GXML_NO_ComplCaption), u"cap");
  AddText(Add(complement, u"ComplBody", GXML_NO_ComplBody), u"body");
  GXML_Object* foreign = Add(&text, u"x");
  foreign->SetNamespace(2, GAEB_String(u""));
  AddText(foreign, u"F");
  EXPECT_EQ(Str(text.GetPlainText(0)), u"A\r\nB\r\nC [Bild]  cap  body ");
  EXPECT_EQ(Str(text.GetPlainText(2)), u"F") << "only children of that kind";
  EXPECT_EQ(Str(text.GetPlainText(3)), u"A\r\nB\r\nC [Bild]  cap  body F");
  // The first paragraph of a node with own text is set off from it.
  text.SetText(u"T");
  EXPECT_EQ(Str(text.GetPlainText(1)), u"T");
  EXPECT_EQ(Str(text.GetPlainText(3)).substr(0, 4), u"T\r\nA");
}

TEST(GxmlNode, PathNames) {
  struct Case {
    const char16_t* part;
    const char16_t* index;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"0010", nullptr, u"GAEB.Award.BoQ.BoQBody.BoQCtgy(01).BoQBody.Itemlist.Item(0010)"},
      {u"0010", u"a", u"GAEB.Award.BoQ.BoQBody.BoQCtgy(01).BoQBody.Itemlist.Item(0010.a)"},
      {nullptr, u"a", u"GAEB.Award.BoQ.BoQBody.BoQCtgy(01).BoQBody.Itemlist.Item"},
  };
  for (const Case& c : cases) {
    GXML_GAEB root;
    GXML_Object* ctgy = Add(Add(Add(Add(&root, u"Award"), u"BoQ"), u"BoQBody"), u"BoQCtgy");
    ctgy->SetAttribute(u"RNoPart", u"01");
    GXML_Object* item = Add(Add(Add(ctgy, u"BoQBody"), u"Itemlist"), u"Item");
    if (c.part) item->SetAttribute(u"RNoPart", c.part);
    if (c.index) item->SetAttribute(u"RNoIndex", c.index);
    EXPECT_EQ(Str(item->GetPathName()), c.expected);
  }
  GXML_Object node;
  node.SetName(u"Tendiro");
  node.SetNamespace(1, GAEB_String(u"orvo"));
  EXPECT_EQ(Str(node.GetPathName()), u"orvo:Tendiro");
  node.SetNamespace(2, GAEB_String(u""));
  EXPECT_EQ(Str(node.GetPathName()), u"Tendiro");
}

TEST(GxmlNode, CopyKeepsNamesTextsAttributesMembersAndOrder) {
  // A paragraph with mixed content, under a list that holds members and foreign children.
  GXML_Itemlist source;
  source.SetAttribute(u"style", u"s");
  GXML_Object* p = Add(&source, u"p", GXML_NO_p);
  AddText(p, u"before ");
  GXML_Object* span = Add(p, u"span");
  AddText(span, u"bold");
  AddText(p, u" after");
  GXML_Object* item = source.AddItem();
  item->SetAttribute(u"RNoPart", u"0010");
  GXML_Object* mine = source.CreateQualifiedChild(u"orvo:Tendiro", u"cfg");
  mine->SetAttribute(u"v", u"1");
  source.AddCDATA()->SetText(u"<raw>");
  source.AddComment()->SetText(u"c");

  GXML_Itemlist copy;
  copy.SetAttribute(u"STYLE", u"old");
  copy.CopyFrom(&source);

  EXPECT_EQ(copy.GetAttributeCount(), 1) << "same name ignoring case is overwritten";
  EXPECT_EQ(std::u16string(copy.GetAttribute(u"style")), u"s");
  ASSERT_EQ(copy.GetChildArray()->Count(), 5);
  GXML_Object* cp = copy.FindChild(u"p", 0);
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(Str(cp->GetPlainText(3)), u"before bold after");
  EXPECT_EQ(cp->GetChildArray()->Count(), 3);
  EXPECT_EQ(cp->GetChildArray()->GetAt(2)->GetTypeId(), 20001) << "trailing text is a text node";
  ASSERT_NE(copy.Item(), nullptr) << "a known member is made through its factory";
  EXPECT_EQ(copy.Item()->GetMemberNumber(), GXML_NO_Item);
  EXPECT_EQ(std::u16string(copy.Item()->GetAttribute(u"RNoPart")), u"0010");
  GXML_Object* cmine = copy.FindQualifiedChild(u"orvo:Tendiro", 0);
  ASSERT_NE(cmine, nullptr);
  EXPECT_EQ(std::u16string(cmine->GetText()), u"cfg");
  EXPECT_EQ(std::u16string(cmine->GetAttribute(u"v")), u"1");
  EXPECT_EQ(copy.GetChildArray()->GetAt(3)->GetTypeId(), 20002);
  EXPECT_EQ(std::u16string(copy.GetChildArray()->GetAt(3)->GetText()), u"<raw>");
  EXPECT_EQ(copy.GetChildArray()->GetAt(4)->GetTypeId(), 20003);

  // Copying adds to what is there; a source that contains the target changes nothing.
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.GetChildArray()->Count(), 10);
  cp->CopyFrom(&copy);
  EXPECT_EQ(cp->GetChildArray()->Count(), 3);
  copy.CopyFrom(nullptr);
  EXPECT_EQ(copy.GetChildArray()->Count(), 10);
}

// The searches hold the nodes still to visit, a few on the stack and the rest on the heap: the
// order stays document order whichever side of that bound the nodes fall.
TEST(GxmlNode, SearchesKeepDocumentOrderAcrossWideLevels) {
  struct Case {
    int width;
    int first;   // the first child of the duplicated id
    int second;  // a later one with the same id
  };
  const Case cases[] = {{2, 0, 1}, {31, 0, 30}, {33, 1, 32}, {40, 5, 6}, {64, 33, 34}, {100, 90, 99}, {100, 3, 97}};
  for (const Case& c : cases) {
    GXML_Object root;
    GXML_Object* wide = Add(&root, u"wide");
    std::vector<GXML_Object*> children;
    for (int i = 0; i < c.width; ++i) children.push_back(Add(wide, u"c"));
    // Below the first of them, deeper than a sibling: depth first finds it before the sibling.
    GXML_Object* deep = Add(Add(children[static_cast<std::size_t>(c.first)], u"d"), u"e");
    deep->SetAttribute(u"ID", u"x");
    children[static_cast<std::size_t>(c.second)]->SetAttribute(u"ID", u"X");
    Add(&root, u"after")->SetAttribute(u"ID", u"x");
    EXPECT_EQ(root.FindById(u"x"), deep) << c.width << " " << c.first;
    deep->SetAttribute(u"ID", u"");
    EXPECT_EQ(root.FindById(u"x"), children[static_cast<std::size_t>(c.second)]) << c.width << " " << c.second;
    // A bidder complement as the last child of a wide text, and none at all.
    GXML_Object text;
    for (int i = 0; i < c.width; ++i) Add(&text, u"p");
    EXPECT_FALSE(text.HasBidderTextComplement()) << c.width;
    text.CreateChildByName(u"TextComplement", nullptr)->SetAttribute(u"Kind", u"Bidder");
    EXPECT_TRUE(text.HasBidderTextComplement()) << c.width;
  }
}

TEST(GxmlNode, BidderTextComplement) {
  struct Case {
    const char16_t* kind;
    bool underFText;
    bool expected;
  };
  const Case cases[] = {
      {u"bidder", false, true}, {u"Owner", false, false}, {u"Bidder", true, false}};
  for (const Case& c : cases) {
    GXML_Object root;
    GXML_Object* parent = Add(&root, u"x");
    if (c.underFText) parent = parent->CreateChildByName(u"FText", nullptr);
    GXML_Object* complement = parent->CreateChildByName(u"TextComplement", nullptr);
    ASSERT_EQ(complement->GetTypeId(), GXML_TextComplement::kTypeId);
    complement->SetAttribute(u"Kind", c.kind);
    EXPECT_EQ(root.HasBidderTextComplement(), c.expected) << testing::PrintToString(c.kind);
    EXPECT_EQ(complement->HasBidderTextComplement(), GAEB_StrEqualNoCase(c.kind, u"bidder"));
    // A complement answers from its own attribute, whatever lies below it.
    complement->CreateChildByName(u"TextComplement", nullptr)->SetAttribute(u"Kind", u"Bidder");
    EXPECT_EQ(complement->HasBidderTextComplement(), GAEB_StrEqualNoCase(c.kind, u"bidder"));
  }
  GXML_FText text;  // the start node is searched even when it is a formatted text
  text.CreateChildByName(u"TextComplement", nullptr)->SetAttribute(u"Kind", u"Bidder");
  EXPECT_TRUE(text.HasBidderTextComplement());
}

TEST(GxmlNode, RemoveFromParentDeletesTheSubtree) {
  GXML_Object root;
  GXML_Object* a = Add(&root, u"a");
  Add(a, u"a1");
  Add(&root, u"b");
  EXPECT_EQ(a->RemoveFromParent(), 1);
  EXPECT_EQ(root.GetChildArray()->Count(), 1);
  EXPECT_EQ(root.RemoveChild(nullptr), 0);
  GXML_Object other;
  EXPECT_EQ(root.RemoveChild(&other), 0);
  EXPECT_EQ(other.RemoveFromParent(), 0);
}

// A generic child that counts its deaths, so that a child freed twice or never shows.
struct Counted : GXML_Object {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};

Counted* AddCounted(GXML_Object* parent, int* deaths) {
  auto* child = new Counted(deaths);
  parent->AddChild(child);
  return child;
}

// Every child in its place, and each knowing that place.
void ExpectChildren(GXML_Object& parent, const std::vector<GXML_Object*>& expected) {
  const GAEB_ChildArray* array = parent.GetChildArray();
  ASSERT_EQ(array != nullptr, !expected.empty());
  if (!array) return;
  ASSERT_EQ(array->Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < array->Count(); ++i) {
    EXPECT_EQ(array->GetAt(i), expected[i]) << i;
    EXPECT_EQ(expected[i]->GetIndexInParent(), i);
    EXPECT_EQ(expected[i]->GetParentPointer(), &parent);
  }
}

// An element node keeps its child array in its own block: across the edge of the inline child
// slots, with an attribute set before, between or after the children, while the children leave
// one by one (the node then holds no array, so the writer closes it at once) and when they come
// back, which takes the room again.
TEST(GxmlNode, ElementChildrenLiveInTheNodesRoom) {
  enum class Attribute { None, Before, Between, After };
  struct Case {
    int count;
    Attribute attribute;
  };
  const Case cases[] = {{1, Attribute::None}, {3, Attribute::None},  {4, Attribute::Between},
                        {3, Attribute::After}, {4, Attribute::Before}, {9, Attribute::After},
                        {9, Attribute::Between}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " children, attribute " << static_cast<int>(c.attribute));
    int deaths = 0;
    int made = 0;
    {
      GXML_p p;
      const auto style = [&] { p.SetAttribute(u"style", u"font-weight:bold;"); };
      if (c.attribute == Attribute::Before) style();
      std::vector<GXML_Object*> kids;
      for (int i = 0; i < c.count; ++i) {
        kids.push_back(AddCounted(&p, &deaths));
        ++made;
        if (i == 1 && c.attribute == Attribute::Between) style();
      }
      if (c.attribute == Attribute::After) style();
      const GAEB_ChildArray* room = p.GetChildArray();
      ASSERT_NE(room, nullptr);
      EXPECT_TRUE(room->InOwnersBlock());
      EXPECT_EQ(p.GetExtension() != nullptr, c.attribute != Attribute::None);
      ExpectChildren(p, kids);
      if (c.attribute != Attribute::None) {
        EXPECT_EQ(std::u16string(p.GetAttribute(u"style")), u"font-weight:bold;");
      }
      // Leave from the middle, the last two from the end.
      while (!kids.empty()) {
        const std::size_t at = kids.size() > 2 ? kids.size() / 2 : kids.size() - 1;
        EXPECT_EQ(p.RemoveChild(kids[at]), 1);
        kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(at));
        ExpectChildren(p, kids);
      }
      EXPECT_EQ(deaths, c.count);
      EXPECT_FALSE(p.HasChildArray());
      GAEB_String xml;
      EXPECT_EQ(std::u16string(p.ToXmlString(xml).GetWide()).find(u"</p>"), std::u16string::npos);
      // Back again: the room serves the node once more, past the inline slots too.
      for (int i = 0; i < c.count + 1; ++i) {
        kids.push_back(AddCounted(&p, &deaths));
        ++made;
      }
      EXPECT_EQ(p.GetChildArray(), room);
      EXPECT_TRUE(p.GetChildArray()->InOwnersBlock());
      ExpectChildren(p, kids);
    }
    EXPECT_EQ(deaths, made);
  }
}

// Children move between rooms and heap arrays: detached from one element, added to another or
// to a generic node, an element child taking its own children along; whatever held them, each
// dies once.
TEST(GxmlNode, ChildrenMoveBetweenRoomsAndHeapArrays) {
  int deaths = 0;
  {
    GXML_FText from;
    GXML_FText to;
    GXML_Object generic;
    auto* x = AddCounted(&from, &deaths);
    auto* y = AddCounted(&from, &deaths);
    GXML_p* paragraph = from.Addp();
    auto* inner = AddCounted(paragraph, &deaths);
    auto* z = AddCounted(&from, &deaths);
    ExpectChildren(from, {x, y, paragraph, z});

    ASSERT_TRUE(from.GetChildArray()->Detach(y));
    to.AddChild(y);
    ExpectChildren(from, {x, paragraph, z});
    ExpectChildren(to, {y});
    EXPECT_TRUE(to.GetChildArray()->InOwnersBlock());

    ASSERT_TRUE(from.GetChildArray()->Detach(paragraph));
    generic.AddChild(paragraph);
    EXPECT_FALSE(generic.GetChildArray()->InOwnersBlock());
    ExpectChildren(generic, {paragraph});
    ExpectChildren(*paragraph, {inner});
    EXPECT_TRUE(paragraph->GetChildArray()->InOwnersBlock());

    ASSERT_TRUE(from.GetChildArray()->Detach(x));
    ASSERT_TRUE(from.GetChildArray()->Detach(z));
    EXPECT_FALSE(from.HasChildArray());
    to.AddChild(z);
    to.AddChild(x);
    ASSERT_TRUE(to.MoveChildBefore(x, y));
    ExpectChildren(to, {x, y, z});
    // The emptied room takes children again.
    ASSERT_TRUE(generic.GetChildArray()->Detach(paragraph));
    from.AddChild(paragraph);
    EXPECT_FALSE(generic.HasChildArray());
    ExpectChildren(from, {paragraph});
    EXPECT_TRUE(from.GetChildArray()->InOwnersBlock());
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 4);
}

// A child that adds a sibling while the room is being emptied finds the room taken: the sibling
// goes into a heap array and outlives the clearing.
TEST(GxmlNode, ChildAddedWhileTheRoomEmptiesTakesAHeapArray) {
  struct Adder : GXML_Object {
    Adder(GXML_Object* parent, int* deaths) : parent(parent), deaths(deaths) {}
    ~Adder() override { parent->AddChild(new Counted(deaths)); }
    GXML_Object* parent;
    int* deaths;
  };
  int deaths = 0;
  {
    GXML_FText text;
    AddCounted(&text, &deaths);
    text.AddChild(new Adder(&text, &deaths));
    AddCounted(&text, &deaths);
    text.ClearChildren();
    EXPECT_EQ(deaths, 2);
    ASSERT_TRUE(text.HasChildArray());
    EXPECT_EQ(text.GetChildArray()->Count(), 1);
    EXPECT_FALSE(text.GetChildArray()->InOwnersBlock());
    // The room is free again once the heap array has gone.
    ASSERT_TRUE(text.GetChildArray()->Remove(text.GetChildArray()->GetAt(0)));
    AddCounted(&text, &deaths);
    EXPECT_TRUE(text.GetChildArray()->InOwnersBlock());
  }
  EXPECT_EQ(deaths, 4);
}

// A node made to stay takes its extension and attribute values from its pool blocks, right
// behind it; values set later come from the heap; all of them go back when they go.
TEST(GXML_Node, ExtensionAndAttributeValuesOfALastingNodeLieBesideIt) {
  const struct {
    const char* name;
    std::vector<std::pair<const char16_t*, const char16_t*>> set;  // in order, a name again replaces
    const char* expected;                                            // name=value in list order
  } cases[] = {
      {"one", {{u"RNoPart", u"0010"}}, "RNoPart=0010"},
      {"three", {{u"RNoPart", u"0010"}, {u"RNoIndex", u"A"}, {u"ID", u"id3"}}, "RNoPart=0010 RNoIndex=A ID=id3"},
      {"replaced", {{u"RNoPart", u"0010"}, {u"ID", u"id3"}, {u"RNoPart", u"0020"}}, "RNoPart=0020 ID=id3"},
      {"empty and long", {{u"Kind", u""}, {u"Note", u"a value longer than a pool node's rounding"}},
       "Kind= Note=a value longer than a pool node's rounding"},
  };
  const auto listed = [](GXML_Object& node) {
    std::string out;
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
      if (i) out += " ";
      out += GAEB_String(node.GetAttributeName(i)).GetNarrow();
      out += "=";
      out += GAEB_String(node.GetAttributeValue(i)).GetNarrow();
    }
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t start = GAEB_NodePool::BlocksInUse();
    {
      std::unique_ptr<GXML_Object> node;
      {
        GAEB_NodePool::Scope lasting(GAEB_NodePool::Use::Lasting);
        node.reset(new GXML_Object);
        for (const auto& [name, value] : c.set) node->SetAttribute(name, value);
      }
      EXPECT_EQ(listed(*node), c.expected);
      const auto near = [&node](const void* piece) {
        const auto at = reinterpret_cast<std::uintptr_t>(piece), from = reinterpret_cast<std::uintptr_t>(node.get());
        return GAEB_NodePool::Owns(piece) && at > from && at - from < 512;
      };
      EXPECT_TRUE(GAEB_NodePool::Owns(node.get()));
      EXPECT_TRUE(near(node->GetExtension()));
      for (int i = 0; i < node->GetAttributeCount(); ++i)
        if (node->GetAttributeValue(i)[0]) {
          EXPECT_TRUE(near(node->GetAttributeValue(i))) << i;
        }
      // Outside the scope: from the heap, beside the pooled ones.
      node->SetAttribute(u"Later", u"x");
      EXPECT_FALSE(GAEB_NodePool::Owns(node->GetAttributeValue(node->GetAttributeCount() - 1)));
      node->SetAttribute(c.set.front().first, u"again");
      EXPECT_FALSE(GAEB_NodePool::Owns(node->GetAttribute(c.set.front().first)));
      const int count = node->GetAttributeCount();
      ASSERT_TRUE(node->RemoveAttribute(0));
      EXPECT_EQ(node->GetAttributeCount(), count - 1);
      EXPECT_EQ(std::string(GAEB_String(node->GetAttribute(u"Later")).GetNarrow()), "x");
    }
    // Everything went back but the block still carved.
    EXPECT_LE(GAEB_NodePool::BlocksInUse(), start + 1);
  }
}

TEST(GXML_Node, TreesMadeWithinAPoolScopeComeFromThePool) {
  std::unique_ptr<GXML_Object> tree;
  GXML_Object* paragraph = nullptr;
  {
    GAEB_NodePool::Scope scope;
    tree.reset(new GXML_Object);
    paragraph = tree->CreateChildByName(u"p", nullptr);
    if (paragraph) paragraph->SetText(u"Schalung glatt");
  }
  ASSERT_NE(paragraph, nullptr);
  EXPECT_TRUE(GAEB_NodePool::Owns(tree.get()));
  EXPECT_TRUE(GAEB_NodePool::Owns(paragraph));
  EXPECT_EQ(std::u16string(paragraph->GetText()), u"Schalung glatt");
  // A node added later to the pooled tree comes from the heap; the tree goes as one.
  GXML_Object* later = tree->CreateChildByName(u"p", u"Kanten gefast");
  ASSERT_NE(later, nullptr);
  EXPECT_FALSE(GAEB_NodePool::Owns(later));
  tree.reset();
}

}  // namespace
