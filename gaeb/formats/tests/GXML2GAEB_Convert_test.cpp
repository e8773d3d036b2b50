// The converter from the GAEB DA XML model to the GAEB model: rules and keyword tables, the
// hand-written 3.0 and 3.1 tenders field by field, and reading a GAEB DA XML file into the
// GAEB model.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "gaeb/formats/GAEB_GXML_Pairs.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/LocaleTest.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"

namespace {

// The text converter kit is absent: an empty folder is all the loader may search.
class KitAbsent : public testing::Environment {
 public:
  void SetUp() override { GXML_SetConverterKitSearchPath(GXML_TempFolder()); }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
};
const testing::Environment* const kKitAbsent = testing::AddGlobalTestEnvironment(new KitAbsent);

struct Converted {
  std::unique_ptr<GXML_GAEB> xml = std::make_unique<GXML_GAEB>();
  std::unique_ptr<GAEB_GAEB> gaeb = std::make_unique<GAEB_GAEB>();
  bool read = false;
  bool converted = false;
  std::string Value(const std::string& path) const { return G2K_Value(gaeb.get(), path); }
  GAEB_ObjectBase* Find(const std::string& path) const { return G2K_Find(gaeb.get(), path); }
};

Converted ConvertFile(const std::string& name) {
  Converted c;
  c.read = c.xml->ReadFile(Wide(kData + "/" + name).c_str());
  c.converted = GXML2GAEB_Convert(*c.gaeb, *c.xml);
  return c;
}

// A 3.1 document around the given award body and items: one breakdown of two levels (category
// 2, item 4) and the items in one category "01".
std::string Document(const std::string& items, const std::string& extra = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200706" xmlns:orvo="urn:x">
<GAEBInfo><Version>3.1</Version></GAEBInfo>
<Award><DP>83</DP><BoQ><BoQInfo><Name>LV</Name>
<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn>
<BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn></BoQInfo>
<BoQBody><BoQCtgy RNoPart="01"><LblTx>K</LblTx><BoQBody><Itemlist>)" +
         items + R"(</Itemlist></BoQBody></BoQCtgy></BoQBody></BoQ></Award>)" + extra +
         "</GAEB>";
}

Converted ConvertText(const std::string& text) {
  Converted c;
  GAEB_String wide;
  wide.SetUtf8(text.c_str());
  c.read = c.xml->ParseXmlText(wide);
  c.converted = GXML2GAEB_Convert(*c.gaeb, *c.xml);
  return c;
}

const std::string kCtgy = "Vergabe/LV/LVBereich/";

// ---------------------------------------------------------------- rules and tables

TEST(Gxml2GaebTables, EveryRowNamesAMemberAndAFieldAndEveryMemberIsAccountedFor) {
  EXPECT_EQ(GXML2GAEB_CheckTables(), std::vector<std::string>{});
}

TEST(Gxml2GaebTables, KeysAreUniqueAndNotEmptyInEveryTable) {
  for (const GXP_Values* named : kGXP_AllValues) {
    SCOPED_TRACE(named->name);
    std::set<std::u16string> keys;
    for (const GXP_Value& k : named->values) {
      std::u16string key(k.xml);
      ASSERT_FALSE(key.empty());
      for (char16_t& ch : key)
        if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch + 32);
      EXPECT_TRUE(keys.insert(key).second) << "duplicate key";
      EXPECT_TRUE(k.gaeb[0] != 0 || k.code > 0) << "pair without GAEB value";
    }
  }
}

TEST(Gxml2GaebRules, KeywordsIgnoreCaseAndUnknownTextsAreNoKeys) {
  using C = GXML2GAEB_Converter;
  EXPECT_EQ(std::u16string(C::MapKeyword(u"altaccept", kGXP_Accepted).GetWide()),
            u"B");
  EXPECT_EQ(std::u16string(C::MapKeyword(u"other", kGXP_Accepted).GetWide()),
            u"other");
  EXPECT_FALSE(C::IsKeyword(u"No", kGXP_Yes));
  EXPECT_EQ(C::MapKeywordToInt(u"Approx", kGXP_PriceInfo), 3);
  EXPECT_EQ(C::MapKeywordToInt(u"weeks", kGXP_PriceInfo), -1);
}

struct ConvertTextCase {
  const char16_t* in;
  const char16_t* out;
};

TEST(Gxml2GaebRules, DatesAndTimes) {
  const ConvertTextCase dates[] = {{u"2009-2-5", u"05.02.2009"},
                            {u"2009-02", u"00.02.2009"},
                            {u"", u"00.00.0000"},
                            {u"99999999999-1-1", u"01.01.2147483647"}};
  for (const ConvertTextCase& c : dates)
    EXPECT_EQ(std::u16string(GXML2GAEB_Converter::XmlDateToGaeb(c.in).GetWide()), c.out);
  const ConvertTextCase times[] = {{u"14:05:59", u"14:05"}, {u"9:3", u"09:03"}, {u"x", u"00:00"}};
  for (const ConvertTextCase& c : times)
    EXPECT_EQ(std::u16string(GXML2GAEB_Converter::XmlTimeToGaeb(c.in).GetWide()), c.out);
}

TEST(Gxml2GaebRules, ProgramSystemKeepsTheNameBeforeTheSlashAndAtMostThirtyCharacters) {
  const ConvertTextCase cases[] = {
      {u"Tool/Build 7", u"Tool/ GXML Kestrak V3.11 R20090216"},
      {u"", u"/ GXML Kestrak V3.11 R20090216"},
      {u"A very long program system name without slash",
       u"A very long program system nam/ GXML Kestrak V3.11 R20090216"},
      // A second write keeps what the first wrote.
      {u"Tool/ GXML Kestrak V3.11 R20090216", u"Tool/ GXML Kestrak V3.11 R20090216"},
  };
  for (const ConvertTextCase& c : cases) {
    const GAEB_String out = GXML2GAEB_Converter::ProgramSystem(c.in);
    EXPECT_EQ(std::u16string(GAEB_String(out).GetWide()), c.out);
    EXPECT_LE(out.GetLength(), 60u);
  }
}

// ---------------------------------------------------------------- the 3.1 tender

class Gxml2GaebTender31 : public testing::Test {
 protected:
  static void SetUpTestSuite() { c = new Converted(ConvertFile("tender-3.1.x83")); }
  static void TearDownTestSuite() {
    delete c;
    c = nullptr;
  }
  static Converted* c;
};
Converted* Gxml2GaebTender31::c = nullptr;

struct FieldCase {
  const char* path;
  const char* value;
};

TEST_F(Gxml2GaebTender31, ConvertsWithoutErrorAndCopiesTheXmlRootsMessages) {
  EXPECT_TRUE(c->read);
  EXPECT_TRUE(c->converted);
  // The reader's (undeclared attributes) and the absent kit's, reported while the text
  // converter was opened; nothing of the converter's own.
  EXPECT_EQ(G2K_MessageList(*c->gaeb), GXML_MessageList(*c->xml));
  EXPECT_NE(G2K_MessageList(*c->gaeb).find("1 24 156"), std::string::npos);
}

