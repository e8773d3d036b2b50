/*
 * Checks the object model from three sides: the class table with its type, element and member
 * entries, single objects that are built, filled, reset and taken apart, and walks over a tree
 * whose callbacks are logged as text. The table tests loop over GAEB_AllClassInfos, so a new class
 * is covered at once, but the fixed counts must then be raised. Tests that build objects start
 * from a root of their own, because options, messages and the reader hook are set or collected
 * there. A child made with new passes to its parent when an attach answers 1 and stays with the
 * test when it answers 0.
 */
#include "gaeb/model/GAEB_Element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_AllowedValues.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

// Logs every enter, leave and field visit; answers per object name what a test asks for.
struct RecordingVisitor : GAEB_Visitor {
  std::vector<std::string> log;
  std::map<std::string, int> answers;  // "+Name" -> flags of that enter operation
  // The key is logged before the lookup, so a callback without a prepared answer still shows up
  // and returns 0. Keys starting with "=" or "-" can be given answers in the same way as "+" ones.
  int Answer(const std::string& key) {
    log.push_back(key);
    const auto it = answers.find(key);
    return it == answers.end() ? 0 : it->second;
  }
  int VisitElement(GAEB_ObjectBase* field) override {
    return Answer("=" + Narrow(field->GetNamePointer()));
  }
// Expands to one enter and one leave override per name in the visitor list. The name is turned
// into text by the macro, so log entries carry the class name and not a name set on the object.
#define GAEB_RECORD(Name)                                                            \
  int Enter##Name(GAEB_##Name*) override { return Answer("+" #Name); }               \
  int Leave##Name(GAEB_##Name*) override { return Answer("-" #Name); }
  GAEB_VISITOR_NAMES(GAEB_RECORD)
#undef GAEB_RECORD
};

std::string Joined(const std::vector<std::string>& log) {
  std::string out;
  for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
  return out;
}

// Sets and maps that outlive the class loop find clashes between classes; memberNames starts
// afresh for each class, since two classes may share a member name.
TEST(ClassTable, Invariants) {
  std::set<int> typeIds;
  std::set<std::string> lowerNames;
  std::map<std::string, int> idOfName;
  std::map<int, std::string> nameOfId;
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) {
    const std::string name = Narrow(info->name);
    EXPECT_TRUE(typeIds.insert(info->typeId).second) << "type id twice: " << info->typeId;
    // Lookup by name ignores case, so two classes that differ only in case would hide one another.
    // The names are therefore compared in lower case.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_TRUE(lowerNames.insert(lower).second) << name;
    EXPECT_EQ(GAEB_FindClassInfo(info->name), info);
    EXPECT_EQ(GAEB_FindClassInfo(info->typeId), info);
    EXPECT_TRUE(info->typeId == 100 || (info->typeId >= 101 && info->typeId <= 266)) << name;
    std::set<std::string> memberNames;
    for (const GAEB_MemberInfo& m : info->members) {
      const std::string member = Narrow(m.name);
      EXPECT_TRUE(memberNames.insert(member).second) << name << "." << member;
      if (m.IsField()) {
        EXPECT_GE(m.elementId, 10000) << member;
        EXPECT_LE(m.elementId, 10423) << member;
        EXPECT_NE(m.elementId, 10419) << member;
        // One model-wide id per element name, one name per id.
        const auto [it, fresh] = idOfName.emplace(member, m.elementId);
        // emplace leaves an existing entry alone, so it->second is the id from the first class
        // that used this name. On first sight the comparison is with itself and passes; from then
        // on a differing id fails. The second map tests the other direction, one name per id.
        EXPECT_EQ(it->second, m.elementId) << member << " in " << name;
        const auto [jt, fresh2] = nameOfId.emplace(m.elementId, member);
        EXPECT_EQ(jt->second, member) << m.elementId << " in " << name;
      } else {
        // A member that is not a field stands for child objects and carries the name of their
        // class. The lookup must succeed before the type ids can be compared, hence the assertion
        // that ends the test on null.
        const GAEB_ClassInfo* child = GAEB_FindClassInfo(m.name);
        ASSERT_NE(child, nullptr) << name << " holds unknown child " << member;
        EXPECT_EQ(child->typeId, m.childTypeId) << member;
      }
    }
  }
  // The range 100 to 266 has 167 numbers. With 165 different ids inside it and 172 and 175 absent,
  // every other number is in use, so a new class needs a wider range as well as a new count.
  EXPECT_EQ(typeIds.size(), 165u);  // the root, 163 element classes, the unknown object
  EXPECT_EQ(typeIds.count(172) + typeIds.count(175), 0u);
}

