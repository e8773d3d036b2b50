#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/G2K_Tables.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

// Line({u"VersMon", u"4"}) gives three strings, for which Count answers 2. Assigning a new line to
// the same variable may move the strings, so data() has to be taken afresh for each call.
std::vector<GAEB_String> Line(std::initializer_list<const char16_t*> parts) {
  std::vector<GAEB_String> args;
  for (const char16_t* p : parts) args.emplace_back(p);
  args.emplace_back(u"");
  return args;
}

int Count(const std::vector<GAEB_String>& args) { return static_cast<int>(args.size()) - 1; }

// The field flag tells value fields from child objects, so a name of the other kind counts as not
// found. The result points into info.members and is not owned by the caller.
const GAEB_MemberInfo* Member(const GAEB_ClassInfo& info, const char16_t* name, bool field) {
  for (const GAEB_MemberInfo& m : info.members)
    if (m.IsField() == field && GAEB_StrEqualNoCase(m.name, name)) return &m;
  return nullptr;
}

int FieldCount(const GAEB_ClassInfo& info) {
  int n = 0;
  for (const GAEB_MemberInfo& m : info.members) n += m.IsField();
  return n;
}

// ---------------------------------------------------------------- table invariants

TEST(G2kTables, EveryOneLineLayoutFitsItsClass) {
  for (const G2K_OneLineLayout& layout : G2K_OneLineLayouts()) {
    const GAEB_ClassInfo* info = GAEB_FindClassInfo(layout.className);
    ASSERT_NE(info, nullptr) << platform::ToUtf8(layout.className);
    EXPECT_EQ(layout.ValueCount(), FieldCount(*info)) << platform::ToUtf8(layout.className);
    // The address is compared, not the content: a second layout for the same type would fail here
    // for one of the two.
    EXPECT_EQ(G2K_FindOneLineLayout(info->typeId), &layout);
    for (const GAEB_MemberInfo& m : info->members) EXPECT_TRUE(m.IsField()) << "one-line class with children";
    for (int i = 0; i < layout.ValueCount(); ++i)
      EXPECT_TRUE(layout.fill[i] == 'A' || layout.fill[i] == 'e');
  }
}

TEST(G2kTables, EveryInlineChildHasAMemberInItsParentAndALayout) {
  for (const G2K_InlinePair& pair : G2K_InlinePairs()) {
    const GAEB_ClassInfo* parent = GAEB_FindClassInfo(pair.parent);
    ASSERT_NE(parent, nullptr);
    const GAEB_ClassInfo* child = GAEB_FindClassInfo(pair.child);
    if (!child) continue;  // split but no class ("KatZuord_Kgk")
    EXPECT_NE(Member(*parent, pair.child, false), nullptr);
    EXPECT_NE(G2K_FindOneLineLayout(child->typeId), nullptr);
    EXPECT_TRUE(G2K_IsInlineObject(pair.child, pair.parent));
  }
  EXPECT_TRUE(G2K_IsInlineObject(u"katzuord", u"POSITION"));
  // The pair decides, not the child alone: KatZuord is split off under Position but not under LV.
  EXPECT_FALSE(G2K_IsInlineObject(u"Bez", u"LVBereich"));
  EXPECT_FALSE(G2K_IsInlineObject(u"KatZuord", u"LV"));
}

// ---------------------------------------------------------------- SetElement

TEST(G2kSetElement, BlockClassStoresFirstValueAndRepeatsIntoNewFields) {
  GAEB_GAEB root;
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  auto line = Line({u"versmon", u"3", u"ignored"});
  EXPECT_EQ(info->SetElement(Count(line), line.data()), &info->VersMon());
  line = Line({u"VersMon", u"4"});
  // The second value goes into a new field, yet the call still returns the member's own first one.
  EXPECT_EQ(info->SetElement(Count(line), line.data()), &info->VersMon());
  EXPECT_EQ(G2K_Value(&root, "GAEBInfo/VersMon"), "3");
  EXPECT_EQ(G2K_Value(&root, "GAEBInfo/VersMon#1"), "4");
  line = Line({u"Unbekannt", u"1"});
  EXPECT_EQ(info->SetElement(Count(line), line.data()), nullptr);
  EXPECT_EQ(root.SetElement(Count(line), line.data()), nullptr);  // the root takes no line
}

TEST(G2kSetElement, OrdinalNumbersRepeatAsOrdinalNumbers) {
  GAEB_GAEB root;
  auto* lot = static_cast<GAEB_LosGr*>(CreateGaeb2000Object(&root, GAEB_String(u"LosGr"), 3));
  root.AddVergabe();
  // The lot is never attached, so the test has to free it; declared after root, it goes before
  // root does.
  std::unique_ptr<GAEB_LosGr> owner(lot);
  auto line = Line({u"LosNr", u"1"});
  lot->SetElement(Count(line), line.data());
  line = Line({u"LosNr", u"2"});
  lot->SetElement(Count(line), line.data());
  GAEB_ObjectBase* second = lot->LosNr().GetNextSameType();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetTypeId(), GAEB_TYPE_OZ);
}