TEST_F(Gxml2GaebTender31, FieldsAsTheRulesGiveThem) {
  const FieldCase cases[] = {
      // header: constants, date, time, program system, certificate, header mark
      {"GAEBInfo/Version", "1.2a"},
      {"GAEBInfo/VersJahr", "2002"},
      {"GAEBInfo/VersMon", "11"},
      {"GAEBInfo/Datum", "05.02.2009"},
      {"GAEBInfo/Uhrzeit", "14:05"},
      {"GAEBInfo/ProgSystem", "Planer-Tool/ GXML Kestrak V3.11 R20090216"},
      {"GAEBInfo/ProgName", "Planer"},
      {"GAEBInfo/Zertifikat", "J"},
      {"GAEBInfo/Zeichensatz", "ANSI"},
      {"GAEBInfo/_GAEBXML", "1"},
      {"GAEBInfo/_orvo_Tendiro/_orvo_Pos", "3"},
      // project: plain text with paragraph breaks, keys for what GAEB 2000 lacks
      {"PrjInfo/Name", "Halle"},
      {"PrjInfo/Beschreib", "Neubau\r\nBauabschnitt 1"},
      {"PrjInfo/WaeBez", "Euro"},
      {"PrjInfo/Kommunikation/Frage", "Frist?"},
      {"PrjInfo/Kommunikation/Antwort", "Ja"},
      {"PrjInfo/_GAEBXML_AlterBidPerm", "Yes"},
      {"PrjInfo/_GAEBXML_UPFracDig", "3"},
      // award
      {"Vergabe/DP", "83"},
      {"Vergabe/VergabeInfo/Art", "3"},
      {"Vergabe/VergabeInfo/AngebDatum", "01.03.2009"},
      {"Vergabe/VergabeInfo/ErUhrzeit", "09:30"},
      {"Vergabe/VergabeInfo/GwlDauer", "4"},
      {"Vergabe/VergabeInfo/GwlEinheit", "Monate"},
      {"Vergabe/VergabeInfo/GwlEnde", "2014-05-31"},
      {"Vergabe/VergabeInfo/AusfProz", "5,00"},
      {"Vergabe/VergabeInfo/_GAEBXML_CashDiscount;Nr=1/"
       "_GAEBXML_CashDiscDays;TypeOfDays=Calendar;Days=14/_GAEBXML_TypeOfDays",
       "Calendar"},
      {"Vergabe/VergabeInfo/_GAEBXML_CashDiscount;Nr=1/"
       "_GAEBXML_CashDiscDays;TypeOfDays=Calendar;Days=14/_GAEBXML_Days",
       "14"},
      {"Vergabe/VergabeInfo/_GAEBXML_CashDiscount;Nr=1/_GAEBXML_DiscountPcnt", "3"},
      {"Vergabe/VergabeInfo/_GAEBXML_CashDiscount;Nr=2/_GAEBXML_CashDiscDays/_GAEBXML_TypeOfDays",
       ""},
      {"Vergabe/VergabeInfo/_GAEBXML_CashDiscount;Nr=2/_GAEBXML_CashDiscDays/_GAEBXML_Days", ""},
      {"Vergabe/VergabeInfo/_GAEBXML_CashDiscount;Nr=2/_GAEBXML_CashDiscDate", "2009-04-01"},
      // parties and addresses
      {"Vergabe/AG/Adresse/Name1", "Stadt Musterhausen"},
      {"Vergabe/AG/Adresse/KatZuord/KatNam", "KatKgr"},
      {"Vergabe/AG/Adresse/KatZuord/KatBez", "Kostengruppen"},
      {"Vergabe/AG/Adresse/KatZuord/KatSchl", "300"},
      {"Vergabe/AG/Adresse/AnsprPartner", "Frau Meier"},
      {"Vergabe/AG/Adresse/Bank/Bez", "Sparkasse"},
      {"Vergabe/AG/Adresse/Bank#1/Bez", "Volksbank"},
      {"Vergabe/AG/Adresse/Bank#1/KontoNr", "0815"},
      {"Vergabe/AG/VergNr", "V-17"},
      {"Vergabe/AN/Adresse/Name1", "Bau GmbH"},
      {"Vergabe/AN/BieterNr", "B1"},
      {"Vergabe/AN/ArtNU", "2"},
      {"Vergabe/AN/BG/BGBez", "ARGE"},
      {"Vergabe/AN/BG/BGDatum", "2009-01-02"},
      {"Vergabe/AN/BG/BGNr", "7"},
      {"Vergabe/AusfOrt/AusfOrtName", "Nord"},
      // bill information, breakdown, totals
      {"Vergabe/LV/LVInfo/Name", "LV1"},
      {"Vergabe/LV/LVInfo/Datum", "05.02.2009"},
      {"Vergabe/LV/LVInfo/KurzLang", "1"},
      {"Vergabe/LV/LVInfo/LVGlied/Typ", "LVStufe"},
      {"Vergabe/LV/LVInfo/LVGlied/Bez", "Los"},
      {"Vergabe/LV/LVInfo/LVGlied/Format", "N"},
      {"Vergabe/LV/LVInfo/LVGlied#1/Typ", "LVStufe"},
      {"Vergabe/LV/LVInfo/LVGlied#2/Typ", "Position"},
      {"Vergabe/LV/LVInfo/LVGlied#3/Typ", "Index"},
      {"Vergabe/LV/LVInfo/LVGlied#3/Format", "A"},
      {"Vergabe/LV/LVInfo/LVGlied#3/_GAEBXML_Alignment", "right"},
      {"Vergabe/LV/LVInfo/AnzEPAnteile", "2"},
      {"Vergabe/LV/LVInfo/BezEPAnteil2", "Stoffe"},
      {"Vergabe/LV/LVInfo/Summe", "1234,50"},
      {"Vergabe/LV/LVInfo/USt", "19,00"},
      // categories: composed OZ, plain label, acceptance ignoring case, totals
      {"Vergabe/LV/LVBereich/OZ", "01"},
      {"Vergabe/LV/LVBereich/Bez", "Erdarbeiten"},
      {"Vergabe/LV/LVBereich/Beauftragt", "B"},
      {"Vergabe/LV/LVBereich/Summe", "563,75"},
      {"Vergabe/LV/LVBereich/LVBereich/OZ", "0102"},
      // item
      {"Vergabe/LV/LVBereich/LVBereich/Position/OZ", "01020010a"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/Bedarf", "M"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/_GAEBXML_LumpSumItem;Kind=x", "Yes"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/NachtrStatus", "2"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/BezugAusfNr", "0"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/Menge", "12,500"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/ME", "m3"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/KatZuord/KatNam", "KatKgr"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/KatZuord/KatSchl", "310"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/EP", "45,100"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/EPAnteil1", "30,000"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/GB", "563,75"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/_GAEBXML_VAT", "19"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/PreisInfo", "3"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/Beschreibung/LangtextTB", "J"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/Beschreibung/Kurztext", "Aushub"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/_orvo_ItemEditable", "Yes"},
      {"Vergabe/LV/LVBereich/LVBereich/Position/_orvo_Note;a=1;b=2", "frei"},
      // markup item
      {"Vergabe/LV/LVBereich/LVBereich/ZuschlPosition/OZ", "01020020"},
      {"Vergabe/LV/LVBereich/LVBereich/ZuschlPosition/NachtrStatus", "1"},
      {"Vergabe/LV/LVBereich/LVBereich/ZuschlPosition/ZuschlArt", "Z"},
      {"Vergabe/LV/LVBereich/LVBereich/ZuschlPosition/ZuschlTMenge/OZ", "01020010a"},
      {"Vergabe/LV/LVBereich/LVBereich/ZuschlPosition/ZuschlTMenge/TMenge", "2,000"},
      {"Vergabe/LV/LVBereich/LVBereich/ZuschlPosition/Zuschlag", "10,00"},
      // performance description and remark
      {"Vergabe/LV/LVBereich/LVBereich/AusfBeschr/AusfBez", "Aushub"},
      {"Vergabe/LV/LVBereich/LVBereich/Hinweis/Beschreibung/Langtext", "Hinweis zum Aushub"},
      // lot group: a reference that names nothing adds no value
      {"Vergabe/LV/LosGr/LosGrNr", "1"},
      {"Vergabe/LV/LosGr/LosNr", "01"},
      {"Vergabe/LV/LosGr/LosNr#1", "<none>"},
      {"Vergabe/LV/LosGr/Summe", "10,00"},
  };
  for (const FieldCase& f : cases) EXPECT_EQ(c->Value(f.path), f.value) << f.path;
}

TEST_F(Gxml2GaebTender31, LongTextHoldsTheBidderComplementBetweenTheTwoTextRuns) {
  auto* description = static_cast<GAEB_Beschreibung*>(
      c->Find("Vergabe/LV/LVBereich/LVBereich/Position/Beschreibung"));
  ASSERT_NE(description, nullptr);
  GAEB_TextComplements& parts = description->Langtext().GetTextComplements();
  ASSERT_EQ(parts.GetCount(), 3);
  EXPECT_EQ(parts.GetPartKind(0), GAEB_PART_TEXT);
  EXPECT_EQ(std::u16string(parts.GetText(0)), u"Boden ausheben, Tiefe");
  ASSERT_TRUE(parts.IsComplement(1));
  EXPECT_TRUE(parts.IsBidder(1));
  EXPECT_EQ(std::u16string(parts.GetMarkLabel(1)), u"01");
  EXPECT_EQ(std::u16string(parts.GetText(1)), u"25 mm");
  EXPECT_EQ(std::u16string(parts.GetText(2)), u"lagern.");
}