// An element class with an empty member list would take no value and no child object.
TEST(ClassTable, EveryElementClassHasMembers) {
  int classes = 0;
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) {
    if (!info->create) continue;  // the root and the kept unknown object
    ++classes;
    EXPECT_FALSE(info->members.empty()) << Narrow(info->name) << " has no member list";
  }
  // Without the count the loop would also pass on a table that had lost classes.
  EXPECT_EQ(classes, 163);
}

// Equal lists mean that neither side lacks a name or has one twice. Only the class names are
// sorted here, because the visitor list has to be in order as it stands.
TEST(ClassTable, VisitorNamesAreTheClassesInByteOrder) {
  std::vector<std::string> visitor;
#define GAEB_NAME(Name) visitor.push_back(#Name);
  GAEB_VISITOR_NAMES(GAEB_NAME)
#undef GAEB_NAME
  EXPECT_TRUE(std::is_sorted(visitor.begin(), visitor.end()));  // std::string compares bytes
  std::vector<std::string> classes;
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) classes.push_back(Narrow(info->name));
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(visitor, classes);
}

TEST(ClassTable, AddOperationsMatchTheFlag) {
  int withAdd = 0;
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) withAdd += info->hasAddOperation;
  EXPECT_EQ(withAdd, 49);
  // Asked for in lower case on purpose: the search must still find the class Position.
  EXPECT_TRUE(GAEB_FindClassInfo(u"position")->hasAddOperation);
  EXPECT_FALSE(GAEB_FindClassInfo(u"ExtDat")->hasAddOperation);
}

TEST(Element, ConstructionNamesMembersWithoutMakingThemChildren) {
  GAEB_GAEB root;
  GAEB_GAEBInfo info(&root);
  EXPECT_EQ(std::u16string(info.GetNamePointer()), u"GAEBInfo");
  EXPECT_EQ(info.GetTypeId(), 150);
  // The embedded fields know their parent, but a field without a value is not a child, so no child
  // array exists yet.
  EXPECT_FALSE(info.HasChildArray());
  EXPECT_EQ(std::u16string(info.Zeichensatz().GetNamePointer()), u"Zeichensatz");
  EXPECT_EQ(info.Zeichensatz().GetElementId(), 10008);
  EXPECT_TRUE(info.Zeichensatz().IsEmbeddedMember());
  EXPECT_EQ(info.Zeichensatz().GetParentPointer(), &info);
  EXPECT_EQ(info.GetMemberField(0), &info.Version());
  EXPECT_EQ(info.GetMemberField(9), nullptr);
}

// The fields of an item are made when first asked for; until then the item holds none of them.
TEST(Element, MemberFieldsAreMadeOnFirstUseOnly) {
  GAEB_GAEB root;
  GAEB_Position item(&root);
  // Lists the fields that exist by asking peek, which answers null for a field not made and does
  // not make it. The names come in the order of the member table, not of creation: EP is made
  // before ME below, yet ME is listed first.
  const auto made = [&] {
    std::vector<std::string> names;
    for (const GAEB_MemberInfo& m : GAEB_Position::kInfo.members)
      if (m.IsField() && m.peek(&item)) names.push_back(Narrow(m.name));
    return names;
  };
  EXPECT_TRUE(made().empty());
  // Asked without making: a field not made holds no value.
  EXPECT_TRUE(item.m_EP.IsEmpty());
  EXPECT_FALSE(item.m_EP.HasValue());
  EXPECT_TRUE(made().empty());

  // Made by its accessor, a field is in the state of a new field of the item.
  num_14_3& price = item.EP();
  EXPECT_EQ(made(), std::vector<std::string>{"EP"});
  // Asking again must give the same object, or references such as price would go stale.
  EXPECT_EQ(&item.EP(), &price);
  EXPECT_EQ(price.GetParentPointer(), &item);
  EXPECT_EQ(std::u16string(price.GetNamePointer()), u"EP");
  EXPECT_EQ(price.GetElementId(), 10157);
  EXPECT_TRUE(price.IsEmbeddedMember());
  EXPECT_FALSE(price.HasValue());
  EXPECT_FALSE(item.HasChildArray());

  // The table's accessor makes the field; a value joins it to the children.
  GAEB_NumAlphanum* unit = GAEB_Position::kInfo.members[GAEB_Protocol::MemberIndex(GAEB_Position::kInfo, u"ME")].field(&item);
  ASSERT_EQ(unit, &item.ME());
  unit->SetText(u"m2");
  EXPECT_EQ(made(), (std::vector<std::string>{"ME", "EP"}));
  // EP was made earlier but has no value, so it takes no place among the children and ME gets
  // index 0.
  EXPECT_EQ(unit->GetIndexInParent(), 0);

  // A check and a reset make none of the optional fields.
  item.Check(1);
  item.Reset();
  // OZ is allowed in the list because the check or the reset may make it; a further name would
  // mean that one of them made an optional field.
  for (const std::string& name : made()) EXPECT_TRUE(name == "OZ" || name == "ME" || name == "EP") << name;
  EXPECT_FALSE(item.m_ME.HasValue());
}

