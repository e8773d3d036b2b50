// The element classes of the price sheets, invoice, catalogues, cost estimate, room book,
// schedule planning, libraries and orders: each made by the reader's factory, walked, and checked
// filled, empty and with a wrong value in every field; the classes with rules beyond their member
// tables against golden message lists; the special rules case by case; long sibling chains; the
// member tables of the price sheets and of a few classes per area against hand-written ones.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

// The classes of these areas, in the order of their areas.
const char* const kClasses[] = {
    // price breakdown sheets
    "EFB_Preis1a", "KalkLohn1a", "Zuschlag1a", "Angebot1a", "Sozialkosten1a", "LohnNebenK1a",
    "Sonstiges1a", "SumKalLohn1a", "Baustelle1a", "Pachten1a", "Gehaelter1a", "Sonderkosten1a",
    "BGK1a", "AGK1a", "WuG1a", "Gesamt1a", "Lohnkosten1a", "Stoffkosten1a", "Geraetekost1a",
    "NUKosten1a", "EFB_Preis1b", "Angebot1b", "KalkLohn1b", "EKTLohnAnt1b", "EKTLohn1b",
    "EKTStoffe1b", "EKTGeraete1b", "EKTNU1b", "EKT1b", "BGKLohn1b", "Mittellohn1b",
    "Sozialkosten1b", "LohnNebenK1b", "Sonstiges1b", "SumKalLohn1b", "EFB_Preis1c", "VLohn1c",
    "Zuschlag1c", "Angebot1c", "StoffGK1c", "AGK1c", "WuG1c", "Gesamt1c", "Stoffkosten1c",
    "Sonderkosten1c", "NUKosten1c", "EFB_Preis1d", "VLohn1d", "Angebot1d", "NUKosten1d",
    "AgbGesSum1d", "EFB_Preis2",
    // invoice
    "Rechnung", "ReInfo", "ReAnteil", "Zahlung",
    // catalogues
    "LVKatalog", "LVKatInfo", "Katalog", "KatMeEinheit", "KatWaehrung", "KatKtr", "KatLB", "KatKgr",
    "KatLkt", "KatDIN277", "KatGlied", "LBGruppe", "KgrGruppe", "LktGruppe", "DIN277Gruppe",
    "MeEinheit", "Waehrung", "Ktr", "LB", "Kgr", "Lkt", "DIN277Eintr",
    // cost estimate and room book
    "KEBereich", "KEElement", "KEGlied", "KEInfo", "KostErm", "TeilLstRef", "Variable",
    "Lokalitaet", "Raumbuch", "RaumGlied", "RaumInfo",
    // schedule planning, calendars, libraries, activities
    "AblaufPlanung", "Ausnahmen", "Kalendarium", "Kalender", "KalPeriode", "PIdxFeld", "PlanInfo",
    "Tagesmodell", "Tagestyp", "Zeitspanne", "Abhaengigkeit", "Bibgr", "BibGruppe", "BibGlied",
    "BibKGZuord", "Bibliothek", "BibZuord", "ExtDatZuord", "Isttermin", "LVPosZuord", "Restriktion",
    "Termin", "VBibZuord", "Vorgang", "VorgangInfo", "ZusatzInfo",
    // orders
    "Bestellung", "BestInfo", "BestKunde", "BestLieferant", "BestLieferort", "BestPosition"};

// The cast is unchecked, so the name must be that of a class derived from GAEB_Element. The
// factory's result is passed on as it comes: Fill and the tests that use it directly assert that
// it is not null before they touch it. Nothing here attaches the object to the parent. Instance
// keeps it in a unique_ptr, and Fill hands it to AttachChild.
GAEB_Element* Make(GAEB_ObjectBase* parent, const char16_t* name) {
  return static_cast<GAEB_Element*>(CreateGaeb2000Object(parent, GAEB_String(name), 2));
}

// SetWrong needs this before it asks for a width: these types report a width of -1, for unlimited,
// and -1 plus one would give a text of no characters instead of one that is too long.
bool IsLongText(const GAEB_NumAlphanum& f) {
  const int type = f.GetTypeId();
  return type == GAEB_TYPE_TEXT || type == GAEB_TYPE_LVTEXT || type == GAEB_TYPE_MATHFORMEL;
}

// A value every check accepts: the first allowed value, else one of the field's kind.
void SetValid(GAEB_NumAlphanum& f) {
  // A list of allowed values goes before the kind of the field, since a plain "1" or "A" need not
  // be in it. Numbers keep their list as integers and are set through SetInt, the other fields
  // take the text of the first entry.
  if (f.GetAllowedValueCount() > 0) {
    if (f.GetTypeId() == GAEB_TYPE_NUM)
      f.SetInt(f.GetAllowedValue(0));
    else
      f.SetText(f.GetAllowedValueText(0));
    return;
  }
  switch (f.GetTypeId()) {
    case GAEB_TYPE_DATUM:
      // The date fills the ten characters of its field, the time below its five and the week its
      // seven, so none of them can fail for its width.
      f.SetText(u"01.02.2009");
      break;
    case GAEB_TYPE_UHRZEIT:
      f.SetText(u"08:00");
      break;
    case GAEB_TYPE_WOCHE:
      f.SetText(u"05.2009");
      break;
    case GAEB_TYPE_NUM:
      f.SetText(u"1");
      break;
    default:
      // One letter fits the narrowest text fields, those of width 1. OZ fields and long texts
      // without a list of allowed values get it too.
      f.SetText(u"A");
      break;
  }
}

// A value the field's check rejects, and the message it gives ("@" stands for the owner's path);
// long texts take any value, so they get a valid one and no message.
std::string SetWrong(GAEB_NumAlphanum& f) {
  // The name is read from the field itself, while Build walks the member table, so a field that
  // carries another name than its table entry shows up as a message that does not match.
  const std::string name = Narrow(f.GetNamePointer());
  switch (f.GetTypeId()) {
    case GAEB_TYPE_DATUM:
      // Day 32 and month 13 do not exist, yet the text has the ten characters a date may have. The
      // finding is therefore the one for a bad date and not the one for a text that is too long.
      f.SetText(u"32.13.2009");
      return "2/117/41 @|" + name + "|32.13.2009";
    case GAEB_TYPE_OZ:
      f.SetText(u"1/2");
      return "1/112/22 @|" + name;
    case GAEB_TYPE_NUM:
      f.SetText(u"x");
      return "1/110/24 @|" + name + "|x";
    default:
      break;
  }
  // Must come before the width is read below. The empty answer tells Build to expect no message
  // for this field.
  if (IsLongText(f)) {
    SetValid(f);
    return "";
  }
  // What is left here is text of limited width, times and weeks included, which the cast relies
  // on. A time of width 5 gets "xxxxxx" and its message ends in "|5". Excess width is what gets
  // reported even where the field has a list of allowed values: PolML, width 1, gets "xx" and
  // gives 2/100/19, whereas a single "X" in ZuschlML gives 1/114/36.
  const int width = static_cast<alphanum&>(f).GetWidth();
  f.SetText(Wide(std::string(static_cast<std::size_t>(width) + 1, 'x')).c_str());
  return "2/100/19 @|" + name + "|" + std::to_string(width);
}

// Every field valid and one filled child per child member; below the top object only the
// required children, so that nesting classes end.
void Fill(GAEB_Element* object, int depth) {
  // Members are filled in table order, and the children join the object in that order. The walk
  // test compares its log with the order of the children, and Build's expected messages follow the
  // table too.
  for (const GAEB_MemberInfo& m : object->Info().members) {
    if (m.IsField()) {
      SetValid(*m.field(object));
      continue;
    }
    // At depth 0 each child member gets its object, optional or not. Further down an optional one
    // is skipped; otherwise a KEBereich, which can hold another KEBereich, would be filled without
    // end. A child may thus lack what a rule of its own asks for and report it, which
    // Instance::Check leaves out.
    if (depth > 0 && !(m.flags & GAEB_MANDATORY)) continue;
    GAEB_Element* child = Make(object, m.name);
    // A failed assertion leaves only this call of Fill. The callers go on with a partly filled
    // object, so later mismatches in the same test can stem from here.
    ASSERT_NE(child, nullptr) << Narrow(m.name);
    ASSERT_EQ(object->AttachChild(GAEB_String(m.name), child, -1, -1), 1) << Narrow(m.name);
    Fill(child, depth + 1);
  }
}

// One object of a class under a root of its own; its messages are those it reports itself.
struct Instance {
  // The root has to stay declared before the object. It is then built first, so that its address
  // can be given to the factory, and destroyed last, after the object that was made under it.
  GAEB_GAEB root;
  std::unique_ptr<GAEB_Element> object;