TEST_F(Gxml2GaebTender31, ItemlistKeepsDocumentOrder) {
  GAEB_ObjectBase* range = c->Find("Vergabe/LV/LVBereich/LVBereich");
  ASSERT_NE(range, nullptr);
  std::string order;
  const GAEB_ChildArray* children = range->GetChildArray();
  for (int i = 0; i < children->Count(); ++i) {
    GAEB_ObjectBase* child = children->GetAt(i);
    if (child->IsCompound()) order += std::string(GAEB_String(child->GetNamePointer()).GetNarrow()) + " ";
  }
  EXPECT_EQ(order, "Hinweis Position AusfBeschr ZuschlPosition ");
}

// ---------------------------------------------------------------- the 3.0 tender

TEST(Gxml2GaebTender30, CategoryWithoutBodyIsAnErrorButTheRestIsConverted) {
  Converted c = ConvertFile("tender-3.0.x83");
  EXPECT_TRUE(c.read);
  EXPECT_FALSE(c.converted);
  const FieldCase cases[] = {
      {"GAEBInfo/ProgSystem", "A very long program system nam/ GXML Kestrak V3.11 R20090216"},
      {"Vergabe/LV/LVInfo/KurzLang", "2"},
      {"Vergabe/LV/LVInfo/AnzEPAnteile", "0"},
      {"Vergabe/LV/LVBereich/OZ", "01"},
      {"Vergabe/LV/LVBereich/Position/OZ", "010010"},
      {"Vergabe/LV/LVBereich/Position/Menge", "1,000"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/STLBBau/STLBBauKat/KatName", "STLB"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/STLBBau/STLBBauKat/VersJahr", "2008"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/STLBBau/STLBBauKat/VersMonat", "10"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/STLBBau/STLBBauKat/LB", "012"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/STLBBau/STLBBauKat/Gruppe", "3"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/STLBBau/STLBBauIdent/SmeId", "11"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/STLBBau/STLBBauIdent/AprId", "33"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/Kurztext", "Ziegel"},
      {"Vergabe/LV/LVBereich/Position/Beschreibung/Langtext", "<none>"},
      // the category without body keeps its fields
      {"Vergabe/LV/LVBereich#1/OZ", "02"},
      {"Vergabe/LV/LVBereich#1/Bez", "Ohne Inhalt"},
  };
  for (const FieldCase& f : cases) EXPECT_EQ(c.Value(f.path), f.value) << f.path;
  const std::string messages = G2K_MessageList(*c.gaeb);
  EXPECT_NE(messages.find("1 103 131"), std::string::npos) << messages;
  EXPECT_NE(messages.find("| BoQCtgy | BoQBody"), std::string::npos) << messages;
}

// ---------------------------------------------------------------- edge cases in small documents

TEST(Gxml2GaebEdges, EmptyMembersProduceNothingAndAnAttributeMakesAnEmptyKey) {
  Converted c = ConvertText(Document(
      R"(<Item RNoPart="1"><Qty></Qty><QU/><Accepted/><LumpSumItem/><VAT Pct="x"/>)"
      R"(<PriceInfo>weeks</PriceInfo><RefRNo IDRef="missing"/></Item>)"));
  const std::string item = kCtgy + "Position/";
  for (const char* field : {"Menge", "ME", "Beauftragt", "PreisInfo", "_GAEBXML_LumpSumItem"})
    EXPECT_EQ(c.Value(item + field), "<none>") << field;
  EXPECT_EQ(c.Value(item + "_GAEBXML_VAT;Pct=x"), "");
  // A reference that names nothing still stores an empty OZ.
  EXPECT_EQ(c.Value(item + "BezugOZ"), "");
  EXPECT_EQ(c.Value(item + "OZ"), "010001");
}

// Each rule that stores a text keeps it in the form the field's wide setter gives it, whatever
// the converter made the text in (the OZ passes through ANSI bytes): the wide form, but for the
// date, which its setter normalises. A text beyond ANSI stays whole.
TEST(Gxml2GaebEdges, TextRulesStoreTheWideFormOfTheirText) {
  Converted c = ConvertText(
      R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200706">
<GAEBInfo><Version>3.1</Version><Date>2024-03-05</Date><Time>14:07:00</Time><ProgName>Prüf Ω</ProgName></GAEBInfo>
<Award><DP>83</DP><BoQ><BoQInfo><Name>LV</Name>
<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn>
<BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn></BoQInfo>
<BoQBody><BoQCtgy RNoPart="01"><LblTx>K</LblTx><BoQBody><Itemlist>)"
      R"(<Item ID="A" RNoPart="1"><QU>m³ Ω</QU></Item><Item RNoPart="2"><RefRNo IDRef="A"/></Item>)"
      R"(</Itemlist></BoQBody></BoQCtgy></BoQBody></BoQ></Award></GAEB>)");
  ASSERT_TRUE(c.converted);
  const struct {
    std::string path;
    const char* expected;
  } cases[] = {
      {kCtgy + "Position/OZ", "010001"},         {kCtgy + "Position/ME", "m³ Ω"},
      {kCtgy + "Position#1/BezugOZ", "010001"}, {kCtgy + "Bez", "K"},
      {"GAEBInfo/Datum", "05.03.2024"},         {"GAEBInfo/Uhrzeit", "14:07"},
      {"GAEBInfo/ProgName", "Prüf Ω"},
  };
  GAEB_Datum date;
  date.SetText(u"05.03.2024");
  for (const auto& k : cases) {
    auto* field = dynamic_cast<GAEB_NumAlphanum*>(c.Find(k.path));
    ASSERT_NE(field, nullptr) << k.path;
    ASSERT_NE(field->GetValue(), nullptr) << k.path;
    const bool isDate = field->GetTypeId() == GAEB_TYPE_DATUM;
    EXPECT_EQ(field->GetValue()->IsWide(), isDate ? date.GetValue()->IsWide() : true) << k.path;
    EXPECT_EQ(field->GetValue()->IsOem(), false) << k.path;
    EXPECT_EQ(c.Value(k.path), k.expected) << k.path;
  }
}