// Whether a field was made or never asked for, the checks report the same: for every class, an
// object whose fields were all made but left empty and one whose fields were never made.
TEST(Element, AFieldNotMadeChecksAsAnEmptyOne) {
  for (const GAEB_ClassInfo* info : GAEB_AllClassInfos()) {
    if (!info->create) continue;
    // Two roots keep the messages of the two objects apart. They are declared before the objects,
    // so the objects are destroyed first.
    GAEB_GAEB untouchedRoot;
    GAEB_GAEB madeRoot;
    std::unique_ptr<GAEB_Object> untouched(info->create(&untouchedRoot));
    std::unique_ptr<GAEB_Object> allMade(info->create(&madeRoot));
    // The accessor is called for its side effect alone: it makes the field and leaves it empty.
    for (const GAEB_MemberInfo& m : info->members)
      if (m.IsField()) m.field(allMade.get());
    untouched->Check(1);
    allMade->Check(1);
    EXPECT_EQ(Messages(untouchedRoot), Messages(madeRoot)) << Narrow(info->name);
    EXPECT_EQ(untouched->HasChildArray(), allMade->HasChildArray()) << Narrow(info->name);
  }
}

TEST(Element, SetElementByName) {
  GAEB_GAEB root;
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(root.GAEBInfo, info);
  EXPECT_EQ(info->SetElementByName(GAEB_String(u"zeichensatz"), GAEB_String(u"ANSI")), &info->Zeichensatz());
  EXPECT_EQ(std::u16string(info->Zeichensatz().GetText()), u"ANSI");
  // The answer is the member field itself even when the value went into a repetition behind it. A
  // caller who wants the new value has to follow GetNextSameType.
  EXPECT_EQ(info->SetElementByName(GAEB_String(u"ZEICHENSATZ"), GAEB_String(u"OEM")), &info->Zeichensatz());
  GAEB_ObjectBase* repetition = info->Zeichensatz().GetNextSameType();
  ASSERT_NE(repetition, nullptr);  // the second value became a repetition
  EXPECT_EQ(std::u16string(repetition->GetText()), u"OEM");
  // The start of a member name is not enough; the whole name must match, apart from case.
  EXPECT_EQ(info->SetElementByName(GAEB_String(u"Zeichen"), GAEB_String(u"x")), nullptr);
  GAEB_ExtDat noSuchMember(&root);
  EXPECT_EQ(noSuchMember.SetElementByName(GAEB_String(u"OZ"), GAEB_String(u"1")), nullptr);
}