  explicit Instance(const char* name) : object(Make(&root, Wide(name).c_str())) {}

  std::vector<std::string> Check() {
    // Messages gather in the root, so those left from building or from an earlier check are
    // dropped before this one.
    root.ClearMessages();
    object->Check(GAEB_CHECK_FULL);
    GAEB_String path;
    object->GetPathName(path);
    // MessageLine gets the object's path to put "@" in its place, which lets one expected text
    // serve wherever the object sits. Messages that name the class instead of the path, such as
    // "KalkLohn1a|PolMl oder PolZuschl", keep the name as it is.
    const std::string own = Narrow(path.GetWide());
    std::vector<std::string> out;
    for (const GAEB_Error* e = root.GetMessages(); e; e = e->next) {
      // Told apart by the object a message points to, not by its text. The children made by Fill
      // are checked as well, and their findings would otherwise mix with the expected ones of the
      // object under test.
      if (e->object == object.get()) out.push_back(MessageLine(*e, &own));
    }
    return out;
  }
};

// Filled gives each member a valid value or child, Empty leaves the object as the factory made it,
// and Wrong is a filled object whose fields are then overwritten with faulty values.
enum class Variant { Filled, Empty, Wrong };
const char* VariantName(Variant v) {
  return v == Variant::Filled ? "filled" : v == Variant::Empty ? "empty" : "wrong";
}

// Makes the instance of a variant; answers what a check that follows the member table alone
// reports: an empty object its mandatory members (a group whose leading field is empty left
// out), a wrong one one message per field.
std::vector<std::string> Build(Instance& instance, Variant variant) {
  // Expected messages are gathered in member order and later compared as whole lists, so the order
  // in which a check reports is tested along with the texts.
  GAEB_Element* object = instance.object.get();
  const auto& members = object->Info().members;
  std::vector<std::string> expected;
  if (variant == Variant::Empty) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      const GAEB_MemberInfo& m = members[i];
      if (m.IsField() && GAEB_IfSetCount(m.flags) > 0) {
        // Skips the whole group, since its members are looked at only when the leading field holds
        // a value. The loop adds one itself, hence the minus one: in RaumInfo the lead Wae is
        // member 3 with a count of 2, so i becomes 4 and the next round looks at member 5,
        // RaumGlied.
        i += static_cast<std::size_t>(GAEB_IfSetCount(m.flags)) - 1;
        continue;
      }
      // A missing field and a missing child differ in severity and number: 2/101/20 for the field,
      // 1/103/25 for the child.
      if (m.flags & GAEB_MANDATORY)
        expected.push_back((m.IsField() ? "2/101/20 @|" : "1/103/25 @|") + Narrow(m.name));
    }
    return expected;
  }
  // The wrong variant starts from a filled object too. The child members are then present, so the
  // fields alone have something to report. Leading fields of groups still hold a value, though a
  // faulty one, which keeps the other members of their group under check.
  Fill(object, 0);
  if (variant == Variant::Wrong)
    for (const GAEB_MemberInfo& m : members)
      if (m.IsField())
        if (std::string message = SetWrong(*m.field(object)); !message.empty())
          expected.push_back(message);
  return expected;
}

// One full message list per variant, in the order of reporting. A list from here replaces what
// Build derives from the member table; the two are not merged.
struct Golden {
  std::vector<std::string> filled, empty, wrong;
  const std::vector<std::string>& For(Variant v) const {
    return v == Variant::Filled ? filled : v == Variant::Empty ? empty : wrong;
  }
};

// Messages for mandatory fields without a value, in the order given, which has to be the order in
// which the check reports them.
std::vector<std::string> Missing(std::initializer_list<const char*> fields) {
  std::vector<std::string> out;
  for (const char* f : fields) out.push_back(std::string("2/101/20 @|") + f);
  return out;
}
// Lets the golden lists be put together from parts in the order of the messages. A bare braced
// list cannot be an operand, which is why the lists below spell out std::vector<std::string>{...}
// beside a plus sign.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The "x" at the end is the text SetWrong puts into number fields, so these messages fit the wrong
// variant and those rule cases that set "x".
std::vector<std::string> Invalid(std::initializer_list<const char*> fields) {
  std::vector<std::string> out;
  for (const char* f : fields) out.push_back(std::string("1/110/24 @|") + f + "|x");
  return out;
}

// The classes with an alphanumeric and a numeric key share these lists. The wrong variant has no
// message for TeilschlNum, as the numeric key is not looked at beside TeilschlAlpha; an empty
// object, in turn, is told only that TeilschlNum is missing. What a class has beyond these fields
// is passed in and comes after Bez.
Golden CatalogueEntry(std::vector<std::string> moreWrong = {}) {
  return {{},
          Missing({"TeilschlNum", "Bez"}),
          std::vector<std::string>{"2/100/19 @|TeilschlAlpha|20", "2/100/19 @|Bez|60"} + moreWrong};
}

// The classes whose check has rules of its own; "@" is the object's path.
const std::map<std::string, Golden>& GoldenLists() {
  // Built on the first call and never deleted, so no other static object can outlive it. The
  // filled list is empty except for Katalog: Fill gives it seven heads at once, while its rule
  // accepts one.
  static const auto* golden = new std::map<std::string, Golden>{
      {"KalkLohn1a",
       {{},
        std::vector<std::string>{"1/105/27 KalkLohn1a|PolMl oder PolZuschl",
                                 "2/101/20 @|Mittellohn1a", "1/103/25 @|Sozialkosten1a",
                                 "1/103/25 @|LohnNebenK1a", "1/103/25 @|SumKalLohn1a"},
        // PolZuschl is left alone while PolML holds a value.
        std::vector<std::string>{"2/100/19 @|PolML|1"} + Invalid({"Mittellohn1a"})}},
      {"KalkLohn1b",
       {{},
        {"1/105/27 KalkLohn1b|PolML oder PolBGK", "1/103/25 @|Mittellohn1b",
         "1/103/25 @|Sozialkosten1b", "1/103/25 @|LohnNebenK1b", "1/103/25 @|SumKalLohn1b"},
        {"2/100/19 @|PolML|1"}}},
      {"VLohn1c",
       {{},
        Missing({"Mittellohn", "ZuschlSozialK", "Sozialkosten", "KalkLohn", "LohnNebenKost"}) +
            std::vector<std::string>{"1/105/27 VLohn1c|ZuschlML oder ZuschlKL"} +
            Missing({"ZuschlAGK", "AGK", "ZwSumme", "WuG", "VLohn"}),
        Invalid({"Mittellohn", "ZuschlSozialK", "Sozialkosten", "KalkLohn", "LohnNebenKost"}) +
            std::vector<std::string>{"2/100/19 @|ZuschlML|1"} +
            Invalid({"ZuschlAGK", "AGK", "ZwSumme", "WuG", "VLohn"})}},
      {"ReAnteil",
       {{},
        Missing({"Art"}),
        // Prozent is not looked at while Betrag holds an amount.
        std::vector<std::string>{"2/100/19 @|Art|2", "2/100/19 @|Bez|40"} + Invalid({"Betrag"})}},
      {"Katalog",
       {{"1/104/30 KatMeEinheit KatWaehrung KatKtr KatLB KatKgr KatLkt KatDIN277 |@"},
        {"2/101/20 @|DP",
         "1/103/26 @|KatMeEinheit, KatWaehrung, KatKtr, KatLB, KatKgr, KatLkt, KatDIN277"},
        {"1/110/24 @|DP|x",
         "1/104/30 KatMeEinheit KatWaehrung KatKtr KatLB KatKgr KatLkt KatDIN277 |@"}}},
      {"MeEinheit",
       {{},
        Missing({"ME"}),
        std::vector<std::string>{"2/100/19 @|ME|4", "1/110/24 @|Faktor|x", "2/100/19 @|MeBezug|4"} +
            Invalid({"Rundung", "Dimension"})}},
      {"LB", CatalogueEntry()},
      {"Kgr", CatalogueEntry()},
      {"Lkt", CatalogueEntry()},
      {"DIN277Eintr", CatalogueEntry({"2/100/19 @|Flaechenart|10", "2/100/19 @|SchlDIN277|10"})},
      {"KEBereich",
       {{},
        Missing({"EleNr", "Bez"}) + std::vector<std::string>{"1/103/26 @|KEBereich, KEElement"},
        // The lump sum is set, so the surcharge fields are left alone.
        std::vector<std::string>{"2/100/19 @|EleNr|20", "2/100/19 @|Bez|60"} +
            Invalid({"Summe", "SummePsch", "Ust", "SummeBrutto"})}},
      {"KEInfo",
       {{},
        Missing({"Name", "Art"}) + std::vector<std::string>{"1/103/25 @|KEGlied"},
        std::vector<std::string>{"2/100/19 @|Name|8", "2/100/19 @|Art|1", "2/100/19 @|Bez|60",
                                 "2/117/41 @|Datum|32.13.2009", "2/100/19 @|Wae|4",
                                 "2/100/19 @|WaeBez|50"} +
            Invalid({"Summe", "SummePsch", "USt", "SummeBrutto"})}},
      {"KostErm",
       {{},
        {"2/101/20 @|DP", "1/103/25 @|KEInfo", "1/103/26 @|KEBereich, KEElement"},
        Invalid({"DP"})}},
      {"LVPosZuord",
       {{},
        Missing({"LVName", "OZ", "MengeProz"}),
        std::vector<std::string>{"2/100/19 @|LVName|8", "1/112/22 @|OZ"} + Invalid({"Menge"})}},
      {"Termin",
       {{},
        Missing({"VStartDat", "VStartUhr", "VEndeDat", "VEndeUhr"}),
        std::vector<std::string>{"2/117/41 @|VStartDat|32.13.2009", "2/100/19 @|VStartUhr|5",
                                 "1/110/24 @|VDauer|x", "2/100/19 @|VDauerDim|10"} +
            Invalid({"KalIdent", "FreierPuffer", "GesamtPuffer"})}},
  };
  return *golden;
}

