/*
 * Fixes the behaviour of the document tree: path queries, creating, deleting and copying nodes,
 * attributes, text and binary leaves, and the document type reference. Each test builds a small
 * document, changes it, and compares short strings made from the tags, attributes or saved form.
 * Refused operations are recognised by the id of the exception, and often the tree is compared
 * afterwards to show it was left alone. Nodes are plain pointers into their document, which a
 * DocumentPtr releases, so the document has to outlive them.
 */
#include "print/xml/XMLDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "print/xml/StringConverter.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::RaisedBy;
using test::Saved;
using test::Utf8;

// The tags of a null-ended node array ("#" for a text or binary node).
std::string Tags(CXMLNode** nodes) {
  std::string out;
  // An empty result is an array holding just the null, so it can be walked without a check.
  for (; *nodes; ++nodes) {
    const std::string tag = Utf8((*nodes)->GetTagName());
    out += (out.empty() ? "" : " ") + (tag.empty() ? std::string("#") : tag);
  }
  return out;
}

// Keeps the order of the node's array, which lets the tests check places as well as values.
std::string Attributes(CXMLNode* node) {
  std::string out;
  for (CXMLAttribut** a = node->GetAttributes(); *a; ++a)
    out += (out.empty() ? "" : " ") + Utf8((*a)->GetName()) + "=" + Utf8((*a)->GetValue());
  return out;
}

// r: a(x, y), b(text, binary), a(x(z))
struct Tree {
  // Initialisers run in the order of declaration: the document has to come first, then the root,
  // then its children. That order also gives the tree its sequence a, b, a; the constructor body
  // adds the grandchildren afterwards.
  test::DocumentPtr document = test::NewDocument();
  CXMLNode* root = document->CreateRoot(u"r");
  CXMLNode* a1 = root->CreateChild(u"a", nullptr);
  CXMLNode* b = root->CreateChild(u"b", nullptr);
  CXMLNode* a2 = root->CreateChild(u"a", nullptr);
  Tree() {
    a1->CreateChild(u"x", nullptr)->SetAttribute(u"n", u"1");
    a1->CreateChild(u"y", nullptr);
    b->CreateTextChild(u"t");
    b->CreateBinChild();
    a2->CreateChild(u"x", nullptr)->CreateChild(u"z", nullptr);
  }
};

// A node's path starts at its children, a document's path at the root's own tag, so "a/x" finds
// nothing on the document. Tags are compared with case. One slash at the end changes nothing ("r/"
// gives r), while "b//" has one more, empty step and reaches the two leaves of b, whose tag name
// is empty.
TEST(XMLDocumentQuery, PathsOnNodesAndDocuments) {
  Tree tree;
  const struct {
    const char16_t* path;
    bool onDocument;
    std::string tags;
  } cases[] = {
      {u"", false, ""},      {nullptr, false, ""},    {u"a", false, "a a"},  {u"a/x", false, "x x"},
      {u"a/x/z", false, "z"}, {u"b//", false, "# #"}, {u"c", false, ""},     {u"A", false, ""},
      {u"r", true, "r"},     {u"r/a/y", true, "y"},   {u"a/x", true, ""},    {u"", true, ""},
      {nullptr, true, ""},   {u"r/", true, "r"},
  };
  for (const auto& c : cases) {
    CXMLNode** found = c.onDocument ? tree.document->GetNodes(c.path) : tree.root->GetNodes(c.path);
    EXPECT_EQ(Tags(found), c.tags) << Utf8(c.path) << (c.onDocument ? " on the document" : "");
  }
  CXMLNode** first = tree.root->GetNodes(u"a");
  EXPECT_EQ(first[0], tree.a1);
  EXPECT_EQ(first[1], tree.a2);
  // The node's next query replaces its result.
  EXPECT_EQ(Tags(tree.root->GetNodes(u"b")), "b");
  // The old pointer now shows the new result, since the node uses its array again. Whoever needs
  // the nodes longer has to copy them before querying the same node again.
  EXPECT_EQ(Tags(first), "b");
  EXPECT_EQ(Tags(tree.b->GetChildren()[0]->GetNodes(u"x")), "");
}