TEST(Element, AcceptOrderAndFlags) {
  GAEB_GAEB root;
  GAEB_PrjInfo* project = root.AddPrjInfo();
  project->Name().SetText(u"P1");
  GAEB_Kommunikation* k = project->AddKommunikation();
  ASSERT_NE(k, nullptr);
  k->Frage().SetText(u"F");
  project->Bez().SetText(u"B");  // fields are visited in the order they got their values

  struct Case {
    std::map<std::string, int> answers;
    std::string log;
    int result;
  };
  // The answers steer the walk. 0x10 on entering skips the contents but still leaves the object;
  // 0x8 skips the leave call too; neither shows in the result. 0x4 ends the whole walk at once, so
  // not even the open parents are left, and is returned. 0x40 from a field lets the walk run to
  // its end and is then returned.
  const Case cases[] = {
      {{}, "+GAEB +PrjInfo =Name +Kommunikation =Frage -Kommunikation =Bez -PrjInfo -GAEB", 0},
      {{{"+PrjInfo", 0x10}}, "+GAEB +PrjInfo -PrjInfo -GAEB", 0},
      {{{"+PrjInfo", 0x8}}, "+GAEB +PrjInfo -GAEB", 0},
      {{{"+Kommunikation", 0x4}}, "+GAEB +PrjInfo =Name +Kommunikation", 0x4},
      {{{"=Name", 0x40}}, "+GAEB +PrjInfo =Name +Kommunikation =Frage -Kommunikation =Bez -PrjInfo -GAEB", 0x40},
  };
  for (const Case& c : cases) {
    RecordingVisitor v;
    v.answers = c.answers;
    EXPECT_EQ(root.Accept(&v), c.result);
    EXPECT_EQ(Joined(v.log), c.log);
  }
}

TEST(Element, AddRefusedOrKeptAsUnknown) {
  GAEB_GAEB root;
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  EXPECT_EQ(info->AddPosition(), nullptr);  // GAEBInfo holds no items
  EXPECT_FALSE(info->HasChildArray());
  // The option is set on the root but governs what objects below it accept. The refused kind of
  // child is now kept as an unknown object, found by its name and an index counted from 0.
  root.SetOptions(u"anyObject");
  GAEB_Position* kept = info->AddPosition();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(info->GetUnknownObject(u"Position", 0), kept);
}

TEST(Element, RemoveChildMovesTheMember) {
  GAEB_GAEB root;
  GAEB_PrjInfo* p = root.AddPrjInfo();
  GAEB_Kommunikation* a = p->AddKommunikation();
  GAEB_Kommunikation* b = p->AddKommunikation();
  GAEB_Kommunikation* c = p->AddKommunikation();
  EXPECT_EQ(p->Kommunikation, a);
  // Taking out the middle of a, b, c leaves the member on a and links a to c. Taking out a, the
  // one the member points to, moves the member on to c, and only removing the last one makes it
  // null.
  EXPECT_EQ(p->RemoveChild(b), 1);
  EXPECT_EQ(p->Kommunikation, a);
  EXPECT_EQ(a->GetNextSameType(), c);
  EXPECT_EQ(p->RemoveChild(a), 1);
  EXPECT_EQ(p->Kommunikation, c);
  // The root is not a child of p, so nothing is removed and the answer is 0.
  EXPECT_EQ(p->RemoveChild(&root), 0);
  EXPECT_EQ(c->RemoveFromParent(), 1);
  EXPECT_EQ(p->Kommunikation, nullptr);
}

TEST(Element, ResetClearsValuesAndChildren) {
  GAEB_GAEB root;
  GAEB_PrjInfo* p = root.AddPrjInfo();
  p->Name().SetText(u"X");
  p->AddZusText();
  p->SetName(u"Anders");
  EXPECT_EQ(p->Reset(), 1);
  EXPECT_FALSE(p->HasChildArray());
  EXPECT_EQ(p->ZusText, nullptr);
  // Read through m_Name, because the accessor Name() would make the field just to look at it.
  EXPECT_FALSE(p->m_Name.HasValue());
  EXPECT_EQ(std::u16string(p->GetNamePointer()), u"PrjInfo");
}