// Records enter, leave and field visits of the walk.
struct LogVisitor : GAEB_Visitor {
  // Entries have the form "+Name" for entering an object, "-Name" for leaving it and "=Name" for a
  // field. WalkLogBuilder writes the same form, so that the two logs can be compared as they
  // stand.
  std::vector<std::string> log;
  int VisitElement(GAEB_ObjectBase* f) override {
    log.push_back("=" + Narrow(f->GetNamePointer()));
    return 0;
  }
// The name in the log is the text of the macro argument and not something asked of the object. A
// class that calls the Enter method of another class thus appears under the wrong name.
#define GAEB_LOG_ENTER(Name)               \
  int Enter##Name(GAEB_##Name*) override { \
    log.push_back("+" #Name);              \
    return 0;                              \
  }
#define GAEB_LOG_LEAVE(Name)               \
  int Leave##Name(GAEB_##Name*) override { \
    log.push_back("-" #Name);              \
    return 0;                              \
  }
  // The list macro calls the given macro once per class name and so yields one override for each.
  // The override keyword makes the build fail if the list holds a name for which GAEB_Visitor has
  // no such method.
  GAEB_VISITOR_NAMES(GAEB_LOG_ENTER)
  GAEB_VISITOR_NAMES(GAEB_LOG_LEAVE)
#undef GAEB_LOG_ENTER
#undef GAEB_LOG_LEAVE
};

struct WalkLogBuilder : GAEB_WalkBuilder {
  std::vector<std::string> log;
  // Leaves no entry, as LogVisitor records only fields and the entering and leaving of objects.
  int Comment(GAEB_ObjectBase*, const char16_t*) override { return 0; }
  int Element(GAEB_ObjectBase*, const char16_t* n) override {
    log.push_back("=" + Narrow(n));
    return 0;
  }
  // The name comes from the walk and not from the object, so comparing this log with LogVisitor's
  // also compares the names that Walk hands out with the classes that Accept reaches.
  int BeginObject(GAEB_ObjectBase*, const char16_t* n) override {
    log.push_back("+" + Narrow(n));
    return 0;
  }
  int EndObject(GAEB_ObjectBase*, const char16_t* n) override {
    log.push_back("-" + Narrow(n));
    return 0;
  }
};

// The entries of a log one level below its outermost object.
std::vector<std::string> TopLevel(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  // Depth counts the objects open before the entry at hand. For +A =f +B =g -B -A the result is =f
  // +B: A opens at depth 0, f and B are met at depth 1, and g at depth 2.
  int depth = 0;
  for (const std::string& entry : log) {
    // A leaving entry lowers the depth before the test and an entering one raises it after.
    // Swapping the two would lose the direct child objects and take in their fields instead.
    if (entry[0] == '-') --depth;
    if (depth == 1 && entry[0] != '-') out.push_back(entry);
    if (entry[0] == '+') ++depth;
  }
  return out;
}

TEST(ClassChecks, EachClassIsMadeByTheFactoryAndWalked) {
  for (const char* name : kClasses) {
    Instance instance(name);
    GAEB_Element* object = instance.object.get();
    ASSERT_NE(object, nullptr) << name;
    // Name and type are compared across three sources: the class info the object answers with, the
    // name the object itself carries, and the class info found by name.
    EXPECT_EQ(Narrow(object->Info().name), name);
    EXPECT_EQ(Narrow(object->GetNamePointer()), name);
    EXPECT_EQ(object->GetTypeId(), GAEB_FindClassInfo(Wide(name).c_str())->typeId) << name;
    Build(instance, Variant::Filled);

    // What the object holds, in the order the children joined it.
    std::vector<std::string> held;
    // Read from the object's own children and not from the member table, so the logs below are
    // held against what is really attached.
    GAEB_ChildList children(object, 1);
    for (int i = 0; i < children.Count(); ++i) {
      GAEB_ObjectBase* child = children.GetAt(i);
      held.push_back((child->IsCompound() ? "+" : "=") + Narrow(child->GetNamePointer()));
    }
    // Holds because Fill sets both fields of a pair of alternatives and adds every optional child
    // at the top level. A member whose value or child failed to join would make the list shorter.
    EXPECT_EQ(held.size(), object->Info().members.size()) << name;  // one entry per member

    LogVisitor visitor;
    object->Accept(&visitor);
    ASSERT_FALSE(visitor.log.empty());
    EXPECT_EQ(visitor.log.front(), std::string("+") + name);
    EXPECT_EQ(visitor.log.back(), std::string("-") + name);
    // The visitor has to meet the direct children in the order in which they joined. Deeper levels
    // are covered only by the comparison with the walk below.
    EXPECT_EQ(TopLevel(visitor.log), held) << name;

    WalkLogBuilder builder;
    object->Walk(&builder);
    EXPECT_EQ(builder.log, visitor.log) << name;  // the same tree, told the same way
  }
}

TEST(ClassChecks, FilledEmptyAndWrongInstances) {
  const auto& golden = GoldenLists();
  for (const char* name : kClasses) {
    for (Variant variant : {Variant::Filled, Variant::Empty, Variant::Wrong}) {
      // Each variant starts from a new object under a new root, so neither values nor messages
      // carry over.
      Instance instance(name);
      // Needed also for the classes with a golden list: Build brings the object into the state of
      // the variant, and only its returned expectation is replaced on the next line.
      std::vector<std::string> expected = Build(instance, variant);
      if (auto it = golden.find(name); it != golden.end()) expected = it->second.For(variant);
      EXPECT_EQ(instance.Check(), expected) << name << ", " << VariantName(variant);
    }
  }
}

// The rules one at a time: a filled object, changed as the case says.
struct RuleCase {
  // The expected list covers the whole object and not just the changed field, so a case also shows
  // that the change brings no further findings. The class name and the type used inside the change
  // must belong together, as nothing checks the cast between them.
  const char* what;
  const char* cls;
  void (*change)(GAEB_Element* object);
  std::vector<std::string> expected;
};

template <class T>
T* As(GAEB_Element* object) {
  // Unchecked: an object of another class would be read as if it had the members of T.
  return static_cast<T*>(object);
}

template <class T>
void SetSurcharges(GAEB_Element* o, const char16_t* value) {
  // The casts give the three pointers one common type, without which the braced list would not
  // compile if the field types differ. T must have these three fields, as KEBereich and KEInfo do.
  for (GAEB_NumAlphanum* f : {static_cast<GAEB_NumAlphanum*>(&As<T>(o)->ZuschlagProz()),
                              static_cast<GAEB_NumAlphanum*>(&As<T>(o)->ZuschlagAbs()),
                              static_cast<GAEB_NumAlphanum*>(&As<T>(o)->SummeNachZu())})
    f->SetText(value);
}

