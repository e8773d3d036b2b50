// The element classes of the price sheets, invoice, catalogues, cost estimate, room book,
// schedule planning, libraries and orders: each made by the reader's factory, walked, and checked
// filled, empty and with a wrong value in every field; the classes with rules beyond their member
// tables against golden message lists; the special rules case by case; long sibling chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"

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

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

GAEB_Element* Make(GAEB_ObjectBase* parent, const char16_t* name) {
  return static_cast<GAEB_Element*>(CreateGaeb2000Object(parent, GAEB_String(name), 2));
}

bool IsLongText(const GAEB_NumAlphanum& f) {
  const int type = f.GetTypeId();
  return type == GAEB_TYPE_TEXT || type == GAEB_TYPE_LVTEXT || type == GAEB_TYPE_MATHFORMEL;
}

// A value every check accepts: the first allowed value, else one of the field's kind.
void SetValid(GAEB_NumAlphanum& f) {
  if (f.GetAllowedValueCount() > 0) {
    if (f.GetTypeId() == GAEB_TYPE_NUM)
      f.SetInt(f.GetAllowedValue(0));
    else
      f.SetText(f.GetAllowedValueText(0));
    return;
  }
  switch (f.GetTypeId()) {
    case GAEB_TYPE_DATUM:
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
      f.SetText(u"A");
      break;
  }
}

// A value the field's check rejects, and the message it gives ("@" stands for the owner's path);
// long texts take any value, so they get a valid one and no message.
std::string SetWrong(GAEB_NumAlphanum& f) {
  const std::string name = Narrow(f.GetNamePointer());
  switch (f.GetTypeId()) {
    case GAEB_TYPE_DATUM:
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
  if (IsLongText(f)) {
    SetValid(f);
    return "";
  }
  const int width = static_cast<alphanum&>(f).GetWidth();
  f.SetText(Wide(std::string(static_cast<std::size_t>(width) + 1, 'x')).c_str());
  return "2/100/19 @|" + name + "|" + std::to_string(width);
}

// Every field valid and one filled child per child member; below the top object only the
// required children, so that nesting classes end.
void Fill(GAEB_Element* object, int depth) {
  for (const GAEB_MemberInfo& m : object->Info().members) {
    if (m.IsField()) {
      SetValid(*m.field(object));
      continue;
    }
    if (depth > 0 && !(m.flags & GAEB_MANDATORY)) continue;
    GAEB_Element* child = Make(object, m.name);
    ASSERT_NE(child, nullptr) << Narrow(m.name);
    ASSERT_EQ(object->AttachChild(GAEB_String(m.name), child, -1, -1), 1) << Narrow(m.name);
    Fill(child, depth + 1);
  }
}

// One object of a class under a root of its own; its messages are those it reports itself.
struct Instance {
  GAEB_GAEB root;
  std::unique_ptr<GAEB_Element> object;

  explicit Instance(const char* name) : object(Make(&root, Wide(name).c_str())) {}

  std::vector<std::string> Check() {
    root.ClearMessages();
    object->Check(GAEB_CHECK_FULL);
    GAEB_String path;
    object->GetPathName(path);
    const std::string own = Narrow(path.GetWide());
    std::vector<std::string> out;
    for (const GAEB_Error* e = root.GetMessages(); e; e = e->next) {
      if (e->object != object.get()) continue;
      std::string line = std::to_string(e->severity) + "/" + std::to_string(e->code) + "/" +
                         std::to_string(e->index);
      int last = 3;
      while (last >= 0 && e->args[last].GetLength() == 0) --last;
      for (int i = 0; i <= last; ++i) {
        GAEB_String a(e->args[i]);
        std::string arg = Narrow(a.GetWide());
        line += (i ? "|" : " ") + (arg == own ? std::string("@") : arg);
      }
      out.push_back(line);
    }
    return out;
  }
};

enum class Variant { Filled, Empty, Wrong };
const char* VariantName(Variant v) {
  return v == Variant::Filled ? "filled" : v == Variant::Empty ? "empty" : "wrong";
}

// Makes the instance of a variant; answers what a check that follows the member table alone
// reports: an empty object its mandatory members (a group whose leading field is empty left
// out), a wrong one one message per field.
std::vector<std::string> Build(Instance& instance, Variant variant) {
  GAEB_Element* object = instance.object.get();
  const auto& members = object->Info().members;
  std::vector<std::string> expected;
  if (variant == Variant::Empty) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      const GAEB_MemberInfo& m = members[i];
      if (m.IsField() && GAEB_IfSetCount(m.flags) > 0) {
        i += static_cast<std::size_t>(GAEB_IfSetCount(m.flags)) - 1;
        continue;
      }
      if (m.flags & GAEB_MANDATORY)
        expected.push_back((m.IsField() ? "2/101/20 @|" : "1/103/25 @|") + Narrow(m.name));
    }
    return expected;
  }
  Fill(object, 0);
  if (variant == Variant::Wrong)
    for (const GAEB_MemberInfo& m : members)
      if (m.IsField())
        if (std::string message = SetWrong(*m.field(object)); !message.empty())
          expected.push_back(message);
  return expected;
}