// The OZ rules store what the element's own GetOZ answers, taken to the wide form, whatever the
// breakdown: zeros or blanks, either alignment, parts cut or padded, empty parts, an index or
// none, lots above the levels, parts beyond ASCII (inside and outside the ANSI code page), and
// references by id from items and markup subquantities.
TEST(Gxml2GaebEdges, OzRulesStoreTheWideFormOfTheElementsOwnOz) {
  const std::string level2 = "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn>";
  const std::string item4 = "<BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn>";
  const std::string index1 = "<BoQBkdn><Type>Index</Type><Length>1</Length><Num>No</Num></BoQBkdn>";
  const std::string items =
      R"(<Item ID="A" RNoPart="1"/><Item RNoPart="12345"/><Item RNoPart=""/><Item/>)"
      R"(<Item RNoPart="Ä7"/><Item ID="W" RNoPart="Ω"/><Item RNoPart="2" RNoIndex="a"/>)"
      R"(<Item RNoPart="3" RNoIndex="Ω"/><Item RNoPart=" 4"><RefRNo IDRef="W"/></Item>)"
      R"(<Item RNoPart="5"><RefRNo IDRef="A"/></Item><Item RNoPart="6"><RefRNo IDRef="none"/></Item>)"
      R"(<MarkupItem RNoPart="8"><MarkupSubQty><RefItem IDRef="W"/></MarkupSubQty></MarkupItem>)"
      R"(<MarkupItem RNoPart="9"><MarkupSubQty><RefItem IDRef="A"/></MarkupSubQty></MarkupItem>)";
  const struct {
    std::string breakdown;
    const char* categoryPart;
  } layouts[] = {
      {level2 + item4, "01"},
      {level2 + item4 + index1, "Ü"},
      {level2 + "<BoQBkdn><Type>Item</Type><Length>3</Length><Num>No</Num><Alignment>right</Alignment></BoQBkdn>" +
           index1,
       "1"},
      {"<BoQBkdn><Type>BoQLevel</Type><Length>3</Length><Num>No</Num></BoQBkdn>"
       "<BoQBkdn><Type>Item</Type><Length>5</Length><Num>No</Num><Alignment>left</Alignment></BoQBkdn>",
       "Ω"},
      {"<BoQBkdn><Type>Lot</Type><Length>1</Length></BoQBkdn>" + level2 + item4, "7"},
      {"<BoQBkdn><Type>BoQLevel</Type><Length>0</Length></BoQBkdn><BoQBkdn><Type>Item</Type><Length>0</Length></BoQBkdn>",
       "1"},
      {"", "01"},
  };
  // What the rules stored before they composed the number in its wide form: GetOZ's narrow text
  // taken back to wide, alone in the string.
  const auto expectOldOz = [](GAEB_ObjectBase* gaeb, GXML_Object* xml, const std::string& where) {
    auto* field = dynamic_cast<GAEB_NumAlphanum*>(gaeb);
    ASSERT_NE(field, nullptr) << where;
    ASSERT_NE(xml, nullptr) << where;
    GAEB_String old = xml->GetOZ();
    const std::u16string expected = old.GetWide();
    GAEB_String* value = field->GetValue();
    ASSERT_NE(value, nullptr) << where;
    EXPECT_TRUE(value->IsWide()) << where;
    EXPECT_EQ(value->GetNarrowCapacity(), 0u) << where;
    EXPECT_EQ(value->GetLength(), expected.size()) << where;
    EXPECT_EQ(std::u16string(value->GetWide()), expected) << where;
  };
  for (const auto& layout : layouts) {
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200706"><GAEBInfo><Version>3.1</Version></GAEBInfo>
<Award><DP>83</DP><BoQ><BoQInfo><Name>LV</Name>)" + layout.breakdown +
                             R"(</BoQInfo><BoQBody><BoQCtgy RNoPart=")" + layout.categoryPart +
                             R"("><BoQBody><Itemlist>)" + items + "</Itemlist></BoQBody></BoQCtgy></BoQBody></BoQ></Award></GAEB>";
    SCOPED_TRACE(layout.breakdown + " / " + layout.categoryPart);
    Converted c = ConvertText(text);
    ASSERT_TRUE(c.read);
    GXML_Object* xmlCategory = GXML_Find(c.xml.get(), "Award/BoQ/BoQBody/BoQCtgy");
    GXML_Object* xmlList = GXML_Find(xmlCategory, "BoQBody/Itemlist");
    ASSERT_NE(xmlList, nullptr);
    expectOldOz(c.Find(kCtgy + "OZ"), xmlCategory, "category");
    for (int i = 0; i < 11; ++i) {
      const std::string n = "#" + std::to_string(i);
      expectOldOz(c.Find(kCtgy + "Position" + n + "/OZ"), GXML_Find(xmlList, "Item" + n), "item" + n);
    }
    expectOldOz(c.Find(kCtgy + "Position#8/BezugOZ"), GXML_Find(xmlList, "Item#5"), "reference to W");
    expectOldOz(c.Find(kCtgy + "Position#9/BezugOZ"), GXML_Find(xmlList, "Item#0"), "reference to A");
    EXPECT_EQ(c.Value(kCtgy + "Position#10/BezugOZ"), "") << "a reference to nothing";
    for (int i = 0; i < 2; ++i) {
      const std::string n = "#" + std::to_string(i);
      expectOldOz(c.Find(kCtgy + "ZuschlPosition" + n + "/OZ"), GXML_Find(xmlList, "MarkupItem" + n),
                  "markup" + n);
      expectOldOz(c.Find(kCtgy + "ZuschlPosition" + n + "/ZuschlTMenge/OZ"),
                  GXML_Find(xmlList, i == 0 ? "Item#5" : "Item#0"), "subquantity" + n);
    }
  }
}

// One map serves several pairs of classes (the totals of the bill's information, of categories
// and of lot groups), asked for by turns with the maps of the items between them: each element
// gets the rows of its own pair, however often the pairs alternate.
TEST(Gxml2GaebEdges, AMapOfSeveralClassPairsConvertsEachPairByItsOwnRows) {
  std::string categories;
  const int kCategories = 12;
  for (int i = 0; i < kCategories; ++i) {
    const std::string n = std::to_string(10 + i);
    categories += R"(<BoQCtgy RNoPart=")" + n + R"("><BoQBody><Itemlist><Item RNoPart="1"><Qty>)" + n +
                  R"(</Qty><QU>m</QU></Item></Itemlist></BoQBody><Totals><Total>)" + n +
                  R"(.5</Total><DiscountPcnt>)" + std::to_string(i) + R"(</DiscountPcnt><VAT>7</VAT></Totals></BoQCtgy>)";
  }
  Converted c = ConvertText(R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200706"><GAEBInfo><Version>3.1</Version></GAEBInfo>
<Award><DP>83</DP><BoQ><BoQInfo><Name>LV</Name>
<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn><BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn>
<Totals><Total>1.25</Total><TotalGross>2.5</TotalGross></Totals></BoQInfo><BoQBody>)" +
                            categories + R"(</BoQBody>
<LotGrp><LotGrNo>1</LotGrNo><Totals><Total>3</Total><TotAfterDisc>4</TotAfterDisc></Totals></LotGrp>
<LotGrp><LotGrNo>2</LotGrNo><Totals><TotalLSUM>5</TotalLSUM></Totals></LotGrp></BoQ></Award></GAEB>)");
  ASSERT_TRUE(c.converted);
  std::vector<std::pair<std::string, std::string>> cases = {
      {"Vergabe/LV/LVInfo/Summe", "1,25"},    {"Vergabe/LV/LVInfo/SummeBrutto", "2,50"},
      {"Vergabe/LV/LVInfo/USt", "<none>"},    {"Vergabe/LV/LosGr/Summe", "3,00"},
      {"Vergabe/LV/LosGr/SummeNachNL", "4,00"}, {"Vergabe/LV/LosGr/LosGrNr", "1"},
      {"Vergabe/LV/LosGr#1/SummePsch", "5,00"}, {"Vergabe/LV/LosGr#1/Summe", "<none>"},
  };
  for (int i = 0; i < kCategories; ++i) {
    const std::string at = "Vergabe/LV/LVBereich" + (i ? "#" + std::to_string(i) : std::string()) + "/";
    const std::string n = std::to_string(10 + i);
    cases.push_back({at + "OZ", n});
    cases.push_back({at + "Summe", n + ",50"});
    cases.push_back({at + "NachlassProz", std::to_string(i) + ",00"});
    cases.push_back({at + "USt", "7,00"});
    cases.push_back({at + "Position/Menge", n + ",000"});
    cases.push_back({at + "Position/ME", "m"});
  }
  for (const auto& [path, expected] : cases) EXPECT_EQ(c.Value(path), expected) << path;
}

// The rules read an element's members from one pass over its children: a repeated member gives
// its first occurrence, and an element of very many children (here foreign ones) reads its
// members as well as a small one does.
TEST(Gxml2GaebEdges, MembersOfSmallAndVeryLargeElementsAnswerTheFirstOccurrence) {
  std::string foreign;
  for (int i = 0; i < 70; ++i) foreign += "<orvo:x" + std::to_string(i) + ">v</orvo:x" + std::to_string(i) + ">";
  Converted c = ConvertText(Document(R"(<Item RNoPart="1"><QU>a</QU><Qty>2</Qty><QU>b</QU></Item>)"
                                     R"(<Item RNoPart="2">)" + foreign + R"(<QU>c</QU><Qty>3</Qty><QU>d</QU></Item>)"));
  ASSERT_TRUE(c.read);
  const struct {
    std::string path;
    const char* expected;
  } cases[] = {
      {kCtgy + "Position/ME", "a"},   {kCtgy + "Position/Menge", "2,000"},
      {kCtgy + "Position#1/ME", "c"}, {kCtgy + "Position#1/Menge", "3,000"},
      {kCtgy + "Position#1/OZ", "010002"},
  };
  for (const auto& k : cases) EXPECT_EQ(c.Value(k.path), k.expected) << k.path;
}