TEST(ClassChecks, SpecialRules) {
  // Static so that the lambdas can use it without a capture; one with a capture would not convert
  // to the plain function pointer in RuleCase. Its 61 characters exceed the widths of WaeBez in
  // RaumInfo (40) and in KEInfo and BestInfo (50).
  static const std::u16string kLong(61, u'x');
  const RuleCase cases[] = {
      {"pair: only the second set, with a wrong value",
       "KalkLohn1a",
       [](GAEB_Element* o) {
         // Without this the second field would not be looked at, since Fill gives both fields of
         // the pair a value.
         As<GAEB_KalkLohn1a>(o)->PolML().ClearValue();
         As<GAEB_KalkLohn1a>(o)->PolZuschl().SetText(u"2");
       },
       {"1/114/36 @|PolZuschl|2|\"1\""}},
      {"pair: both set, the second is not looked at",
       "KalkLohn1a",
       [](GAEB_Element* o) { As<GAEB_KalkLohn1a>(o)->PolZuschl().SetText(u"2"); },
       {}},
      {"pair: an empty value counts as none",
       "KalkLohn1b",
       [](GAEB_Element* o) {
         // Covers the two ways of having no value at once: a text without characters and a cleared
         // value. Neither satisfies the pair.
         As<GAEB_KalkLohn1b>(o)->PolML().SetText(u"");
         As<GAEB_KalkLohn1b>(o)->PolBGK().ClearValue();
       },
       {"1/105/27 KalkLohn1b|PolML oder PolBGK"}},
      {"pair: first value outside its list",
       "VLohn1c",
       [](GAEB_Element* o) { As<GAEB_VLohn1c>(o)->ZuschlML().SetText(u"X"); },
       {"1/114/36 @|ZuschlML|X|\"J,N\""}},
      {"share: percentage checked without an amount",
       "ReAnteil",
       [](GAEB_Element* o) {
         // Fill has set both fields, so the amount must go before the percentage counts. The seven
         // digits are one more than the six characters allowed.
         As<GAEB_ReAnteil>(o)->Betrag().ClearValue();
         As<GAEB_ReAnteil>(o)->Prozent().SetText(u"1234567");
       },
       {"2/100/19 @|Prozent|6"}},
      {"share: percentage ignored beside an amount",
       "ReAnteil",
       [](GAEB_Element* o) { As<GAEB_ReAnteil>(o)->Prozent().SetText(u"1234567"); },
       {}},
      {"catalogue: two heads, in member order",
       "Katalog",
       [](GAEB_Element* o) {
         auto* k = As<GAEB_Katalog>(o);
         // Fill attached seven heads. With these five gone KatLB and KatKgr remain, which is still
         // one too many, and the message names just the ones present.
         for (GAEB_ObjectBase* head :
              {static_cast<GAEB_ObjectBase*>(k->KatMeEinheit),
               static_cast<GAEB_ObjectBase*>(k->KatWaehrung),
               static_cast<GAEB_ObjectBase*>(k->KatKtr), static_cast<GAEB_ObjectBase*>(k->KatLkt),
               static_cast<GAEB_ObjectBase*>(k->KatDIN277)})
           k->RemoveChild(head);
         k->DP().SetText(u"99");  // any phase
       },
       {"1/104/30 KatLB KatKgr |@"}},
      {"catalogue: one head",
       "Katalog",
       [](GAEB_Element* o) {
         auto* k = As<GAEB_Katalog>(o);
         // Leaves KatDIN277 as the only head, which satisfies the rule.
         for (GAEB_ObjectBase* head :
              {static_cast<GAEB_ObjectBase*>(k->KatMeEinheit),
               static_cast<GAEB_ObjectBase*>(k->KatWaehrung),
               static_cast<GAEB_ObjectBase*>(k->KatKtr), static_cast<GAEB_ObjectBase*>(k->KatLB),
               static_cast<GAEB_ObjectBase*>(k->KatKgr), static_cast<GAEB_ObjectBase*>(k->KatLkt)})
           k->RemoveChild(head);
       },
       {}},
      {"unit: reference unit ignored without a factor",
       "MeEinheit",
       [](GAEB_Element* o) {
         // With no value in the leading field the group is passed over, so the five characters in
         // a field of width 4 go unreported.
         As<GAEB_MeEinheit>(o)->Faktor().ClearValue();
         As<GAEB_MeEinheit>(o)->MeBezug().SetText(u"xxxxx");
       },
       {}},
      {"unit: a present but empty factor is still checked",
       "MeEinheit",
       [](GAEB_Element* o) {
         // Unlike a cleared factor, an empty text gets a finding of its own, of severity 3. It
         // still does not open the group: the text in MeBezug is too long and stays unreported.
         As<GAEB_MeEinheit>(o)->Faktor().SetText(u"");
         As<GAEB_MeEinheit>(o)->MeBezug().SetText(u"xxxxx");
       },
       {"3/101/21 @|Faktor"}},
      {"unit: four decimals, dimension outside its list",
       "MeEinheit",
       [](GAEB_Element* o) {
         // The factor is valid here, with as many decimals as its format allows, so the one
         // finding comes from Dimension. The same text in the factor of Waehrung, in the next
         // case, is reported.
         As<GAEB_MeEinheit>(o)->Faktor().SetText(u"1,2345");
         As<GAEB_MeEinheit>(o)->Dimension().SetText(u"4");
       },
       {"1/114/36 @|Dimension|4|\"0,1,2,3\""}},
      {"rate: no decimals allowed in its factor",
       "Waehrung",
       [](GAEB_Element* o) { As<GAEB_Waehrung>(o)->Faktor().SetText(u"1,2345"); },
       {"2/102/23 4|0|@|Faktor"}},
      {"entry: numeric key ignored beside the alphanumeric one",
       "Kgr",
       [](GAEB_Element* o) { As<GAEB_Kgr>(o)->TeilschlNum().SetText(u"x"); },
       {}},
      {"entry: numeric key alone",
       "Lkt",
       [](GAEB_Element* o) {
         // While the alphanumeric key has a value the numeric one is not read, as the case before
         // shows, so it has to be cleared for the "x" to be noticed.
         As<GAEB_Lkt>(o)->TeilschlAlpha().ClearValue();
         As<GAEB_Lkt>(o)->TeilschlNum().SetText(u"x");
       },
       {"1/110/24 @|TeilschlNum|x"}},
      {"cost area: surcharges ignored beside a lump sum",
       "KEBereich",
       [](GAEB_Element* o) { SetSurcharges<GAEB_KEBereich>(o, u"x"); },
       {}},
      {"cost area: surcharges checked without a lump sum", "KEBereich",
       [](GAEB_Element* o) {
         // The lump sum decides whether the three surcharge fields are read. An empty text here
         // and a cleared value in the KEInfo case below must have the same effect.
         As<GAEB_KEBereich>(o)->SummePsch().SetText(u"");  // an empty value counts as none
         SetSurcharges<GAEB_KEBereich>(o, u"x");
       },
       Invalid({"ZuschlagProz", "ZuschlagAbs", "SummeNachZu"})},
      {"cost area: elements alone suffice",
       "KEBereich",
       [](GAEB_Element* o) { o->RemoveChild(As<GAEB_KEBereich>(o)->KEBereich); },
       {}},
      {"estimate header: currency name ignored without a currency",
       "KEInfo",
       [](GAEB_Element* o) {
         As<GAEB_KEInfo>(o)->Wae().ClearValue();
         As<GAEB_KEInfo>(o)->WaeBez().SetText(kLong.c_str());
       },
       {}},
      {"estimate header: surcharges ignored beside a lump sum",
       "KEInfo",
       [](GAEB_Element* o) { SetSurcharges<GAEB_KEInfo>(o, u"x"); },
       {}},
      {"estimate header: surcharges checked without a lump sum", "KEInfo",
       [](GAEB_Element* o) {
         As<GAEB_KEInfo>(o)->SummePsch().ClearValue();
         SetSurcharges<GAEB_KEInfo>(o, u"x");
       },
       Invalid({"ZuschlagProz", "ZuschlagAbs", "SummeNachZu"})},
      {"estimate: areas alone suffice",
       "KostErm",
       [](GAEB_Element* o) { o->RemoveChild(As<GAEB_KostErm>(o)->KEElement); },
       {}},
      {"cost element: every title checked",
       "KEElement",
       [](GAEB_Element* o) {
         // Fill has set the first value, which stays valid. The finding can only come from the
         // appended one, whose 41 characters are one over the width.
         As<GAEB_KEElement>(o)->Titel().AppendValue(std::u16string(41, u'x').c_str());
       },
       {"2/100/19 @|Titel|40"}},
      {"catalogue header: currency name ignored without a currency",
       "LVKatInfo",
       [](GAEB_Element* o) {
         As<GAEB_LVKatInfo>(o)->Wae().ClearValue();
         As<GAEB_LVKatInfo>(o)->WaeBez().SetText(kLong.c_str());
       },
       {}},
      {"room book header: currency name checked with a currency",
       "RaumInfo",
       [](GAEB_Element* o) { As<GAEB_RaumInfo>(o)->WaeBez().SetText(kLong.c_str()); },
       {"2/100/19 @|WaeBez|40"}},
      {"room book header: currency name ignored without a currency",
       "RaumInfo",
       [](GAEB_Element* o) {
         As<GAEB_RaumInfo>(o)->Wae().ClearValue();
         As<GAEB_RaumInfo>(o)->WaeBez().SetText(kLong.c_str());
       },
       {}},
      {"dependency: lag group ignored without a lag",
       "Abhaengigkeit",
       [](GAEB_Element* o) {
         // VZA leads the group. Without it neither the missing VZeiteinheit nor the faulty VZAmax
         // counts.
         As<GAEB_Abhaengigkeit>(o)->VZA().ClearValue();
         As<GAEB_Abhaengigkeit>(o)->VZeiteinheit().ClearValue();
         As<GAEB_Abhaengigkeit>(o)->VZAmax().SetText(u"xxxx");
       },
       {}},
      {"dependency: lag group required with a lag",
       "Abhaengigkeit",
       [](GAEB_Element* o) {
         // VZA keeps its value from Fill, so a member of its group that is mandatory is now
         // missed. The faulty VIdent comes first in the list because findings follow the order of
         // the members.
         As<GAEB_Abhaengigkeit>(o)->VZeiteinheit().ClearValue();
         As<GAEB_Abhaengigkeit>(o)->VIdent().SetText(u"A1");
       },
       {"1/110/24 @|VIdent|A1", "2/101/20 @|VZeiteinheit"}},
      {"item assignment: the quantity wins over the share",
       "LVPosZuord",
       [](GAEB_Element* o) { As<GAEB_LVPosZuord>(o)->MengeProz().SetText(u"x"); },
       {}},
      {"item assignment: the share without a quantity",
       "LVPosZuord",
       [](GAEB_Element* o) {
         // Once the quantity is gone the share is read. In the case before, the same faulty share
         // beside a quantity gives nothing.
         As<GAEB_LVPosZuord>(o)->Menge().ClearValue();
         As<GAEB_LVPosZuord>(o)->MengeProz().SetText(u"x");
       },
       {"1/110/24 @|MengeProz|x"}},
      {"date: a duration leaves the end alone",
       "Termin",
       [](GAEB_Element* o) {
         // VDauer still holds a value. That makes its unit required and takes the end out of the
         // check, so the impossible date gives no finding.
         As<GAEB_Termin>(o)->VDauerDim().ClearValue();
         As<GAEB_Termin>(o)->VEndeDat().SetText(u"32.13.2009");
       },
       {"2/101/20 @|VDauerDim"}},
      {"date: an end without a duration",
       "Termin",
       [](GAEB_Element* o) {
         // The reverse of the case before: without a duration its unit is ignored, even though the
         // text is too long, and the end is checked. "08:00:00" has eight characters where five
         // are allowed.
         As<GAEB_Termin>(o)->VDauer().ClearValue();
         As<GAEB_Termin>(o)->VDauerDim().SetText(u"xxxxxxxxxxx");
         As<GAEB_Termin>(o)->VEndeUhr().SetText(u"08:00:00");
       },
       {"2/100/19 @|VEndeUhr|5"}},
      {"activity: quantity group ignored without its name",
       "VorgangInfo",
       [](GAEB_Element* o) {
         // With no name in the lead, the "x" in the number field VLMenge is passed over. VIdent
         // stands outside that group and accepts "A1" here, while Abhaengigkeit reports the same
         // text as not a number.
         As<GAEB_VorgangInfo>(o)->VLMName().ClearValue();
         As<GAEB_VorgangInfo>(o)->VLMenge().SetText(u"x");
         As<GAEB_VorgangInfo>(o)->VIdent().SetText(u"A1");  // text here, a number elsewhere
       },
       {}},
      {"activity: quantity group checked with its name",
       "VorgangInfo",
       [](GAEB_Element* o) { As<GAEB_VorgangInfo>(o)->VLMAufwand().SetText(u"x"); },
       {"1/110/24 @|VLMAufwand|x"}},
      {"order: delivery time ignored without a date",
       "BestInfo",
       [](GAEB_Element* o) {
         // Two groups in one case: LiefDatum leads LiefUhrzeit and Wae leads WaeBez. With both
         // leads cleared, neither text that is too long is reported; the next case keeps the leads
         // and gets both findings.
         As<GAEB_BestInfo>(o)->LiefDatum().ClearValue();
         As<GAEB_BestInfo>(o)->LiefUhrzeit().SetText(u"08:00:00");
         As<GAEB_BestInfo>(o)->Wae().ClearValue();
         As<GAEB_BestInfo>(o)->WaeBez().SetText(kLong.c_str());
       },
       {}},
      {"order: both groups checked when led",
       "BestInfo",
       [](GAEB_Element* o) {
         As<GAEB_BestInfo>(o)->LiefUhrzeit().SetText(u"08:00:00");
         As<GAEB_BestInfo>(o)->WaeBez().SetText(kLong.c_str());
       },
       {"2/100/19 @|LiefUhrzeit|5", "2/100/19 @|WaeBez|50"}},
      {"position: every further OZ checked",
       "BestPosition",
       [](GAEB_Element* o) { As<GAEB_BestPosition>(o)->OZ().AppendValue(u"1/2"); },
       {"1/112/22 @|OZ"}},
      {"position: no OZ checked while the first is empty",
       "BestPosition",
       [](GAEB_Element* o) {
         auto* p = As<GAEB_BestPosition>(o);
         // The appended value is faulty and would be reported if the first one held a value, as in
         // the case before. With the first set to an empty text, neither of the two gives a
         // finding. The delivery time is silenced as well, by clearing the date that leads it.
         p->OZ().AppendValue(u"1/2");
         p->OZ().SetText(u"");
         p->LiefDatum().ClearValue();
         p->LiefUhrzeit().SetText(u"08:00:00");
       },
       {}},
      {"supplier without an address",
       "BestLieferant",
       [](GAEB_Element* o) { o->RemoveChild(As<GAEB_BestLieferant>(o)->Adresse); },
       {"1/103/25 @|Adresse"}},
      {"position without an address",
       "BestPosition",
       [](GAEB_Element* o) { o->RemoveChild(As<GAEB_BestPosition>(o)->Adresse); },
       {}},
  };
  for (const RuleCase& c : cases) {
    Instance instance(c.cls);
    Build(instance, Variant::Filled);
    c.change(instance.object.get());
    // Compares the complete list in order, so a finding too many fails a case just like a missing
    // one. Findings of child objects are already left out by Check.
    EXPECT_EQ(instance.Check(), c.expected) << c.what;
  }
}

