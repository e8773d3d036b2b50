#include "gaeb/model/GAEB_ObjectBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Classes.h"

namespace {

// A compound node of a chosen type; counts its destructions so ownership faults show.
struct Node : GAEB_Object {
  explicit Node(int type = 200, const char16_t* name = u"Node", int* deaths = nullptr)
      : type(type), deaths(deaths) {
    SetName(name);
  }
  ~Node() override {
    if (deaths) ++*deaths;
  }
  int GetTypeId() const override { return type; }
  int type;
  int* deaths;
};

struct Field : alphanum {
  Field(const char16_t* name, int elementId, bool embedded = false) {
    SetName(name);
    SetElementId(elementId);
    SetEmbeddedMember(embedded);
  }
};

std::u16string Names(GAEB_ObjectBase& parent) {
  std::u16string out;
  GAEB_ChildList list(&parent, 1);
  for (int i = 0; i < list.Count(); ++i) out += list.GetAt(i)->GetNamePointer();
  return out;
}

// Children named by single letters, added in order.
void AddLetters(GAEB_ObjectBase& parent, const std::u16string& letters) {
  for (char16_t c : letters) {
    const char16_t name[2] = {c, 0};
    parent.AddChild(new Node(200, name));
  }
}

GAEB_ObjectBase* Child(GAEB_ObjectBase& parent, char16_t letter) {
  GAEB_ChildList list(&parent, 1);
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetAt(i)->GetNamePointer()[0] == letter) return list.GetAt(i);
  return nullptr;
}

TEST(ObjectBase, MoveTable) {
  struct Case {
    bool before;  // MoveChildBefore, else MoveChildAfter
    char16_t child, other;  // other 0: null
    const char16_t* expected;
  };
  const Case cases[] = {
      {true, u'd', u'b', u"adbce"},  {true, u'b', u'd', u"abcde"},  // other behind: no change
      {true, u'c', 0, u"cabde"},     {true, u'a', u'a', u"abcde"},
      {false, u'd', u'a', u"adbce"}, {false, u'b', u'd', u"acdbe"},  // other behind: child after it
      {false, u'b', u'a', u"abcde"}, {false, u'e', 0, u"eabcd"},
      {false, u'a', u'e', u"bcdea"},
  };
  for (const auto& c : cases) {
    Node parent;
    AddLetters(parent, u"abcde");
    GAEB_ObjectBase* child = Child(parent, c.child);
    GAEB_ObjectBase* other = c.other ? Child(parent, c.other) : nullptr;
    const bool ok = c.before ? parent.MoveChildBefore(child, other) : parent.MoveChildAfter(child, other);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Names(parent), c.expected) << (c.before ? "before " : "after ") << char(c.child)
                                         << " " << char(c.other ? c.other : '0');
    // Positions stay consistent with the array after every move.
    for (int i = 0; i < parent.GetChildArray()->Count(); ++i)
      EXPECT_EQ(parent.GetChildArray()->GetAt(i)->GetIndexInParent(), i);
  }
}

TEST(ObjectBase, MoveRefusesStrangers) {
  Node parent, stranger;
  AddLetters(parent, u"ab");
  EXPECT_FALSE(parent.MoveChildBefore(nullptr, nullptr));
  EXPECT_FALSE(parent.MoveChildBefore(&stranger, nullptr));
  EXPECT_FALSE(parent.MoveChildAfter(Child(parent, u'a'), &stranger));
  EXPECT_EQ(Names(parent), u"ab");
}

TEST(ObjectBase, AddTwiceKeepsOneEntryAndSetsParent) {
  Node parent, other;
  auto* child = new Node;
  EXPECT_EQ(parent.AddChild(child), 1);
  child->SetParent(&other);
  EXPECT_EQ(parent.AddChild(child), 1);
  EXPECT_EQ(parent.GetChildArray()->Count(), 1);
  EXPECT_EQ(child->GetParentPointer(), &parent);
  EXPECT_EQ(parent.AddChild(&parent), 0);  // never its own child
}

TEST(ObjectBase, RemovingTheLastChildDropsTheArray) {
  int deaths = 0;
  Node parent;
  auto* a = new Node(200, u"a", &deaths);
  auto* b = new Node(200, u"b", &deaths);
  parent.AddChild(a);
  parent.AddChild(b);
  EXPECT_TRUE(parent.GetChildArray()->Remove(a));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(b->GetIndexInParent(), 0);
  EXPECT_TRUE(parent.GetChildArray()->Remove(b));
  EXPECT_EQ(deaths, 2);
  EXPECT_FALSE(parent.HasChildArray());
  EXPECT_EQ(parent.GetChildArray(), nullptr);
  EXPECT_TRUE(parent.IsEmpty());
}

// A whole list of one type leaves at once: the others keep their order and learn their new
// places, embedded members only leave, the array goes with the last child.
TEST(ObjectBase, RemovingATypeKeepsTheRestInOrder) {
  int deaths = 0;
  Node parent;
  Field member(u"OZ", 10001, true);
  auto* a = new Node(210, u"a", &deaths);
  auto* b = new Node(155, u"b", &deaths);
  auto* c = new Node(210, u"c", &deaths);
  auto* d = new Node(194, u"d", &deaths);
  parent.AddChild(a);
  parent.AddChild(&member);
  parent.AddChild(b);
  parent.AddChild(c);
  parent.AddChild(d);
  EXPECT_EQ(parent.GetChildArray()->RemoveType(210), 2);
  EXPECT_EQ(deaths, 2);
  ASSERT_EQ(parent.GetChildArray()->Count(), 3);
  EXPECT_EQ(parent.GetChildArray()->GetAt(0), &member);
  EXPECT_EQ(b->GetIndexInParent(), 1);
  EXPECT_EQ(d->GetIndexInParent(), 2);
  EXPECT_EQ(b->GetNextSameType(), nullptr);
  EXPECT_EQ(parent.GetChildArray()->RemoveType(210), 0);
  EXPECT_EQ(parent.GetChildArray()->RemoveType(member.GetTypeId()), 1);
  EXPECT_EQ(member.GetIndexInParent(), -1);
  EXPECT_EQ(parent.GetChildArray()->RemoveType(155), 1);
  EXPECT_EQ(parent.GetChildArray()->RemoveType(194), 1);
  EXPECT_EQ(deaths, 4);
  EXPECT_FALSE(parent.HasChildArray());
}

