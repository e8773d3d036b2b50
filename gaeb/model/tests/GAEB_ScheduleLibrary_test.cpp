// Where the schedule-planning and order classes may stand: every parent that names a class as
// its child must take it (by name, and through the add-child operation where the class has one),
// and no other class may take the classes of these areas.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"

#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

struct Placement {
  const char* child;
  std::vector<const char*> parents;  // element names; "GAEB" is the root
};

// The classes of these areas with all the parents they may stand under.
const Placement kOwnClasses[] = {
    {"AblaufPlanung", {"GAEB"}},
    {"PlanInfo", {"AblaufPlanung"}},
    {"PIdxFeld", {"PlanInfo"}},
    {"Kalendarium", {"AblaufPlanung"}},
    {"Tagestyp", {"Kalendarium"}},
    {"Zeitspanne", {"Tagestyp"}},
    {"Kalender", {"Kalendarium"}},
    {"KalPeriode", {"Kalender"}},
    {"Tagesmodell", {"KalPeriode"}},
    {"Ausnahmen", {"Kalender"}},
    {"Bibliothek", {"AblaufPlanung"}},
    {"BibGlied", {"Bibliothek"}},
    {"BibGruppe", {"Bibliothek", "BibGruppe"}},
    {"Bibgr", {"BibGruppe"}},
    {"ExtDatZuord", {"AblaufPlanung"}},
    {"Vorgang", {"AblaufPlanung"}},
    {"VorgangInfo", {"Vorgang"}},
    {"Termin", {"Vorgang"}},
    {"Isttermin", {"Termin"}},
    {"VBibZuord", {"Vorgang"}},
    {"BibZuord", {"VBibZuord"}},
    {"BibKGZuord", {"VBibZuord"}},
    {"LVPosZuord", {"Vorgang"}},
    {"Abhaengigkeit", {"Vorgang"}},
    {"Restriktion", {"Vorgang"}},
    {"ZusatzInfo", {"Vorgang"}},
    {"Bestellung", {"GAEB"}},
    {"BestInfo", {"Bestellung"}},
    {"BestLieferant", {"Bestellung"}},
    {"BestKunde", {"Bestellung"}},
    {"BestLieferort", {"Bestellung"}},
    {"BestPosition", {"Bestellung"}},
};

// Classes of other areas, with those of their parents that belong to these areas.
const Placement kForeignChildren[] = {
    {"ZusText",
     {"AblaufPlanung", "PlanInfo", "Kalendarium", "Tagestyp", "Kalender", "KalPeriode",
      "ExtDatZuord", "Vorgang", "VorgangInfo"}},
    {"ExtDat", {"ExtDatZuord"}},
    {"Adresse", {"BestKunde", "BestLieferant", "BestLieferort", "BestPosition"}},
};

void PrintTo(const Placement& placement, std::ostream* os) { *os << placement.child; }

const GAEB_ClassInfo* InfoOf(const char* name) { return GAEB_FindClassInfo(Wide(name).c_str()); }

