// Where the invoice, catalogue, cost estimate and room book objects may stand: the parents each
// class is documented to stand under, checked against what the parents' member lists accept.
#include "gaeb/model/GAEB_Classes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_AllowedValues.h"
#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

struct InvoicePlacement {
  const char* child;
  std::vector<const char*> parents;  // "GAEB" is the root
};

// The classes of the invoice, catalogues, cost estimate and room book with their parents.
const std::vector<InvoicePlacement> kInvoiceOwnClasses = {
    // invoice
    {"Rechnung", {"GAEB"}},
    {"ReInfo", {"Rechnung"}},
    {"ReAnteil", {"ReInfo"}},
    {"Zahlung", {"ReInfo"}},
    // bill-of-quantities catalogue
    {"LVKatalog", {"GAEB"}},
    {"LVKatInfo", {"LVKatalog"}},
    // catalogue exchange
    {"Katalog", {"GAEB"}},
    {"KatMeEinheit", {"Katalog"}},
    {"KatWaehrung", {"Katalog"}},
    {"KatKtr", {"Katalog"}},
    {"KatLB", {"Katalog"}},
    {"KatKgr", {"Katalog"}},
    {"KatLkt", {"Katalog"}},
    {"KatDIN277", {"Katalog"}},
    {"KatGlied", {"KatLB", "KatKgr", "KatLkt", "KatDIN277"}},
    {"LBGruppe", {"KatLB", "LBGruppe"}},
    {"KgrGruppe", {"KatKgr", "KgrGruppe"}},
    {"LktGruppe", {"KatLkt", "LktGruppe"}},
    {"DIN277Gruppe", {"KatDIN277", "DIN277Gruppe"}},
    {"LB", {"LBGruppe"}},
    {"Kgr", {"KgrGruppe"}},
    {"Lkt", {"LktGruppe"}},
    {"DIN277Eintr", {"DIN277Gruppe"}},
    {"MeEinheit", {"KatMeEinheit"}},
    {"Waehrung", {"KatWaehrung"}},
    {"Ktr", {"KatKtr"}},
    // cost estimate
    {"KostErm", {"GAEB"}},
    {"KEInfo", {"KostErm"}},
    {"KEGlied", {"KEInfo"}},
    {"KEBereich", {"KostErm", "KEBereich"}},
    {"KEElement", {"KostErm", "KEBereich", "KEElement", "Lokalitaet"}},
    {"TeilLstRef", {"KEElement", "Lokalitaet"}},
    {"Variable", {"KEBereich", "KEElement", "Lokalitaet"}},
    // room book
    {"Raumbuch", {"GAEB"}},
    {"RaumInfo", {"Raumbuch"}},
    {"RaumGlied", {"RaumInfo"}},
    {"Lokalitaet", {"Raumbuch", "Lokalitaet"}},
};

// Objects of other areas that the classes above hold.
const std::vector<InvoicePlacement> kInvoiceForeignChildren = {
    {"AG", {"Rechnung"}},
    {"AN", {"Rechnung"}},
    {"Bedarfstraeger", {"Rechnung"}},
    {"LohnAend", {"Rechnung"}},
    {"InstHaltInfo", {"ReInfo"}},
    {"LV", {"Rechnung", "LVKatalog"}},
    {"ZusText", {"Rechnung", "LVKatalog", "Lokalitaet"}},
    {"KatZuord", {"KEElement", "TeilLstRef", "Lokalitaet"}},
    {"STLBBau", {"KEElement"}},
};

using AddOperation = GAEB_ObjectBase* (*)(GAEB_Object* parent);