TEST(XMLDocumentQuery, ManyChildrenGrowTheResult) {
  auto document = test::NewDocument();
  CXMLNode* root = document->CreateRoot(u"r");
  // Even numbers give "e", odd ones "o", so half of the 1000 children match and the result has to
  // grow well past a small first size.
  for (int i = 0; i < 1000; ++i) root->CreateChild(i % 2 ? u"o" : u"e", nullptr);
  int count = 0;
  for (CXMLNode** n = root->GetNodes(u"e"); *n; ++n) ++count;
  EXPECT_EQ(count, 500);
}

TEST(XMLDocumentTree, CreatesInsertsAndDeletesChildren) {
  Tree tree;
  // The new element goes before the given child; with null it goes to the end, as in Tree.
  CXMLNode* c = tree.root->CreateChild(u"c", tree.b);
  EXPECT_EQ(Tags(tree.root->GetChildren()), "a c b a");
  EXPECT_EQ(c->GetParentNode(), tree.root);

  // A position that is no child puts the new element first and reports one failed check.
  const unsigned long checks = AssertionCount();
  testing::internal::CaptureStderr();
  // The position is a child of a1, not of the root. Capturing stderr keeps the expected report out
  // of the test output.
  tree.root->CreateChild(u"d", tree.a1->GetFirstChild());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(AssertionCount(), checks + 1);
  EXPECT_EQ(Tags(tree.root->GetChildren()), "d a c b a");

  tree.root->DeleteChild(c);
  tree.root->DeleteChild(tree.a1->GetFirstChild());  // not a child: nothing happens
  tree.root->DeleteChild(nullptr);
  EXPECT_EQ(Tags(tree.root->GetChildren()), "d a b a");
  EXPECT_EQ(Tags(tree.a1->GetChildren()), "x y");

  // Names are checked before anything changes. The two checks at the end depend on it: the list of
  // children is as before, and the failed CreateRoot has not cost the document its old root.
  EXPECT_EQ(RaisedBy([&] { tree.root->CreateChild(u"1x", nullptr); }).id, 3);
  EXPECT_EQ(RaisedBy([&] { tree.root->SetTagName(nullptr); }).id, 3);
  EXPECT_EQ(RaisedBy([&] { tree.document->CreateRoot(u"a b"); }).message, u"Ungültiger XML-Name: 'a b'.");
  EXPECT_EQ(Tags(tree.root->GetChildren()), "d a b a");
  EXPECT_EQ(Utf8(tree.document->GetRoot()->GetTagName()), "r");
}

TEST(XMLDocumentTree, AttributesKeepTheirFirstPlace) {
  auto document = test::NewDocument();
  CXMLNode* e = document->CreateRoot(u"e");
  e->SetAttribute(u"a", u"1");
  e->SetAttribute(u"b", u"2");
  e->SetAttribute(u"c", u"3");
  // Setting a name again changes the value in its old place, so "a" stays first with 4.
  e->SetAttribute(u"a", u"4");
  EXPECT_EQ(Attributes(e), "a=4 b=2 c=3");
  // An empty or null value removes the attribute, and for a name not yet there, such as "z", it
  // adds nothing.
  e->SetAttribute(u"b", u"");
  e->SetAttribute(u"c", nullptr);
  e->SetAttribute(u"z", u"");
  EXPECT_EQ(Attributes(e), "a=4");
  EXPECT_EQ(Utf8(e->GetAttributeValue(u"a")), "4");
  EXPECT_EQ(Utf8(e->GetAttributeValue(u"A")), "");
  EXPECT_EQ(Utf8(e->GetAttributeValue(nullptr)), "");
  EXPECT_EQ(RaisedBy([&] { e->SetAttribute(u"x y", u"1"); }).id, 3);
}