// Removal by type for lists from none to many, the removed ones below and beyond the few the
// removal keeps in place: the right children die once each, in their order, embedded members
// only leave, and the rest keep their order and learn their places.
TEST(ObjectBase, RemovingATypeFromListsOfEverySize) {
  struct Case {
    const char* kinds;  // one child each: 'r' removed type, 'k' kept type, 'm' embedded member of the removed type
  };
  const Case cases[] = {{""},        {"k"},         {"r"},          {"rk"},        {"kr"},
                        {"rr"},      {"m"},         {"rmr"},        {"rrrrrrrr"},  {"rrrrrrrrr"},
                        {"krkrkrkrkrkrkrkrkrk"},    {"rrrrrrrrrrrrrrrrrrrrk"},      {"kkkk"}};
  constexpr int kRemoved = 210, kKept = 155;
  for (const Case& c : cases) {
    const std::string kinds = c.kinds;
    std::vector<std::u16string> died;
    struct Dying : Node {
      Dying(int type, std::u16string name, std::vector<std::u16string>* died)
          : Node(type, name.c_str()), died(died) {}
      ~Dying() override { died->push_back(GetNamePointer()); }
      std::vector<std::u16string>* died;
    };
    Node parent;
    std::vector<std::unique_ptr<Field>> members;
    std::vector<std::u16string> expectDied;
    std::u16string expectLeft;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const std::u16string name(1, static_cast<char16_t>(u'A' + i));
      if (kinds[i] == 'm') {
        members.push_back(std::make_unique<Field>(name.c_str(), 10001, true));
        parent.AddChild(members.back().get());
        continue;
      }
      parent.AddChild(new Dying(kinds[i] == 'r' ? kRemoved : kKept, name, &died));
      if (kinds[i] == 'r') expectDied.push_back(name);
      else expectLeft += name;
    }
    const int removedType = kinds.find('m') != std::string::npos ? members[0]->GetTypeId() : kRemoved;
    // Members and removed nodes share no type here, so a list with members removes the members.
    const bool removesMembers = removedType != kRemoved;
    if (removesMembers) {
      expectDied.clear();
      expectLeft.clear();
      for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] != 'm') expectLeft += static_cast<char16_t>(u'A' + i);
    }
    const int expectCount = static_cast<int>(
        std::count(kinds.begin(), kinds.end(), removesMembers ? 'm' : 'r'));
    GAEB_ChildArray* array = parent.GetChildArray();
    EXPECT_EQ(array ? array->RemoveType(removedType) : 0, expectCount) << kinds;
    EXPECT_EQ(died, expectDied) << kinds;
    EXPECT_EQ(Names(parent), expectLeft) << kinds;
    EXPECT_EQ(parent.HasChildArray(), !expectLeft.empty()) << kinds;
    for (const auto& m : members) EXPECT_EQ(m->GetIndexInParent(), -1) << kinds;  // every member case removes them
    if (const GAEB_ChildArray* left = parent.GetChildArray()) {
      for (int i = 0; i < left->Count(); ++i) EXPECT_EQ(left->GetAt(i)->GetIndexInParent(), i) << kinds;
    }
    died.clear();
    parent.ClearChildren();
    EXPECT_EQ(static_cast<int>(died.size()),
              static_cast<int>(std::count(kinds.begin(), kinds.end(), 'k')) +
                  (removesMembers ? static_cast<int>(std::count(kinds.begin(), kinds.end(), 'r')) : 0))
        << kinds;
  }
}

// A kept unknown element holds its value as the wide text given, an empty value for none, as
// a field's SetText of that text would store it.
TEST(ObjectBase, NewUnknownElementStoresTheGivenText) {
  struct Case {
    const char16_t* value;
    const char16_t* expected;
  };
  for (const Case c : {Case{u"Wert", u"Wert"}, Case{u"", u""}, Case{nullptr, u""},
                       Case{u"\u00e4\u20ac|x", u"\u00e4\u20ac|x"}}) {
    Node holder;
    GAEB_UnknownElement* e = holder.NewUnknownElement(u"_Zusatz", c.value);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->HasValue());
    EXPECT_TRUE(e->GetValue()->IsWide());
    EXPECT_EQ(std::u16string(e->GetText()), c.expected);
    GAEB_UnknownElement same;
    same.SetText(GAEB_String(c.value ? c.value : u""));
    EXPECT_TRUE(e->GetValue()->Equals(*same.GetValue()));
    EXPECT_EQ(e->GetValue()->GetLength(), same.GetValue()->GetLength());
    EXPECT_EQ(e->GetIndexInParent(), 0);  // joined its holder once
    EXPECT_EQ(holder.GetChildArray()->Count(), 1);
    EXPECT_EQ(holder.GetUnknownElement(nullptr, 0), e);
  }
}

