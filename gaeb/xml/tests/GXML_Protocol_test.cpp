/*
 * Runs the element model against its own tables: class rows, member lists, attribute rows and
 * element numbers must agree with each other and with the objects made from them. The table tests
 * loop over the rows that GXML_AllClassInfos returns, so a class added there is checked with no
 * new test code. The later tests build small trees by hand and look at three things: the order and
 * flags of a visitor walk, lookup by name, and how member accessors follow the child array. A few
 * literal numbers, such as 349 or 20144, pin values of the tables and must change with them.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Element.h"
#include "gaeb/xml/tests/XmlTestText.h"

namespace {

// Folds ASCII letters only, so 'A' (65) becomes 'a' (97) and a letter such as é stays as it is.
// The tests use it to build other spellings and to find names that collide when case is ignored.
std::u16string Lower(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  return s;
}
std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return s;
}

// Takes the first list by value, so the slices of a full log passed in are extended as a copy and
// the log itself stays intact.
std::vector<std::u16string> Concat(std::vector<std::u16string> a,
                                   const std::vector<std::u16string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---------------------------------------------------------------- invariants of the tables

TEST(GxmlTables, OneNumberPerElementName) {
  std::set<std::u16string> names;
  std::set<int> numbers;
  // Starting at 0 forces the first number to be at least 1, which leaves 0 free as the answer for
  // a name without a row.
  int previous = 0;
  for (const GXML_ElementNumber& row : GXML_ElementNumbers()) {
    EXPECT_TRUE(names.insert(row.name).second) << "name twice: " << Narrow(row.name);
    EXPECT_TRUE(numbers.insert(row.number).second) << "number twice: " << row.number;
    EXPECT_GT(row.number, previous) << "ordered by number";
    previous = row.number;
    EXPECT_EQ(GXML_MemberNumberOf(row.name), row.number);
  }
  // The set is sorted, so its two ends are the smallest and largest number. Gaps between them are
  // not checked.
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 349);
  EXPECT_EQ(GXML_MemberNumberOf(u"TextNode"), 270);
  EXPECT_EQ(GXML_MemberNumberOf(u"CDDATA"), 271);
  EXPECT_EQ(GXML_MemberNumberOf(u"Comment"), 272);
  EXPECT_EQ(GXML_MemberNumberOf(u"Unknown"), 0);
  // The number lookup compares case exactly, unlike the member lookup further down, which ignores
  // it.
  EXPECT_EQ(GXML_MemberNumberOf(u"image"), 262) << "names differ by case where documents do";
  EXPECT_EQ(GXML_MemberNumberOf(u"Image"), 261);
}

TEST(GxmlTables, ClassesAndTheirMembers) {
  std::set<int> typeIds;
  std::set<std::u16string> classNames;
  // Filled across the classes, not per class, because the closing loop asks whether a numbered
  // name is a member anywhere.
  std::set<std::u16string> memberNamesOfTheModel;
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    const std::string cls = Narrow(info->name);
    EXPECT_TRUE(typeIds.insert(info->typeId).second) << cls;
    EXPECT_TRUE(classNames.insert(info->name).second) << cls;
    // Plain GXML_Object nodes carry GXML_TYPE_OBJECT. A class with that id could not be told from
    // a generic node.
    EXPECT_GT(info->typeId, GXML_TYPE_OBJECT) << cls;
    // Compares addresses: the lookup must return the very row of the list, not an equal copy.
    EXPECT_EQ(GXML_FindClassInfo(info->typeId), info);
    // The row's factory hands out a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<GXML_Object> object(info->create());
    EXPECT_EQ(object->GetTypeId(), info->typeId) << cls;
    EXPECT_EQ(object->Info(), info) << cls;
    if (!info->isElement) {
      EXPECT_TRUE(info->members.empty()) << cls;
    }

    std::set<std::u16string> memberNames;
    for (const GXML_MemberInfo& m : info->members) {
      const std::string where = cls + "." + Narrow(m.name);
      // Folded, because lookup by name ignores case and takes the first match. If one class had
      // both "Image" and "image", the later one could never be found.
      EXPECT_TRUE(memberNames.insert(Lower(m.name)).second) << where << ": unreachable by name";
      memberNamesOfTheModel.insert(m.name);
      EXPECT_EQ(m.number, GXML_MemberNumberOf(m.name)) << where;
      // Numbers 270 to 272 belong to text, CDATA and comment nodes. A member using one would be
      // mistaken for such a node.
      EXPECT_TRUE(m.number < 270 || m.number > 272) << where << ": a text node's number";
      EXPECT_NE(GXML_FindClassInfo(m.childTypeId), nullptr) << where << ": class without row";
      // The factory appends a named, numbered child of the member's class and keeps the first.
      GXML_Object* first = m.add(object.get());
      GXML_Object* second = m.add(object.get());
      for (GXML_Object* child : {first, second}) {
        EXPECT_EQ(child->GetTypeId(), m.childTypeId) << where;
        EXPECT_EQ(child->GetMemberNumber(), m.number) << where;
        EXPECT_EQ(std::u16string(child->GetNamePointer()), m.name) << where;
        EXPECT_EQ(child->GetParentPointer(), object.get()) << where;
      }
      EXPECT_EQ(m.First(object.get()), first) << where;
      EXPECT_EQ(first->NextSibling(), second) << where;
    }
    // Each member was added twice, so a class with 3 members must hold 6 children. A class without
    // members may have no child array at all, which counts as 0.
    EXPECT_EQ(object->GetChildArray() ? object->GetChildArray()->Count() : 0,
              static_cast<int>(2 * info->members.size()));
    // After this call first and second must no longer be used. The check below therefore only asks
    // the members for null.
    object->Reset();
    for (const GXML_MemberInfo& m : info->members) EXPECT_EQ(m.First(object.get()), nullptr) << cls;
  }
  // The number table and the member lists describe the same model: every element name that
  // has a number is some class's member (the text, CDATA and comment nodes aside).
  for (const GXML_ElementNumber& row : GXML_ElementNumbers()) {
    if (row.number >= 270 && row.number <= 272) continue;
    EXPECT_TRUE(memberNamesOfTheModel.count(row.name)) << Narrow(row.name) << " is no member";
  }
}

// Asks for each class name in table, lower and upper spelling. Classes marked byName must come
// back as their own type, the others as a generic node that still gets created.
TEST(GxmlTables, EveryNameOfTheNameTableMakesItsClass) {
  std::set<std::u16string> folded;
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    const std::string cls = Narrow(info->name);
    for (const std::u16string& asked :
         {std::u16string(info->name), Lower(info->name), Upper(info->name)}) {
      // A bare generic node without a name does not count as foreign. Below a foreign parent even
      // a listed name would give a generic child.
      GXML_Object parent;
      GXML_Object* child = parent.CreateChildByName(asked.c_str(), u"text");
      if (!info->byName) {
        EXPECT_EQ(child->GetTypeId(), GXML_TYPE_OBJECT) << cls << " is not made by name";
        // Kind 2 is the answer for foreign nodes, and a name the name table does not list falls
        // under it. Classes made by name answer 0.
        EXPECT_EQ(GXML_NamespaceKind(child), 2) << cls;
        continue;
      }
      EXPECT_EQ(GXML_FindClassByElementName(asked.c_str()), info) << cls;
      EXPECT_EQ(child->GetTypeId(), info->typeId) << cls;
      EXPECT_EQ(std::u16string(child->GetNamePointer()), info->name) << cls << ": table spelling";
      // A child made by class name is not a member of its parent, so it has no member number. Only
      // the member functions assign one.
      EXPECT_EQ(child->GetMemberNumber(), 0) << cls;
      EXPECT_EQ(GXML_NamespaceKind(child), 0) << cls;
      EXPECT_FALSE(child->HasText()) << cls << ": the text goes to generic nodes only";
    }
    if (info->byName) {
      // Creation by name ignores case, so two such classes with the same folded name would compete
      // for one spelling.
      EXPECT_TRUE(folded.insert(Lower(info->name)).second) << cls << " twice";
    }
  }
}

TEST(GxmlTables, DeclaredAttributes) {
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    std::unique_ptr<GXML_Object> object(info->create());
    std::set<std::u16string> seen;
    for (const char16_t* name : info->attributes) {
      EXPECT_TRUE(seen.insert(Lower(name)).second) << Narrow(info->name) << "." << Narrow(name);
      // Both sides are char16_t pointers, so this compares addresses: whatever spelling is asked,
      // the lookup must return the class's own declared string.
      EXPECT_EQ(object->LookupAttribute(Lower(name).c_str()), name);
      EXPECT_EQ(object->LookupAttribute(Upper(name).c_str()), name);
    }
  }
  struct Case {
    int typeId;
    const char16_t* asked;
    const char16_t* expected;
  };
  // The same attribute can be known to one class and unknown to another: RNoIndex is found on
  // GXML_Item but not on GXML_BoQCtgy. An empty or null name finds nothing.
  const Case cases[] = {
      {GXML_Item::kTypeId, u"rnopart", u"RNoPart"},
      {GXML_Item::kTypeId, u"IDRef", nullptr},
      {GXML_Item::kTypeId, u"RNoIndex", u"RNoIndex"},
      {GXML_BoQCtgy::kTypeId, u"RNoIndex", nullptr},
      {GXML_TYPE_GAEB, u"XMLNS", u"xmlns"},
      {GXML_BoQBody::kTypeId, u"ID", nullptr},
      {GXML_TextComplement::kTypeId, u"kind", u"Kind"},
      {GXML_Item::kTypeId, u"", nullptr},
      {GXML_Item::kTypeId, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<GXML_Object> object(GXML_FindClassInfo(c.typeId)->create());
    const char16_t* got = object->LookupAttribute(c.asked);
    // A null result is turned into the text <null> first, since building a string from a null
    // pointer is undefined.
    if (c.expected)
      EXPECT_EQ(got ? std::u16string(got) : u"<null>", c.expected);
    else
      EXPECT_EQ(got, nullptr);
  }
  GXML_Object generic;
  EXPECT_EQ(generic.LookupAttribute(u"ID"), nullptr);

  // Each row of the attribute table names one class, whose lookup uses exactly that row.
  std::set<std::u16string> rowClasses;
  for (const GXML_AttributeRow& row : GXML_AttributeRows()) {
    EXPECT_TRUE(rowClasses.insert(row.className).second) << Narrow(row.className) << " twice";
    const GXML_ClassInfo* owner = nullptr;
    for (const GXML_ClassInfo* info : GXML_AllClassInfos())
      if (std::u16string(info->name) == row.className) owner = info;
    // Asserted rather than expected, because owner is dereferenced in the next check.
    ASSERT_NE(owner, nullptr) << Narrow(row.className);
    // Equal data pointers show that the class refers to this row's storage and holds no copy that
    // could drift away from it.
    EXPECT_EQ(owner->attributes.data(), row.names.data()) << Narrow(row.className);
    // An empty row would contradict the loop below, which wants no row at all for a class without
    // attributes.
    EXPECT_FALSE(row.names.empty()) << Narrow(row.className);
  }
  for (const GXML_ClassInfo* info : GXML_AllClassInfos())
    EXPECT_EQ(rowClasses.count(info->name), info->attributes.empty() ? 0u : 1u)
        << Narrow(info->name);
}

// ---------------------------------------------------------------- visitor

// Records each operation by name; answers what `answers` holds for the node (0 otherwise).
struct ProtocolRecorder : GXML_Visitor {
  // Looks answers up by operation and node address together, so a test can make one category
  // answer differently from its sibling.
  int Record(const char16_t* op, const void* node) {
    log.push_back(op);
    const auto it = answers.find({op, node});
    return it == answers.end() ? 0 : it->second;
  }
  int EnterNode(GXML_Object* n) override { return Record(u"EnterNode", n); }
  int LeaveNode(GXML_Object* n) override { return Record(u"LeaveNode", n); }
// Expands to an Enter and Leave override for each class in GXML_VISITOR_CLASSES. For Item the
// literals join to "EnterItem" and "LeaveItem", so the logged names follow the list without being
// typed again.
#define GXML_RECORD(Name)                                                        \
  int Enter##Name(GXML_##Name* n) override { return Record(u"Enter" #Name, n); } \
  int Leave##Name(GXML_##Name* n) override { return Record(u"Leave" #Name, n); }
  GXML_VISITOR_CLASSES(GXML_RECORD)
#undef GXML_RECORD

  std::vector<std::u16string> log;
  // Entries stay in force over several walks. Walk empties only the log, so a test must clear this
  // map before it sets up the next case.
  std::map<std::pair<std::u16string, const void*>, int> answers;
};

TEST(GxmlVisitor, EachClassReachesItsOwnPairOrTheGenericOne) {
  std::set<std::u16string> own;
// Prefixing an empty u"" literal turns the stringized name into a char16_t string, comparable with
// info->name.
#define GXML_OWN_NAME(Name) own.insert(u"" #Name);
  GXML_VISITOR_CLASSES(GXML_OWN_NAME)
#undef GXML_OWN_NAME
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    std::unique_ptr<GXML_Object> object(info->create());
    ProtocolRecorder recorder;
    // The object is fresh from its factory and has no children, so the log must hold exactly one
    // Enter and one Leave.
    object->Accept(&recorder);
    const std::u16string name = own.count(info->name) ? info->name : u"Node";
    EXPECT_EQ(recorder.log, (std::vector<std::u16string>{u"Enter" + name, u"Leave" + name}))
        << Narrow(info->name);
  }
  GXML_Object generic;
  GXML_Root plainRoot;
  // The cast gives both list entries the type GXML_Object*, without which the braced list has no
  // common element type.
  for (GXML_Object* node : {&generic, static_cast<GXML_Object*>(&plainRoot)}) {
    ProtocolRecorder recorder;
    node->Accept(&recorder);
    EXPECT_EQ(recorder.log, (std::vector<std::u16string>{u"EnterNode", u"LeaveNode"}));
  }
}

// A body with two categories (each holding a text node) and an item list with two items.
class GxmlAccept : public testing::Test {
 protected:
  // The order of these calls is the order of the children, and the expected log of the walk
  // depends on it.
  void SetUp() override {
    first = body.AddBoQCtgy();
    first->AddTextNode();
    second = body.AddBoQCtgy();
    second->AddTextNode();
    list = body.AddItemlist();
    item1 = list->AddItem();
    item2 = list->AddItem();
  }
  // Returns a copy of the log, so a later walk cannot change a result already taken. The combined
  // answer of the walk is stored only if flags is given.
  std::vector<std::u16string> Walk(int* flags = nullptr) {
    recorder.log.clear();
    const int result = body.Accept(&recorder);
    if (flags) *flags = result;
    return recorder.log;
  }
  GXML_BoQBody body;
  // These point at nodes inside body's tree. The fixture does not delete them.
  GXML_BoQCtgy *first = nullptr, *second = nullptr;
  GXML_Itemlist* list = nullptr;
  GXML_Item *item1 = nullptr, *item2 = nullptr;
  ProtocolRecorder recorder;
};

TEST_F(GxmlAccept, FlagsSteerTheWalk) {
  using Log = std::vector<std::u16string>;
  // The slices below count in this list of 16 entries: the first category takes 1 to 4, the second
  // 5 to 8, the item list 9 to 14. Text nodes have no pair of their own and appear as Node.
  const Log full = {u"EnterBoQBody", u"EnterBoQCtgy",  u"EnterNode",     u"LeaveNode",
                    u"LeaveBoQCtgy", u"EnterBoQCtgy",  u"EnterNode",     u"LeaveNode",
                    u"LeaveBoQCtgy", u"EnterItemlist", u"EnterItem",     u"LeaveItem",
                    u"EnterItem",    u"LeaveItem",     u"LeaveItemlist", u"LeaveBoQBody"};
  EXPECT_EQ(Walk(), full);

  // 8: the category's children and its leave operation are left out; the walk goes on.
  recorder.answers[{u"EnterBoQCtgy", first}] = 0x8 | 0x1;
  int flags = 0;
  // Keeps entries 0 and 1 and goes on at 5, so the text node's pair and LeaveBoQCtgy of the first
  // category drop out.
  EXPECT_EQ(Walk(&flags),
            Concat(Log(full.begin(), full.begin() + 2), Log(full.begin() + 5, full.end())));
  EXPECT_EQ(flags, 0x1) << "other bits come through, 8 does not";

  // 0x10: no children, but the leave operation runs.
  recorder.answers.clear();
  recorder.answers[{u"EnterItemlist", list}] = 0x10 | 0x2;
  // Entries 0 to 9 end with EnterItemlist. The four item entries 10 to 13 are missing, then both
  // Leave operations follow.
  EXPECT_EQ(Walk(&flags),
            Concat(Log(full.begin(), full.begin() + 10), {u"LeaveItemlist", u"LeaveBoQBody"}));
  EXPECT_EQ(flags, 0x2);

  // 4: the whole walk ends at once, also in the enclosing nodes.
  recorder.answers.clear();
  recorder.answers[{u"EnterItem", item1}] = 0x4;
  // Entry 10, the first EnterItem, is the last one logged. Not even the Leave operations of the
  // item, the list or the body run.
  EXPECT_EQ(Walk(&flags), Log(full.begin(), full.begin() + 11));
  // Unlike 8 and 0x10, this bit stays in the result, so the caller can tell that the walk was cut
  // short. The mask leaves the other bits open.
  EXPECT_EQ(flags & 0x4, 0x4);
  recorder.answers.clear();
  recorder.answers[{u"LeaveBoQCtgy", second}] = 0x4;
  // A Leave operation can stop the walk too: entry 8 closes the second category and the item list
  // is never entered.
  EXPECT_EQ(Walk(&flags), Log(full.begin(), full.begin() + 9));

  // Answers of leave operations and children are combined into the parent's answer.
  recorder.answers.clear();
  recorder.answers[{u"LeaveItem", item2}] = 0x20;
  recorder.answers[{u"LeaveBoQBody", &body}] = 0x40;
  EXPECT_EQ(Walk(&flags), full);
  // 0x20 from the second item passes up through the list and is joined with the body's own 0x40,
  // giving 0x60.
  EXPECT_EQ(flags, 0x60);
  EXPECT_EQ(body.Accept(static_cast<GXML_Visitor*>(nullptr)), 0);
}

// ---------------------------------------------------------------- element class protocol

TEST(GxmlProtocol, MemberByNameAppendsAndKeepsTheFirstPointer) {
  GXML_BoQBody body;
  GXML_Object* first = body.CreateMemberByName(u"boqctgy");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTypeId(), GXML_BoQCtgy::kTypeId);
  EXPECT_EQ(std::u16string(first->GetNamePointer()), u"BoQCtgy");
  EXPECT_EQ(first->GetMemberNumber(), 139);
  EXPECT_EQ(body.BoQCtgy(), first);
  GXML_Object* second = body.CreateMemberByName(u"BOQCTGY");
  EXPECT_NE(second, first);
  EXPECT_EQ(body.BoQCtgy(), first);
  EXPECT_EQ(first->NextSibling(), second);

  // Misses of different kinds: a letter too many, only the beginning of the name, a prefix that is
  // not stripped, an empty name, and a name that is a member of Itemlist but not of this class.
  for (const char16_t* name : {u"BoQCtgys", u"BoQ", u"x:BoQCtgy", u"", u"Item"})
    EXPECT_EQ(body.CreateMemberByName(name), nullptr) << Narrow(name);
  EXPECT_EQ(body.CreateMemberByName(nullptr), nullptr);
  EXPECT_EQ(body.GetChildArray()->Count(), 2) << "nothing made for a miss";
  GXML_Object generic;
  // A generic node has no member list, so no name can match.
  EXPECT_EQ(generic.CreateMemberByName(u"BoQCtgy"), nullptr);

  GXML_GAEB root;
  GXML_Object* order = root.CreateMemberByName(u"Order");
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetTypeId(), 20144);
  EXPECT_EQ(order->GetMemberNumber(), 281);
  EXPECT_EQ(root.Order(), order);
}

// The member lookup by name is a table per class: for every class it must answer what a plain
// search through the member list in order answers, for every member name in three spellings,
// for names of other classes' members, near misses and names that differ only in case from a
// member listed earlier ("Image" and "image").
TEST(GxmlProtocol, MemberLookupByNameAnswersAsTheMemberListSearch) {
  std::set<std::u16string> askedNames = {u"", u"x", u"ItemX", u"Ite", u"BoQCtgy ", u"é"};
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    askedNames.insert(info->name);
    for (const GXML_MemberInfo& m : info->members) {
      const std::u16string name = m.name;
      askedNames.insert(name);
      askedNames.insert(Lower(name));
      askedNames.insert(Upper(name));
      // Near misses, one letter too long and one too short, catch a lookup that compares only part
      // of the name.
      askedNames.insert(name + u"s");
      askedNames.insert(name.substr(0, name.size() - 1));
    }
  }
  int found = 0;
  for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
    for (const std::u16string& asked : askedNames) {
      // The reference answer is a plain search that stops at the first match, so among names equal
      // but for case the earliest listed wins.
      const GXML_MemberInfo* expected = nullptr;
      for (const GXML_MemberInfo& m : info->members) {
        if (GAEB_StrEqualNoCase(m.name, asked.c_str())) {
          expected = &m;
          break;
        }
      }
      EXPECT_EQ(GXML_FindMemberByName(*info, asked.c_str()), expected)
          << Narrow(info->name) << " asked " << Narrow(asked.c_str());
      found += expected != nullptr;
    }
  }
  // Without this the test would also pass if both searches returned null for every question.
  EXPECT_GT(found, 0);
  EXPECT_EQ(GXML_FindMemberByName(GXML_Item::kInfo, nullptr), nullptr);
}

// The lookup remembers what it found: names asked through one buffer whose text changes from
// call to call, in every spelling and in an order that revisits them, must still get the first
// member of that name ignoring case, also where two members differ only in case.
TEST(GxmlProtocol, MemberLookupThroughAReusedBufferAnswersAsTheMemberListSearch) {
  // The cast on the null result gives both return statements the same pointer type, which the
  // lambda's deduced return type needs.
  auto firstOfName = [](const GXML_ClassInfo& info, const std::u16string& name) {
    for (const GXML_MemberInfo& m : info.members)
      if (GAEB_StrEqualNoCase(m.name, name.c_str())) return &m;
    return static_cast<const GXML_MemberInfo*>(nullptr);
  };
  std::u16string buffer;
  buffer.reserve(256);  // one place in memory for every name asked
  const char16_t* const place = buffer.c_str();
  for (int round = 0; round < 3; ++round) {
    for (const GXML_ClassInfo* info : GXML_AllClassInfos()) {
      for (std::size_t i = 0; i < info->members.size(); ++i) {
        const std::u16string name = info->members[i].name;
        // Picks a second member that jumps around the list and shifts with the round. With 10
        // members, i = 3 and round 1 it is (21 + 1) % 10 = 2. The loop does not run for an empty
        // list, so the divisor is never 0.
        const std::u16string other =
            info->members[(i * 7 + static_cast<std::size_t>(round)) % info->members.size()].name;
        // The exact name comes first, fifth and last, with other names and a miss between, so an
        // answer kept from the previous question would show up as wrong.
        for (const std::u16string& asked :
             {name, Lower(name), Upper(name), other, name, name + u"x", Lower(other), name}) {
          buffer.assign(asked);
          // Proves that the text changed while the address did not. If the buffer moved, the test
          // would no longer exercise a reused pointer.
          ASSERT_EQ(buffer.c_str(), place);
          const GXML_MemberInfo* expected = firstOfName(*info, asked);
          ASSERT_EQ(GXML_FindMemberByName(*info, buffer.c_str()), expected)
              << Narrow(info->name) << " asked " << Narrow(asked.c_str()) << " in round " << round;
        }
      }
    }
  }
}

// Members whose names differ only in case: the first listed answers for every spelling, however
// often and in whatever order they are asked.
TEST(GxmlProtocol, MemberLookupOfNamesDifferingOnlyInCase) {
  // Static storage keeps the rows and their addresses valid for the whole run, which matters
  // because the lookup remembers what it found. Results are compared by row address.
  static const GXML_MemberInfo kTwins[] = {
      {u"Image", 1, 0, nullptr},
      {u"image", 2, 0, nullptr},
      {u"Text", 3, 0, nullptr},
  };
  static const GXML_ClassInfo kInfo = {u"Twins", 0, false, true, kTwins, {}, nullptr, nullptr, nullptr, {}};
  const struct {
    const char16_t* asked;
    int member;  // index in kTwins, -1 none
  } cases[] = {
      {u"image", 0}, {u"Image", 0}, {u"IMAGE", 0}, {u"image", 0}, {u"Image", 0},
      {u"text", 2},  {u"Text", 2},  {u"TEXT", 2},  {u"Tex", -1},  {u"Texts", -1},
      {u"", -1},     {u"imag", -1}, {u"image", 0}, {u"Text", 2},
  };
  std::u16string buffer;
  buffer.reserve(64);
  // The second round repeats the questions when the lookup has already seen all of them once.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      buffer.assign(c.asked);
      EXPECT_EQ(GXML_FindMemberByName(kInfo, buffer.c_str()), c.member < 0 ? nullptr : &kTwins[c.member])
          << Narrow(c.asked) << " in round " << round;
    }
  }
}

TEST(GxmlProtocol, RemovalMovesTheMemberPointerOn) {
  struct Case {
    int count;     // categories in the body, with an item list and a remark between them
    int removed;   // index of the category removed
    int expected;  // category the pointer names afterwards, -1 for null
  };
  // Removing category 0 of 3 moves the pointer to 1. Removing 1 or 2 leaves it on 0. Removing the
  // only one makes it null.
  const Case cases[] = {{3, 0, 1}, {3, 1, 0}, {3, 2, 0}, {1, 0, -1}};
  for (const Case& c : cases) {
    GXML_BoQBody body;
    std::vector<GXML_Object*> categories;
    for (int i = 0; i < c.count; ++i) {
      categories.push_back(body.AddBoQCtgy());
      body.AddRemark();
    }
    GXML_Itemlist* list = body.AddItemlist();
    EXPECT_EQ(body.RemoveChild(categories[static_cast<std::size_t>(c.removed)]), 1);
    EXPECT_EQ(body.BoQCtgy(),
              c.expected < 0 ? nullptr : categories[static_cast<std::size_t>(c.expected)])
        << c.count << " remove " << c.removed;
    // The children start as category, remark, category, remark and so on. Removing category 0
    // shifts the first remark from index 1 to 0, while removing a later one leaves it at 1.
    EXPECT_EQ(body.Remark(), body.GetChildArray()->GetAt(c.removed == 0 ? 0 : 1))
        << "other members untouched";
    EXPECT_EQ(body.Itemlist(), list);
  }
  GXML_BoQBody body;
  GXML_BoQCtgy* kept = body.AddBoQCtgy();
  GXML_BoQBody other;
  GXML_BoQCtgy* foreign = other.AddBoQCtgy();
  EXPECT_EQ(body.RemoveChild(foreign), 0) << "not a child: nothing changes";
  EXPECT_EQ(other.BoQCtgy(), foreign);
  EXPECT_EQ(body.BoQCtgy(), kept);
}

TEST(GxmlProtocol, ResetClearsChildrenAndPointersButNotTextOrAttributes) {
  GXML_Itemlist list;
  list.SetName(u"Itemlist");
  list.SetText(u"t");
  list.SetAttribute(u"x", u"1");
  GXML_Item* item = list.AddItem();
  list.AddMarkupItem();
  item->SetAttribute(u"RNoPart", u"0010");
  item->AddTextNode();
  item->CreateChildByName(u"Qty", u"1.000");

  // Reset on its own before the list, because the list's Reset takes this item away and the
  // pointer must not be used after that.
  item->Reset();
  EXPECT_FALSE(item->HasChildArray());
  EXPECT_EQ(std::u16string(item->GetAttribute(u"RNoPart")), u"0010");
  EXPECT_EQ(std::u16string(item->GetNamePointer()), u"Item");

  list.Reset();
  EXPECT_EQ(list.Item(), nullptr);
  EXPECT_EQ(list.MarkupItem(), nullptr);
  EXPECT_FALSE(list.HasChildArray());
  EXPECT_EQ(std::u16string(list.GetText()), u"t");
  EXPECT_EQ(list.GetAttributeCount(), 1);
  EXPECT_NE(list.AddItem(), nullptr) << "usable again";
  // The member must name the new child, not null or the item that was there before the reset.
  EXPECT_EQ(list.Item(), list.GetChildArray()->GetAt(0));
}

// A member lookup answers the first child of the member in the order the children stand now,
// whatever was added, moved or removed before: a node of the member's number but another class,
// and one of the member's class without its number, never count.
TEST(GxmlProtocol, MemberLookupFollowsTheChildrenInTheirCurrentOrder) {
  GXML_Item item;
  GXML_Object* first = item.AddQty();
  item.AddUP();
  GXML_Object* second = item.AddQty();
  // In front of both: a node of the member's class without its number, one of the member's
  // number but another class, and a text node.
  GXML_Object* unnumbered = GXML_FindClassInfo(first->GetTypeId())->create();
  item.AddChild(unnumbered);
  auto* otherClass = new GXML_Object;
  item.AddChild(otherClass);
  otherClass->SetMemberNumber(GXML_NO_Qty);
  GXML_Object* text = item.AddTextNode();
  // A null second argument moves the node to the front. The last one moved ends up first, giving
  // unnumbered, otherClass, text, then the first Qty at index 3.
  for (GXML_Object* node : {text, otherClass, unnumbered}) item.MoveChildBefore(node, nullptr);
  ASSERT_EQ(item.GetChildArray()->GetAt(3), first);
  EXPECT_EQ(item.Qty(), first);

  struct Step {
    const char* what;
    void (*apply)(GXML_Item&, GXML_Object*, GXML_Object*);
    int expected;  // 1 first, 2 second, 0 none
  };
  // The steps build on each other, each starting from the order the last one left, so they cannot
  // be reordered or run alone.
  const Step steps[] = {
      {"second moved to the front", [](GXML_Item& i, GXML_Object*, GXML_Object* b) { i.MoveChildBefore(b, nullptr); }, 2},
      {"first moved in front of second", [](GXML_Item& i, GXML_Object* a, GXML_Object* b) { i.MoveChildBefore(a, b); }, 1},
      {"second moved right behind first", [](GXML_Item& i, GXML_Object* a, GXML_Object* b) { i.MoveChildAfter(b, a); }, 1},
      {"first removed", [](GXML_Item& i, GXML_Object* a, GXML_Object*) { i.RemoveChild(a); }, 2},
      {"second removed", [](GXML_Item& i, GXML_Object*, GXML_Object* b) { i.RemoveChild(b); }, 0},
  };
  for (const Step& step : steps) {
    step.apply(item, first, second);
    GXML_Object* expected = step.expected == 1 ? first : step.expected == 2 ? second : nullptr;
    EXPECT_EQ(item.Qty(), expected) << step.what;
    // The accessor and the table row's First must agree after each change.
    EXPECT_EQ(GXML_FindMemberByName(GXML_Item::kInfo, u"Qty")->First(&item), expected) << step.what << ", by table";
  }
  EXPECT_NE(item.UP(), nullptr) << "other members stay";
  // Six children were added and both Qty nodes were removed. The two decoys are still there
  // although the member lookup ignores them.
  EXPECT_EQ(item.GetChildArray()->Count(), 4) << "the unnumbered, the one of another class, the text and UP";
}

TEST(GxmlProtocol, ChildByNameDependsOnTheParentsNamespace) {
  GXML_Itemlist list;
  GXML_Object* item = list.CreateChildByName(u"Item", u"ignored");
  EXPECT_EQ(item->GetTypeId(), GXML_Item::kTypeId);
  EXPECT_EQ(item->GetMemberNumber(), 0);
  EXPECT_EQ(list.Item(), nullptr) << "no member for a child made by name";

  GXML_Object* foreign = list.CreateQualifiedChild(u"orvo:Tendiro", nullptr);
  // Item is a listed class, yet here the result is generic. It therefore keeps the text that the
  // typed Item above does not take.
  GXML_Object* inside = foreign->CreateChildByName(u"Item", u"v");
  EXPECT_EQ(inside->GetTypeId(), GXML_TYPE_OBJECT) << "below a foreign element all is foreign";
  EXPECT_EQ(GXML_NamespaceKind(inside), 2);
  EXPECT_EQ(std::u16string(inside->GetText()), u"v");

  GXML_Object* order = list.CreateChildByName(u"Order", nullptr);
  EXPECT_EQ(order->GetTypeId(), GXML_TYPE_OBJECT) << "a class the name table does not list";
  EXPECT_EQ(std::u16string(order->GetNamePointer()), u"Order");
  GXML_Object* unknown = list.CreateChildByName(u"myElement", nullptr);
  EXPECT_EQ(std::u16string(unknown->GetNamePointer()), u"myElement") << "as given";
  // Starts with content so that the next check shows the string is overwritten with an empty
  // prefix rather than left alone.
  GAEB_String prefix(u"not empty");
  EXPECT_EQ(std::u16string(unknown->GetNamespacePrefix(prefix).GetWide()), u"");
  EXPECT_EQ(list.CreateChildByName(nullptr, u"x"), nullptr);
  // Item, the foreign element, Order and myElement. The inner Item belongs to the foreign element,
  // and the null name created nothing.
  EXPECT_EQ(list.GetChildArray()->Count(), 4);
}

TEST(GxmlProtocol, NamesAreInternedOnceForTheWholeProcess) {
  GXML_GAEB a, b;
  GXML_Object loose;
  loose.SetName(GAEB_String("BoQ"));
  // Compares pointers, not text: a member function and a creation by name in lower case, in two
  // separate trees, must give the same stored name.
  EXPECT_EQ(a.AddAward()->GetNamePointer(),
            b.CreateChildByName(u"award", nullptr)->GetNamePointer());
  // A name set from a narrow string must also end up in the pool, at the address that interning
  // the wide text returns.
  EXPECT_EQ(loose.GetNamePointer(), GAEB_NamePool::Intern(u"BoQ"));
  EXPECT_EQ(a.GetNamePointer(), b.GetNamePointer());
}

}  // namespace