TEST(XMLDocumentTree, TextChildValues) {
  auto document = test::NewDocument();
  CXMLNode* root = document->CreateRoot(u"r");
  CXMLNode* empty = root->CreateChild(u"empty", nullptr);
  EXPECT_EQ(Utf8(empty->GetTextChildValue()), "");
  empty->SetTextChildValue(u"neu");
  EXPECT_EQ(Utf8(empty->GetTextChildValue()), "neu");
  // The second call rewrites the text child made by the first; there is still one leaf.
  empty->SetTextChildValue(u"zwei");
  EXPECT_EQ(Tags(empty->GetChildren()), "#");
  EXPECT_EQ(Utf8(empty->GetTextChildValue()), "zwei");

  CXMLNode* parent = root->CreateChild(u"parent", nullptr);
  // An element child rules out a text value both ways, but with different ids: 2 for reading and 6
  // for writing. Two text children are refused as well, at least for reading, since neither is the
  // one value.
  parent->CreateChild(u"kind", nullptr);
  const auto read = RaisedBy([&] { parent->GetTextChildValue(); });
  EXPECT_EQ(read.id, 2);
  EXPECT_EQ(Utf8(read.message.c_str()), "Der Knoten 'parent' enthält keinen gültigen Textwert");
  const auto write = RaisedBy([&] { parent->SetTextChildValue(u"x"); });
  EXPECT_EQ(write.id, 6);
  EXPECT_EQ(Utf8(write.message.c_str()), "Falsches XML-Format beim Schreiben.");
  CXMLNode* two = root->CreateChild(u"two", nullptr);
  two->CreateTextChild(u"a");
  two->CreateTextChild(u"b");
  EXPECT_EQ(RaisedBy([&] { two->GetTextChildValue(); }).id, 2);
}

TEST(XMLDocumentTree, ForbiddenCharactersInTexts) {
  auto document = test::NewDocument();
  CXMLNode* root = document->CreateRoot(u"r");
  // Here the text is refused before the node joins the tree.
  EXPECT_EQ(RaisedBy([&] { root->CreateTextChild(u"a\u0001"); }).id, 5);
  EXPECT_EQ(root->GetFirstChild(), nullptr);  // nothing added
  CXMLTextNode* text = root->CreateTextChild(u"alt");
  // On a node already in the tree the failure is not without effect: the node stays, but it has
  // lost "alt" and is empty.
  const auto raised = RaisedBy([&] { text->SetText(u"x\u0001y"); });
  EXPECT_EQ(raised.id, 5);
  EXPECT_EQ(raised.message, u"Ungültiges Zeichen in der Zeichenkette 'x\u0001y'.");
  EXPECT_EQ(Utf8(text->GetText()), "");  // the old text is gone
  EXPECT_EQ(RaisedBy([&] { root->SetTextChildValue(u"\xD800"); }).id, 5);
  text->SetText(nullptr);
  EXPECT_EQ(Utf8(text->GetText()), "");
}

// Element operations on a leaf raise id 1 with text 13; the rest work on its empty arrays.
TEST(XMLDocumentTree, LeavesRefuseElementOperations) {
  auto document = test::NewDocument();
  CXMLNode* root = document->CreateRoot(u"r");
  CXMLNode* source = root->CreateChild(u"s", nullptr);
  // The casts give both leaves the one type that the list needs.
  for (CXMLNode* leaf : {static_cast<CXMLNode*>(root->CreateTextChild(u"t")),
                         static_cast<CXMLNode*>(root->CreateBinChild())}) {
    // Wrapped as functions so that each is run, and may raise, on its own.
    const std::vector<std::function<void()>> operations = {
        [&] { leaf->SetTagName(u"x"); },        [&] { leaf->CreateChild(u"x", nullptr); },
        [&] { leaf->CopyChild(source, nullptr); }, [&] { leaf->CreateTextChild(u"x"); },
        [&] { leaf->CreateBinChild(); },        [&] { leaf->SetAttribute(u"x", u"1"); },
        [&] { leaf->GetTextChildValue(); },     [&] { leaf->SetTextChildValue(u"x"); },
    };
    for (const auto& operation : operations) {
      const auto raised = RaisedBy(operation);
      EXPECT_EQ(raised.id, 1);
      EXPECT_EQ(Utf8(raised.message.c_str()), "Die Funktion wird von diesem Knotentyp nicht unterstützt.");
    }
    EXPECT_EQ(Utf8(leaf->GetTagName()), "");
    EXPECT_EQ(leaf->GetFirstChild(), nullptr);
    EXPECT_EQ(Utf8(leaf->GetAttributeValue(u"x")), "");
    EXPECT_EQ(Tags(leaf->GetNodes(u"x")), "");
    // Has no effect on a leaf. `source` belongs to the root and is needed again in the round for
    // the second leaf.
    leaf->DeleteChild(source);
    EXPECT_EQ(leaf->GetParentNode(), root);
  }
}