TEST(Element, FactoryByName) {
  GAEB_GAEB root;
  struct Case {
    const char16_t* name;
    int depth;
    bool anyObject;
    int typeId;  // 0: null answer
  };
  // Brackets, blanks and case do not matter: "[ Position ]" gives type 210. A name without a class
  // gives null unless anyObject is set, which turns it into type 258. A leading "_" gives 258 even
  // without the option, and an empty name gives null even with it.
  const Case cases[] = {
      {u"[prjinfo]", 2, false, 211}, {u"Vergabe", 2, false, 241}, {u"[ Position ]", 3, false, 210},
      {u"[Fremd]", 2, false, 0},     {u"[Fremd]", 2, true, 258},  {u"[_Eigen]", 3, false, 258},
      {u"[]", 2, true, 0},
  };
  for (const Case& c : cases) {
    GAEB_GAEB r;
    if (c.anyObject) r.SetOptions(u"anyObject");
    GAEB_Object* o = CreateGaeb2000Object(&r, GAEB_String(c.name), c.depth);
    EXPECT_EQ(o ? o->GetTypeId() : 0, c.typeId) << Narrow(c.name);
    // The factory can answer with the root itself, as the next test shows at depth 1. The root
    // here is a local variable, so it must not be deleted; other objects are not attached to
    // anything and belong to the test.
    if (o && o != &r) {
      EXPECT_EQ(o->GetRoot(), &r);
      delete o;
    }
  }
}

TEST(Element, FactoryNamesAnEmptyTopObject) {
  GAEB_GAEB root;
  EXPECT_EQ(CreateGaeb2000Object(&root, GAEB_String(u"[_Fremd]"), 1), &root);
  EXPECT_EQ(std::u16string(root.GetNamePointer()), u"_Fremd");
  ASSERT_NE(root.GetMessages(), nullptr);
  EXPECT_EQ(root.GetMessages()->severity, 2);
  EXPECT_EQ(root.GetMessages()->index, 15);

  // This root already holds a child and has its name, so it is not renamed. The factory makes a
  // separate object of type 258 and reports index 16 instead of 15.
  GAEB_GAEB full;
  full.AddPrjInfo();
  full.SetName(u"GAEB");
  GAEB_Object* o = CreateGaeb2000Object(&full, GAEB_String(u"[_Fremd]"), 1);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetTypeId(), 258);
  EXPECT_EQ(full.GetMessages()->index, 16);
  delete o;
}

TEST(Element, AttachChildCleansTheName) {
  GAEB_GAEB root;
  GAEB_PrjInfo* p = root.AddPrjInfo();
  auto* k = new GAEB_Kommunikation(&root);
  // Text between a closing and the next opening bracket is dropped and the bracketed parts are
  // joined: "Kommu" and "nikation" give "Kommunikation", which finds the member.
  EXPECT_EQ(p->AttachChild(GAEB_String(u"[Kommu] Rest [nikation]"), k, 4, 2), 1);
  EXPECT_EQ(p->Kommunikation, k);
  EXPECT_EQ(k->GetLine(), 4);
  // The name decides, not the class: a ZusText attached as "_Eigen" does not fill the ZusText
  // member.
  auto* under = new GAEB_ZusText(&root);
  EXPECT_EQ(p->AttachChild(GAEB_String(u"_Eigen"), under, -1, -1), 1);  // kept as unknown
  EXPECT_EQ(std::u16string(under->GetNamePointer()), u"_Eigen");
  EXPECT_EQ(p->ZusText, nullptr);
  EXPECT_EQ(p->AttachChild(GAEB_String(u"x"), nullptr, 0, 0), 0);
}

TEST(Element, ReaderHookTakesChildrenFirst) {
  struct Hook : G2K_ReaderCapture {
    int objects = 0;
    GAEB_ObjectBase* CaptureElement(GAEB_ObjectBase*, int, const GAEB_String*) override { return nullptr; }
    int CaptureObject(GAEB_ObjectBase* parent, const GAEB_String&, GAEB_ObjectBase* child) override {
      ++objects;
      // Answering 1 means the hook has dealt with the child, so it has to link the child to the
      // parent itself.
      parent->AddChild(child);
      return 1;
    }
  } hook;
  // Declared after the hook, so the root that holds a pointer to it is destroyed first.
  GAEB_GAEB root;
  root.GetReaderHook().application = &hook;
  GAEB_PrjInfo* p = root.AddPrjInfo();
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(hook.objects, 1);
  EXPECT_EQ(root.PrjInfo, nullptr);  // the hook took it; no member was filled
}