struct Golden {
  std::vector<std::string> filled, empty, wrong;
  const std::vector<std::string>& For(Variant v) const {
    return v == Variant::Filled ? filled : v == Variant::Empty ? empty : wrong;
  }
};

std::vector<std::string> Missing(std::initializer_list<const char*> fields) {
  std::vector<std::string> out;
  for (const char* f : fields) out.push_back(std::string("2/101/20 @|") + f);
  return out;
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<std::string> Invalid(std::initializer_list<const char*> fields) {
  std::vector<std::string> out;
  for (const char* f : fields) out.push_back(std::string("1/110/24 @|") + f + "|x");
  return out;
}

Golden CatalogueEntry(std::vector<std::string> moreWrong = {}) {
  return {{},
          Missing({"TeilschlNum", "Bez"}),
          std::vector<std::string>{"2/100/19 @|TeilschlAlpha|20", "2/100/19 @|Bez|60"} + moreWrong};
}

// The classes whose check has rules of its own; "@" is the object's path.
const std::map<std::string, Golden>& GoldenLists() {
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
  std::vector<std::string> log;
  int VisitElement(GAEB_ObjectBase* f) override {
    log.push_back("=" + Narrow(f->GetNamePointer()));
    return 0;
  }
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
  GAEB_VISITOR_NAMES(GAEB_LOG_ENTER)
  GAEB_VISITOR_NAMES(GAEB_LOG_LEAVE)
#undef GAEB_LOG_ENTER
#undef GAEB_LOG_LEAVE
};

struct LogBuilder : GAEB_WalkBuilder {
  std::vector<std::string> log;
  int Comment(GAEB_ObjectBase*, const char16_t*) override { return 0; }
  int Element(GAEB_ObjectBase*, const char16_t* n) override {
    log.push_back("=" + Narrow(n));
    return 0;
  }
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
  int depth = 0;
  for (const std::string& entry : log) {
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
    EXPECT_EQ(Narrow(object->Info().name), name);
    EXPECT_EQ(Narrow(object->GetNamePointer()), name);
    EXPECT_EQ(object->GetTypeId(), GAEB_FindClassInfo(Wide(name).c_str())->typeId) << name;
    Build(instance, Variant::Filled);

    // What the object holds, in the order the children joined it.
    std::vector<std::string> held;
    GAEB_ChildList children(object, 1);
    for (int i = 0; i < children.Count(); ++i) {
      GAEB_ObjectBase* child = children.GetAt(i);
      held.push_back((child->IsCompound() ? "+" : "=") + Narrow(child->GetNamePointer()));
    }
    EXPECT_EQ(held.size(), object->Info().members.size()) << name;  // one entry per member

    LogVisitor visitor;
    object->Accept(&visitor);
    ASSERT_FALSE(visitor.log.empty());
    EXPECT_EQ(visitor.log.front(), std::string("+") + name);
    EXPECT_EQ(visitor.log.back(), std::string("-") + name);
    EXPECT_EQ(TopLevel(visitor.log), held) << name;

    LogBuilder builder;
    object->Walk(&builder);
    EXPECT_EQ(builder.log, visitor.log) << name;  // the same tree, told the same way
  }
}

TEST(ClassChecks, FilledEmptyAndWrongInstances) {
  const auto& golden = GoldenLists();
  for (const char* name : kClasses) {
    for (Variant variant : {Variant::Filled, Variant::Empty, Variant::Wrong}) {
      Instance instance(name);
      std::vector<std::string> expected = Build(instance, variant);
      if (auto it = golden.find(name); it != golden.end()) expected = it->second.For(variant);
      EXPECT_EQ(instance.Check(), expected) << name << ", " << VariantName(variant);
    }
  }
}

// The rules one at a time: a filled object, changed as the case says.
struct RuleCase {
  const char* what;
  const char* cls;
  void (*change)(GAEB_Element* object);
  std::vector<std::string> expected;
};

template <class T>
T* As(GAEB_Element* object) {
  return static_cast<T*>(object);
}

template <class T>
void SetSurcharges(GAEB_Element* o, const char16_t* value) {
  for (GAEB_NumAlphanum* f : {static_cast<GAEB_NumAlphanum*>(&As<T>(o)->ZuschlagProz),
                              static_cast<GAEB_NumAlphanum*>(&As<T>(o)->ZuschlagAbs),
                              static_cast<GAEB_NumAlphanum*>(&As<T>(o)->SummeNachZu)})
    f->SetText(value);
}

TEST(ClassChecks, SpecialRules) {
  static const std::u16string kLong(61, u'x');
  const RuleCase cases[] = {
      {"pair: only the second set, with a wrong value",
       "KalkLohn1a",
       [](GAEB_Element* o) {
         As<GAEB_KalkLohn1a>(o)->PolML.ClearValue();
         As<GAEB_KalkLohn1a>(o)->PolZuschl.SetText(u"2");
       },
       {"1/114/36 @|PolZuschl|2|\"1\""}},
      {"pair: both set, the second is not looked at",
       "KalkLohn1a",
       [](GAEB_Element* o) { As<GAEB_KalkLohn1a>(o)->PolZuschl.SetText(u"2"); },
       {}},
      {"pair: an empty value counts as none",
       "KalkLohn1b",
       [](GAEB_Element* o) {
         As<GAEB_KalkLohn1b>(o)->PolML.SetText(u"");
         As<GAEB_KalkLohn1b>(o)->PolBGK.ClearValue();
       },
       {"1/105/27 KalkLohn1b|PolML oder PolBGK"}},
      {"pair: first value outside its list",
       "VLohn1c",
       [](GAEB_Element* o) { As<GAEB_VLohn1c>(o)->ZuschlML.SetText(u"X"); },
       {"1/114/36 @|ZuschlML|X|\"J,N\""}},
      {"share: percentage checked without an amount",
       "ReAnteil",
       [](GAEB_Element* o) {
         As<GAEB_ReAnteil>(o)->Betrag.ClearValue();
         As<GAEB_ReAnteil>(o)->Prozent.SetText(u"1234567");
       },
       {"2/100/19 @|Prozent|6"}},
      {"share: percentage ignored beside an amount",
       "ReAnteil",
       [](GAEB_Element* o) { As<GAEB_ReAnteil>(o)->Prozent.SetText(u"1234567"); },
       {}},
      {"catalogue: two heads, in member order",
       "Katalog",
       [](GAEB_Element* o) {
         auto* k = As<GAEB_Katalog>(o);
         for (GAEB_ObjectBase* head :
              {static_cast<GAEB_ObjectBase*>(k->KatMeEinheit),
               static_cast<GAEB_ObjectBase*>(k->KatWaehrung),
               static_cast<GAEB_ObjectBase*>(k->KatKtr), static_cast<GAEB_ObjectBase*>(k->KatLkt),
               static_cast<GAEB_ObjectBase*>(k->KatDIN277)})
           k->RemoveChild(head);
         k->DP.SetText(u"99");  // any phase
       },
       {"1/104/30 KatLB KatKgr |@"}},
      {"catalogue: one head",
       "Katalog",
       [](GAEB_Element* o) {
         auto* k = As<GAEB_Katalog>(o);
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
         As<GAEB_MeEinheit>(o)->Faktor.ClearValue();
         As<GAEB_MeEinheit>(o)->MeBezug.SetText(u"xxxxx");
       },
       {}},
      {"unit: a present but empty factor is still checked",
       "MeEinheit",
       [](GAEB_Element* o) {
         As<GAEB_MeEinheit>(o)->Faktor.SetText(u"");
         As<GAEB_MeEinheit>(o)->MeBezug.SetText(u"xxxxx");
       },
       {"3/101/21 @|Faktor"}},
      {"unit: four decimals, dimension outside its list",
       "MeEinheit",
       [](GAEB_Element* o) {
         As<GAEB_MeEinheit>(o)->Faktor.SetText(u"1,2345");
         As<GAEB_MeEinheit>(o)->Dimension.SetText(u"4");
       },
       {"1/114/36 @|Dimension|4|\"0,1,2,3\""}},
      {"rate: no decimals allowed in its factor",
       "Waehrung",
       [](GAEB_Element* o) { As<GAEB_Waehrung>(o)->Faktor.SetText(u"1,2345"); },
       {"2/102/23 4|0|@|Faktor"}},
      {"entry: numeric key ignored beside the alphanumeric one",
       "Kgr",
       [](GAEB_Element* o) { As<GAEB_Kgr>(o)->TeilschlNum.SetText(u"x"); },
       {}},
      {"entry: numeric key alone",
       "Lkt",
       [](GAEB_Element* o) {
         As<GAEB_Lkt>(o)->TeilschlAlpha.ClearValue();
         As<GAEB_Lkt>(o)->TeilschlNum.SetText(u"x");
       },
       {"1/110/24 @|TeilschlNum|x"}},
      {"cost area: surcharges ignored beside a lump sum",
       "KEBereich",
       [](GAEB_Element* o) { SetSurcharges<GAEB_KEBereich>(o, u"x"); },
       {}},
      {"cost area: surcharges checked without a lump sum", "KEBereich",
       [](GAEB_Element* o) {
         As<GAEB_KEBereich>(o)->SummePsch.SetText(u"");  // an empty value counts as none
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
         As<GAEB_KEInfo>(o)->Wae.ClearValue();
         As<GAEB_KEInfo>(o)->WaeBez.SetText(kLong.c_str());
       },
       {}},
      {"estimate header: surcharges ignored beside a lump sum",
       "KEInfo",
       [](GAEB_Element* o) { SetSurcharges<GAEB_KEInfo>(o, u"x"); },
       {}},
      {"estimate header: surcharges checked without a lump sum", "KEInfo",
       [](GAEB_Element* o) {
         As<GAEB_KEInfo>(o)->SummePsch.ClearValue();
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
         As<GAEB_KEElement>(o)->Titel.AppendValue(std::u16string(41, u'x').c_str());
       },
       {"2/100/19 @|Titel|40"}},
      {"catalogue header: currency name ignored without a currency",
       "LVKatInfo",
       [](GAEB_Element* o) {
         As<GAEB_LVKatInfo>(o)->Wae.ClearValue();
         As<GAEB_LVKatInfo>(o)->WaeBez.SetText(kLong.c_str());
       },
       {}},
      {"room book header: currency name checked with a currency",
       "RaumInfo",
       [](GAEB_Element* o) { As<GAEB_RaumInfo>(o)->WaeBez.SetText(kLong.c_str()); },
       {"2/100/19 @|WaeBez|40"}},
      {"room book header: currency name ignored without a currency",
       "RaumInfo",
       [](GAEB_Element* o) {
         As<GAEB_RaumInfo>(o)->Wae.ClearValue();
         As<GAEB_RaumInfo>(o)->WaeBez.SetText(kLong.c_str());
       },
       {}},
      {"dependency: lag group ignored without a lag",
       "Abhaengigkeit",
       [](GAEB_Element* o) {
         As<GAEB_Abhaengigkeit>(o)->VZA.ClearValue();
         As<GAEB_Abhaengigkeit>(o)->VZeiteinheit.ClearValue();
         As<GAEB_Abhaengigkeit>(o)->VZAmax.SetText(u"xxxx");
       },
       {}},
      {"dependency: lag group required with a lag",
       "Abhaengigkeit",
       [](GAEB_Element* o) {
         As<GAEB_Abhaengigkeit>(o)->VZeiteinheit.ClearValue();
         As<GAEB_Abhaengigkeit>(o)->VIdent.SetText(u"A1");
       },
       {"1/110/24 @|VIdent|A1", "2/101/20 @|VZeiteinheit"}},
      {"item assignment: the quantity wins over the share",
       "LVPosZuord",
       [](GAEB_Element* o) { As<GAEB_LVPosZuord>(o)->MengeProz.SetText(u"x"); },
       {}},
      {"item assignment: the share without a quantity",
       "LVPosZuord",
       [](GAEB_Element* o) {
         As<GAEB_LVPosZuord>(o)->Menge.ClearValue();
         As<GAEB_LVPosZuord>(o)->MengeProz.SetText(u"x");
       },
       {"1/110/24 @|MengeProz|x"}},
      {"date: a duration leaves the end alone",
       "Termin",
       [](GAEB_Element* o) {
         As<GAEB_Termin>(o)->VDauerDim.ClearValue();
         As<GAEB_Termin>(o)->VEndeDat.SetText(u"32.13.2009");
       },
       {"2/101/20 @|VDauerDim"}},
      {"date: an end without a duration",
       "Termin",
       [](GAEB_Element* o) {
         As<GAEB_Termin>(o)->VDauer.ClearValue();
         As<GAEB_Termin>(o)->VDauerDim.SetText(u"xxxxxxxxxxx");
         As<GAEB_Termin>(o)->VEndeUhr.SetText(u"08:00:00");
       },
       {"2/100/19 @|VEndeUhr|5"}},
      {"activity: quantity group ignored without its name",
       "VorgangInfo",
       [](GAEB_Element* o) {
         As<GAEB_VorgangInfo>(o)->VLMName.ClearValue();
         As<GAEB_VorgangInfo>(o)->VLMenge.SetText(u"x");
         As<GAEB_VorgangInfo>(o)->VIdent.SetText(u"A1");  // text here, a number elsewhere
       },
       {}},
      {"activity: quantity group checked with its name",
       "VorgangInfo",
       [](GAEB_Element* o) { As<GAEB_VorgangInfo>(o)->VLMAufwand.SetText(u"x"); },
       {"1/110/24 @|VLMAufwand|x"}},
      {"order: delivery time ignored without a date",
       "BestInfo",
       [](GAEB_Element* o) {
         As<GAEB_BestInfo>(o)->LiefDatum.ClearValue();
         As<GAEB_BestInfo>(o)->LiefUhrzeit.SetText(u"08:00:00");
         As<GAEB_BestInfo>(o)->Wae.ClearValue();
         As<GAEB_BestInfo>(o)->WaeBez.SetText(kLong.c_str());
       },
       {}},
      {"order: both groups checked when led",
       "BestInfo",
       [](GAEB_Element* o) {
         As<GAEB_BestInfo>(o)->LiefUhrzeit.SetText(u"08:00:00");
         As<GAEB_BestInfo>(o)->WaeBez.SetText(kLong.c_str());
       },
       {"2/100/19 @|LiefUhrzeit|5", "2/100/19 @|WaeBez|50"}},
      {"position: every further OZ checked",
       "BestPosition",
       [](GAEB_Element* o) { As<GAEB_BestPosition>(o)->OZ.AppendValue(u"1/2"); },
       {"1/112/22 @|OZ"}},
      {"position: no OZ checked while the first is empty",
       "BestPosition",
       [](GAEB_Element* o) {
         auto* p = As<GAEB_BestPosition>(o);
         p->OZ.AppendValue(u"1/2");
         p->OZ.SetText(u"");
         p->LiefDatum.ClearValue();
         p->LiefUhrzeit.SetText(u"08:00:00");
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
    EXPECT_EQ(instance.Check(), c.expected) << c.what;
  }
}

TEST(ClassChecks, UnknownObjectChecksNothingItKeeps) {
  GAEB_GAEB root;
  root.SetOptions(u"anyObject");
  GAEB_Bestellung* order = root.AddBestellung();
  auto* kept =
      static_cast<GAEB_UnknownObject*>(CreateGaeb2000Object(&root, GAEB_String(u"_Eigen"), 2));
  ASSERT_EQ(order->AttachChild(GAEB_String(u"_Eigen"), kept, -1, -1), 1);
  // Kept inside: an order position without any of its mandatory values, and an element line.
  GAEB_ObjectBase* position = kept->AddBestPosition();
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(kept->GetUnknownObject(u"BestPosition", 0), position);
  kept->NewUnknownElement(u"_Notiz", u"frei");
  root.ClearMessages();
  EXPECT_EQ(kept->Check(GAEB_CHECK_FULL), 1);
  EXPECT_EQ(root.GetMessages(), nullptr);

  LogVisitor visitor;
  kept->Accept(&visitor);
  EXPECT_EQ(visitor.log, (std::vector<std::string>{"+UnknownObject", "+BestPosition",
                                                   "-BestPosition", "=_Notiz", "-UnknownObject"}));
  EXPECT_EQ(kept->SetElementByName(GAEB_String(u"_Notiz"), GAEB_String(u"x")), nullptr);
  EXPECT_EQ(kept->RemoveChild(position), 1);
  EXPECT_EQ(kept->GetUnknownObject(u"BestPosition", 0), nullptr);
  EXPECT_EQ(kept->Reset(), 1);  // drops the element line too
  EXPECT_EQ(Narrow(kept->GetNamePointer()), "UnknownObject");
  EXPECT_FALSE(kept->HasChildArray());
}

// Counts the objects a walk enters, by type id.
struct CountingVisitor : GAEB_Visitor {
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
  int BeginObject(GAEB_ObjectBase*, const char16_t*) override { return ++begun; }
  int EndObject(GAEB_ObjectBase*, const char16_t*) override { return ++ended; }
};

// Long runs of siblings of one kind are checked last to first, visited and walked, one after
// another rather than one inside the other. The siblings that the fill leaves alone report; a
// chain without a fill reports for every sibling.
struct Chain {
  const char* parent;
  const char* child;
  void (*fill)(GAEB_Element* sibling);
};

void FillPrice(GAEB_Element* sibling) { As<GAEB_EFB_Preis2>(sibling)->OZ.SetText(u"1"); }

void FillLibraryEntry(GAEB_Element* sibling) {
  for (const GAEB_MemberInfo& m : GAEB_Bibgr::kInfo.members) m.field(sibling)->SetText(u"1");
}

const Chain kChains[] = {
    {"BauvertragInfo", "EFB_Preis2", FillPrice},
    {"AblaufPlanung", "Vorgang", nullptr},
    {"BibGruppe", "Bibgr", FillLibraryEntry},
};

class LongSiblingChains : public testing::TestWithParam<Chain> {};

TEST_P(LongSiblingChains, CheckedAndWalkedOneAfterAnother) {
  constexpr int kCount = 100000;
  const Chain& c = GetParam();
  const std::u16string childName = Wide(c.child);
  Instance probe(c.child);
  const std::size_t perEmpty = Build(probe, Variant::Empty).size();
  ASSERT_GT(perEmpty, 0u);

  Instance instance(c.parent);
  GAEB_Element* parent = instance.object.get();
  const GAEB_ClassInfo* info = GAEB_FindClassInfo(childName.c_str());
  std::vector<GAEB_ObjectBase*> reporting;  // expected
  for (int i = 0; i < kCount; ++i) {
    GAEB_Object* child = info->create(&instance.root);
    ASSERT_EQ(parent->AttachChild(GAEB_String(info->name), child, -1, -1), 1);
    const bool reports = !c.fill || i == 0 || i == kCount - 1;
    if (!reports) c.fill(static_cast<GAEB_Element*>(child));
    if (reports) reporting.insert(reporting.end(), perEmpty, child);
  }
  std::reverse(reporting.begin(), reporting.end());  // the last sibling reports first
  instance.root.ClearMessages();
  parent->Check(GAEB_CHECK_FULL);
  std::vector<GAEB_ObjectBase*> reported;
  for (const GAEB_Error* e = instance.root.GetMessages(); e; e = e->next)
    if (e->object != parent) reported.push_back(e->object);
  EXPECT_TRUE(reported == reporting) << reported.size() << " reports for " << reporting.size();

  CountingVisitor visitor;
  parent->Accept(&visitor);
  EXPECT_EQ(visitor.entered[info->typeId], kCount);
  EXPECT_EQ(visitor.entered[parent->GetTypeId()], 1);
  CountingBuilder builder;
  parent->Walk(&builder);
  EXPECT_EQ(builder.begun, visitor.total);
  EXPECT_EQ(builder.ended, visitor.total);
}

INSTANTIATE_TEST_SUITE_P(ClassChecks, LongSiblingChains, testing::ValuesIn(kChains),
                         [](const testing::TestParamInfo<Chain>& p) {
                           return std::string(p.param.child);
                         });

}  // namespace
