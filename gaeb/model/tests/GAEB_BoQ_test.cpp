// The bill of quantities classes seen from below: every class must be accepted by each parent
// that its own description names, and these classes must accept no other children. This
// cross-checks the "accepted under" statements against the member lists.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"

#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

using AddFn = GAEB_Object* (*)(GAEB_Object* parent);

#define ADD(Name) [](GAEB_Object* parent) -> GAEB_Object* { return parent->Add##Name(); }

struct BoQPlacement {
  const char* child;
  std::vector<const char*> parents;  // element names of the classes that accept it
  AddFn add;                         // its add-child operation; null when it has none
  bool ours;                         // one of the bill of quantities classes
};

// Parents of the other groups (Vergabe, Rechnung, LVKatalog, KEElement) are only checked once
// their member lists exist. Children of other groups appear with the parents of this group only.
const BoQPlacement kBoQPlacements[] = {
    {"AusfBeschr", {"LV", "LVBereich"}, ADD(AusfBeschr), true},
    {"CPVSchl", {"LVInfo", "LVBereich"}, ADD(CPVSchl), true},
    {"Hinweis", {"LV", "LVBereich"}, ADD(Hinweis), true},
    {"LohnAend", {"Vergabe", "Rechnung"}, nullptr, true},
    {"LosGr", {"LV"}, ADD(LosGr), true},
    {"LV", {"Vergabe", "Rechnung", "LVKatalog"}, ADD(LV), true},
    {"LVBereich", {"LV", "LVBereich"}, ADD(LVBereich), true},
    {"LVGlied", {"LVInfo"}, ADD(LVGlied), true},
    {"LVInfo", {"LV"}, ADD(LVInfo), true},
    {"BauvertragInfo", {"Vergabe"}, nullptr, true},
    {"Artikel", {"Produkt"}, ADD(Artikel), true},
    {"Aufmass", {"Position"}, nullptr, true},
    {"Beschreibung", {"AusfBeschr", "Hinweis", "Position", "UnterBeschr", "ZuschlPosition"},
     ADD(Beschreibung), true},
    {"Mengensplit", {"Position"}, ADD(Mengensplit), true},
    {"Position", {"LV", "LVBereich"}, ADD(Position), true},
    {"Produkt", {"Position"}, ADD(Produkt), true},
    {"STLBBau", {"Beschreibung", "KEElement"}, ADD(STLBBau), true},
    {"STLBBauIdent", {"STLBBau"}, ADD(STLBBauIdent), true},
    {"STLBBauKat", {"STLBBau"}, ADD(STLBBauKat), true},
    {"UnterBeschr", {"Position"}, ADD(UnterBeschr), true},
    {"ZuschlPosition", {"LV", "LVBereich"}, ADD(ZuschlPosition), true},
    {"ZuschlTMenge", {"ZuschlPosition"}, ADD(ZuschlTMenge), true},
    {"KatZuord", {"LVInfo", "LVBereich", "Position", "ZuschlPosition", "Mengensplit", "Aufmass"},
     ADD(KatZuord), false},
    {"ZusText", {"Artikel", "Produkt"}, ADD(ZusText), false},
    {"ExtDat", {"Beschreibung"}, nullptr, false},
    {"Adresse", {"Produkt"}, ADD(Adresse), false},
    {"EFB_Preis1a", {"BauvertragInfo"}, nullptr, false},
    {"EFB_Preis1b", {"BauvertragInfo"}, nullptr, false},
    {"EFB_Preis1c", {"BauvertragInfo"}, nullptr, false},
    {"EFB_Preis1d", {"BauvertragInfo"}, nullptr, false},
    {"EFB_Preis2", {"BauvertragInfo"}, nullptr, false},
};

#undef ADD

const GAEB_ClassInfo* InfoOf(const std::string& name) {
  return GAEB_FindClassInfo(Wide(name).c_str());
}

std::set<std::string> OurClasses() {
  std::set<std::string> out;
  for (const BoQPlacement& p : kBoQPlacements)
    if (p.ours) out.insert(p.child);
  return out;
}

// A new object of the class, owned by the root.
GAEB_Object* Make(GAEB_GAEB& root, const GAEB_ClassInfo& info) {
  GAEB_Object* object = info.create(&root);
  root.AddChild(object);
  return object;
}

// Offers a new child to the parent as the reader does; the child ends up owned by the parent
// when taken, else by the root. Answers whether the parent took it into its member of that name.
bool Offer(GAEB_GAEB& root, const GAEB_ClassInfo& parentInfo, const GAEB_ClassInfo& childInfo) {
  GAEB_Object* parent = Make(root, parentInfo);
  GAEB_Object* child = childInfo.create(&root);
  const std::string name = Narrow(childInfo.name);
  const bool taken = parent->StoreChildByName(name.c_str(), child) == child;
  if (!taken) {
    root.AddChild(child);
    return false;
  }
  parent->AddChild(child);
  for (const GAEB_MemberInfo& m : parentInfo.members)
    if (!m.IsField() && Narrow(m.name) == name) return m.getChild(parent) == child;
  ADD_FAILURE() << Narrow(parentInfo.name) << " took " << name << " without a member for it";
  return false;
}

TEST(BoQClasses, AcceptedUnderEveryNamedParent) {
  for (const BoQPlacement& p : kBoQPlacements) {
    const GAEB_ClassInfo* childInfo = InfoOf(p.child);
    ASSERT_NE(childInfo, nullptr) << p.child;
    EXPECT_EQ(childInfo->hasAddOperation, p.add != nullptr) << p.child;
    for (const char* parentName : p.parents) {
      SCOPED_TRACE(std::string(p.child) + " under " + parentName);
      const GAEB_ClassInfo* parentInfo = InfoOf(parentName);
      ASSERT_NE(parentInfo, nullptr);
      GAEB_GAEB root;
      EXPECT_TRUE(Offer(root, *parentInfo, *childInfo));
      if (p.add) {
        GAEB_Object* parent = Make(root, *parentInfo);
        GAEB_Object* added = p.add(parent);
        EXPECT_NE(added, nullptr);
        if (!added) continue;
        EXPECT_EQ(added->GetParentPointer(), parent);
        EXPECT_EQ(added->GetTypeId(), childInfo->typeId);
      }
    }
  }
}

TEST(BoQClasses, AcceptNoOtherChildren) {
  std::set<std::pair<std::string, std::string>> placed;  // (parent, child)
  for (const BoQPlacement& p : kBoQPlacements)
    for (const char* parent : p.parents) placed.emplace(parent, p.child);
  for (const std::string& parentName : OurClasses()) {
    const GAEB_ClassInfo* parentInfo = InfoOf(parentName);
    ASSERT_NE(parentInfo, nullptr) << parentName;
    GAEB_GAEB root;
    for (const GAEB_ClassInfo* childInfo : GAEB_AllClassInfos()) {
      if (!childInfo->create) continue;  // the root and the unknown object
      const std::string childName = Narrow(childInfo->name);
      EXPECT_EQ(Offer(root, *parentInfo, *childInfo),
                placed.count({parentName, childName}) == 1)
          << childName << " under " << parentName;
    }
  }
}

}  // namespace
