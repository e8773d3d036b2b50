// The award, party and address classes: the parents each class is accepted under, checked
// against the child-object members of the parent classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"

#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

using AddOperation = GAEB_ObjectBase* (*)(GAEB_Object* parent);
#define GAEB_ADD_OP(Name) [](GAEB_Object* p) -> GAEB_ObjectBase* { return p->Add##Name(); }

// A class and the element names of the parents that accept it ("GAEB" is the root).
struct AwardPlacement {
  const char16_t* child;
  std::vector<std::u16string> parents;
  AddOperation add;
};

const AwardPlacement kAwardPlacements[] = {
    {u"Adresse",
     {u"AG", u"AN", u"Bedarfstraeger", u"AusfOrt", u"BenachOrt", u"BestKunde", u"BestLieferant",
      u"BestLieferort", u"BestPosition", u"Produkt"},
     GAEB_ADD_OP(Adresse)},
    {u"AG", {u"Vergabe", u"Rechnung"}, GAEB_ADD_OP(AG)},
    {u"AN", {u"Vergabe", u"Rechnung"}, GAEB_ADD_OP(AN)},
    {u"Bank", {u"Adresse"}, GAEB_ADD_OP(Bank)},
    {u"BG", {u"AN"}, GAEB_ADD_OP(BG)},
    {u"KatZuord",
     {u"Adresse", u"LVInfo", u"LVBereich", u"Position", u"ZuschlPosition", u"Mengensplit",
      u"Aufmass", u"KEElement", u"Lokalitaet", u"TeilLstRef"},
     GAEB_ADD_OP(KatZuord)},
    {u"NaInfo", {u"VergabeInfo"}, GAEB_ADD_OP(NaInfo)},
    {u"Vergabe", {u"GAEB"}, GAEB_ADD_OP(Vergabe)},
    {u"VergabeInfo", {u"Vergabe"}, GAEB_ADD_OP(VergabeInfo)},
    {u"InstHaltInfo", {u"VergabeInfo", u"ReInfo"}, GAEB_ADD_OP(InstHaltInfo)},
    {u"RahmVertrInfo", {u"VergabeInfo"}, GAEB_ADD_OP(RahmVertrInfo)},
    {u"AuftrWertSchl", {u"RahmVertrInfo"}, GAEB_ADD_OP(AuftrWertSchl)},
    {u"Bedarfstraeger", {u"Vergabe", u"Rechnung"}, GAEB_ADD_OP(Bedarfstraeger)},
    {u"AusfOrt", {u"Vergabe"}, GAEB_ADD_OP(AusfOrt)},
    {u"BenachOrt", {u"Vergabe"}, GAEB_ADD_OP(BenachOrt)},
};
#undef GAEB_ADD_OP

// A parent of that element name under `root`: the root itself, or a new object that the
// returned pointer owns.
struct Parent {
  GAEB_Object* object = nullptr;
  const GAEB_ClassInfo* info = nullptr;
  std::unique_ptr<GAEB_Object> owned;
};

Parent MakeParent(GAEB_GAEB& root, const std::u16string& name) {
  Parent p;
  p.info = GAEB_FindClassInfo(name.c_str());
  if (!p.info) return p;
  if (name == u"GAEB") {
    p.object = &root;
  } else {
    p.owned.reset(p.info->create(&root));
    p.object = p.owned.get();
  }
  return p;
}

GAEB_ObjectBase* MemberChild(const Parent& parent, const char16_t* child) {
  for (const GAEB_MemberInfo& m : parent.info->members)
    if (!m.IsField() && std::u16string(m.name) == child) return m.getChild(parent.object);
  return nullptr;
}

TEST(AwardClasses, EveryListedParentAcceptsTheClass) {
  for (const AwardPlacement& c : kAwardPlacements) {
    const GAEB_ClassInfo* childInfo = GAEB_FindClassInfo(c.child);
    ASSERT_NE(childInfo, nullptr) << Narrow(c.child);
    for (const std::u16string& parentName : c.parents) {
      SCOPED_TRACE(Narrow(c.child) + " under " + Narrow(parentName.c_str()));
      GAEB_GAEB root;
      Parent parent = MakeParent(root, parentName);
      ASSERT_NE(parent.object, nullptr);

      GAEB_ObjectBase* child = childInfo->create(&root);
      EXPECT_EQ(parent.object->StoreChildByName(Narrow(c.child).c_str(), child), child);
      parent.object->AddChild(child);  // the parent owns it whatever the answer
      EXPECT_EQ(MemberChild(parent, c.child), child) << "no typed member took it";

      GAEB_ObjectBase* added = c.add(parent.object);
      ASSERT_NE(added, nullptr);
      EXPECT_EQ(added->GetParentPointer(), parent.object);
      EXPECT_EQ(added->GetTypeId(), childInfo->typeId);
    }
  }
}

// The lists above are complete for the award classes and the root: no other of them takes the
// class as a child.
TEST(AwardClasses, NoUnlistedAwardParentAcceptsTheClass) {
  std::vector<std::u16string> candidates = {u"GAEB"};
  for (const AwardPlacement& p : kAwardPlacements) candidates.push_back(p.child);
  for (const AwardPlacement& c : kAwardPlacements) {
    const GAEB_ClassInfo* childInfo = GAEB_FindClassInfo(c.child);
    ASSERT_NE(childInfo, nullptr) << Narrow(c.child);
    for (const std::u16string& parentName : candidates) {
      if (std::find(c.parents.begin(), c.parents.end(), parentName) != c.parents.end()) continue;
      SCOPED_TRACE(Narrow(c.child) + " under " + Narrow(parentName.c_str()));
      GAEB_GAEB root;
      Parent parent = MakeParent(root, parentName);
      ASSERT_NE(parent.object, nullptr);

      std::unique_ptr<GAEB_ObjectBase> child(childInfo->create(&root));
      EXPECT_EQ(parent.object->StoreChildByName(Narrow(c.child).c_str(), child.get()), nullptr);
      EXPECT_EQ(c.add(parent.object), nullptr);
      EXPECT_FALSE(parent.object->HasChildArray());
    }
  }
}

}  // namespace