// While a walk runs over a model, removed children wait for its end, unless the caller says no
// walk holds them: then they die at once, and the walk still ends cleanly.
TEST(ObjectBase, RemovingATypeInAWalkDefersUnlessToldOtherwise) {
  struct Case {
    bool evenInWalk;
    int deathsInWalk;
  };
  for (const Case c : {Case{false, 0}, Case{true, 2}}) {
    int deaths = 0;
    GAEB_GAEB root;
    auto* range = new Node(200, u"range");
    root.AddChild(range);
    range->AddChild(new Node(210, u"a", &deaths));
    range->AddChild(new Node(155, u"b", &deaths));
    range->AddChild(new Node(210, u"c", &deaths));
    {
      GAEB_ChildList walk(&root, 1);
      ASSERT_TRUE(root.InWalk());
      EXPECT_EQ(range->GetChildArray()->RemoveType(210, c.evenInWalk), 2);
      EXPECT_EQ(deaths, c.deathsInWalk) << c.evenInWalk;
      EXPECT_EQ(Names(*range), u"b");
    }
    EXPECT_FALSE(root.InWalk());
    EXPECT_EQ(deaths, 2) << c.evenInWalk;
  }
}

// Children live outside the extension, which a bill of 50,000 items would otherwise make for
// nearly every node; a node holding only children still counts as filled.
TEST(ObjectBase, ChildrenNeedNoExtension) {
  Node parent;
  auto* child = new Node;
  parent.AddChild(child);
  EXPECT_EQ(parent.GetExtension(), nullptr);
  EXPECT_FALSE(parent.IsEmpty());
  EXPECT_TRUE(parent.MoveChildBefore(child, nullptr));
  EXPECT_EQ(parent.GetExtension(), nullptr);
  parent.SetComment(u"# Kommentar");  // an extension made later leaves the children alone
  ASSERT_NE(parent.GetChildArray(), nullptr);
  EXPECT_EQ(parent.GetChildArray()->GetAt(0), child);
}

// The children and the extension share one word of the node: whichever comes first, the
// children survive the extension's arrival, an emptied array goes, and later children and the
// extension's own data live side by side.
TEST(ObjectBase, ChildrenAndExtensionInEitherOrder) {
  for (const bool extensionFirst : {false, true}) {
    SCOPED_TRACE(extensionFirst);
    int deaths = 0;
    Node parent;
    if (extensionFirst) parent.SetTag(7);
    auto* a = new Node(200, u"a", &deaths);
    parent.AddChild(a);
    parent.SetComment(u"# Kommentar");
    ASSERT_NE(parent.GetExtension(), nullptr);
    ASSERT_NE(parent.GetChildArray(), nullptr);
    EXPECT_EQ(parent.GetChildArray()->GetAt(0), a);
    EXPECT_EQ(a->GetIndexInParent(), 0);
    EXPECT_TRUE(parent.GetChildArray()->Remove(a));
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(parent.HasChildArray());
    auto* b = new Node(200, u"b", &deaths);
    parent.AddChild(b);
    EXPECT_EQ(Names(parent), u"b");
    EXPECT_EQ(parent.GetTag(), extensionFirst ? 7 : 0);
    GAEB_String comment;
    EXPECT_EQ(std::u16string(parent.GetComment(comment).GetWide()), u"# Kommentar");
    parent.ClearChildren();
    EXPECT_EQ(deaths, 2);
    EXPECT_FALSE(parent.HasChildArray());
    EXPECT_NE(parent.GetExtension(), nullptr);  // the comment stays
  }
}

// The embedded-member mark shares the word with the children and the extension.
TEST(ObjectBase, EmbeddedMarkOutlivesChildrenAndExtension) {
  Field member(u"OZ", 10001, true);
  Field loose(u"Bez", 10002);
  for (Field* field : {&member, &loose}) {
    const bool embedded = field == &member;
    EXPECT_EQ(field->IsEmbeddedMember(), embedded);
    field->AddChild(new Node);
    EXPECT_EQ(field->IsEmbeddedMember(), embedded);
    field->SetComment(u"# k");
    EXPECT_EQ(field->IsEmbeddedMember(), embedded);
    field->ClearChildren();
    EXPECT_EQ(field->IsEmbeddedMember(), embedded);
    EXPECT_NE(field->GetExtension(), nullptr);
  }
  member.SetEmbeddedMember(false);
  EXPECT_FALSE(member.IsEmbeddedMember());
  EXPECT_NE(member.GetExtension(), nullptr);
}

// While ClearChildren deletes them, the children already see their parent without any.
TEST(ObjectBase, ClearedChildrenSeeTheirParentEmpty) {
  struct Watcher : Node {
    explicit Watcher(std::vector<int>* seen) : seen(seen) {}
    ~Watcher() override {
      GAEB_ObjectBase* parent = GetParentPointer();
      seen->push_back(parent && parent->HasChildArray() ? parent->GetChildArray()->Count() : 0);
    }
    std::vector<int>* seen;
  };
  std::vector<int> seen;
  Node parent;
  parent.AddChild(new Watcher(&seen));
  parent.AddChild(new Watcher(&seen));
  parent.ClearChildren();
  EXPECT_EQ(seen, (std::vector<int>{0, 0}));
  EXPECT_TRUE(parent.IsEmpty());
}

TEST(ObjectBase, RemoveDropsTheOwnersArrayAfterABareSetParent) {
  Node parent, elsewhere;
  auto* child = new Node;
  parent.AddChild(child);
  child->SetParent(&elsewhere);  // the array's owner is still `parent`
  EXPECT_TRUE(parent.GetChildArray()->Remove(child));
  EXPECT_FALSE(parent.HasChildArray());
}

