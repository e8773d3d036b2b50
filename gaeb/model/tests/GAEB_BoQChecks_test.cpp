// Checks of the bill of quantities classes: a complete tender built by hand checks clean, and
// each of its faulty twins gives exactly its messages, in order; the OZ structure lookup, the
// bid phase, the level rules of a bill header and nesting beyond the depth limit.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Check.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/ModelTestSupport.h"

namespace {

// Empties the message list first, so the answer holds only what this run reports; the cases
// compare it whole, so a surplus, missing or reordered message fails them.
std::vector<std::string> CheckModel(GAEB_GAEB& root) {
  root.ClearMessages();
  root.Check(GAEB_CHECK_FULL);
  return Messages(root);
}

// The order of the calls is the order of the levels, and it matters: the length demanded of an OZ
// is the sum of the levels down to its own, so swapping two levels of different length changes
// what the ranges between them need.
void AddLevel(GAEB_LVInfo* info, const char16_t* type, const char16_t* length) {
  GAEB_LVGlied* level = info->AddLVGlied();
  level->Typ().SetText(type);
  level->Laenge().SetText(length);
}

GAEB_Beschreibung* AddText(GAEB_Object* holder, const char16_t* shortText) {
  GAEB_Beschreibung* text = holder->AddBeschreibung();
  text->Kurztext().SetText(shortText);
  return text;
}

// The OZ is given in full, with the digits of the ranges above it ("0101" inside "01"), because
// the checks measure the whole string against the summed level lengths. The new range is returned
// so that calls can be nested.
GAEB_LVBereich* AddRange(GAEB_Object* parent, const char16_t* oz, const char16_t* name) {
  GAEB_LVBereich* range = parent->AddLVBereich();
  range->OZ().SetText(oz);
  range->Bez().SetText(name);
  return range;
}

// The amounts agree with each other: 10,000 times 12,500 gives 125,00, with the comma as decimal
// sign. Keep them in step when changing one, since the complete tender has to stay free of
// messages.
GAEB_Position* AddItem(GAEB_Object* parent, const char16_t* oz) {
  GAEB_Position* item = parent->AddPosition();
  item->OZ().SetText(oz);
  item->Menge().SetText(u"10,000");
  item->ME().SetText(u"m2");
  item->EP().SetText(u"12,500");
  item->GB().SetText(u"125,00");
  AddText(item, u"Mauerwerk");
  return item;
}

// A complete tender: header, award, a bill whose OZ has a lot, two category levels, the item
// number and an index; two lots with their lot group, a note, an execution description, items
// with descriptions (one with text complements, one with sub-descriptions) and a surcharge item.
struct Tender {
  // The root holds the whole tree; the members below are plain pointers into it, there so that a
  // twin can reach the object it spoils. They are usable only while their object is still in the
  // tree, so a change that removes one should not use its pointer afterwards.
  GAEB_GAEB root;
  GAEB_Vergabe* award = nullptr;
  GAEB_LV* bill = nullptr;
  GAEB_LVInfo* info = nullptr;
  GAEB_LVBereich* lot = nullptr;
  GAEB_LVBereich* section = nullptr;
  GAEB_LVBereich* group = nullptr;
  GAEB_AusfBeschr* execution = nullptr;
  GAEB_Position* item = nullptr;      // 01 01 01 0001, with text complements
  GAEB_Position* indexed = nullptr;   // 01 01 01 0002 A, with sub-descriptions
  GAEB_ZuschlPosition* surcharge = nullptr;