TEST(ClassChecks, UnknownObjectChecksNothingItKeeps) {
  GAEB_GAEB root;
  // Set before the object with the unlisted name "_Eigen" is made and attached, as the rest of the
  // test depends on both having worked.
  root.SetOptions(u"anyObject");
  GAEB_Bestellung* order = root.AddBestellung();
  auto* kept =
      static_cast<GAEB_UnknownObject*>(CreateGaeb2000Object(&root, GAEB_String(u"_Eigen"), 2));
  ASSERT_EQ(order->AttachChild(GAEB_String(u"_Eigen"), kept, -1, -1), 1);
  // Kept inside: an order position without any of its mandatory values, and an element line.
  GAEB_ObjectBase* position = kept->AddBestPosition();
  ASSERT_NE(position, nullptr);
  // The position joined through the ordinary Add method, yet it must be found by its name among
  // the kept objects.
  EXPECT_EQ(kept->GetUnknownObject(u"BestPosition", 0), position);
  kept->NewUnknownElement(u"_Notiz", u"frei");
  root.ClearMessages();
  // The kept position lacks its mandatory values and would report them if it were checked. The
  // answer 1 together with an empty message list shows that the check does not go down into it.
  EXPECT_EQ(kept->Check(GAEB_CHECK_FULL), 1);
  EXPECT_EQ(root.GetMessages(), nullptr);

  LogVisitor visitor;
  kept->Accept(&visitor);
  // The walk, in contrast to the check, does go into the kept content: the object inside comes
  // first and the element line after it, in the order they were added. The outer object appears
  // under its class and not as "_Eigen".
  EXPECT_EQ(visitor.log, (std::vector<std::string>{"+UnknownObject", "+BestPosition",
                                                   "-BestPosition", "=_Notiz", "-UnknownObject"}));
  // An element line that is kept cannot be set by name; the answer is null although "_Notiz"
  // exists.
  EXPECT_EQ(kept->SetElementByName(GAEB_String(u"_Notiz"), GAEB_String(u"x")), nullptr);
  // After the removal the pointer is not used again. Whether the object is gone is asked by name
  // on the next line.
  EXPECT_EQ(kept->RemoveChild(position), 1);
  EXPECT_EQ(kept->GetUnknownObject(u"BestPosition", 0), nullptr);
  EXPECT_EQ(kept->Reset(), 1);  // drops the element line too
  // Reset also drops the name "_Eigen" given at creation and falls back to that of the class.
  EXPECT_EQ(Narrow(kept->GetNamePointer()), "UnknownObject");
  EXPECT_FALSE(kept->HasChildArray());
}