// A name used as given and a name cleaned into a copy must reach the hook and the members alike,
// in whatever form the caller passed it.
TEST(Element, AttachChildNamesAgreeWhateverTheForm) {
  struct Hook : G2K_ReaderCapture {
    std::u16string seen;
    GAEB_ObjectBase* CaptureElement(GAEB_ObjectBase*, int, const GAEB_String*) override { return nullptr; }
    int CaptureObject(GAEB_ObjectBase*, const GAEB_String& name, GAEB_ObjectBase*) override {
      GAEB_String copy(name);
      seen = copy.GetWide();
      // 0 leaves the child to the normal attach, so the test sees both the name given to the hook
      // and the member found with it.
      return 0;
    }
  };
  const std::u16string longName(70, u'K');
  struct Case {
    GAEB_String given;
    std::u16string expectedName;
    bool attached;
  };
  // The hook must get the cleaned name but with its case kept, while the member search ignores
  // case. "Kommun]ikation" is cut at the bracket to "Kommun", which fits no member. The 8-bit and
  // the UTF-16 form of the same letter must arrive as the same character.
  const Case cases[] = {
      {GAEB_String(u"Kommunikation"), u"Kommunikation", true},
      {GAEB_String("Kommunikation"), u"Kommunikation", true},
      {GAEB_String(u"kommunikation"), u"kommunikation", true},
      {GAEB_String(u" Kommunikation "), u"Kommunikation", true},
      {GAEB_String(u"[Kommunikation]"), u"Kommunikation", true},
      {GAEB_String(u"Kommun]ikation"), u"Kommun", false},
      {GAEB_String(u"Kommunik\u00e4tion"), u"Kommunik\u00e4tion", false},
      {GAEB_String("Kommunik\xe4tion"), u"Kommunik\u00e4tion", false},
      {GAEB_String(longName.c_str()), longName, false},
      {GAEB_String(u""), u"", false},
  };
  for (const Case& c : cases) {
    // Each UTF-16 unit is cut down to a char, which will do for a trace label; the comparisons
    // below use the full text.
    SCOPED_TRACE(std::string(c.expectedName.begin(), c.expectedName.end()));
    Hook hook;
    GAEB_GAEB root;
    root.GetReaderHook().application = &hook;
    // This call passes through the hook as well, so seen is set before AttachChild runs and must
    // be overwritten by it.
    GAEB_PrjInfo* p = root.AddPrjInfo();
    ASSERT_NE(p, nullptr);
    auto* k = new GAEB_Kommunikation(&root);
    const int result = p->AttachChild(c.given, k, 3, 1);
    EXPECT_EQ(hook.seen, c.expectedName);
    EXPECT_EQ(result, c.attached ? 1 : 0);
    EXPECT_EQ(p->Kommunikation, c.attached ? k : nullptr);
    if (!result) delete k;
  }
}

struct LogBuilder : GAEB_WalkBuilder {
  std::string log;
  int Comment(GAEB_ObjectBase*, const char16_t* c) override { log += "#" + Narrow(c) + " "; return 0; }
  int Element(GAEB_ObjectBase*, const char16_t* n) override { log += "=" + Narrow(n) + " "; return 0; }
  int BeginObject(GAEB_ObjectBase*, const char16_t* n) override { log += "+" + Narrow(n) + " "; return 0; }
  int EndObject(GAEB_ObjectBase*, const char16_t* n) override { log += "-" + Narrow(n) + " "; return 7; }
};

TEST(Element, WalkReportsCommentsFieldsAndObjects) {
  GAEB_GAEB root;
  GAEB_PrjInfo* p = root.AddPrjInfo();
  p->SetComment(u"Projekt");
  p->Name().SetText(u"N");
  p->AddZusText();
  LogBuilder b;
  // Three objects end and each EndObject answers 7, yet the walk returns 7 and not 21: the answers
  // are not added up.
  EXPECT_EQ(root.Walk(&b), 7);
  EXPECT_EQ(b.log, "+GAEB +PrjInfo #Projekt =Name +ZusText -ZusText -PrjInfo -GAEB ");
}

}  // namespace

namespace {

// Every allowed-value list belongs to a member field with its owner's type and element id; only
// the list marked unattached has no field.
TEST(ClassTable, EveryAllowedValueListIsAttachedToAField) {
  for (const GAEB_AllowedValueList& list : GAEB_AllowedValueLists()) {
    const GAEB_ClassInfo* owner = GAEB_FindClassInfo(list.ownerTypeId);
    ASSERT_NE(owner, nullptr) << list.ownerTypeId;
    bool attached = false;
    for (const GAEB_MemberInfo& m : owner->members)
      attached = attached || (m.IsField() && m.elementId == list.elementId);
    // Works both ways: a list without a field fails unless it is marked, and a marked list fails
    // as soon as a field with its element id exists.
    EXPECT_EQ(attached, !list.unattached) << Narrow(owner->name) << " " << list.elementId;
  }
}

}  // namespace