TEST(ObjectBase, EmbeddedMembersAreNeverDeletedByTheArray) {
  Node owner;
  Field member(u"OZ", 10001, true);
  owner.AddChild(&member);
  auto* loose = new Field(u"Bez", 10002);
  owner.AddChild(loose);
  EXPECT_EQ(member.RemoveChild(&member), 0);  // the base refuses an embedded member
  EXPECT_TRUE(owner.GetChildArray()->Remove(&member));
  EXPECT_EQ(member.GetIndexInParent(), -1);
  EXPECT_EQ(owner.GetChildArray()->Count(), 1);
  owner.AddChild(&member);
  owner.ClearChildren();  // deletes `loose`, leaves the member alone
  EXPECT_FALSE(owner.HasChildArray());
  member.SetText(u"x");
  EXPECT_EQ(std::u16string(member.GetText()), u"x");
}

TEST(ObjectBase, SnapshotKinds) {
  Node parent;
  parent.AddChild(new Field(u"a", 10001));
  parent.AddChild(new Node(200, u"B"));
  parent.AddChild(new Field(u"c", 10002));
  struct Case {
    int kind;
    const char16_t* names;
  };
  for (const Case& c : {Case{1, u"aBc"}, Case{2, u"B"}, Case{3, u"ac"}, Case{0, u""}, Case{4, u""}}) {
    GAEB_ChildList list(&parent, c.kind);
    std::u16string names;
    for (int i = 0; i < list.Count(); ++i) names += list.GetAt(i)->GetNamePointer();
    EXPECT_EQ(names, c.names) << "kind " << c.kind;
    EXPECT_EQ(list.GetAt(list.Count()), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
  }
  Node fieldsOnly;
  fieldsOnly.AddChild(new Field(u"x", 10001));
  EXPECT_EQ(GAEB_ChildList(&fieldsOnly, 2).Count(), 0);
}

TEST(ObjectBase, SnapshotDoesNotFollowChanges) {
  Node parent;
  AddLetters(parent, u"abc");
  GAEB_ChildIterator it(parent.NewChildList());
  std::u16string seen;
  while (GAEB_ObjectBase* child = it.Current()) {
    seen += child->GetNamePointer();
    if (seen == u"a") parent.AddChild(new Node(200, u"z"));  // not seen: the list is a snapshot
    it.Next();
  }
  EXPECT_EQ(seen, u"abc");
  EXPECT_FALSE(it.Next());
  EXPECT_TRUE(it.Prev());  // back inside from beyond
  EXPECT_TRUE(it.Seek(Child(parent, u'a')));
  EXPECT_EQ(it.Current(), Child(parent, u'a'));
  EXPECT_FALSE(it.Prev());
  EXPECT_FALSE(it.Seek(Child(parent, u'z')));
}

TEST(ObjectBase, SameTypeStepsKeepRepetitionsApart) {
  Node parent;
  auto* first = new Field(u"Text", 10005);
  auto* other = new Field(u"Bez", 10006);  // same field type, other element
  auto* second = new Field(u"Text", 10005);
  auto* third = new Field(u"Text", 10005);
  for (GAEB_ObjectBase* f : {static_cast<GAEB_ObjectBase*>(first), static_cast<GAEB_ObjectBase*>(other),
                             static_cast<GAEB_ObjectBase*>(second), static_cast<GAEB_ObjectBase*>(third)})
    parent.AddChild(f);
  EXPECT_EQ(first->GetNextSameType(), second);
  EXPECT_EQ(second->GetNextSameType(), third);
  EXPECT_EQ(third->GetNextSameType(), nullptr);
  EXPECT_EQ(third->GetFirstSameType(), first);
  EXPECT_EQ(other->GetFirstSameType(), first);  // the type alone decides here
}

TEST(ObjectBase, Attributes) {
  Node n;
  EXPECT_TRUE(n.SetAttribute(u"a", u"1"));
  EXPECT_TRUE(n.SetAttribute(u"A", u"2"));
  EXPECT_TRUE(n.SetAttribute(u"a", u"3"));  // exact name: replaces
  EXPECT_EQ(n.GetAttributeCount(), 2);
  EXPECT_EQ(std::u16string(n.GetAttribute(u"A")), u"3");  // read case-blind: the first entry
  EXPECT_TRUE(n.HasAttribute(u"A"));
  EXPECT_FALSE(n.HasAttribute(u"b"));
  EXPECT_EQ(std::u16string(n.GetAttribute(u"b")), u"");
  EXPECT_EQ(std::u16string(n.GetAttributeName(-1)), u"");
  EXPECT_EQ(std::u16string(n.GetAttributeValue(2)), u"");
  EXPECT_FALSE(n.RemoveAttribute(-1));
  EXPECT_TRUE(n.RemoveAttribute(0));
  EXPECT_EQ(std::u16string(n.GetAttributeName(0)), u"A");
  n.ClearAttributes();
  EXPECT_EQ(n.GetAttributeCount(), 0);
}

// Each script runs against a plain list of string pairs that states the rules: set by exact
// name (replace in place, else append), read case-blind (first match), remove by position,
// clear. After every step the node must answer what the list answers.
TEST(ObjectBase, AttributeScriptsMatchTheRules) {
  struct Step {
    char op;  // 's' set, 'n' set a null value, 'r' remove at `at`, 'c' clear, 'v' set to the value of attribute `at`
    const char16_t* name = nullptr;
    const char16_t* value = nullptr;
    int at = 0;
  };
  struct Script {
    const char* label;
    std::vector<Step> steps;
  };
  const Script scripts[] = {
      {"append keeps order", {{'s', u"ID", u"I3"}, {'s', u"RNoPart", u"0010"}, {'s', u"RNoIndex", u"A"}}},
      {"exact name replaces in place",
       {{'s', u"a", u"1"}, {'s', u"b", u"2"}, {'s', u"a", u"neu und länger als vorher"}}},
      {"other case is another attribute", {{'s', u"a", u"1"}, {'s', u"A", u"2"}, {'s', u"A", u"3"}}},
      {"null and empty values", {{'s', u"a", nullptr}, {'n', u"b", nullptr}, {'s', u"c", u""}}},
      {"remove first, middle, last and out of range",
       {{'s', u"a", u"1"}, {'s', u"b", u"2"}, {'s', u"c", u"3"}, {'s', u"d", u"4"}, {'r', nullptr, nullptr, 1},
        {'r', nullptr, nullptr, 0}, {'r', nullptr, nullptr, 1}, {'r', nullptr, nullptr, 5},
        {'r', nullptr, nullptr, -1}, {'s', u"e", u"5"}}},
      {"clear, then set again", {{'s', u"a", u"1"}, {'c'}, {'s', u"b", u"2"}, {'s', u"a", u"3"}}},
      {"value taken from the same and from another attribute",
       {{'s', u"a", u"eins"}, {'s', u"b", u"zwei"}, {'v', u"a", nullptr, 0}, {'v', u"a", nullptr, 1},
        {'v', u"c", nullptr, 0}}},
      {"many attributes grow the list",
       {{'s', u"a1", u"1"}, {'s', u"a2", u"2"}, {'s', u"a3", u"3"}, {'s', u"a4", u"4"}, {'s', u"a5", u"5"},
        {'s', u"a6", u"6"}, {'r', nullptr, nullptr, 2}, {'s', u"a3", u"wieder"}, {'s', u"a1", u"x"}}},
      {"empty name", {{'s', u"", u"leer"}, {'s', u"", u"zwei"}}},
      {"the first held apart from the rest: emptied and filled again across it",
       {{'s', u"a", u"1"}, {'s', u"b", u"2"}, {'r', nullptr, nullptr, 0}, {'s', u"c", u"3"},
        {'r', nullptr, nullptr, 0}, {'r', nullptr, nullptr, 0}, {'s', u"d", u"4"}, {'s', u"e", u"5"},
        {'s', u"f", u"6"}, {'r', nullptr, nullptr, 1}, {'v', u"d", nullptr, 1}, {'r', nullptr, nullptr, 0},
        {'s', u"g", u"7"}}},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.label);
    Node n;
    std::vector<std::pair<std::u16string, std::u16string>> rules;
    for (std::size_t k = 0; k < script.steps.size(); ++k) {
      SCOPED_TRACE(k);
      const Step& step = script.steps[k];
      switch (step.op) {
        case 's':
        case 'n':
        case 'v': {
          const char16_t* value = step.op == 'v' ? n.GetAttributeValue(step.at) : step.value;
          const std::u16string copy = value ? value : u"";
          EXPECT_TRUE(n.SetAttribute(step.name, value));
          auto it = std::find_if(rules.begin(), rules.end(), [&](auto& r) { return r.first == step.name; });
          if (it != rules.end())
            it->second = copy;
          else
            rules.emplace_back(step.name, copy);
          break;
        }
        case 'r': {
          const bool inRange = step.at >= 0 && step.at < static_cast<int>(rules.size());
          EXPECT_EQ(n.RemoveAttribute(step.at), inRange);
          if (inRange) rules.erase(rules.begin() + step.at);
          break;
        }
        case 'c':
          n.ClearAttributes();
          rules.clear();
          break;
      }
      ASSERT_EQ(n.GetAttributeCount(), static_cast<int>(rules.size()));
      for (std::size_t i = 0; i < rules.size(); ++i) {
        const int at = static_cast<int>(i);
        EXPECT_EQ(std::u16string(n.GetAttributeName(at)), rules[i].first) << i;
        EXPECT_EQ(std::u16string(n.GetAttributeValue(at)), rules[i].second) << i;
        // Read case-blind: the first attribute whose name folds to the same answers.
        std::u16string folded = rules[i].first;
        for (char16_t& c : folded) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        const auto first = std::find_if(rules.begin(), rules.end(), [&](auto& r) {
          return GAEB_StrEqualNoCase(r.first.c_str(), folded.c_str());
        });
        EXPECT_TRUE(n.HasAttribute(folded.c_str()));
        EXPECT_EQ(std::u16string(n.GetAttribute(folded.c_str())), first->second) << i;
      }
      EXPECT_EQ(std::u16string(n.GetAttributeName(static_cast<int>(rules.size()))), u"");
      EXPECT_EQ(std::u16string(n.GetAttributeValue(static_cast<int>(rules.size()))), u"");
    }
  }
}

