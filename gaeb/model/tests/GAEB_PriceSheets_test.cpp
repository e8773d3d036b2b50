// The price breakdown sheet classes: which parent takes which sheet object, and that the lines of
// one shape really have one member layout.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"

#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

// A class by name, made the way the reader makes it: with the model root as initial parent.
struct Kind {
  const char* name;
  GAEB_Element* (*make)(GAEB_ObjectBase* root);
};

template <class T>
GAEB_Element* Make(GAEB_ObjectBase* root) {
  return new T(root);
}

#define KIND(Name) \
  Kind { #Name, &Make<GAEB_##Name> }

// Where each sheet object stands: the element names of its parents.
struct Accepted {
  Kind child;
  Kind parent;
};

const Accepted kAccepted[] = {
    // sheet 1a
    {KIND(EFB_Preis1a), KIND(BauvertragInfo)},
    {KIND(KalkLohn1a), KIND(EFB_Preis1a)},
    {KIND(Zuschlag1a), KIND(EFB_Preis1a)},
    {KIND(Angebot1a), KIND(EFB_Preis1a)},
    {KIND(Sozialkosten1a), KIND(KalkLohn1a)},
    {KIND(LohnNebenK1a), KIND(KalkLohn1a)},
    {KIND(Sonstiges1a), KIND(KalkLohn1a)},
    {KIND(SumKalLohn1a), KIND(KalkLohn1a)},
    {KIND(Baustelle1a), KIND(Zuschlag1a)},
    {KIND(Pachten1a), KIND(Zuschlag1a)},
    {KIND(Gehaelter1a), KIND(Zuschlag1a)},
    {KIND(Sonderkosten1a), KIND(Zuschlag1a)},
    {KIND(BGK1a), KIND(Zuschlag1a)},
    {KIND(AGK1a), KIND(Zuschlag1a)},
    {KIND(WuG1a), KIND(Zuschlag1a)},
    {KIND(Gesamt1a), KIND(Zuschlag1a)},
    {KIND(Lohnkosten1a), KIND(Angebot1a)},
    {KIND(Stoffkosten1a), KIND(Angebot1a)},
    {KIND(Geraetekost1a), KIND(Angebot1a)},
    {KIND(NUKosten1a), KIND(Angebot1a)},
    // sheet 1b
    {KIND(EFB_Preis1b), KIND(BauvertragInfo)},
    {KIND(Angebot1b), KIND(EFB_Preis1b)},
    {KIND(KalkLohn1b), KIND(EFB_Preis1b)},
    {KIND(EKTLohnAnt1b), KIND(Angebot1b)},
    {KIND(EKTLohn1b), KIND(Angebot1b)},
    {KIND(EKTStoffe1b), KIND(Angebot1b)},
    {KIND(EKTGeraete1b), KIND(Angebot1b)},
    {KIND(EKTNU1b), KIND(Angebot1b)},
    {KIND(EKT1b), KIND(Angebot1b)},
    {KIND(BGKLohn1b), KIND(Angebot1b)},
    {KIND(Mittellohn1b), KIND(KalkLohn1b)},
    {KIND(Sozialkosten1b), KIND(KalkLohn1b)},
    {KIND(LohnNebenK1b), KIND(KalkLohn1b)},
    {KIND(Sonstiges1b), KIND(KalkLohn1b)},
    {KIND(SumKalLohn1b), KIND(KalkLohn1b)},
    // sheet 1c
    {KIND(EFB_Preis1c), KIND(BauvertragInfo)},
    {KIND(VLohn1c), KIND(EFB_Preis1c)},
    {KIND(Zuschlag1c), KIND(EFB_Preis1c)},
    {KIND(Angebot1c), KIND(EFB_Preis1c)},
    {KIND(StoffGK1c), KIND(Zuschlag1c)},
    {KIND(AGK1c), KIND(Zuschlag1c)},
    {KIND(WuG1c), KIND(Zuschlag1c)},
    {KIND(Gesamt1c), KIND(Zuschlag1c)},
    {KIND(Stoffkosten1c), KIND(Angebot1c)},
    {KIND(Sonderkosten1c), KIND(Angebot1c)},
    {KIND(NUKosten1c), KIND(Angebot1c)},
    // sheet 1d
    {KIND(EFB_Preis1d), KIND(BauvertragInfo)},
    {KIND(VLohn1d), KIND(EFB_Preis1d)},
    {KIND(Angebot1d), KIND(EFB_Preis1d)},
    {KIND(NUKosten1d), KIND(Angebot1d)},
    {KIND(AgbGesSum1d), KIND(Angebot1d)},
    // sheet 2
    {KIND(EFB_Preis2), KIND(BauvertragInfo)},
};

// The sheet classes are exactly the children of the table above.
std::vector<Kind> SheetClasses() {
  std::vector<Kind> out;
  for (const Accepted& a : kAccepted) out.push_back(a.child);
  return out;
}

std::vector<Kind> Parents() {
  std::vector<Kind> out;
  std::set<std::string> seen;
  for (const Accepted& a : kAccepted)
    if (seen.insert(a.parent.name).second) out.push_back(a.parent);
  return out;
}

bool Listed(const std::string& child, const std::string& parent) {
  for (const Accepted& a : kAccepted)
    if (child == a.child.name && parent == a.parent.name) return true;
  return false;
}

// The object the parent's member of that element name holds, or null.
GAEB_ObjectBase* MemberChild(GAEB_Element* parent, const std::string& name) {
  for (const GAEB_MemberInfo& m : parent->Info().members)
    if (!m.IsField() && Narrow(m.name) == name) return m.getChild(parent);
  return nullptr;
}

// Every parent takes the sheet objects listed under it into their member and refuses every other
// sheet object.
TEST(PriceSheetClasses, ParentsTakeTheirSheetObjectsAndNoOthers) {
  for (const Kind& p : Parents()) {
    GAEB_GAEB root;
    GAEB_Element* parent = p.make(&root);
    root.AddChild(parent);
    for (const Kind& c : SheetClasses()) {
      SCOPED_TRACE(std::string(c.name) + " under " + p.name);
      GAEB_Element* child = c.make(&root);
      GAEB_ObjectBase* answer = parent->StoreChildByName(c.name, child);
      parent->AddChild(child);  // the parent owns it either way
      if (Listed(c.name, p.name)) {
        EXPECT_EQ(answer, child);
        EXPECT_EQ(MemberChild(parent, c.name), child);
      } else {
        EXPECT_EQ(answer, nullptr);
      }
    }
  }
}

// Only the reader creates sheet objects.
TEST(PriceSheetClasses, NoneHasAnAddOperation) {
  for (const Kind& c : SheetClasses()) {
    GAEB_GAEB root;
    GAEB_Element* object = c.make(&root);
    root.AddChild(object);
    EXPECT_FALSE(object->Info().hasAddOperation) << c.name;
  }
}

// Lines of one shape share names, element ids, check flags and field types; `fewer` leaves out
// that many trailing members of the model (a total line lacks the percentage of its peers).
struct Shape {
  const char* what;
  Kind model;
  std::vector<Kind> peers;
  std::size_t fewer = 0;
};

TEST(PriceSheetClasses, LinesOfOneShapeHaveOneLayout) {
  const Shape shapes[] = {
      {"wage percentage lines 1a", KIND(Sozialkosten1a),
       {KIND(LohnNebenK1a), KIND(Sonstiges1a), KIND(SumKalLohn1a)}},
      {"surcharge lines 1a", KIND(Baustelle1a),
       {KIND(Pachten1a), KIND(Gehaelter1a), KIND(Sonderkosten1a), KIND(BGK1a), KIND(AGK1a),
        KIND(WuG1a), KIND(Gesamt1a)}},
      {"cost type lines 1a", KIND(Lohnkosten1a),
       {KIND(Stoffkosten1a), KIND(Geraetekost1a), KIND(NUKosten1a)}},
      {"direct cost lines 1b", KIND(EKTLohn1b),
       {KIND(EKTStoffe1b), KIND(EKTGeraete1b), KIND(EKTNU1b)}},
      {"direct cost total 1b", KIND(EKTLohn1b), {KIND(EKT1b)}, 1},
      {"hours lines 1b", KIND(EKTLohnAnt1b), {KIND(BGKLohn1b)}},
      {"wage amount lines 1b", KIND(Mittellohn1b),
       {KIND(Sozialkosten1b), KIND(LohnNebenK1b), KIND(Sonstiges1b), KIND(SumKalLohn1b)}},
      {"surcharge lines 1c", KIND(StoffGK1c), {KIND(AGK1c), KIND(WuG1c), KIND(Gesamt1c)}},
      {"cost type lines 1c and 1d", KIND(Stoffkosten1c),
       {KIND(Sonderkosten1c), KIND(NUKosten1c), KIND(NUKosten1d), KIND(AgbGesSum1d)}},
  };
  for (const Shape& s : shapes) {
    GAEB_GAEB root;
    GAEB_Element* model = s.model.make(&root);
    root.AddChild(model);
    const auto& want = model->Info().members;
    ASSERT_GT(want.size(), s.fewer) << s.what;
    for (const Kind& k : s.peers) {
      SCOPED_TRACE(std::string(s.what) + ": " + k.name);
      GAEB_Element* peer = k.make(&root);
      root.AddChild(peer);
      const auto& have = peer->Info().members;
      ASSERT_EQ(have.size(), want.size() - s.fewer);
      for (std::size_t i = 0; i < have.size(); ++i) {
        const GAEB_MemberInfo& a = want[i];
        const GAEB_MemberInfo& b = have[i];
        EXPECT_EQ(Narrow(b.name), Narrow(a.name));
        ASSERT_TRUE(a.IsField() && b.IsField()) << "a line holds only fields";
        EXPECT_EQ(b.elementId, a.elementId) << Narrow(b.name);
        EXPECT_EQ(b.flags, a.flags) << Narrow(b.name);
        const GAEB_NumAlphanum& fa = *a.field(model);
        const GAEB_NumAlphanum& fb = *b.field(peer);
        EXPECT_EQ(typeid(fb), typeid(fa)) << Narrow(b.name);
      }
    }
  }
}

}  // namespace