// The add-child operation of every class that has one, by element name.
const std::map<std::string, AddOperation>& AddOperations() {
#define GAEB_ADD_ENTRY(Name, TypeId, Add, ...) GAEB_ADD_ENTRY_##Add(Name)
#define GAEB_ADD_ENTRY_GAEB_ADD(Name) \
  {#Name, [](GAEB_Object* parent) -> GAEB_ObjectBase* { return parent->Add##Name(); }},
#define GAEB_ADD_ENTRY_GAEB_NO_ADD(Name)
  static const std::map<std::string, AddOperation> operations = {
      GAEB_CLASS_LIST(GAEB_ADD_ENTRY)};
#undef GAEB_ADD_ENTRY
#undef GAEB_ADD_ENTRY_GAEB_ADD
#undef GAEB_ADD_ENTRY_GAEB_NO_ADD
  return operations;
}

// A fresh object of the named class with the root as initial parent, in no child array yet.
std::unique_ptr<GAEB_Object> MakeDetached(GAEB_GAEB& root, const char* name) {
  const GAEB_ClassInfo* info = GAEB_FindClassInfo(Wide(name).c_str());
  if (!info || !info->create) return nullptr;
  return std::unique_ptr<GAEB_Object>(info->create(&root));
}

// A fresh object of the named class, owned by the root; the root itself for "GAEB".
GAEB_Object* MakeOwned(GAEB_GAEB& root, const char* name) {
  if (std::string(name) == "GAEB") return &root;
  std::unique_ptr<GAEB_Object> object = MakeDetached(root, name);
  if (object) root.AddChild(object.get());
  return object.release();
}

// Offers a fresh `child` object to a fresh `parent` as the reader does; answers whether the
// parent took it. A child taken joins the parent's children; one refused is deleted.
bool Accepts(const char* parent, const char* child) {
  GAEB_GAEB root;
  GAEB_Object* holder = MakeOwned(root, parent);
  std::unique_ptr<GAEB_Object> offered = MakeDetached(root, child);
  if (!holder || !offered) {
    ADD_FAILURE() << "no class " << (holder ? child : parent);
    return false;
  }
  if (holder->StoreChildByName(child, offered.get()) != offered.get()) return false;
  holder->AddChild(offered.release());
  return true;
}

std::vector<InvoicePlacement> AllPlacements() {
  std::vector<InvoicePlacement> all = kInvoiceOwnClasses;
  all.insert(all.end(), kInvoiceForeignChildren.begin(), kInvoiceForeignChildren.end());
  return all;
}

TEST(InvoiceCostRoomClasses, EveryListedParentAcceptsItsChild) {
  for (const InvoicePlacement& p : AllPlacements())
    for (const char* parent : p.parents)
      EXPECT_TRUE(Accepts(parent, p.child)) << p.child << " under " << parent;
}

// Among these classes and the root, a child is accepted under its listed parents and no other:
// a member row in the wrong class shows here even when every listed parent is right.
TEST(InvoiceCostRoomClasses, NoUnlistedParentAcceptsAChildOfTheseAreas) {
  std::vector<const char*> parents = {"GAEB"};
  for (const InvoicePlacement& p : kInvoiceOwnClasses) parents.push_back(p.child);
  for (const InvoicePlacement& p : kInvoiceOwnClasses) {
    const std::set<std::string> listed(p.parents.begin(), p.parents.end());
    for (const char* parent : parents) {
      if (listed.count(parent)) continue;
      EXPECT_FALSE(Accepts(parent, p.child)) << p.child << " under " << parent;
    }
  }
}

// An add-child operation files its new object through the parent's members; with the root's
// anyObject option off it is never kept as an unknown object.
TEST(InvoiceCostRoomClasses, AddOperationsWorkUnderEveryListedParent) {
  for (const InvoicePlacement& p : AllPlacements()) {
    const auto add = AddOperations().find(p.child);
    if (add == AddOperations().end()) continue;
    for (const char* parent : p.parents) {
      GAEB_GAEB root;
      GAEB_Object* holder = MakeOwned(root, parent);
      ASSERT_NE(holder, nullptr) << parent;
      GAEB_ObjectBase* added = add->second(holder);
      ASSERT_NE(added, nullptr) << p.child << " under " << parent;
      EXPECT_EQ(added->GetParentPointer(), holder) << p.child << " under " << parent;
      EXPECT_EQ(holder->GetUnknownObject(Wide(p.child).c_str(), 0), nullptr)
          << p.child << " under " << parent;
    }
  }
}

// Of these classes only the top objects under the root have an add-child operation.
TEST(InvoiceCostRoomClasses, OnlyTheTopObjectsHaveAddOperations) {
  const std::set<std::string> top = {"Rechnung", "LVKatalog", "KostErm", "Raumbuch"};
  for (const InvoicePlacement& p : kInvoiceOwnClasses)
    EXPECT_EQ(AddOperations().count(p.child), top.count(p.child)) << p.child;
}

// Whether the field is of the named field type ("alphanum_4", "num_2_0").
bool HasFieldOfType(GAEB_NumAlphanum* field, const std::string& type) {
  if (type.starts_with("alphanum_")) {
    auto* text = dynamic_cast<alphanum*>(field);
    return text && text->GetWidth() == std::stoi(type.substr(9));
  }
  auto* number = dynamic_cast<num*>(field);
  if (!number || !type.starts_with("num_")) return false;
  int digits = 0;
  int decimals = 0;
  number->GetFormat(digits, decimals);
  const std::size_t separator = type.find('_', 4);
  return std::to_string(digits) + "_" + std::to_string(decimals) ==
         type.substr(4, separator - 4) + type.substr(separator);
}

// The allowed-value lists name the owner's field by element name, id and field type: each
// list of these classes must find that very field among the owner's members.
TEST(InvoiceCostRoomClasses, AllowedValueListsFindTheirFields) {
  std::set<std::string> own;
  for (const InvoicePlacement& p : kInvoiceOwnClasses) own.insert(p.child);
  std::set<std::string> owners;
  for (const GAEB_AllowedValueList& list : GAEB_AllowedValueLists()) {
    if (!own.count(list.ownerName) || !list.elementName) continue;
    owners.insert(list.ownerName);
    GAEB_GAEB root;
    GAEB_Object* owner = MakeOwned(root, list.ownerName);
    ASSERT_NE(owner, nullptr) << list.ownerName;
    EXPECT_EQ(owner->GetTypeId(), list.ownerTypeId) << list.ownerName;
    GAEB_NumAlphanum* found = nullptr;
    for (const GAEB_MemberInfo& m : GAEB_FindClassInfo(list.ownerTypeId)->members) {
      if (m.IsField() && Wide(list.elementName) == m.name) found = m.field(owner);
    }
    ASSERT_NE(found, nullptr) << list.ownerName << "." << list.elementName;
    EXPECT_EQ(found->GetElementId(), list.elementId) << list.ownerName << "." << list.elementName;
    EXPECT_TRUE(HasFieldOfType(found, list.fieldType))
        << list.ownerName << "." << list.elementName << " is no " << list.fieldType;
  }
  // The lists reach into every area here, so an empty match would be a broken filter.
  for (const char* name : {"Rechnung", "LVKatalog", "KostErm", "Raumbuch", "MeEinheit"})
    EXPECT_EQ(owners.count(name), 1u) << name;
}

}  // namespace