// Fields join their object in the order of the map's rows, whatever order the members stand in
// and whatever else the element holds: the same members reversed, among foreign elements or
// after more children than an element usually has, make the same object.
TEST(Gxml2GaebEdges, FieldsJoinInRowOrderWhateverOrderTheMembersStandIn) {
  const std::string members[] = {
      "<Provis>WithTotal</Provis>", "<Qty>2</Qty>",   "<QU>m</QU>",
      "<UP>3.5</UP>",               "<UPComp1>1</UPComp1>", "<UPComp3>2.5</UPComp3>",
      "<DiscountPcnt>2</DiscountPcnt>", "<IT>7</IT>", "<Description><CompleteText><OutlineText><OutlTxt>"
      "<TextOutlTxt><span>kurz</span></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description>"};
  std::string schemaOrder, reversed, amongForeign, afterMany;
  for (const std::string& m : members) schemaOrder += m;
  for (auto m = std::rbegin(members); m != std::rend(members); ++m) {
    reversed += *m;
    amongForeign += "<orvo:a>1</orvo:a>" + *m + "<orvo:b/>";
  }
  for (int i = 0; i < 70; ++i) afterMany += "<orvo:x>v</orvo:x>";
  afterMany += reversed;
  Converted c = ConvertText(Document(R"(<Item RNoPart="1">)" + schemaOrder + R"(</Item><Item RNoPart="2">)" +
                                     reversed + R"(</Item><Item RNoPart="3">)" + amongForeign +
                                     R"(</Item><Item RNoPart="4">)" + afterMany + "</Item>"));
  ASSERT_TRUE(c.read);
  // The names of an item's fields and objects in turn, the foreign ones left out.
  const auto names = [&](const std::string& path) {
    std::vector<std::string> out;
    GAEB_ObjectBase* item = c.Find(path);
    const GAEB_ChildArray* children = item ? item->GetChildArray() : nullptr;
    for (int i = 0; children && i < children->Count(); ++i) {
      const std::string name = platform::ToUtf8(GAEB_NameOf(children->GetAt(i)));
      if (name.rfind("_orvo", 0) != 0) out.push_back(name);
    }
    return out;
  };
  const std::vector<std::string> expected = names(kCtgy + "Position");
  ASSERT_GE(expected.size(), 9u);
  EXPECT_EQ(names(kCtgy + "Position#1"), expected);
  EXPECT_EQ(names(kCtgy + "Position#2"), expected);
  EXPECT_EQ(names(kCtgy + "Position#3"), expected);
  EXPECT_EQ(c.Value(kCtgy + "Position#3/EPAnteil3"), c.Value(kCtgy + "Position/EPAnteil3"));
  EXPECT_EQ(c.Value(kCtgy + "Position#2/Menge"), "2,000");
}

TEST(Gxml2GaebEdges, DuplicatedIdsAnswerTheFirstNodeInDocumentOrder) {
  Converted c = ConvertText(Document(
      R"(<Item ID="X" RNoPart="1"/><Item ID=" x " RNoPart="2"/>)"
      R"(<Item RNoPart="3"><RefRNo IDRef="x"/></Item>)"));
  EXPECT_EQ(c.Value(kCtgy + "Position#2/BezugOZ"), "010001");
}

TEST(Gxml2GaebEdges, RefPerfNoOnlyFromAPerformanceDescription) {
  Converted c = ConvertText(Document(
      R"(<PerfDescr ID="P"><PerfNo>7</PerfNo></PerfDescr>)"
      R"(<Item ID="I" RNoPart="1"><RefPerfNo IDRef="P"/></Item>)"
      R"(<Item RNoPart="2"><RefPerfNo IDRef="I"/></Item>)"));
  EXPECT_EQ(c.Value(kCtgy + "Position/BezugAusfNr"), "7");
  EXPECT_EQ(c.Value(kCtgy + "Position#1/BezugAusfNr"), "<none>");
}

TEST(Gxml2GaebEdges, ForeignElementsWithChildrenBecomeObjectsAndTypedChildrenAreConverted) {
  Converted c;
  GAEB_String text;
  text.SetUtf8(Document(R"(<Item RNoPart="1"><orvo:Box k="v"><orvo:Inner>t</orvo:Inner>)"
                        R"(<Undeclared>u</Undeclared></orvo:Box></Item>)")
                   .c_str());
  ASSERT_TRUE(c.xml->ParseXmlText(text));
  // The reader reads everything below a foreign element as foreign; a typed element there comes
  // from the program's own extensions.
  GXML_Object* box = GXML_Find(c.xml.get(), "Award/BoQ/BoQBody/BoQCtgy/BoQBody/Itemlist/Item/Box");
  ASSERT_NE(box, nullptr);
  auto* assign = new GXML_CtlgAssign;
  box->AddChild(assign);
  assign->SetName(u"CtlgAssign");
  assign->AddCtlgID()->SetText(u"none");
  assign->AddCtlgCode()->SetText(u"9");
  c.converted = GXML2GAEB_Convert(*c.gaeb, *c.xml);
  const std::string boxPath = kCtgy + "Position/_orvo_Box;k=v/";
  EXPECT_EQ(c.Value(boxPath + "_orvo_Inner"), "t");
  EXPECT_EQ(c.Value(boxPath + "__Undeclared"), "u");
  // A catalogue id that names no catalogue: kind and name set, both empty.
  EXPECT_EQ(c.Value(boxPath + "KatZuord/KatNam"), "");
  EXPECT_EQ(c.Value(boxPath + "KatZuord/KatBez"), "");
  EXPECT_EQ(c.Value(boxPath + "KatZuord/KatSchl"), "9");
}

TEST(Gxml2GaebEdges, OwnerComplementsAndShortTextComplementsWithoutConverter) {
  Converted c = ConvertText(Document(
      R"(<Item RNoPart="1"><Description><CompleteText><ComplTSB>No</ComplTSB><DetailTxt>)"
      R"(<TextComplement MarkLbl="2"><ComplCaption>Fabrikat</ComplCaption><ComplBody>x</ComplBody></TextComplement>)"
      R"(<TextComplement Kind="Owner" MarkLbl="3"/></DetailTxt></CompleteText></Description></Item>)"
      R"(<Item RNoPart="2"><Description><OutlineText><OutlTSA>Yes</OutlTSA><OutlTxt>)"
      R"(<TextOutlTxt>Rohr</TextOutlTxt><TextComplement Kind="bidder" MarkLbl="4"/></OutlTxt>)"
      R"(</OutlineText></Description></Item>)"));
  auto* first = static_cast<GAEB_Beschreibung*>(c.Find(kCtgy + "Position/Beschreibung"));
  ASSERT_NE(first, nullptr);
  // Both are the owner's: "Owner" and no Kind at all.
  EXPECT_EQ(c.Value(kCtgy + "Position/Beschreibung/Langtext"), "[TA02Fabrikat[x]][TA03[]]");
  EXPECT_EQ(c.Value(kCtgy + "Position/Beschreibung/LangtextTB"), "<none>");
  // A short text rebuilt with a bidder complement marks the description too.
  EXPECT_EQ(c.Value(kCtgy + "Position#1/Beschreibung/KurztextTA"), "J");
  EXPECT_EQ(c.Value(kCtgy + "Position#1/Beschreibung/LangtextTB"), "J");
  EXPECT_EQ(c.Value(kCtgy + "Position#1/Beschreibung/Langtext"), "<none>");
  EXPECT_NE(c.Value(kCtgy + "Position#1/Beschreibung/Kurztext").find("Rohr[TB04"),
            std::string::npos);
}

TEST(Gxml2GaebEdges, SubDescriptionsProductsArticlesAndAdditionalTexts) {
  Converted c = ConvertText(Document(
      R"(<Item RNoPart="1"><QtySplit><QtyPcnt>40</QtyPcnt></QtySplit>)"
      R"(<SubDescr><SubDNo>3</SubDNo><QtySpec>Yes</QtySpec><QU>m</QU></SubDescr>)"
      R"(<Product><AddText><OutlineAddText>Zu<orvo:x>fremd</orvo:x></OutlineAddText>)"
      R"(<DetailAddText/></AddText>)"
      R"(<Article><Brand>B</Brand><Qty>2</Qty><QU>St</QU><ArtOutline><p>Art</p></ArtOutline></Article>)"
      R"(</Product></Item>)"));
  const FieldCase cases[] = {
      {"Mengensplit/MengeProz", "40,00"},
      {"UnterBeschr/UbNr", "3"},
      {"UnterBeschr/MeAng", "J"},
      {"UnterBeschr/ME", "m"},
      // Plain text of the GAEB namespace only; an empty detail text is stored empty.
      {"Produkt/ZusText/Text", "Zu"},
      {"Produkt/ZusText/TextRTF", ""},
      {"Produkt/Artikel/Marke", "B"},
      {"Produkt/Artikel/_GAEBXML_Qty", "2"},
      {"Produkt/Artikel/_GAEBXML_QU", "St"},
      {"Produkt/Artikel/ArtKurztext", "Art"},
  };
  for (const FieldCase& f : cases) EXPECT_EQ(c.Value(kCtgy + "Position/" + f.path), f.value) << f.path;
}