// ---------------------------------------------------------------- hand-written class tables

// The member tables of some classes written out by hand from the format's class descriptions,
// so that a fault in the code's own tables (a member's type, width, id or mark) cannot hide
// behind checks whose expectations come from those same tables. A row is
// "Field type element-id mark" or "+Child mark"; marks: M mandatory, O optional, R repeated,
// MR required and repeated, if<n> the lead of n members checked only when it holds a value,
// alt one of a pair of alternatives (a rule of its own checks the pair, not the member's mark).
struct HandClass {
  // Rows are compared in order, so they must stand in the order of the members in the code's
  // table. A field row needs four words and a child row two, because the test reads them by
  // position without looking at their count.
  const char* name;
  int typeId;
  std::vector<const char*> rows;
};

// Leaf shapes of the price breakdown sheets; the classes of one shape differ only in name,
// type id and parent.
const std::vector<const char*> kWagePercentLine1a = {"Zuschlag num_5_2 10189 M",
                                                     "Betrag num_14_2 10201 M"};
// Shared rows are copied into each class that names them, so a change here alters the expectation
// for eight classes at once.
const std::vector<const char*> kSurchargeLine1a = {
    "Lohn num_14_2 10202 M", "Stoffkosten num_14_2 10203 M", "Geraetekosten num_14_2 10204 M",
    "NUKosten num_14_2 10205 O"};
const std::vector<const char*> kCostTypeLine1a = {
    "EKT num_14_2 10210 M", "Zuschlag num_14_2 10189 M", "AgbSumme num_14_2 10211 M"};
const std::vector<const char*> kDirectCostLine1b = {
    "Summe num_14_2 10109 M", "Umlage num_14_2 10221 M", "UmlageProz num_14_2 10222 M"};
// Only EKT1b uses this one: it has the first two fields of the lines it totals but no UmlageProz.
const std::vector<const char*> kDirectCostTotal1b = {"Summe num_14_2 10109 M",
                                                     "Umlage num_14_2 10221 M"};
const std::vector<const char*> kHoursLine1b = {
    "Stunden num_14_2 10207 M", "KalkLohn num_14_2 10206 M", "Lohnanteil num_14_2 10220 M"};
const std::vector<const char*> kWageAmountLine1b = {"Betrag1 num_14_2 10224 M",
                                                    "Betrag2 num_14_2 10225 O"};
const std::vector<const char*> kSurchargeLine1c = {
    "Stoffe num_14_2 10236 M", "Sonderkosten num_14_2 10237 O", "NUKosten num_14_2 10205 O"};
// Differs from the cost type line of sheet 1a only in its first field, which is Betrag 10201 here
// and EKT 10210 there. NUKosten1d and AgbGesSum1d of sheet 1d use it too.
const std::vector<const char*> kCostTypeLine1c = {
    "Betrag num_14_2 10201 M", "Zuschlag num_14_2 10189 M", "AgbSumme num_14_2 10211 M"};