// The add operations find a child's member from a table made once per class; the plain attach
// searches it by name. Every pair of classes, added twice (the second finds the member taken),
// with and without anyObject and under a parent named "_...", must end the same both ways.
namespace {
// Describes the state after two adds as text, since the addresses differ between the two ways and
// cannot be compared. The first part has one mark per child member in table order, the second one
// mark per child in order; "1|12|" means that the member holds the first child and both were
// attached.
std::string AttachedShape(GAEB_Object* parent, const GAEB_ClassInfo& info,
                          const GAEB_ObjectBase* first, const GAEB_ObjectBase* second) {
  // Null is tested first because a refused child leaves first or second null, and an empty member
  // would otherwise be marked as that child.
  const auto mark = [&](const GAEB_ObjectBase* o) {
    return o == nullptr ? '-' : o == first ? '1' : o == second ? '2' : '?';
  };
  std::string shape;
  for (const GAEB_MemberInfo& m : info.members)
    if (!m.IsField()) shape += mark(m.getChild(parent));
  shape += '|';
  if (const GAEB_ChildArray* children = parent->GetChildArray())
    for (GAEB_ObjectBase* c : children->Items()) shape += mark(c);
  shape += '|';
  shape += mark(parent->GetUnknownObject(info.name, 0));
  // 'x' stands for a refused first child as well as for one with another parent.
  shape += first && first->GetParentPointer() == parent ? 'p' : 'x';
  return shape;
}
}  // namespace

TEST(Element, AddByTableAttachesAsThePlainAttach) {
  int compared = 0;
  for (const bool anyObject : {false, true})
    for (const bool underscored : {false, true})
      for (const GAEB_ClassInfo* parentInfo : GAEB_AllClassInfos()) {
        if (parentInfo->typeId == GAEB_TYPE_ROOT || !parentInfo->create) continue;
        for (const GAEB_ClassInfo* childInfo : GAEB_AllClassInfos()) {
          if (!childInfo->hasAddOperation || !childInfo->create) continue;
          const GAEB_String name(childInfo->name);
          const GAEB_NamedTargets targets = GAEB_NamedTargetsOf(*childInfo, name);
          std::string shapes[2];
          int results[2][2] = {};
          // Way 0 attaches by name, way 1 through the table. Each gets a fresh root and parent, so
          // what the first way leaves behind cannot affect the second.
          for (int way = 0; way < 2; ++way) {
            GAEB_GAEB root;
            if (anyObject) root.SetOptions(u"anyObject");
            std::unique_ptr<GAEB_Object> parent(parentInfo->create(&root));
            ASSERT_NE(parent, nullptr);
            parent->SetParent(&root);
            if (underscored) parent->SetName(u"_Kept");
            GAEB_Object* made[2] = {};
            for (int n = 0; n < 2; ++n) {
              GAEB_Object* child = childInfo->create(parent.get());
              child->SetParent(parent.get());
              results[way][n] = way == 0 ? GAEB_AttachChild(parent.get(), name, child, -1, -1)
                                         : GAEB_AttachNewChild(parent.get(), targets, name, child);
              // made keeps null for a refused child, which is deleted here; an attached one is
              // left to the parent.
              if (results[way][n]) made[n] = child;
              else delete child;
            }
            // Must be taken inside the loop: the parent is destroyed at the end of this pass, and
            // the text is what remains to compare.
            shapes[way] = AttachedShape(parent.get(), *parentInfo, made[0], made[1]);
          }
          SCOPED_TRACE(Narrow(parentInfo->name) + " <- " + Narrow(childInfo->name));
          EXPECT_EQ(results[1][0], results[0][0]);
          EXPECT_EQ(results[1][1], results[0][1]);
          EXPECT_EQ(shapes[1], shapes[0]);
          ++compared;
        }
      }
  // Guards against loops that skip everything and so pass. Up to 163 parents, 49 children and four
  // settings give at most 31948 pairs, far above the limit.
  EXPECT_GT(compared, 1000);
}