// The add-child operation of every class that has one, by element name.
using Adder = GAEB_Object* (*)(GAEB_Object*);
#define GAEB_ADDER(Name, TypeId, Add, ...) GAEB_ADDER_##Add(Name)
#define GAEB_ADDER_GAEB_ADD(Name) \
  {u"" #Name, [](GAEB_Object* p) -> GAEB_Object* { return p->Add##Name(); }},
#define GAEB_ADDER_GAEB_NO_ADD(Name)
const std::map<std::u16string, Adder> kAdders = {GAEB_CLASS_LIST(GAEB_ADDER)};
#undef GAEB_ADDER
#undef GAEB_ADDER_GAEB_ADD
#undef GAEB_ADDER_GAEB_NO_ADD

// A new object of the class, owned by the root; the root itself for "GAEB".
GAEB_Object* MakeOwned(GAEB_GAEB& root, const GAEB_ClassInfo& info) {
  if (info.typeId == GAEB_GAEB::kTypeId) return &root;
  GAEB_Object* object = info.create(&root);
  root.AddChild(object);
  return object;
}

// The object in the parent's child-object member of that name, or null.
GAEB_ObjectBase* MemberChild(GAEB_Object* parent, const GAEB_ClassInfo& parentInfo,
                             const char* name) {
  for (const GAEB_MemberInfo& m : parentInfo.members)
    if (!m.IsField() && std::u16string(m.name) == Wide(name)) return m.getChild(parent);
  return nullptr;
}

class ScheduleLibraryClasses : public testing::TestWithParam<Placement> {};
class ScheduleLibraryClassesExclusive : public testing::TestWithParam<Placement> {};

std::string NameOf(const testing::TestParamInfo<Placement>& info) { return info.param.child; }

TEST_P(ScheduleLibraryClasses, TakenByEveryParentThatNamesThem) {
  const Placement& placement = GetParam();
  const GAEB_ClassInfo* childInfo = InfoOf(placement.child);
  ASSERT_NE(childInfo, nullptr);
  for (const char* parentName : placement.parents) {
    SCOPED_TRACE(std::string(placement.child) + " under " + parentName);
    const GAEB_ClassInfo* parentInfo = InfoOf(parentName);
    ASSERT_NE(parentInfo, nullptr);
    {
      GAEB_GAEB root;
      GAEB_Object* parent = MakeOwned(root, *parentInfo);
      GAEB_Object* child = childInfo->create(&root);
      GAEB_ObjectBase* stored = parent->StoreChildByName(placement.child, child);
      parent->AddChild(child);  // owned by the parent whatever the answer
      EXPECT_EQ(stored, child);
      EXPECT_EQ(MemberChild(parent, *parentInfo, placement.child), child);
    }
    if (childInfo->hasAddOperation) {
      const auto adder = kAdders.find(Wide(placement.child));
      ASSERT_NE(adder, kAdders.end());
      GAEB_GAEB root;
      GAEB_Object* parent = MakeOwned(root, *parentInfo);
      GAEB_Object* added = adder->second(parent);
      ASSERT_NE(added, nullptr);
      EXPECT_EQ(added->GetParentPointer(), parent);
      EXPECT_EQ(MemberChild(parent, *parentInfo, placement.child), added);
    }
  }
}

TEST_P(ScheduleLibraryClassesExclusive, RefusedByEveryOtherClass) {
  const Placement& placement = GetParam();
  const GAEB_ClassInfo* childInfo = InfoOf(placement.child);
  ASSERT_NE(childInfo, nullptr);
  const auto adder = kAdders.find(Wide(placement.child));
  GAEB_GAEB root;
  for (const GAEB_ClassInfo* parentInfo : GAEB_AllClassInfos()) {
    bool named = false;
    for (const char* parentName : placement.parents) named |= InfoOf(parentName) == parentInfo;
    // The unknown object has no factory; what it keeps is decided when attaching, not here.
    if (named || (!parentInfo->create && parentInfo->typeId != GAEB_GAEB::kTypeId)) continue;
    SCOPED_TRACE(std::string(placement.child) + " under " + Narrow(parentInfo->name));

    GAEB_Object* parent = MakeOwned(root, *parentInfo);
    GAEB_Object* child = childInfo->create(&root);
    EXPECT_EQ(parent->StoreChildByName(placement.child, child), nullptr);
    root.AddChild(child);
    if (adder != kAdders.end()) {
      EXPECT_EQ(adder->second(parent), nullptr);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Own, ScheduleLibraryClasses, testing::ValuesIn(kOwnClasses), NameOf);
INSTANTIATE_TEST_SUITE_P(Foreign, ScheduleLibraryClasses, testing::ValuesIn(kForeignChildren),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(Own, ScheduleLibraryClassesExclusive, testing::ValuesIn(kOwnClasses),
                         NameOf);

}  // namespace