TEST(Gxml2GaebEdges, NoGAEBInfoGivesNoGAEBInfo) {
  Converted c = ConvertText(R"(<?xml version="1.0"?><GAEB><PrjInfo><NamePrj>P</NamePrj></PrjInfo></GAEB>)");
  EXPECT_TRUE(c.converted);
  EXPECT_EQ(c.Find("GAEBInfo"), nullptr);
  EXPECT_EQ(c.Value("PrjInfo/Name"), "P");
}

// The conversion clears the tags of the source's nodes, with a progress sink or without one,
// and counts every category for the progress: nodes at every depth, leaves and inner nodes.
TEST(Gxml2GaebEdges, TagsAreClearedAndCategoriesCountedWithAndWithoutProgress) {
  struct Recorder : GAEB_Progress {
    int SetRange(int, int) override { return 1; }
    int SetPos(int p) override { return positions.push_back(p), 1; }
    std::vector<int> positions;
  };
  const char* tagged[] = {"", "Award", "Award/BoQ/BoQBody/BoQCtgy", "Award/BoQ/BoQBody/BoQCtgy/BoQBody/Itemlist/Item#1",
                          "Award/BoQ/BoQBody/BoQCtgy/BoQBody/Itemlist/Item#1/Qty", "Award/BoQ/BoQInfo/BoQBkdn#1/Length"};
  for (const bool withProgress : {false, true}) {
    for (const bool withTags : {false, true}) {
      SCOPED_TRACE(std::string(withProgress ? "progress" : "no progress") + (withTags ? ", tags" : ", no tags"));
      GXML_GAEB xml;
      GAEB_String text;
      text.SetUtf8(Document(R"(<Item RNoPart="1"/><Item RNoPart="2"><Qty>1</Qty></Item>)").c_str());
      ASSERT_TRUE(xml.ParseXmlText(text));
      std::vector<GXML_Object*> nodes;
      for (const char* path : tagged) {
        GXML_Object* node = *path ? GXML_Find(&xml, path) : &xml;
        ASSERT_NE(node, nullptr) << path;
        if (withTags) node->SetTag(static_cast<int>(nodes.size()) + 5);
        nodes.push_back(node);
      }
      Recorder progress;
      if (withProgress) xml.progress = &progress;
      GAEB_GAEB gaeb;
      EXPECT_TRUE(GXML2GAEB_Convert(gaeb, xml));
      for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->GetTag(), 0) << tagged[i];
      // One category of one: its end is all of the work.
      EXPECT_EQ(progress.positions, withProgress ? std::vector<int>{100} : std::vector<int>{});
    }
  }
  // A category without children counts as well (and is reported for its missing body).
  GXML_GAEB xml;
  GAEB_String text;
  text.SetUtf8(R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200706"><GAEBInfo><Version>3.1</Version></GAEBInfo>
<Award><DP>83</DP><BoQ><BoQInfo><Name>LV</Name></BoQInfo><BoQBody><BoQCtgy RNoPart="1"/>
<BoQCtgy RNoPart="2"><BoQBody><BoQCtgy RNoPart="3"/></BoQBody></BoQCtgy></BoQBody></BoQ></Award></GAEB>)");
  ASSERT_TRUE(xml.ParseXmlText(text));
  Recorder progress;
  xml.progress = &progress;
  GAEB_GAEB gaeb;
  EXPECT_FALSE(GXML2GAEB_Convert(gaeb, xml));
  EXPECT_EQ(progress.positions, (std::vector<int>{33, 66, 100}));
}

// Lists of siblings longer than the reach of the walks' look-ahead: every category is counted
// and every item converted, the last ones of each list and those of lists nested after a long
// one too, with tags to clear or without.
TEST(Gxml2GaebEdges, LongListsOfSiblingsAreCountedAndConvertedWhole) {
  struct Recorder : GAEB_Progress {
    int SetRange(int, int) override { return 1; }
    int SetPos(int p) override { return positions.push_back(p), 1; }
    std::vector<int> positions;
  };
  struct Case {
    int categories;  // in the bill's body; every third holds one more category around its list
    int items;       // in each list
  };
  const Case cases[] = {{1, 1}, {2, 5}, {5, 2}, {7, 9}, {19, 3}, {23, 17}, {40, 1}};
  for (const Case& k : cases) {
    for (const bool withTags : {false, true}) {
      SCOPED_TRACE(std::to_string(k.categories) + " categories of " + std::to_string(k.items) +
                   (withTags ? " items, tags" : " items"));
      std::string body;
      int total = 0;
      for (int c = 1; c <= k.categories; ++c) {
        std::string list = "<Itemlist>";
        for (int i = 1; i <= k.items; ++i)
          list += "<Item RNoPart=\"" + std::to_string(i) + "\"><Qty>" + std::to_string(c * 1000 + i) +
                  "</Qty><QU>m</QU></Item>";
        list += "</Itemlist>";
        const bool nested = c % 3 == 0;
        body += "<BoQCtgy RNoPart=\"" + std::to_string(c) + "\"><LblTx>K</LblTx><BoQBody>" +
                (nested ? "<BoQCtgy RNoPart=\"1\"><BoQBody>" + list + "</BoQBody></BoQCtgy>" : list) +
                "</BoQBody></BoQCtgy>";
        total += nested ? 2 : 1;
      }
      GXML_GAEB xml;
      GAEB_String text;
      text.SetUtf8((R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200706"><GAEBInfo><Version>3.1</Version></GAEBInfo>
<Award><DP>83</DP><BoQ><BoQInfo><Name>LV</Name></BoQInfo><BoQBody>)" +
                    body + "</BoQBody></BoQ></Award></GAEB>")
                       .c_str());
      ASSERT_TRUE(xml.ParseXmlText(text));
      // The last category and the last item of the last list, deepest in the walk (paths count
      // from 0).
      const std::string last = "Award/BoQ/BoQBody/BoQCtgy#" + std::to_string(k.categories - 1) + "/BoQBody/" +
                               (k.categories % 3 == 0 ? "BoQCtgy/BoQBody/" : "") + "Itemlist/Item#" +
                               std::to_string(k.items - 1);
      GXML_Object* tagged[] = {GXML_Find(&xml, "Award/BoQ/BoQBody/BoQCtgy#" + std::to_string(k.categories - 1)),
                               GXML_Find(&xml, last), GXML_Find(&xml, last + "/QU")};
      for (GXML_Object* node : tagged) {
        ASSERT_NE(node, nullptr);
        if (withTags) node->SetTag(3);
      }
      Recorder progress;
      xml.progress = &progress;
      GAEB_GAEB gaeb;
      EXPECT_TRUE(GXML2GAEB_Convert(gaeb, xml));
      std::vector<int> expected;
      for (int done = 1; done <= total; ++done) expected.push_back(done * 100 / total);
      EXPECT_EQ(progress.positions, expected);
      for (GXML_Object* node : tagged) EXPECT_EQ(node->GetTag(), 0);
      for (int c = 1; c <= k.categories; ++c) {
        const std::string list = "Vergabe/LV/LVBereich#" + std::to_string(c - 1) + "/" + (c % 3 == 0 ? "LVBereich/" : "");
        for (int i : {1, k.items})
          EXPECT_EQ(G2K_Value(&gaeb, list + "Position#" + std::to_string(i - 1) + "/Menge"),
                    std::to_string(c * 1000 + i) + ",000")
              << c << "/" << i;
        EXPECT_EQ(G2K_Find(&gaeb, list + "Position#" + std::to_string(k.items)), nullptr) << c;
      }
    }
  }
}