const std::vector<HandClass>& HandTables() {
  // Built on the first call, from within a test, when the shared rows above have long been
  // initialised. The order of the classes is free, as the test collects the type ids before it
  // compares anything.
  static const auto* tables = new std::vector<HandClass>{
      // price breakdown sheet 1a
      {"EFB_Preis1a", 138,
       {"+KalkLohn1a M", "+Zuschlag1a M", "+Angebot1a M", "ZusText1a GAEB_Text 10197 O"}},
      {"KalkLohn1a", 159,
       {"PolML alphanum_1 10198 alt", "PolZuschl alphanum_1 10199 alt",
        "Mittellohn1a num_14_2 10200 M", "+Sozialkosten1a M", "+LohnNebenK1a M",
        "+Sonstiges1a O", "+SumKalLohn1a M"}},
      {"Zuschlag1a", 253,
       {"+Baustelle1a O", "+Pachten1a O", "+Gehaelter1a O", "+Sonderkosten1a O", "+BGK1a O",
        "+AGK1a M", "+WuG1a M", "+Gesamt1a M"}},
      {"Angebot1a", 109,
       {"KalkLohn num_14_2 10206 M", "Stunden num_14_2 10207 M", "+Lohnkosten1a M",
        "+Stoffkosten1a M", "+Geraetekost1a M", "+NUKosten1a O",
        "Herstellkosten num_14_2 10208 M", "AgbGesSumme num_14_2 10209 M"}},
      {"Sozialkosten1a", 224, kWagePercentLine1a},
      {"LohnNebenK1a", 189, kWagePercentLine1a},
      {"Sonstiges1a", 222, kWagePercentLine1a},
      {"SumKalLohn1a", 232, kWagePercentLine1a},
      {"Baustelle1a", 118, kSurchargeLine1a},
      {"Pachten1a", 207, kSurchargeLine1a},
      {"Gehaelter1a", 151, kSurchargeLine1a},
      {"Sonderkosten1a", 220, kSurchargeLine1a},
      {"BGK1a", 127, kSurchargeLine1a},
      {"AGK1a", 106, kSurchargeLine1a},
      {"WuG1a", 248, kSurchargeLine1a},
      {"Gesamt1a", 153, kSurchargeLine1a},
      {"Lohnkosten1a", 188, kCostTypeLine1a},
      {"Stoffkosten1a", 230, kCostTypeLine1a},
      {"Geraetekost1a", 152, kCostTypeLine1a},
      {"NUKosten1a", 204, kCostTypeLine1a},
      // price breakdown sheet 1b
      {"EFB_Preis1b", 139, {"+Angebot1b M", "+KalkLohn1b M", "ZusText1b GAEB_Text 10212 O"}},
      {"Angebot1b", 110,
       {"+EKTLohnAnt1b R", "+EKTLohn1b M", "+EKTStoffe1b M", "+EKTGeraete1b M", "+EKTNU1b O",
        "+EKT1b M", "+BGKLohn1b O", "Gehaelter num_14_2 10213 O", "RepGeraet num_14_2 10214 O",
        "TransGeraet num_14_2 10215 O", "SonderBau num_14_2 10216 O", "BGK num_14_2 10217 O",
        "AGK num_14_2 10218 M", "WuG num_14_2 10219 M", "AgbGesSumme num_14_2 10209 M"}},
      {"KalkLohn1b", 160,
       {"PolML alphanum_1 10198 alt", "PolBGK alphanum_1 10223 alt", "+Mittellohn1b M",
        "+Sozialkosten1b M", "+LohnNebenK1b M", "+Sonstiges1b O", "+SumKalLohn1b M"}},
      {"EKTLohn1b", 144, kDirectCostLine1b},
      {"EKTStoffe1b", 147, kDirectCostLine1b},
      {"EKTGeraete1b", 143, kDirectCostLine1b},
      {"EKTNU1b", 146, kDirectCostLine1b},
      {"EKT1b", 142, kDirectCostTotal1b},
      {"EKTLohnAnt1b", 145, kHoursLine1b},
      {"BGKLohn1b", 128, kHoursLine1b},
      {"Mittellohn1b", 202, kWageAmountLine1b},
      {"Sozialkosten1b", 225, kWageAmountLine1b},
      {"LohnNebenK1b", 190, kWageAmountLine1b},
      {"Sonstiges1b", 223, kWageAmountLine1b},
      {"SumKalLohn1b", 233, kWageAmountLine1b},
      // price breakdown sheet 1c
      {"EFB_Preis1c", 140,
       {"+VLohn1c M", "+Zuschlag1c M", "+Angebot1c M", "ZusText1c GAEB_Text 10226 O"}},
      {"VLohn1c", 243,
       {"Mittellohn num_14_2 10227 M", "ZuschlSozialK num_14_2 10228 M",
        "Sozialkosten num_14_2 10229 M", "KalkLohn num_14_2 10206 M",
        "LohnNebenKost num_14_2 10230 M", "ZuschlML alphanum_1 10231 alt",
        "ZuschlKL alphanum_1 10232 alt", "ZuschlAGK num_14_2 10233 M", "AGK num_14_2 10218 M",
        "ZwSumme num_14_2 10234 M", "WuG num_14_2 10219 M", "VLohn num_14_2 10235 M"}},
      {"Zuschlag1c", 254, {"+StoffGK1c M", "+AGK1c M", "+WuG1c M", "+Gesamt1c M"}},
      {"Angebot1c", 111,
       {"VLohn num_14_2 10235 M", "Stunden num_14_2 10207 M", "Lohnkosten1c num_14_2 10238 M",
        "+Stoffkosten1c M", "+Sonderkosten1c O", "+NUKosten1c O",
        "AgbGesSum1c num_14_2 10239 M"}},
      {"StoffGK1c", 229, kSurchargeLine1c},
      {"AGK1c", 107, kSurchargeLine1c},
      {"WuG1c", 249, kSurchargeLine1c},
      {"Gesamt1c", 154, kSurchargeLine1c},
      {"Stoffkosten1c", 231, kCostTypeLine1c},
      {"Sonderkosten1c", 221, kCostTypeLine1c},
      {"NUKosten1c", 205, kCostTypeLine1c},
      // price breakdown sheets 1d and 2
      {"EFB_Preis1d", 141, {"+VLohn1d M", "+Angebot1d M", "ZusText1d GAEB_Text 10240 O"}},
      {"VLohn1d", 244,
       {"StdVSatz num_14_2 10241 M", "LohnNebenK num_14_2 10242 M", "VLohn num_14_2 10235 M"}},
      {"Angebot1d", 112,
       {"VLohn num_14_2 10235 M", "Stunden num_14_2 10207 M", "Lohnkosten1d num_14_2 10243 M",
        "Stoffkosten1d num_14_2 10244 M", "Sonderkosten1d num_14_2 10245 O", "+NUKosten1d O",
        "+AgbGesSum1d M"}},
      {"NUKosten1d", 206, kCostTypeLine1c},
      {"AgbGesSum1d", 105, kCostTypeLine1c},
      {"EFB_Preis2", 266,
       {"OZ GAEB_OZ 10137 M", "Bezeichnung alphanum_20 10246 O", "ME alphanum_4 10156 O",
        "Stunden num_14_2 10207 O", "Lohnkosten2 num_14_2 10247 O",
        "Stoffkosten2 num_14_2 10248 O", "Geraetekosten2 num_14_2 10249 O",
        "NUKosten2 num_14_2 10250 O", "EP num_14_2 10157 O"}},
      // invoice
      {"ReInfo", 218,
       {"ReNr alphanum_12 10253 M", "ReBez alphanum_40 10254 O", "ReDatum GAEB_Datum 10255 M",
        "BuchDatum GAEB_Datum 10256 O", "Mandant alphanum_40 10257 O",
        "Kostenstelle alphanum_20 10258 O", "BuchNrAG alphanum_10 10259 O",
        "KTr alphanum_20 10260 O", "ReArt num_1_0 10261 M", "AuftrNr alphanum_20 10029 O",
        "AuftrDatum GAEB_Datum 10030 O", "AbrArt num_1_0 10262 O",
        "InstHaltAuftr alphanum_1 10263 O", "+InstHaltInfo O", "ReTyp num_1_0 10264 M",
        "ReZahl num_3_0 10265 O", "ReAG alphanum_1 10266 O", "AufmassInfo alphanum_80 10267 O",
        "RePruef alphanum_1 10268 O", "Wae alphanum_4 10012 M", "WaeBez alphanum_50 10013 O",
        "USt num_5_2 10114 O", "+ReAnteil MR", "+Zahlung R", "SkProz num_5_2 10269 O",
        "SkTage num_3_0 10270 O", "ZahlZiel num_3_0 10271 O"}},
      {"Zahlung", 250,
       {"ZaArt num_1_0 10273 M", "Datum GAEB_Datum 10003 M", "ReZahl num_3_0 10265 M",
        "Betrag num_14_2 10201 M", "AnweisBetrag num_14_2 10274 O"}},
      // catalogues
      {"MeEinheit", 200,
       {"ME alphanum_4 10156 M", "Faktor num_10_4 10179 O", "MeBezug alphanum_4 10277 O",
        "Rundung num_2_0 10278 O", "Dimension num_1_0 10279 O"}},
      // cost estimate and room book
      {"Variable", 239,
       {"Name alphanum_64 10009 M", "Bez alphanum_80 10010 O", "Ansatz GAEB_MathFormel 10295 O",
        "Wert num_12_3 10296 O", "ME alphanum_4 10156 M", "Art alphanum_1 10020 O",
        "CADId alphanum_100 10297 O"}},
      {"TeilLstRef", 236,
       {"+KatZuord MR", "Alternativ alphanum_1 10301 O", "Bedarf alphanum_1 10144 O",
        "RelAbs alphanum_1 10302 O", "Ansatz GAEB_MathFormel 10295 O",
        "Menge num_12_3 10153 M"}},
      {"RaumInfo", 215,
       {"Name alphanum_8 10009 M", "Bez alphanum_60 10010 O", "Datum GAEB_Datum 10003 O",
        "Wae alphanum_4 10012 if2", "WaeBez alphanum_40 10013 O", "+RaumGlied MR"}},
      // schedule planning and libraries
      {"Zeitspanne", 251,
       {"ZSIdent num_3_0 10326 M", "Von GAEB_Uhrzeit 10327 M", "Bis GAEB_Uhrzeit 10328 M",
        "AZArt num_2_0 10329 M"}},
      {"Bibgr", 129,
       {"GesamtSchl alphanum_30 10339 M", "GesamtSchlPar alphanum_30 10340 M",
        "Bez alphanum_60 10010 M", "Einheit alphanum_20 10341 M", "Preis num_14_2 10342 M",
        "Wae alphanum_4 10012 M"}},
      // orders
      {"BestLieferort", 124, {"IDNr alphanum_20 10399 O", "ILN alphanum_13 10077 O", "+Adresse M"}},
  };
  return *tables;
}