TEST(XMLDocumentTree, BinaryNodesKeepOwnCopies) {
  auto document = test::NewDocument();
  CXMLBinNode* bin = document->CreateRoot(u"r")->CreateBinChild();
  unsigned char data[] = {7, 8, 9};
  bin->SetData(data, 3);
  // Changing the caller's array must not reach the node, which still gives 7.
  data[0] = 0;
  const unsigned char* bytes = nullptr;
  int32_t length = 0;
  bin->GetData(bytes, length);
  ASSERT_EQ(length, 3);
  EXPECT_EQ(bytes[0], 7);
  // A length of zero or less empties the node: it then gives null and 0, whatever the pointer was.
  for (int32_t bad : {0, -1}) {
    bin->SetData(data, bad);
    bin->GetData(bytes, length);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0);
  }
}

TEST(XMLDocumentTree, CopiesSubtreesAndDocuments) {
  Tree tree;
  // The copy is placed before b and is deep: it has its own x with the attribute n.
  CXMLNode* copy = tree.root->CopyChild(tree.a1, tree.b);
  EXPECT_EQ(Tags(tree.root->GetChildren()), "a a b a");
  EXPECT_EQ(Attributes(copy->GetFirstChild()), "n=1");
  EXPECT_NE(copy->GetFirstChild(), tree.a1->GetFirstChild());
  // A text copy goes to the end whatever the position says.
  tree.root->CopyChild(tree.b->GetFirstChild(), tree.a1);
  EXPECT_EQ(Tags(tree.root->GetChildren()), "a a b a #");
  EXPECT_EQ(RaisedBy([&] { tree.root->CopyChild(nullptr, nullptr); }).id, 1);

  // Copying a node into its own subtree copies it as it was.
  tree.a2->CopyChild(tree.root, nullptr);
  // a2 lies inside the root it receives. The copy has to be complete before it is attached, or it
  // would contain itself without end.
  EXPECT_EQ(Tags(tree.a2->GetChildren()), "x r");
  EXPECT_EQ(Tags(tree.a2->GetNodes(u"r")[0]->GetChildren()), "a a b a #");

  tree.document->SetDTDRef(u"r", u"r.dtd");
  // The caller owns the clone, and DocumentPtr releases it.
  test::DocumentPtr clone(tree.document->Clone());
  EXPECT_EQ(Saved(*clone, true), Saved(*tree.document, true));
  EXPECT_EQ(Utf8(clone->GetDTDPath()), "r.dtd");
  EXPECT_NE(clone->GetRoot(), tree.root);

  // The source is a temporary that is gone after this statement, so the clone may not lean on it.
  // A document without a root gives a clone without one.
  test::DocumentPtr empty(test::NewDocument()->Clone());
  EXPECT_EQ(empty->GetRoot(), nullptr);
}

TEST(XMLDocumentTree, CloneNeedsAnInitialisedPlatform) {
  // The tree has to be built first, since creating a document also needs the platform. Being
  // declared second, the simulated state ends before the tree is destroyed.
  Tree tree;
  test::UninitializedPlatform uninitialized;
  const auto raised = RaisedBy([&] { test::DocumentPtr(tree.document->Clone()); });
  EXPECT_EQ(raised.id, 4);
  EXPECT_EQ(Utf8(raised.message.c_str()), "Initialisieren des XML-Parsers fehlgeschlagen.");
  EXPECT_EQ(RaisedBy([] { test::NewDocument(); }).id, 4);
  EXPECT_FALSE(CXMLManager::GetInstance().IsInitialized());
}

TEST(XMLDocumentTree, DocTypeNeedsNameAndPath) {
  auto document = test::NewDocument(u"r", u"r.dtd");
  EXPECT_EQ(Utf8(document->GetDTDName()), "r");
  // Name and path count only together: the empty path also drops the name set before, and a path
  // without a name is not kept either.
  document->SetDTDRef(u"r", u"");
  EXPECT_EQ(document->GetDTDName(), nullptr);
  EXPECT_EQ(document->GetDTDPath(), nullptr);
  EXPECT_EQ(test::NewDocument(nullptr, u"x.dtd")->GetDTDPath(), nullptr);
  EXPECT_TRUE(CXMLManager::GetInstance().IsInitialized());
}

}  // namespace
}  // namespace orvoxmln