// A progress that shows no positions is given none, and the categories are not counted for it:
// the model converted is the same as with a progress that shows them, which gets one position
// per category as before, and set tags are cleared either way.
TEST(Gxml2GaebEdges, ProgressWithoutPositionsGetsNoneAndTheSameModel) {
  struct Recorder : GAEB_Progress {
    explicit Recorder(bool shows) : shows(shows) {}
    int SetRange(int, int) override { return 1; }
    int SetPos(int p) override { return positions.push_back(p), 1; }
    bool ShowsPositions() const override { return shows; }
    bool shows;
    std::vector<int> positions;
  };
  struct Case {
    const char* body;  // of the bill
    int categories;    // in the whole document
    bool converted;
  };
  const std::string items = R"(<Itemlist><Item RNoPart="1"><Qty>2</Qty><QU>m</QU></Item></Itemlist>)";
  const std::string ctgy = R"(<BoQCtgy RNoPart="1"><BoQBody>)" + items + "</BoQBody></BoQCtgy>";
  const std::string nested = R"(<BoQCtgy RNoPart="2"><BoQBody>)" + ctgy + ctgy + "</BoQBody></BoQCtgy>";
  const std::string bodies[] = {ctgy, ctgy + ctgy + ctgy, nested + ctgy + nested,
                                ctgy + R"(<BoQCtgy RNoPart="3"/>)" + nested};
  const Case cases[] = {{bodies[0].c_str(), 1, true}, {bodies[1].c_str(), 3, true},
                        {bodies[2].c_str(), 7, true}, {bodies[3].c_str(), 5, false}};
  for (const Case& k : cases) {
    for (const bool withTags : {false, true}) {
      SCOPED_TRACE(std::string(k.body) + (withTags ? ", tags" : ""));
      GXML_GAEB xml[2];
      Recorder progress[2] = {Recorder(true), Recorder(false)};
      GAEB_GAEB gaeb[2];
      for (int run = 0; run < 2; ++run) {
        GAEB_String text;
        text.SetUtf8((R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/200706"><GAEBInfo><Version>3.1</Version></GAEBInfo>
<Award><DP>83</DP><BoQ><BoQInfo><Name>LV</Name></BoQInfo><BoQBody>)" +
                      std::string(k.body) + "</BoQBody></BoQ></Award></GAEB>")
                         .c_str());
        ASSERT_TRUE(xml[run].ParseXmlText(text));
        GXML_Object* tagged = GXML_Find(&xml[run], "Award/BoQ/BoQBody/BoQCtgy");
        ASSERT_NE(tagged, nullptr);
        if (withTags) tagged->SetTag(7);
        xml[run].progress = &progress[run];
        EXPECT_EQ(GXML2GAEB_Convert(gaeb[run], xml[run]), k.converted);
        EXPECT_EQ(tagged->GetTag(), 0);
        EXPECT_EQ(xml[run].progress, nullptr);
      }
      std::vector<int> expected;
      for (int done = 1; done <= k.categories; ++done) expected.push_back(done * 100 / k.categories);
      EXPECT_EQ(progress[0].positions, expected);
      // Once a tag was set anywhere in the process the walk that clears tags runs and counts anyway:
      // a sink that shows nothing may then get the same positions, never others.
      EXPECT_TRUE(progress[1].positions.empty() ||
                  (GAEB_ObjectBase::AnyTagSet() && progress[1].positions == expected))
          << testing::PrintToString(progress[1].positions);
      EXPECT_EQ(G2K_ModelDifference(gaeb[0], gaeb[1]), "");
      EXPECT_EQ(G2K_MessageList(gaeb[0]), G2K_MessageList(gaeb[1]));
      EXPECT_EQ(G2K_Value(&gaeb[1], "Vergabe/LV/LVBereich/" + std::string(k.categories > 5 ? "LVBereich/" : "") +
                                        "Position/Menge"),
                "2,000");
    }
  }
}

TEST(Gxml2GaebEdges, ProgressOncePerCategoryAndBothProgressPointersCleared) {
  struct Recorder : GAEB_Progress {
    int SetRange(int, int) override { return ++ranges; }
    int SetPos(int p) override { return positions.push_back(p), 1; }
    int ranges = 0;
    std::vector<int> positions;
  } progress;
  GXML_GAEB xml;
  GAEB_String text;
  text.SetUtf8(Document(R"(<Item RNoPart="1"/>)").c_str());
  ASSERT_TRUE(xml.ParseXmlText(text));
  xml.progress = &progress;
  GAEB_GAEB gaeb;
  gaeb.SetProgress(&progress);
  EXPECT_TRUE(GXML2GAEB_Convert(gaeb, xml));
  EXPECT_EQ(progress.positions, std::vector<int>{100});
  EXPECT_EQ(progress.ranges, 0);
  EXPECT_EQ(xml.progress, nullptr);
  EXPECT_EQ(gaeb.GetProgress(), nullptr);
}

TEST(Gxml2GaebTextKit, TheConverterIsOpenedForTheDocumentsVersion) {
  const std::string folder = std::string(GXML_FAKE_KITS) + "/recording";
  void* module = dlopen((folder + "/libgtcConverterV31.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr);
  reinterpret_cast<void (*)()>(dlsym(module, "fakeKitReset"))();
  GXML_SetConverterKitSearchPath(folder);
  Converted c = ConvertText(Document(R"(<Item RNoPart="1"/>)"));
  const std::string log = reinterpret_cast<const char* (*)()>(dlsym(module, "fakeKitLog"))();
  GXML_SetConverterKitSearchPath(GXML_TempFolder());
  GXML_ConverterKit::VersionText = "";
  dlclose(module);
  // Created, given the version of GAEBInfo, and freed with the converter.
  EXPECT_NE(log.find(",3.1)\ngtcGetBuildVersion"), std::string::npos) << log;
  EXPECT_NE(log.find("gtcConvFree("), std::string::npos) << log;
  EXPECT_EQ(G2K_MessageList(*c.gaeb).find(" 156 "), std::string::npos);
}

// Every GAEB DA XML fixture of the reader's tests, the broken ones included: whatever the reader
// made of it converts without a crash, and the XML root's messages all arrive.
TEST(Gxml2GaebEdges, EveryReaderFixtureConverts) {
  const std::filesystem::path folder = std::filesystem::path(GXML_TEST_DATA);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".x83" && ext != ".x93") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    Converted c;
    c.xml->ReadFile(Wide(entry.path().string()).c_str());
    GXML2GAEB_Convert(*c.gaeb, *c.xml);
    EXPECT_EQ(c.gaeb->CountMessages(), c.xml->CountMessages());
  }
  EXPECT_GT(files, 5);
}

// ---------------------------------------------------------------- decimals in any locale

class Gxml2GaebLocale : public LocaleTest {};

TEST_P(Gxml2GaebLocale, DecimalsAreReadWithAPoint) {
  Converted c = ConvertText(Document(R"(<Item RNoPart="1"><Qty>0.9</Qty><UP>1234.565</UP></Item>)"));
  EXPECT_EQ(c.Value(kCtgy + "Position/Menge"), "0,900");
  EXPECT_EQ(c.Value(kCtgy + "Position/EP"), "1234,565");
}

INSTANTIATE_TEST_SUITE_P(Locales, Gxml2GaebLocale, GAEB_LOCALE_VALUES, GAEB_LocaleName);

// A plain decimal is read without the general number reading: halves of the field's last decimal
// show whether the value is the one that reading gives.
TEST_P(Gxml2GaebLocale, DecimalsAreTheValuesOfTheGeneralReading) {
  for (const std::string text : {"1.0005", "2.0015", "-1.0005", "0.0005", "-0", "-0.000", "12.", ".5", "-.0025",
                                 "1.00049999999999", "1.0005000000000001", "123456789012.345", "99999999999.9995",
                                 "1e3", "1.5.5", "+2.0005", "1,0005"}) {
    Converted c = ConvertText(Document("<Item RNoPart=\"1\"><Qty>" + text + "</Qty></Item>"));
    GAEB_String printed;
    printed.Format("%.3f", GAEB_ToDouble(GAEB_String(text.c_str())));
    printed.Replace('.', ',');
    EXPECT_EQ(c.Value(kCtgy + "Position/Menge"), printed.GetNarrow()) << text;
  }
}

// The GAEB 90 and 2000 readers leave a quantity's text narrow, as the "Qty" members made here.
GXML_Object* SetQuantities(GXML_Object* node, const GAEB_String& text) {
  GXML_Object* last = nullptr;
  if (const GAEB_ChildArray* children = node->GetChildArray())
    for (GAEB_ObjectBase* slot : children->Items())
      if (GXML_Object* child = GXML_AsXml(slot)) {
        if (std::u16string_view(GAEB_NameOf(child)) == u"Qty") {
          child->SetText(text);
          last = child;
        } else if (GXML_Object* found = SetQuantities(child, text)) {
          last = found;
        }
      }
  return last;
}