// Names are pooled and outlive the node; a value's pointer holds while other attributes come
// and go, as callers keep one value while they set the next.
TEST(ObjectBase, AttributePointersStayWhileOthersChange) {
  auto n = std::make_unique<Node>();
  n->SetAttribute(u"ID", u"I3");
  const char16_t* name = n->GetAttributeName(0);
  const char16_t* value = n->GetAttributeValue(0);
  EXPECT_EQ(name, GAEB_NamePool::Intern(u"ID"));
  for (const char16_t* other : {u"a", u"b", u"c", u"d", u"e"}) n->SetAttribute(other, other);
  n->SetAttribute(u"c", u"ersetzt");
  n->RemoveAttribute(3);
  EXPECT_EQ(n->GetAttributeValue(0), value);
  EXPECT_EQ(std::u16string(value), u"I3");
  n.reset();
  EXPECT_EQ(std::u16string(name), u"ID");
  EXPECT_FALSE(Node().SetAttribute(static_cast<const char16_t*>(nullptr), u"x"));
}

// Attributes alone make only the small extension; namespace, text, tag and comment reads on
// such a node answer nothing and keep nothing, while writes land and read back.
TEST(ObjectBase, AttributesBesideTheColdParts) {
  Node n;
  n.SetAttribute(u"style", u"font-weight:bold;");
  ASSERT_NE(n.GetExtension(), nullptr);
  EXPECT_EQ(n.GetNamespaceKind(), 0);
  GAEB_String prefix(u"vorher");
  EXPECT_FALSE(n.GetNamespacePrefix(prefix).HasText());
  EXPECT_EQ(n.GetTag(), 0);
  EXPECT_FALSE(n.HasComment());
  EXPECT_FALSE(n.HasText());
  EXPECT_EQ(std::u16string(n.GetText()), u"");
  EXPECT_EQ(n.GetFirstMessage(), nullptr);
  EXPECT_EQ(n.GetExtension()->cold, nullptr);
  // With an extension the text object is the node's own: what is written there stays.
  n.GetTextObject() = u"geschrieben";
  EXPECT_TRUE(n.HasText());
  EXPECT_EQ(std::u16string(n.GetText()), u"geschrieben");
  n.SetNamespace(1, GAEB_String(u"x"));
  n.SetTag(9);
  n.SetComment(u"# k");
  EXPECT_EQ(n.GetNamespaceKind(), 1);
  EXPECT_EQ(std::u16string(n.GetNamespacePrefix(prefix).GetWide()), u"x");
  EXPECT_EQ(n.GetTag(), 9);
  EXPECT_TRUE(GAEB_ObjectBase::AnyTagSet()) << "walks that clear tags rely on it";
  EXPECT_TRUE(n.HasComment());
  n.ClearNamespace();
  EXPECT_EQ(n.GetNamespaceKind(), 0);
  EXPECT_EQ(std::u16string(n.GetAttribute(u"STYLE")), u"font-weight:bold;");
}