std::vector<std::string> Split(const std::string& row) {
  std::vector<std::string> out;
  std::string word;
  // The added blank ends the last word, which would otherwise never be stored. Several blanks in a
  // row yield no empty words, so rows may be spaced freely.
  for (char c : row + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  return out;
}

// The width a field type's name stands for: "w<n>" for texts (-1 unlimited), "<digits>.<decimals>"
// for numbers, as the field types are described.
std::string NamedWidth(const std::string& type) {
  // Names that do not spell out their width, and num_12_3, whose format is 13.3 and not the 12.3
  // its name suggests. The lookup must therefore come before the rule for the num_ prefix.
  static const std::map<std::string, std::string> kSpecial = {
      {"GAEB_OZ", "w14"},     {"GAEB_Datum", "w10"},      {"GAEB_Uhrzeit", "w5"},
      {"GAEB_Woche", "w7"},   {"GAEB_StLNr", "w17"},      {"GAEB_Text", "w-1"},
      {"GAEB_LVText", "w-1"}, {"GAEB_MathFormel", "w-1"}, {"num_12_3", "13.3"}};
  if (auto it = kSpecial.find(type); it != kSpecial.end()) return it->second;
  if (type.rfind("alphanum_", 0) == 0) return "w" + type.substr(9);
  if (type.rfind("num_", 0) == 0) {
    // "num_14_2" becomes "14_2" and then "14.2", the form in which FieldWidth writes a number's
    // format.
    std::string format = type.substr(4);
    format[format.find('_')] = '.';
    return format;
  }
  // FieldWidth never answers this, so a row with a mistyped field type fails the comparison.
  return "?";
}

std::string ClassName(const GAEB_NumAlphanum& field) {
  int status = 0;
  // typeid looks through the reference to the field's real class, which works because the class is
  // polymorphic. The demangled name must be free of a namespace to match the rows. The buffer
  // comes from malloc, so it is copied into a string and released with free; freeing null after a
  // failure does nothing.
  char* demangled = abi::__cxa_demangle(typeid(field).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(field).name();
  std::free(demangled);
  return name;
}

std::string FieldWidth(GAEB_NumAlphanum& field) {
  // Texts are told from numbers by the real class and not by the type id. A field that is neither
  // would come out as "0.0" and match no row.
  if (auto* text = dynamic_cast<alphanum*>(&field)) return "w" + std::to_string(text->GetWidth());
  int digits = 0, decimals = 0;
  if (auto* number = dynamic_cast<num*>(&field)) number->GetFormat(digits, decimals);
  return std::to_string(digits) + "." + std::to_string(decimals);
}

std::string Mark(int flags) {
  // A group's lead shows its count and nothing else, so a mandatory or repeated mark on it would
  // not be seen here. Build reads the flags in the same order.
  if (const int group = GAEB_IfSetCount(flags)) return "if" + std::to_string(group);
  std::string mark = std::string(flags & GAEB_MANDATORY ? "M" : "") + (flags & GAEB_REPEAT ? "R" : "");
  return mark.empty() ? "O" : mark;
}

TEST(ClassChecks, MemberTablesMatchTheHandWrittenOnes) {
  std::map<std::string, int> typeIds;
  // A separate pass first, since a class may name a child whose own entry comes later in the list.
  for (const HandClass& hand : HandTables()) typeIds[hand.name] = hand.typeId;
  for (const HandClass& hand : HandTables()) {
    SCOPED_TRACE(hand.name);
    Instance instance(hand.name);
    GAEB_Element* object = instance.object.get();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTypeId(), hand.typeId);
    std::vector<std::string> expected, actual;
    for (const char* row : hand.rows) {
      const std::vector<std::string> w = Split(row);
      if (w[0][0] == '+') {
        const auto child = typeIds.find(w[0].substr(1));
        // The expected child id is taken from the child's own hand-written entry. A child without
        // an entry, such as InstHaltInfo in ReInfo, gets "-" on both sides and is then compared by
        // name and mark only.
        expected.push_back(w[0] + " " + w[1] + " " +
                           (child != typeIds.end() ? std::to_string(child->second) : "-"));
        continue;
      }
      // An alternative's own mark is optional: the pair's rule reports a missing value.
      expected.push_back(w[0] + " " + w[1] + " " + NamedWidth(w[1]) + " " + w[2] + " " +
                         (w[3] == "alt" ? "O" : w[3]));
    }
    for (const GAEB_MemberInfo& m : object->Info().members) {
      const std::string name = Narrow(m.name);
      if (!m.IsField()) {
        const bool known = typeIds.count(name) > 0;
        actual.push_back("+" + name + " " + Mark(m.flags) + " " +
                         (known ? std::to_string(m.childTypeId) : "-"));
        continue;
      }
      GAEB_NumAlphanum& field = *m.field(object);
      // The table entry and the field it leads to each carry a name and an element id. An accessor
      // that points to the wrong field of the same type would show only here.
      EXPECT_EQ(Narrow(field.GetNamePointer()), name);
      EXPECT_EQ(field.GetElementId(), m.elementId) << name;
      actual.push_back(name + " " + ClassName(field) + " " + FieldWidth(field) + " " +
                       std::to_string(m.elementId) + " " + Mark(m.flags));
    }
    // One comparison covers missing, extra and reordered members as well as differences within a
    // row.
    EXPECT_EQ(actual, expected);
  }
}

// Counts the objects a walk enters, by type id.
struct CountingVisitor : GAEB_Visitor {
  // Only entering is counted. The counts per type show that each sibling was met, and the total
  // also takes in the parent, which makes it comparable with the counts of CountingBuilder.
  std::map<int, int> entered;
  int total = 0;
#define GAEB_COUNT_ENTER(Name)                    \
  int Enter##Name(GAEB_##Name* object) override { \
    ++entered[object->GetTypeId()];               \
    ++total;                                      \
    return 0;                                     \
  }
  GAEB_VISITOR_NAMES(GAEB_COUNT_ENTER)
#undef GAEB_COUNT_ENTER
};

struct CountingBuilder : GAEB_WalkBuilder {
  int begun = 0;
  int ended = 0;
  int Comment(GAEB_ObjectBase*, const char16_t*) override { return 0; }
  int Element(GAEB_ObjectBase*, const char16_t*) override { return 0; }
  // The answers are running counts and so not 0, unlike in WalkLogBuilder. The test expects the
  // walk to reach the end all the same.
  int BeginObject(GAEB_ObjectBase*, const char16_t*) override { return ++begun; }
  int EndObject(GAEB_ObjectBase*, const char16_t*) override { return ++ended; }
};

// Long runs of siblings of one kind are checked last to first, visited and walked, one after
// another rather than one inside the other. The siblings that the fill leaves alone report; a
// chain without a fill reports for every sibling.
struct Chain {
  const char* parent;
  const char* child;
  // Has to set each mandatory value of the sibling, so that it reports nothing. Null means that
  // the siblings stay empty.
  void (*fill)(GAEB_Element* sibling);
};

void FillPrice(GAEB_Element* sibling) { As<GAEB_EFB_Preis2>(sibling)->OZ().SetText(u"1"); }

void FillLibraryEntry(GAEB_Element* sibling) {
  // Calls the field accessor without asking IsField, which holds as long as Bibgr has fields only.
  // "1" suits both its texts and its number.
  for (const GAEB_MemberInfo& m : GAEB_Bibgr::kInfo.members) m.field(sibling)->SetText(u"1");
}

const Chain kChains[] = {
    {"BauvertragInfo", "EFB_Preis2", FillPrice},
    {"AblaufPlanung", "Vorgang", nullptr},
    {"BibGruppe", "Bibgr", FillLibraryEntry},
};

class LongSiblingChains : public testing::TestWithParam<Chain> {};

TEST_P(LongSiblingChains, CheckedAndWalkedOneAfterAnother) {
  // Large on purpose of the check: handling each sibling inside the one before would nest 100,000
  // calls deep.
  constexpr int kCount = 100000;
  const Chain& c = GetParam();
  const std::u16string childName = Wide(c.child);
  Instance probe(c.child);
  // The number of messages one empty sibling gives, taken from its member table: one for
  // EFB_Preis2, which requires only OZ, and six for Bibgr. This holds only for classes without a
  // golden list, as none of the three has one.
  const std::size_t perEmpty = Build(probe, Variant::Empty).size();
  // With no message per sibling both lists below would be empty and their comparison would prove
  // nothing.
  ASSERT_GT(perEmpty, 0u);

  Instance instance(c.parent);
  GAEB_Element* parent = instance.object.get();
  const GAEB_ClassInfo* info = GAEB_FindClassInfo(childName.c_str());
  std::vector<GAEB_ObjectBase*> reporting;  // expected
  for (int i = 0; i < kCount; ++i) {
    GAEB_Object* child = info->create(&instance.root);
    ASSERT_EQ(parent->AttachChild(GAEB_String(info->name), child, -1, -1), 1);
    // In a filled chain only the two ends report, so losing either end of the run is noticed: two
    // messages for EFB_Preis2 and twelve for Bibgr. In the Vorgang chain each of the 100,000
    // siblings reports.
    const bool reports = !c.fill || i == 0 || i == kCount - 1;
    if (!reports) c.fill(static_cast<GAEB_Element*>(child));
    // Stores the sibling once per message it should give, so the list can be compared entry by
    // entry with the objects the messages point to.
    if (reports) reporting.insert(reporting.end(), perEmpty, child);
  }
  // Turning the whole list round also turns the entries within one sibling, which makes no
  // difference as they are the same pointer.
  std::reverse(reporting.begin(), reporting.end());  // the last sibling reports first
  instance.root.ClearMessages();
  parent->Check(GAEB_CHECK_FULL);
  std::vector<GAEB_ObjectBase*> reported;
  // The parent may miss mandatory members of its own; those messages say nothing about the order
  // of the siblings.
  for (const GAEB_Error* e = instance.root.GetMessages(); e; e = e->next)
    if (e->object != parent) reported.push_back(e->object);
  EXPECT_TRUE(reported == reporting) << reported.size() << " reports for " << reporting.size();

  CountingVisitor visitor;
  parent->Accept(&visitor);
  // Looked up by the type of the sibling, so another object met on the way cannot make up for a
  // sibling left out.
  EXPECT_EQ(visitor.entered[info->typeId], kCount);
  EXPECT_EQ(visitor.entered[parent->GetTypeId()], 1);
  CountingBuilder builder;
  parent->Walk(&builder);
  // Both sides include the parent. Equal counts of beginnings and ends show that each object
  // opened by the walk is closed again.
  EXPECT_EQ(builder.begun, visitor.total);
  EXPECT_EQ(builder.ended, visitor.total);
}

INSTANTIATE_TEST_SUITE_P(ClassChecks, LongSiblingChains, testing::ValuesIn(kChains),
                         [](const testing::TestParamInfo<Chain>& p) {
                           // Names each test after its sibling class. These names must differ
                           // within the suite, so a second chain with the same child would need
                           // another scheme.
                           return std::string(p.param.child);
                         });

}  // namespace