// A narrow quantity gives the value its wide form gives, ANSI or OEM bytes alike, and a plain one
// is read without the source's text turning wide.
TEST_P(Gxml2GaebLocale, NarrowDecimalsAreReadAsTheirWideForm) {
  struct Case {
    const char* text;
    bool oem;
    bool plain;  // read in the narrow form
  };
  const Case cases[] = {
      {"2.0015", false, true},  {"-1.0005", false, true}, {"12.", false, true},
      {".5", false, true},      {"-0", false, true},      {"123456789012.345", false, true},
      {"1,5", false, false},    {"1e3", false, false},    {" 2.5", false, false},
      {"+2.0005", false, false}, {"", false, false},      {"1.5\xB2", false, false},
      {"7.25", true, true},     {"3\xFD", true, false},   {"1234567890123456", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Converted converted;
    GAEB_String document;
    document.SetUtf8(Document(R"(<Item RNoPart="1"><Qty>9</Qty></Item>)").c_str());
    ASSERT_TRUE(converted.xml->ParseXmlText(document));
    GAEB_String narrow(c.text);
    if (c.oem) narrow.ToOem();
    GXML_Object* qty = SetQuantities(converted.xml.get(), narrow);
    ASSERT_NE(qty, nullptr);
    ASSERT_TRUE(qty->GetTextObject().IsNarrow());
    ASSERT_EQ(qty->GetTextObject().IsOem(), c.oem);
    GAEB_String wide(narrow);
    const double expected = GAEB_ToDouble(wide.GetWide());
    converted.converted = GXML2GAEB_Convert(*converted.gaeb, *converted.xml);
    GAEB_String printed;
    printed.Format("%.3f", expected);
    printed.Replace('.', ',');
    EXPECT_EQ(converted.Value(kCtgy + "Position/Menge"), *c.text ? printed.GetNarrow() : "<none>");
    if (c.plain) {
      EXPECT_TRUE(qty->GetTextObject().IsNarrow());
    }
  }
}

// ---------------------------------------------------------------- reading into the GAEB model

TEST(Gxml2GaebReadFile, TheGaeb2000ReaderReadsXmlThroughTheConverter) {
  GAEB_GAEB root;
  ASSERT_TRUE(root.SetOptions(u"enableGaebXml"));
  ASSERT_TRUE(root.ReadFile(Wide(kData + "/tender-3.0.x83").c_str()));
  EXPECT_EQ(G2K_Value(&root, "GAEBInfo/_GAEBXML"), "1");
  EXPECT_EQ(G2K_Value(&root, "GAEBInfo/_GaebXml"), "1");
  EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVBereich/Position/OZ"), "010010");
  // The category without body: in the list and on the root object itself.
  EXPECT_NE(G2K_MessageList(root).find("1 103 131"), std::string::npos);
  // Copies on the root object too: the absent kit's 156, then the 131.
  std::vector<int> own;
  for (GAEB_Error* e = root.GetFirstMessage(); e; e = e->next) own.push_back(e->index);
  EXPECT_EQ(own, (std::vector<int>{156, 131}));
}

TEST(Gxml2GaebReadFile, AMissingFileAnswersFalseWithTheReadersMessage) {
  GAEB_GAEB root;
  root.SetOptions(u"enableGaebXml");
  const std::u16string path = Wide(GXML_TempFolder() + "/missing.x83");
  EXPECT_FALSE(GXML2GAEB_ReadXmlFile(root, path.c_str(), nullptr));
  EXPECT_EQ(root.GAEBInfo, nullptr);
  EXPECT_GT(root.CountMessages(), 0);
}

// ---------------------------------------------------------------- written as GAEB 2000

TEST(Gxml2GaebWrite, TheConvertedTenderWritesAsGaeb2000AndReadsBackUnchanged) {
  Converted c = ConvertFile("tender-3.1.x83");
  const std::string path = G2K_TempFolder() + "/tender.p83";
  ASSERT_TRUE(c.gaeb->WriteFile(Wide(path).c_str())) << G2K_MessageList(*c.gaeb);
  GAEB_GAEB back;
  ASSERT_TRUE(back.ReadFile(Wide(path).c_str())) << G2K_MessageList(back);
  EXPECT_EQ(G2K_ModelDifference(*c.gaeb, back), "");
}

// ---------------------------------------------------------------- fields left out

// Items with a unit and a quantity: alone, to be determined or not, and with a sub-description
// of its own quantity and unit (another class: not left out). Paths count items from 0.
const std::string kLeftOutItems =
    R"(<Item RNoPart="0010"><Qty>2.500</Qty><QU>m2</QU><UP>3.10</UP></Item>)"
    R"(<Item RNoPart="0020"><QtyTBD>Yes</QtyTBD><Qty>1.000</Qty><QU>St</QU></Item>)"
    R"(<Item RNoPart="0030"><QtyTBD>No</QtyTBD><Qty>4.000</Qty><QU>h</QU></Item>)"
    R"(<Item RNoPart="0040"><Qty>5.000</Qty><QU>m</QU>)"
    R"(<SubDescr><SubDNo>1</SubDNo><QtyTBD>Yes</QtyTBD><Qty>6.000</Qty><QU>kg</QU></SubDescr></Item>)";

Converted ConvertLeavingOut(const std::string& text, std::span<const GXML2GAEB_LeftOut> leftOut) {
  Converted c;
  GAEB_String wide;
  wide.SetUtf8(text.c_str());
  c.read = c.xml->ParseXmlText(wide);
  c.converted = GXML2GAEB_ConvertLeavingOut(*c.gaeb, *c.xml, leftOut);
  return c;
}

// A field left out is missing, and only in the class named and where the member that keeps it
// is missing; every other field holds what the whole conversion gives it.
TEST(GXML2GAEB_LeftOut, OnlyTheNamedFieldsGoWhereNothingKeepsThem) {
  static constexpr GXML2GAEB_LeftOut kLeftOut[] = {
      {GAEB_Position::kTypeId, u"ME", nullptr},
      {GAEB_Position::kTypeId, u"Menge", u"FrMenge"},
  };
  const Converted whole = ConvertText(Document(kLeftOutItems));
  const Converted left = ConvertLeavingOut(Document(kLeftOutItems), kLeftOut);
  ASSERT_TRUE(whole.read && whole.converted && left.read && left.converted);
  const struct {
    const char* path;
    bool goes;
  } cases[] = {
      {"Position/OZ", false},
      {"Position/Menge", true},
      {"Position/ME", true},
      {"Position/EP", false},
      {"Position#1/FrMenge", false},
      {"Position#1/Menge", false},
      {"Position#1/ME", true},
      {"Position#2/Menge", false},  // kept by its QtyTBD, though "No" makes no FrMenge
      {"Position#2/ME", true},
      {"Position#3/Menge", true},
      {"Position#3/ME", true},
      {"Position#3/UnterBeschr/FrMenge", false},
      {"Position#3/UnterBeschr/Menge", false},
      {"Position#3/UnterBeschr/ME", false},
  };
  for (const auto& c : cases) {
    const std::string path = kCtgy + std::string(c.path);
    SCOPED_TRACE(path);
    const std::string made = whole.Value(path);
    EXPECT_NE(made, "<none>");
    EXPECT_EQ(left.Value(path), c.goes ? "<none>" : made);
  }
}

// Without a list the conversion is the whole one, and a list for another class changes nothing.
TEST(GXML2GAEB_LeftOut, AnotherClassOrNoListLeavesEveryField) {
  static constexpr GXML2GAEB_LeftOut kOther[] = {{GAEB_ZuschlPosition::kTypeId, u"ME", nullptr}};
  const Converted whole = ConvertText(Document(kLeftOutItems));
  for (const std::span<const GXML2GAEB_LeftOut> list : {std::span<const GXML2GAEB_LeftOut>(), std::span<const GXML2GAEB_LeftOut>(kOther)}) {
    const Converted left = ConvertLeavingOut(Document(kLeftOutItems), list);
    for (const std::string field : {"Position/Menge", "Position/ME", "Position#3/Menge"}) {
      const std::string path = kCtgy + field;
      SCOPED_TRACE(path);
      EXPECT_NE(whole.Value(path), "<none>");
      EXPECT_EQ(left.Value(path), whole.Value(path));
    }
  }
}

}  // namespace