// The slots hold three pointers in place and move to a heap block beyond, which grows: every
// count around those edges, with erasures at the front, middle and back and a truncation,
// answers as a vector.
TEST(ChildSlots, MatchAVectorAcrossTheInlineEdge) {
  std::vector<Node> pool(20);
  for (std::size_t count = 0; count <= 18; ++count) {
    for (const int eraseAt : {-1, 0, 1, 2, 8}) {
      SCOPED_TRACE(testing::Message() << count << " erase " << eraseAt);
      GAEB_ChildSlots slots;
      std::vector<GAEB_ObjectBase*> model;
      for (std::size_t i = 0; i < count; ++i) {
        slots.push_back(&pool[i]);
        model.push_back(&pool[i]);
      }
      if (eraseAt >= 0 && static_cast<std::size_t>(eraseAt) < count) {
        slots.erase(slots.begin() + eraseAt);
        model.erase(model.begin() + eraseAt);
      }
      slots.push_back(&pool[19]);
      model.push_back(&pool[19]);
      ASSERT_EQ(slots.size(), model.size());
      EXPECT_TRUE(std::equal(slots.begin(), slots.end(), model.begin(), model.end()));
      const std::size_t kept = model.size() / 2;
      slots.truncate(kept);
      slots.truncate(model.size() + 3);  // never grows
      model.resize(kept);
      ASSERT_EQ(slots.size(), kept);
      for (std::size_t i = 0; i < kept; ++i) EXPECT_EQ(slots[i], model[i]) << i;
      EXPECT_EQ(slots.empty(), kept == 0);
    }
  }
}

// Nodes are deleted, moved and remade one by one as a window does: each
// dies once, the survivors keep their names and order, and the remade ones join cleanly.
TEST(ObjectBase, NodesDieMoveAndComeBackOneByOne) {
  int deaths = 0;
  {
    Node parent;
    std::vector<Node*> kids;
    for (int i = 0; i < 200; ++i) {
      auto* kid = new Node(200 + i % 3, i % 2 ? u"odd" : u"even", &deaths);
      kid->SetAttribute(u"n", std::u16string(1, char16_t(u'A' + i % 26)).c_str());
      parent.AddChild(kid);
      kids.push_back(kid);
    }
    for (int i = 0; i < 200; i += 3) ASSERT_TRUE(parent.GetChildArray()->Remove(kids[i]));
    EXPECT_EQ(deaths, 67);
    ASSERT_TRUE(parent.MoveChildBefore(kids[199], kids[1]));
    for (int i = 0; i < 67; ++i) parent.AddChild(new Node(300, u"new", &deaths));
    const GAEB_ChildArray* array = parent.GetChildArray();
    ASSERT_EQ(array->Count(), 200);
    EXPECT_EQ(array->GetAt(0), kids[199]);
    EXPECT_EQ(array->GetAt(1), kids[1]);
    for (int i = 0; i < array->Count(); ++i) {
      EXPECT_EQ(array->GetAt(i)->GetIndexInParent(), i);
      const auto* kid = static_cast<const Node*>(array->GetAt(i));
      if (kid->type == 300) continue;
      const int number = static_cast<int>(std::find(kids.begin(), kids.end(), kid) - kids.begin());
      ASSERT_LT(number, 200);
      EXPECT_EQ(std::u16string(kid->GetNamePointer()), number % 2 ? u"odd" : u"even");
      EXPECT_EQ(std::u16string(kid->GetAttribute(u"N")), std::u16string(1, char16_t(u'A' + number % 26)));
    }
  }
  EXPECT_EQ(deaths, 267);
}