struct PositionalCase {
  const char16_t* className;
  std::vector<const char16_t*> values;
  std::vector<std::pair<const char*, const char*>> fields;  // field name, value or "<none>"
};

TEST(G2kSetElement, OneLineClassesTakeValuesByPosition) {
  const PositionalCase cases[] = {
      {u"KatZuord", {u"", u"", u"K"}, {{"KatNam", "<none>"}, {"KatBez", "<none>"}, {"KatSchl", "K"}}},
      {u"KatZuord", {u"N", u"B", u""}, {{"KatNam", "N"}, {"KatBez", "B"}, {"KatSchl", ""}}},
      {u"Zahlung",
       {u"1", u"", u"2", u"10.00", u""},
       {{"ZaArt", "1"}, {"Datum", ""}, {"ReZahl", "2"}, {"Betrag", "10.00"}, {"AnweisBetrag", "<none>"}}},
      {u"Waehrung", {u"", u"USD", u"1.1", u""}, {{"Faktor", "<none>"}, {"Zielwaehrung", "USD"}, {"Kurs", "1.1"}}},
      {u"Kgr", {u"", u"", u"Bez"}, {{"TeilschlNum", "<none>"}, {"Bez", "Bez"}}},
  };
  for (const PositionalCase& c : cases) {
    GAEB_GAEB root;
    std::unique_ptr<GAEB_Object> object(CreateGaeb2000Object(&root, GAEB_String(c.className), -1));
    ASSERT_NE(object, nullptr);
    std::vector<GAEB_String> line{GAEB_String(c.className)};
    for (const char16_t* v : c.values) line.emplace_back(v);
    line.emplace_back(u"");
    EXPECT_EQ(object->SetElement(Count(line), line.data()), object.get());
    // Depending on the field, an empty value is either left out or stored: KatZuord with "N", "B",
    // "" gets an empty KatSchl, while with "", "", "K" it gets no KatNam.
    for (const auto& [field, value] : c.fields) EXPECT_EQ(G2K_Value(object.get(), field), value) << field;
    // Any other count is refused, and so is a line by name.
    line.insert(line.end() - 1, GAEB_String(u"x"));
    EXPECT_EQ(object->SetElement(Count(line), line.data()), nullptr);
    auto byName = Line({u"KatNam", u"x"});
    EXPECT_EQ(object->SetElement(Count(byName), byName.data()), nullptr);
  }
}

TEST(G2kSetElement, InlineChildIsMadeAndAWrongCountReportsMessage18) {
  GAEB_GAEB root;
  GAEB_PrjInfo* prj = root.AddPrjInfo();
  auto line = Line({u"Kommunikation", u"Tel", u""});
  GAEB_ObjectBase* first = prj->SetElement(Count(line), line.data());
  ASSERT_NE(first, nullptr);
  // SetElement makes the child but leaves it detached; the caller attaches it.
  prj->AddChild(first);
  EXPECT_EQ(prj->Kommunikation, first);
  line = Line({u"Kommunikation", u"nur eins"});
  GAEB_ObjectBase* second = prj->SetElement(Count(line), line.data());
  // A line with one value instead of two still yields an object, so the wrong count costs a
  // message but not the child.
  ASSERT_NE(second, nullptr);
  prj->AddChild(second);
  EXPECT_EQ(prj->Kommunikation, first);
  EXPECT_EQ(G2K_MessageList(root), "1 15 18 1:1 | PrjInfo | Kommunikation | 1\n");
}

TEST(G2kStoreChildByName, KeepsTheFirstChildOfEachNameIgnoringCase) {
  GAEB_GAEB root;
  GAEB_Vergabe* award = root.AddVergabe();
  GAEB_LV* lv = award->AddLV();
  // The unique_ptrs keep ownership: StoreChildByName must only note the pointer, or the object
  // would be freed twice.
  std::unique_ptr<GAEB_Object> a(CreateGaeb2000Object(&root, GAEB_String(u"Position"), 4));
  std::unique_ptr<GAEB_Object> b(CreateGaeb2000Object(&root, GAEB_String(u"Position"), 4));
  EXPECT_EQ(lv->StoreChildByName("position", a.get()), a.get());
  // The return value confirms the name, not the storing: b comes back although the member keeps a.
  EXPECT_EQ(lv->StoreChildByName("POSITION", b.get()), b.get());
  EXPECT_EQ(lv->Position, a.get());
  EXPECT_EQ(lv->StoreChildByName("GAEBInfo", b.get()), nullptr);
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  // Version is a field of GAEBInfo, not a child object, hence null.
  EXPECT_EQ(info->StoreChildByName("Version", b.get()), nullptr);
}

}  // namespace