  Tender() {
    FillHeader(root.AddGAEBInfo());
    award = root.AddVergabe();
    // Any number but 84 keeps the tender outside the bid phase, so the stricter demands apply:
    // ranges need a name, execution texts a description and surcharge items their kind. Twins that
    // want the relaxed rules set 84 themselves.
    award->DP().SetText(u"83");
    bill = award->AddLV();
    info = bill->AddLVInfo();
    info->Name().SetText(u"LV1");
    info->Bez().SetText(u"Rohbau");
    info->KurzLang().SetText(u"1");
    // The five lengths add up to 2 + 2 + 2 + 4 + 1 = 11, which stays below the 14 characters above
    // which the header draws a warning. The OZ values further down are cut to these lengths, so
    // both must be changed together.
    AddLevel(info, u"Los", u"2");
    AddLevel(info, u"LVStufe", u"2");
    AddLevel(info, u"LVStufe", u"2");
    AddLevel(info, u"Position", u"4");
    AddLevel(info, u"Index", u"1");
    AddText(bill->AddHinweis(), u"Vorbemerkung");

    lot = AddRange(bill, u"01", u"Los 1");
    section = AddRange(lot, u"0101", u"Rohbau");
    group = AddRange(section, u"010101", u"Mauerarbeiten");
    execution = group->AddAusfBeschr();
    execution->AusfNr().SetText(u"1");
    AddText(execution, u"Ausführung");
    item = AddItem(group, u"0101010001");
    GAEB_Beschreibung* text = item->Beschreibung;
    // The long text holds one complement of each sort, TA and TB, which is why both marks below
    // have to be J. Without them the description is reported once for each sort.
    text->Langtext().SetText(u"Mauerwerk [TA01 Dicke[24]cm]\nFarbe [TB02 Angabe[ ]]");
    text->LangtextTA().SetText(u"J");
    text->LangtextTB().SetText(u"J");
    indexed = AddItem(group, u"0101010002A");
    // The lead mark and the sub-descriptions belong together: the checks report an item that has
    // one without the other, and there is a twin for both directions.
    indexed->LeitBeschr().SetText(u"J");
    for (const char16_t* number : {u"1", u"2"}) {
      GAEB_UnterBeschr* sub = indexed->AddUnterBeschr();
      sub->UbNr().SetText(number);
      AddText(sub, u"Variante");
    }
    surcharge = group->AddZuschlPosition();
    surcharge->OZ().SetText(u"0101010003");
    surcharge->ZuschlArt().SetText(u"Z");
    surcharge->AddZuschlTMenge()->OZ().SetText(u"0101010001");
    AddText(surcharge, u"Zuschlag");

    // The innermost call runs first, so this builds 02, then 0201 inside it, then 020101, and
    // leaves the last one to receive the item. The second lot also gives the lot group below a
    // second number to refer to.
    GAEB_LVBereich* second = AddRange(AddRange(AddRange(bill, u"02", u"Los 2"), u"0201", u"Ausbau"),
                                      u"020101", u"Putz");
    AddItem(second, u"0201010001");

    // One group over both lots, with LosNr taking a list of values rather than one. The sums fit
    // together: 250,00 plus 19 percent is 297,50.
    GAEB_LosGr* lots = bill->AddLosGr();
    lots->LosGrNr().SetText(u"1");
    lots->LosNr().AppendValue(u"01");
    lots->LosNr().AppendValue(u"02");
    lots->Summe().SetText(u"250,00");
    lots->USt().SetText(u"19,00");
    lots->SummeBrutto().SetText(u"297,50");
  }
};

// The n-th (from 0) object of a sibling chain.
GAEB_ObjectBase* Nth(GAEB_ObjectBase* first, int n) {
  while (first && n-- > 0) first = first->GetNextSameType();
  // Null when the chain is empty or has no more than n objects, because the loop also stops at the
  // end of the chain.
  return first;
}

// The paths as the messages print them, with the OZ in brackets. Each is built from an earlier
// one, so they must keep this order: constants of one file are initialised from top to bottom. A
// twin that changes an OZ also changes the path, and has to spell out the new one.
const std::string kLot = "GAEB.Vergabe.LV.LVBereich(01)";
const std::string kSection = kLot + ".LVBereich(0101)";
const std::string kGroup = kSection + ".LVBereich(010101)";
const std::string kItem = kGroup + ".Position(0101010001)";
const std::string kIndexed = kGroup + ".Position(0101010002A)";
const std::string kSurcharge = kGroup + ".ZuschlPosition(0101010003)";

// The ground for the twins below: if the untouched tender gave a message, that message would turn
// up in their lists as well and hide what their change does.
TEST(BoQChecks, CompleteTenderChecksClean) {
  Tender tender;
  EXPECT_EQ(CheckModel(tender.root), std::vector<std::string>{});
}

// One change to a complete tender and the full list of messages it must cause. An empty list is a
// demand too: the change has to go unreported.
struct TwinCase {
  const char* name;
  std::function<void(Tender&)> change;
  std::vector<std::string> expected;
};

TEST(BoQChecks, FaultyTwins) {
  const TwinCase cases[] = {
      // OZ structure: a lot takes 2 characters, a section 4, an item 10 plus 1 of index.
      {"range numbers too short and too long",
       [](Tender& t) {
         // The lot now has 1 character where 2 are needed, the section 5 where 4 are. The ranges
         // and items below keep their own numbers and stay unreported, since a number is measured
         // by its length and not compared with that of its parent.
         t.lot->OZ().SetText(u"1");
         t.section->OZ().SetText(u"01010");
       },
       {"2/114/37 1|GAEB.Vergabe.LV.LVBereich(1)",
        "2/114/38 01010|GAEB.Vergabe.LV.LVBereich(1).LVBereich(01010)"}},
      {"item numbers too short and too long",
       [](Tender& t) {
         // 9 characters are one short of the 10 an item needs; 12 are one more than the 11 allowed
         // with the index. An item without any index, such as 0101010001, is accepted.
         t.item->OZ().SetText(u"010101001");
         t.indexed->OZ().SetText(u"0101010002AB");
       },
       {"2/114/37 010101001|" + kGroup + ".Position(010101001)",
        "2/114/38 0101010002AB|" + kGroup + ".Position(0101010002AB)"}},
      {"without an index level the index is too long",
       [](Tender& t) { t.info->RemoveChild(Nth(t.info->LVGlied, 4)); },
       {"2/114/38 0101010002A|" + kIndexed}},
      {"a surcharge item has no OZ structure",
       [](Tender& t) { t.surcharge->OZ().SetText(u"1"); },
       {}},
      {"bill without LVInfo: every number is too long",
       [](Tender& t) { t.bill->RemoveChild(t.info); },
       {"1/103/25 GAEB.Vergabe.LV|LVInfo", "2/114/38 01|" + kLot, "2/114/38 0101|" + kSection,
        "2/114/38 010101|" + kGroup, "2/114/38 0101010001|" + kItem,
        "2/114/38 0101010002A|" + kIndexed, "2/114/38 02|GAEB.Vergabe.LV.LVBereich(02)",
        "2/114/38 0201|GAEB.Vergabe.LV.LVBereich(02).LVBereich(0201)",
        "2/114/38 020101|GAEB.Vergabe.LV.LVBereich(02).LVBereich(0201).LVBereich(020101)",
        "2/114/38 0201010001|GAEB.Vergabe.LV.LVBereich(02).LVBereich(0201).LVBereich(020101)"
        ".Position(0201010001)"}},
      // The bid phase (award DP 84) relaxes three demands.
      {"offer phase accepts a range without name and an execution text without description",
       [](Tender& t) {
         t.award->DP().SetText(u"84");
         t.lot->Bez().ClearValue();
         t.execution->RemoveChild(t.execution->Beschreibung);
       },
       {}},
      {"the same outside the bid phase",
       [](Tender& t) {
         t.lot->Bez().ClearValue();
         t.execution->RemoveChild(t.execution->Beschreibung);
       },
       {"2/101/20 " + kLot + "|Bez", "1/103/25 " + kGroup + ".AusfBeschr|Beschreibung"}},
      {"surcharge kind may be missing in a GAEB 90 bid",
       [](Tender& t) {
         // The relaxation needs both conditions, the bid phase and the _GAEB90 element under the
         // header. The next two cases drop one condition each and expect the message back.
         t.award->DP().SetText(u"84");
         t.root.GAEBInfo->NewUnknownElement(u"_GAEB90", u"1");
         t.surcharge->ZuschlArt().ClearValue();
       },
       {}},
      {"surcharge kind missing in a bid not from GAEB 90",
       [](Tender& t) {
         t.award->DP().SetText(u"84");
         t.surcharge->ZuschlArt().ClearValue();
       },
       {"2/101/20 " + kSurcharge + "|ZuschlArt"}},
      {"surcharge kind missing in a GAEB 90 tender outside the bid phase",
       [](Tender& t) {
         t.root.GAEBInfo->NewUnknownElement(u"_GAEB90", u"1");
         t.surcharge->ZuschlArt().ClearValue();
       },
       {"2/101/20 " + kSurcharge + "|ZuschlArt"}},
      // Items.
      {"award mark without group number; its bad running number is not looked at",
       [](Tender& t) {
         t.item->Beauftragt().SetText(u"X");
         t.item->ZZLfdNr().SetText(u"x");
       },
       {"4/500/28 Beauftragt|Position|ZZGruppeNr|leer ist"}},
      {"free quantity with a split: the split is checked, then refused",
       [](Tender& t) {
         t.item->FrMenge().SetText(u"N");
         t.item->AddMengensplit()->AddKatZuord()->KatSchl().SetText(u"K1");
       },
       {"1/105/27 Mengensplit|MengeProz oder Menge",
        "4/501/29 Mengensplit|" + kItem + "|FrMenge|=J ist"}},
      {"sub-descriptions without lead description: reported once, not checked",
       [](Tender& t) {
         t.indexed->LeitBeschr().ClearValue();
         t.indexed->UnterBeschr->UbNr().ClearValue();
       },
       {"1/11/44 0101010002A"}},
      {"lead description without sub-descriptions",
       [](Tender& t) {
         // Removed twice because the tender has two of them: the member leads to the first of the
         // chain, so after the first call it gives the second. The lead mark stays set and is what
         // draws the message.
         t.indexed->RemoveChild(t.indexed->UnterBeschr);
         t.indexed->RemoveChild(t.indexed->UnterBeschr);
       },
       {"1/103/25 " + kIndexed + "|UnterBeschr"}},
      {"no unit price: its shares are not looked at",
       [](Tender& t) {
         // The x values are probes. They are no numbers, so the expected list could not be empty
         // if the check looked at these fields.
         t.item->EP().ClearValue();
         t.item->EP110().SetText(u"x");
         t.item->NachlassProz().SetText(u"x");
       },
       {}},
      {"estimated quantity makes the invoiced one irrelevant",
       [](Tender& t) {
         // Two pairs in one case: the given VaMenge keeps the bad ReMenge from being looked at,
         // and the given BezugOZ does the same for the bad BezugAusfNr.
         t.item->VaMenge().SetText(u"1");
         t.item->ReMenge().SetText(u"x");
         t.item->BezugOZ().SetText(u"0101010001");
         t.item->BezugAusfNr().SetText(u"x");
       },
       {}},
      {"complement marks not set",
       [](Tender& t) {
         t.item->Beschreibung->LangtextTA().ClearValue();
         t.item->Beschreibung->LangtextTB().SetText(u"N");
       },
       {"2/104/45 " + kItem + ".Beschreibung", "2/104/46 " + kItem + ".Beschreibung"}},
      {"bidder mark compared ignoring case",
       [](Tender& t) { t.item->Beschreibung->LangtextTB().SetText(u"j"); },
       {}},
      {"STLB-Bau reference: its catalogue may leave optional elements empty, and the standard "
       "text number is not looked at",
       [](Tender& t) {
         GAEB_Beschreibung* text = t.item->Beschreibung;
         text->StLNr().SetText(u"123456789012345678");  // too long for its 17 characters
         GAEB_STLBBau* reference = text->AddSTLBBau();
         GAEB_STLBBauKat* catalogue = reference->AddSTLBBauKat();
         catalogue->KatName().SetText(u"STLB-Bau");
         catalogue->VersMonat().SetText(u"");
         catalogue->Gruppe().SetText(u"12");
         GAEB_STLBBauIdent* record = reference->AddSTLBBauIdent();
         for (num* f : {&record->SmeId(), &record->SmtSmi(), &record->AprId()}) f->SetText(u"1");
       },
       {}},
      {"an article needs its short text",
       [](Tender& t) { t.item->AddProdukt()->AddArtikel(); },
       {"2/101/20 " + kItem + ".Produkt.Artikel|ArtKurztext"}},
      {"sub-description quantity only with its marks",
       [](Tender& t) {
         t.indexed->UnterBeschr->Menge().SetText(u"x");
         t.indexed->UnterBeschr->EP().SetText(u"x");
       },
       {}},
      // Structure.
      {"ranges and items side by side",
       [](Tender& t) { AddItem(t.bill, u"0101010009"); },
       {"1/104/30 Position LVBereich |GAEB.Vergabe.LV"}},
      {"range with ranges, items and surcharge items",
       [](Tender& t) {
         // The item number has the 10 characters required, so only the mixture is at fault there.
         // The surcharge item gets its kind but no OZ, hence the empty brackets in its path. Its
         // message comes before the one about the section, as children are checked ahead of this
         // structure rule.
         AddItem(t.section, u"0101010009");
         t.section->AddZuschlPosition()->ZuschlArt().SetText(u"Z");
       },
       {"2/101/20 " + kSection + ".ZuschlPosition()|OZ",
        "1/104/30 Position ZuschlPosition LVBereich |" + kSection}},
      {"empty range",
       [](Tender& t) { AddRange(t.bill, u"03", u"Los 3"); },
       {"4/103/26 GAEB.Vergabe.LV.LVBereich(03)|Hinweis, AusfBeschr, LVBereich, Position, "
        "ZuschlPosition"}},
      {"range totals: a lump sum replaces the discount",
       [](Tender& t) {
         t.lot->Summe().SetText(u"x");
         t.lot->SummePsch().SetText(u"1,00");
         t.lot->NachlassAbs().SetText(u"x");
         t.section->NachlassAbs().SetText(u"x");  // no total: not looked at
       },
       {"1/110/24 " + kLot + "|Summe|x"}},
      {"lot group: lump sum, and a percentage replaces the amount",
       [](Tender& t) {
         // The percentage is given, so only its bad value is reported and the bad amount is passed
         // over. The third lot number is unacceptable, and one such value is enough for a message
         // on the whole list.
         t.bill->LosGr->NachlassProz().SetText(u"x");
         t.bill->LosGr->NachlassAbs().SetText(u"y");
         t.bill->LosGr->LosNr().AppendValue(u"1/2");
       },
       {"1/112/22 GAEB.Vergabe.LV.LosGr|LosNr", "1/110/24 GAEB.Vergabe.LV.LosGr|NachlassProz|x"}},
      {"lot groups of a bill without ranges are not checked",
       [](Tender& t) {
         // Both lots go, one per call. The bill still has its note, so it does not count as empty,
         // and the group's missing total would be the only thing left to report.
         t.bill->RemoveChild(t.bill->LVBereich);
         t.bill->RemoveChild(t.bill->LVBereich);
         t.bill->LosGr->Summe().ClearValue();
       },
       {}},
      {"wage-change clause: the first reference given",
       [](Tender& t) {
         // LohnAend has no add operation of its own, so the object is created by name and then
         // attached. A failing ASSERT leaves only this lambda; the case still goes on to the
         // check.
         auto* clause = CreateGaeb2000Object(t.award, GAEB_String(u"LohnAend"), 3);
         ASSERT_EQ(t.award->AttachChild(GAEB_String(u"LohnAend"), clause, -1, -1), 1);
         auto* wage = static_cast<GAEB_LohnAend*>(clause);
         wage->BezBezugLohn().SetText(u"Tariflohn");
         // LV is the first in the order LV, LosNr, OZ, LosGrNr and settles the matter, so the
         // unacceptable OZ after it is not looked at.
         wage->LV().SetText(u"J");
         wage->OZ().SetText(u"1/2");
       },
       {}},
      {"wage-change clause without any reference",
       [](Tender& t) {
         auto* clause = CreateGaeb2000Object(t.award, GAEB_String(u"LohnAend"), 3);
         ASSERT_EQ(t.award->AttachChild(GAEB_String(u"LohnAend"), clause, -1, -1), 1);
       },
       {"1/105/27 LohnAend|LV, LosNr, OZ, LosGrNr", "2/101/20 GAEB.Vergabe.LohnAend|BezBezugLohn"}},
  };
  // A new tender for each case, so no change carries over to the next.
  for (const TwinCase& c : cases) {
    Tender tender;
    c.change(tender);
    EXPECT_EQ(CheckModel(tender.root), c.expected) << c.name;
  }
}

// A bill with a header of the given levels and, optionally, one item.
struct LevelCase {
  const char* name;
  std::vector<std::pair<const char16_t*, const char16_t*>> levels;
  const char16_t* itemOz;  // null: the bill holds nothing but its header
  std::vector<std::string> expected;
};

TEST(BoQChecks, LevelRulesOfTheBillHeader) {
  const std::string info = "GAEB.Vergabe.LV.LVInfo";
  const std::string warning = "2/115/43";  // the total exceeds 14 characters
  // In the first case the running total is 4, 8, 12, 16, 18; it is above 14 at the last two
  // levels, which gives two warnings. In the second, 2 + 2 + 4 = 8 characters are needed and the
  // index may be left out, so 12345678 passes. Without an item level the lots and categories still
  // add up to 4, so 1234 draws no length message. Without any levels the demanded length is 32767,
  // and 1234 is too short.
  const LevelCase cases[] = {
      {"total above 14 twice",
       {{u"Los", u"4"}, {u"LVStufe", u"4"}, {u"LVStufe", u"4"}, {u"Position", u"4"},
        {u"Index", u"2"}},
       nullptr,
       {warning, warning,
        "4/103/26 GAEB.Vergabe.LV|Hinweis, AusfBeschr, LVBereich, Position, ZuschlPosition"}},
      {"total of 12", {{u"Los", u"2"}, {u"LVStufe", u"2"}, {u"Position", u"4"}, {u"Index", u"4"}},
       u"12345678", {}},
      {"no item level",
       {{u"Los", u"2"}, {u"LVStufe", u"2"}, {u"Index", u"1"}},
       u"1234",
       {"1/115/39"}},
      {"length below 1", {{u"Los", u"0"}, {u"Position", u"4"}}, u"1234", {"1/115/43"}},
      {"no levels in a bill with items",
       {},
       u"1234",
       {"1/103/25 " + info + "|LVGlied", "1/115/39",
        "2/114/37 1234|GAEB.Vergabe.LV.Position(1234)"}},
      {"no levels in an empty bill", {}, nullptr,
       {"1/115/39",
        "4/103/26 GAEB.Vergabe.LV|Hinweis, AusfBeschr, LVBereich, Position, ZuschlPosition"}},
  };
  for (const LevelCase& c : cases) {
    GAEB_GAEB root;
    FillHeader(root.AddGAEBInfo());
    GAEB_Vergabe* award = root.AddVergabe();
    award->DP().SetText(u"83");
    GAEB_LV* bill = award->AddLV();
    GAEB_LVInfo* header = bill->AddLVInfo();
    header->Name().SetText(u"LV");
    header->Bez().SetText(u"LV");
    header->KurzLang().SetText(u"1");
    for (const auto& [type, length] : c.levels) AddLevel(header, type, length);
    // Only the OZ is set, and the expected lists show that the quantity, price and description
    // left out here draw no message.
    if (c.itemOz) bill->AddPosition()->OZ().SetText(c.itemOz);
    EXPECT_EQ(CheckModel(root), c.expected) << c.name;
  }
}

// Looks at the object a message is attached to, which the text form used elsewhere does not show
// for this message. The total is only 2 + 0 + 2 + 4 + 1 = 9, so the warning about more than 14
// characters, which shares index 43, cannot interfere. Comparing whole lists also makes sure of
// exactly one report.
TEST(BoQChecks, LengthBelowOneIsReportedOnItsLevel) {
  Tender tender;
  GAEB_ObjectBase* level = Nth(tender.info->LVGlied, 1);
  static_cast<GAEB_LVGlied*>(level)->Laenge().SetText(u"0");
  tender.root.ClearMessages();
  tender.root.Check(GAEB_CHECK_FULL);
  std::vector<GAEB_ObjectBase*> reportedOn;
  for (const GAEB_Error* e = tender.root.GetMessages(); e; e = e->next)
    if (e->index == 43) reportedOn.push_back(e->object);
  EXPECT_EQ(reportedOn, std::vector<GAEB_ObjectBase*>{level});
}

// The structure lookup: where it takes the bill from and what each depth needs.
struct LookupCase {
  const char* name;
  std::function<void(GAEB_GAEB&)> build;
  // Counted from the root as 1, so the award is 2, the bill 3 and a range directly in the bill 4.
  // INT_MAX stands for an item, for which all levels but the index count, however deep it lies.
  int depth;
  // The demanded number of characters; -1 means that there is nothing to check against, and 32767
  // that a header exists but no level applies.
  int length;
  int index;
};

GAEB_LVInfo* Header(GAEB_LV* bill) { return bill ? bill->AddLVInfo() : nullptr; }

void StandardLevels(GAEB_LVInfo* info) {
  AddLevel(info, u"Los", u"2");
  AddLevel(info, u"LVStufe", u"2");
  AddLevel(info, u"Position", u"4");
  AddLevel(info, u"Index", u"1");
}

// With levels 2, 2, 4 and an index of 1, depth 4 needs 2 characters, depth 5 needs 2 + 2 = 4 and
// depth 6 needs 2 + 2 + 4 = 8. A bill without header gives 0, which is why each range and item
// number in the twin without LVInfo is too long. The last case writes "index" in small letters, so
// the level type is compared ignoring case.
TEST(BoQChecks, OzLevelLength) {
  auto award = [](GAEB_GAEB& r) { StandardLevels(Header(r.AddVergabe()->AddLV())); };
  const LookupCase cases[] = {
      {"range under the bill", award, 4, 2, 0},
      {"range inside it", award, 5, 4, 0},
      {"third level", award, 6, 8, 0},
      {"item: all levels but the index", award, INT_MAX, 8, 1},
      {"depth below a bill's range", award, 3, 32767, 0},
      {"catalogue when there is no award",
       [](GAEB_GAEB& r) {
         // The invoice's bill comes first and has a header without levels. Were it preferred to
         // the catalogue, the length would be 32767 instead of 6.
         r.AddRechnung()->AddLV()->AddLVInfo();
         AddLevel(Header(r.AddLVKatalog()->AddLV()), u"Position", u"6");
       },
       INT_MAX, 6, 0},
      {"invoice as the last resort",
       [](GAEB_GAEB& r) { AddLevel(Header(r.AddRechnung()->AddLV()), u"Position", u"5"); },
       INT_MAX, 5, 0},
      {"award without bill: no check, whatever else there is",
       [](GAEB_GAEB& r) {
         r.AddVergabe();
         StandardLevels(Header(r.AddLVKatalog()->AddLV()));
       },
       INT_MAX, -1, 0},
      {"no bill at all", [](GAEB_GAEB&) {}, INT_MAX, -1, 0},
      {"bill without header", [](GAEB_GAEB& r) { r.AddVergabe()->AddLV(); }, INT_MAX, 0, 0},
      {"header without levels", [](GAEB_GAEB& r) { Header(r.AddVergabe()->AddLV()); }, INT_MAX,
       32767, 0},
      {"only an index",
       [](GAEB_GAEB& r) { AddLevel(Header(r.AddVergabe()->AddLV()), u"index", u"2"); },
       INT_MAX, 32767, 2},
  };
  for (const LookupCase& c : cases) {
    GAEB_GAEB root;
    c.build(root);
    // A value no case expects, so the lookup has to set the index itself, even where it answers
    // -1.
    int index = -5;
    EXPECT_EQ(GAEB_GetOzLevelLength(&root, index, c.depth), c.length) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
}

// The field is read as a leading number: blanks and a plus sign before it and letters after it do
// not matter, while -84 is another number and an empty text is none.
TEST(BoQChecks, BidPhase) {
  const struct {
    const char16_t* dp;  // null: no award
    bool bid;
  } cases[] = {{u"84", true}, {u" +84", true}, {u"84x", true}, {u"83", false}, {u"", false},
               {u"-84", false}, {nullptr, false}};
  for (const auto& c : cases) {
    GAEB_GAEB root;
    if (c.dp) root.AddVergabe()->DP().SetText(c.dp);
    EXPECT_EQ(GAEB_IsBidPhase(&root), c.bid) << Narrow(c.dp);
  }
  EXPECT_FALSE(GAEB_IsBidPhase(nullptr));
}

// Ranges nested beyond the depth limit: the add-child operation refuses them, and the deepest
// tree it builds is checked, walked and destroyed.
TEST(BoQChecks, NestingStopsAtTheDepthLimit) {
  // Counts the ranges the walk enters. Answering 0 lets the walk go on into the nested ranges,
  // without which the count would stay behind the number made.
  struct Counter : GAEB_Visitor {
    int ranges = 0;
    int EnterLVBereich(GAEB_LVBereich*) override { return ++ranges, 0; }
  };
  // Held by a pointer so that the tree can be destroyed at a chosen point, inside the test, by the
  // reset at the end.
  auto root = std::make_unique<GAEB_GAEB>();
  GAEB_Object* parent = root->AddVergabe()->AddLV();
  int made = 0;
  // The bound only keeps the loop finite should no range be refused; normally the null answer ends
  // it.
  for (int i = 0; i < 10000; ++i) {
    GAEB_LVBereich* range = parent->AddLVBereich();
    if (!range) break;
    range->OZ().SetText(u"01");
    parent = range;
    ++made;
  }
  EXPECT_EQ(made, GAEB_MAX_TREE_DEPTH - 3);  // below the root, the award and the bill
  EXPECT_EQ(parent->GetDepth(), GAEB_MAX_TREE_DEPTH);
  // The limit holds for other classes of children as well, not just for ranges.
  EXPECT_EQ(parent->AddPosition(), nullptr);
  root->Check(GAEB_CHECK_FULL);
  EXPECT_GT(root->CountMessages(), made);  // every range has a name missing
  Counter counter;
  root->Accept(&counter);
  EXPECT_EQ(counter.ranges, made);
  root.reset();
}

}  // namespace