// A subtree's teardown: every node dies once whatever its word holds (nothing, the child array,
// a field's value, an extension with attributes, cold parts and children), and a dying node
// never finds itself in its parent's array. The sanitizer build shows a block freed twice or
// not at all.
TEST(ObjectBase, SubtreeTeardownFreesEachNodeOnce) {
  struct Tally {
    int deaths = 0;
    int seenInArray = 0;
  };
  struct Dying : Node {
    explicit Dying(Tally* tally) : Node(200, u"Dying", &tally->deaths), tally(tally) {}
    ~Dying() override {
      const GAEB_ObjectBase* parent = GetParentPointer();
      if (parent && parent->HasChildArray() && parent->GetChildArray()->IndexOf(this) >= 0)
        ++tally->seenInArray;
    }
    Tally* tally;
  };
  struct DyingField : alphanum {
    explicit DyingField(Tally* tally) : tally(tally) { SetName(u"Bez"); }
    ~DyingField() override { ++tally->deaths; }
    Tally* tally;
  };
  enum Dress { kBare, kAttributes, kCold, kFields, kAll };
  struct Case {
    int depth;
    int fanout;
    Dress dress;
  };
  // Fanouts on both sides of the inline child slots; a deep chain as the readers allow it.
  const Case cases[] = {{1, 1, kBare},  {3, 3, kBare},       {3, 4, kAttributes}, {2, 9, kCold},
                        {3, 2, kFields}, {4, 5, kAll},       {200, 1, kAll},      {200, 1, kBare}};
  for (const Case& c : cases) {
    Tally tally;
    int made = 0;
    const auto dress = [&](GAEB_ObjectBase* node, int n) {
      if (c.dress == kAttributes || c.dress == kAll) {
        node->SetAttribute(u"style", u"font-weight:bold;");
        if (n % 2) node->SetAttribute(u"ID", u"Id-\u00e4");  // a second attribute: the block of more
      }
      if (c.dress == kCold || c.dress == kAll) {
        node->SetComment(u"# note");
        node->SetText(n % 2 ? u"wide \u00fc" : u"narrow");
        node->NewUnknownElement(u"Extra", u"kept");
      }
      if (c.dress == kFields || c.dress == kAll) {
        auto* plain = new DyingField(&tally);  // the value in the node's word
        plain->SetText(u"12");
        auto* dressed = new DyingField(&tally);  // the value beside an extension
        dressed->SetComment(u"# c");
        dressed->SetText(u"Text \u00df");
        node->AddChild(plain);
        node->AddChild(dressed);
        made += 2;
      }
    };
    Node holder;
    auto* top = new Dying(&tally);
    ++made;
    dress(top, 0);
    std::vector<std::pair<GAEB_ObjectBase*, int>> open{{top, 1}};
    while (!open.empty()) {
      const auto [node, level] = open.back();
      open.pop_back();
      if (level == c.depth) continue;
      for (int i = 0; i < c.fanout; ++i) {
        auto* child = new Dying(&tally);
        ++made;
        dress(child, made);
        node->AddChild(child);
        open.emplace_back(child, level + 1);
      }
    }
    holder.AddChild(top);
    ASSERT_TRUE(holder.GetChildArray()->Remove(top));
    EXPECT_EQ(tally.deaths, made) << c.depth << " x " << c.fanout << " dress " << c.dress;
    EXPECT_EQ(tally.seenInArray, 0) << c.depth << " x " << c.fanout << " dress " << c.dress;
    EXPECT_FALSE(holder.HasChildArray());
  }
}

// A subtree removed while a walk runs over its model dies whole when the walk ends.
TEST(ObjectBase, SubtreeRemovedInAWalkDiesWhenItEnds) {
  int deaths = 0;
  GAEB_GAEB root;
  auto* range = new Node(200, u"range");
  root.AddChild(range);
  auto* item = new Node(210, u"item", &deaths);
  range->AddChild(item);
  for (int i = 0; i < 5; ++i) {
    auto* text = new Node(220, u"text", &deaths);
    text->SetAttribute(u"ID", u"T");
    text->SetComment(u"# c");
    text->AddChild(new Node(230, u"span", &deaths));
    item->AddChild(text);
  }
  {
    GAEB_ChildList walk(&root, 1);
    ASSERT_TRUE(range->GetChildArray()->Remove(item));
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(range->HasChildArray());
  }
  EXPECT_EQ(deaths, 11);
}

TEST(ObjectBase, TextObjectWithoutExtensionStaysEmpty) {
  Node n;
  n.GetTextObject() = u"scribbled";
  EXPECT_EQ(n.GetTextObject().GetLength(), 0u);
  EXPECT_FALSE(n.HasText());
  n.SetText(u"eigen");
  EXPECT_TRUE(n.HasText());
  EXPECT_EQ(std::u16string(n.GetText()), u"eigen");
}

TEST(ObjectBase, PositionAndCommentNeedNoExtensionToRead) {
  Node n;
  EXPECT_EQ(n.GetLine(), -1);
  EXPECT_FALSE(n.HasComment());
  n.SetPosition(4, 7);
  EXPECT_EQ(n.GetExtension(), nullptr);  // a position alone makes no extension
  EXPECT_EQ(n.GetLine(), 4);
  EXPECT_EQ(n.GetColumn(), 7);
  n.SetComment(u"# Kommentar");
  GAEB_String c;
  EXPECT_EQ(std::u16string(n.GetComment(c).GetWide()), u"# Kommentar");
}

TEST(ObjectBase, UnknownObjectsFollowTheRootOptions) {
  GAEB_GAEB root;
  auto* holder = new Node;
  root.AddChild(holder);
  EXPECT_EQ(holder->NewUnknownObject(u"Fremd"), nullptr);
  GAEB_UnknownObject* kept = holder->NewUnknownObject(u"_Eigen");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetParentPointer(), holder);
  EXPECT_EQ(holder->GetUnknownObject(nullptr, 0), kept);
  EXPECT_FALSE(holder->IsEmpty());

  root.SetOptions(u"anyObject anyElement");
  GAEB_UnknownObject* second = holder->NewUnknownObject(u"Fremd");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(holder->GetUnknownObject(u"FREMD", 0), second);
  EXPECT_EQ(holder->GetUnknownObject(nullptr, 1), second);
  EXPECT_EQ(holder->GetUnknownObject(nullptr, 2), nullptr);

  GAEB_UnknownElement* e = holder->NewUnknownElement(u"Zusatz", u"Wert");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::u16string(holder->GetUnknownElementText(u"zusatz", 0)), u"Wert");
  EXPECT_EQ(std::u16string(holder->GetUnknownElementText(u"fehlt", 0)), u"");

  // Removing the first kept object moves the first pointer on to the next one.
  EXPECT_TRUE(holder->RemoveUnknownObject(kept));
  EXPECT_EQ(holder->GetUnknownObject(nullptr, 0), second);
  EXPECT_FALSE(holder->RemoveUnknownObject(kept == second ? nullptr : holder));
  EXPECT_TRUE(holder->RemoveUnknownObject(second));
  EXPECT_EQ(holder->GetUnknownObject(nullptr, 0), nullptr);
  EXPECT_TRUE(holder->RemoveUnknownElement(e));
  EXPECT_TRUE(holder->IsEmpty());
}

TEST(ObjectBase, AddUnknownElementJoinsValues) {
  Node n;
  const GAEB_String args[] = {GAEB_String("Zeile"), GAEB_String("a"), GAEB_String(u"b"), GAEB_String("")};
  GAEB_UnknownElement* e = n.AddUnknownElement(4, args);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::u16string(e->GetText()), u"a|b|");
  EXPECT_EQ(std::u16string(e->GetNamePointer()), u"Zeile");
  EXPECT_FALSE(n.HasChildArray());  // the caller adds it
  n.AddChild(e);
  EXPECT_EQ(n.GetUnknownElement(nullptr, 0), e);
}

TEST(ObjectBase, HasMessagesLooksAtCompoundChildrenOnly) {
  GAEB_GAEB root;
  auto* outer = new Node;
  auto* inner = new Node;
  auto* field = new Field(u"OZ", 10001);
  root.AddChild(outer);
  outer->AddChild(inner);
  outer->AddChild(field);
  field->AddMessageText(1, 100, u"am Feld");
  EXPECT_FALSE(outer->HasMessages());
  inner->AddMessageText(1, 100, u"innen");
  EXPECT_TRUE(outer->HasMessages());
  EXPECT_TRUE(root.HasMessages());
}

// Adds `widths[0]` children to `parent`: fields with and without a value beside objects, some
// objects holding an attribute (their children then lie behind an extension), each object with
// `widths[1]` children of its own, and so on. Answers how many objects it made.
int AddCountedChildren(GAEB_ObjectBase& parent, const std::vector<int>& widths, std::size_t level = 0) {
  if (level == widths.size()) return 0;
  int objects = 0;
  for (int i = 0; i < widths[level]; ++i) {
    if (i % 3 == 2) {
      auto* field = new Field(u"f", 10001);
      parent.AddChild(field);
      if (i % 2) field->SetWideValue(u"Wert");
      continue;
    }
    auto* node = new Node;
    if (i % 4 == 1) node->SetAttribute(u"ID", u"x");
    parent.AddChild(node);
    objects += 1 + AddCountedChildren(*node, widths, level + 1);
  }
  return objects;
}

// Wide and deep trees, with far more children in a row than a walk reads ahead, count every
// object below the node and no field.
TEST(ObjectBase, CountObjectsCountsEveryObjectOfWideAndDeepTrees) {
  const std::vector<std::vector<int>> shapes = {
      {},         {1},           {2},       {40},          {3, 3, 3, 3, 3, 3},          {25, 0, 7},
      {30, 12},   {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {11, 17, 2, 9}, {4, 40, 1},
  };
  for (const auto& widths : shapes) {
    Node top;
    top.SetAttribute(u"ID", u"top");
    const int made = AddCountedChildren(top, widths);
    EXPECT_EQ(top.CountObjects(), made) << "widths " << testing::PrintToString(widths);
  }
}

TEST(ObjectBase, CountsAndDepth) {
  Node top;
  auto* a = new Node;
  auto* b = new Node;
  top.AddChild(a);
  a->AddChild(b);
  a->AddChild(new Field(u"x", 10001));
  top.AddChild(new Field(u"y", 10002));
  EXPECT_EQ(top.CountObjects(), 2);
  EXPECT_EQ(top.CountElements(), 1);
  EXPECT_EQ(a->CountElements(), 1);
  EXPECT_EQ(top.GetDepth(), 1);
  EXPECT_EQ(b->GetDepth(), 3);
}

TEST(NamePool, EqualNamesShareOnePointer) {
  const std::u16string a = u"Position";
  const std::u16string b = u"Position";
  EXPECT_EQ(GAEB_NamePool::Intern(a.c_str()), GAEB_NamePool::Intern(b.c_str()));
  EXPECT_NE(GAEB_NamePool::Intern(u"position"), GAEB_NamePool::Intern(u"Position"));
  EXPECT_EQ(GAEB_NamePool::Intern(nullptr), nullptr);
  Node n1(200, a.c_str()), n2(201, u"Position");
  EXPECT_EQ(n1.GetNamePointer(), n2.GetNamePointer());
}

TEST(NamePool, NamesOutliveTheirRoot) {
  auto* root = new GAEB_GAEB;
  Node survivor;
  survivor.SetParent(root);
  survivor.SetName(u"Überlebt");  // interned while the root is its root
  survivor.SetParent(nullptr);
  delete root;
  EXPECT_EQ(std::u16string(survivor.GetNamePointer()), u"Überlebt");
}

}  // namespace
