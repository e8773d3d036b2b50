#include "app/core/TdxVisitor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/ResourceTexts.h"
#include "app/core/tests/CoreTestSupport.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/tests/FixedClock.h"
#include "platform/codepage.h"
#include "platform/resources.h"

namespace {

std::string TextOf(GAEB_NumAlphanum& field) { return field.HasValue() ? platform::ToUtf8(field.GetText()) : "-"; }

// A tender in the GAEB 2000 model with one of each element the visitor treats.
class TdxVisitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GAEB_SetClock(GAEB_FixedClock(2026, 3, 5, 9, 7));
    GAEB_GAEBInfo* info = source.AddGAEBInfo();
    info->Version().SetText(u"1.2");
    info->Datum().SetText(u"01.01.2020");
    info->ProgName().SetText(u"Ausschreibungsprogramm");
    info->Zeichensatz().SetText(u"OEM");
    GAEB_PrjInfo* project = source.AddPrjInfo();
    project->Name().SetText(u"EFH");
    project->Wae().SetText(u"EUR");
    GAEB_Vergabe* award = source.AddVergabe();
    award->DP().SetInt(83);
    award->AddVergabeInfo()->Wae().SetText(u"EUR");
    GAEB_AN* contractor = award->AddAN();
    contractor->BieterNr().SetText(u"B7");
    GAEB_Adresse* address = contractor->AddAdresse();
    address->Name1().SetText(u"Bau GmbH");
    address->ILN().SetText(u"4000001000005");
    address->AddBank()->BLZ().SetText(u"10020030");
    award->AddBedarfstraeger()->AddAdresse()->Name1().SetText(u"Amt");
    GAEB_LV* lv = award->AddLV();
    GAEB_LVInfo* lvInfo = lv->AddLVInfo();
    lvInfo->Name().SetText(u"LV1");
    lvInfo->KurzLang().SetInt(1);
    lvInfo->Summe().SetText(u"1234.5");
    lvInfo->SummeBrutto().SetText(u"1469,06");
    lvInfo->AnzEPAnteile().SetInt(2);
    GAEB_LVGlied* level = lvInfo->AddLVGlied();
    level->Typ().SetText(u"Los");
    level->Laenge().SetInt(2);
    lv->AddHinweis()->AddBeschreibung()->Kurztext().SetText(u"Hinweis");
    GAEB_AusfBeschr* execution = lv->AddAusfBeschr();
    execution->AusfNr().SetInt(3);
    execution->AddBeschreibung()->Kurztext().SetText(u"Ausführung");
    GAEB_LVBereich* range = lv->AddLVBereich();
    range->OZ().SetText(u"01");
    range->Bez().SetText(u"Erdarbeiten");
    range->Summe().SetText(u"1234.5");
    range->Beauftragt().SetText(u"J");

    free = range->AddPosition();
    free->OZ().SetText(u"010010");
    free->FrMenge().SetText(u"j");
    free->Menge().SetText(u"12.5");
    free->ME().SetText(u"m3");
    free->EP().SetText(u"10.25");
    free->EPAufgl().SetText(u"J");
    free->EPAnteil1().SetText(u"4");
    free->EPAnteil2().SetText(u"6.25");
    free->GB().SetText(u"128,13");
    GAEB_Beschreibung* text = free->AddBeschreibung();
    text->StLNr().SetText(u"123");
    text->LangtextTB().SetText(u"J");
    text->Kurztext().SetText(u"Aushub");
    text->Langtext().SetText(u"Boden ausheben [TB01[Fabrikat]]");
    fixedSub = free->AddUnterBeschr();
    fixedSub->UbNr().SetInt(1);
    fixedSub->AddBeschreibung()->Kurztext().SetText(u"Unter 1");
    pricedSub = free->AddUnterBeschr();
    pricedSub->UbNr().SetInt(2);
    pricedSub->FrMenge().SetText(u"J");
    pricedSub->Menge().SetText(u"3");

    fixed = range->AddPosition();
    fixed->OZ().SetText(u"010020");
    fixed->FrMenge().SetText(u"N");
    fixed->Menge().SetText(u"7");
    fixed->EP().SetText(u"2");
    fixed->EPAnteil1().SetText(u"2");

    GAEB_ZuschlPosition* markup = range->AddZuschlPosition();
    markup->OZ().SetText(u"019000");
    markup->ZuschlArt().SetText(u"A");
    markup->Zuschlag().SetText(u"5");
  }
  void TearDown() override { GAEB_SetClock(nullptr); }

  // The output tree of a walk of the source.
  GAEB_GAEB& Walk(bool ostrel81) {
    visitor = std::make_unique<TdxVisitor>(ostrel81);
    source.Accept(visitor.get());
    return *visitor->GetOutputRoot();
  }

  GAEB_GAEB source;
  GAEB_Position* free = nullptr;
  GAEB_Position* fixed = nullptr;
  GAEB_UnterBeschr* fixedSub = nullptr;
  GAEB_UnterBeschr* pricedSub = nullptr;
  std::unique_ptr<TdxVisitor> visitor;
};

TEST_F(TdxVisitorTest, HeaderIsOwnAndAwardIsABid) {
  for (const bool ostrel81 : {false, true}) {
    SCOPED_TRACE(ostrel81);
    GAEB_GAEB& out = Walk(ostrel81);
    ASSERT_NE(out.GAEBInfo, nullptr);
    EXPECT_EQ(TextOf(out.GAEBInfo->Version()), "1.0");
    EXPECT_EQ(TextOf(out.GAEBInfo->VersMon()), "11");
    EXPECT_EQ(TextOf(out.GAEBInfo->VersJahr()), "1999");
    EXPECT_EQ(TextOf(out.GAEBInfo->Datum()), "05.03.2026");
    EXPECT_EQ(TextOf(out.GAEBInfo->Uhrzeit()), "09:07");
    EXPECT_EQ(TextOf(out.GAEBInfo->ProgName()), "Tendiro-L 20100823 / D84Export");
    EXPECT_EQ(TextOf(out.GAEBInfo->ProgSystem()), ostrel81 ? "noRules noCheck" : "-");
    EXPECT_EQ(TextOf(out.GAEBInfo->Zertifikat()), "N");
    EXPECT_EQ(TextOf(out.GAEBInfo->Zeichensatz()), "ANSI");
    ASSERT_NE(out.Vergabe, nullptr);
    EXPECT_EQ(TextOf(out.Vergabe->DP()), "84");
    EXPECT_EQ(TextOf(out.PrjInfo->Name()), "EFH");
    EXPECT_EQ(TextOf(out.Vergabe->VergabeInfo->Wae()), "EUR");
  }
}

// The program's caption (string 57344, "Tendiro_L") is not the name the file carries.
TEST_F(TdxVisitorTest, ProgramNameStaysWithTheRegisteredTexts) {
  RegisterResourceTexts();
  GAEB_GAEB& out = Walk(false);
  platform::ResetStringTables();
  ASSERT_NE(out.GAEBInfo, nullptr);
  EXPECT_EQ(TextOf(out.GAEBInfo->ProgName()), "Tendiro-L 20100823 / D84Export");
}

TEST_F(TdxVisitorTest, OnlyAddressesOfClientAndContractorWithoutILN) {
  GAEB_GAEB& out = Walk(false);
  GAEB_AN* contractor = out.Vergabe->AN;
  ASSERT_NE(contractor, nullptr);
  EXPECT_EQ(TextOf(contractor->BieterNr()), "B7");
  // Numbers the tender does not hold are not written as 0.
  EXPECT_EQ(TextOf(contractor->ArtNU()), "-");
  ASSERT_NE(contractor->Adresse, nullptr);
  EXPECT_EQ(TextOf(contractor->Adresse->Name1()), "Bau GmbH");
  EXPECT_EQ(TextOf(contractor->Adresse->ILN()), "-");
  ASSERT_NE(contractor->Adresse->Bank, nullptr);
  EXPECT_EQ(TextOf(contractor->Adresse->Bank->BLZ()), "10020030");
  EXPECT_EQ(out.Vergabe->Bedarfstraeger, nullptr);
  // The requisitioner's address went nowhere: the award holds no address of its own either.
  int addresses = 0;
  for (GAEB_ObjectBase* node : {static_cast<GAEB_ObjectBase*>(out.Vergabe), static_cast<GAEB_ObjectBase*>(contractor)}) {
    GAEB_ChildList children(node, 1);
    for (int i = 0; i < children.Count(); ++i) addresses += children.GetAt(i)->GetTypeId() == GAEB_Adresse::kTypeId;
  }
  EXPECT_EQ(addresses, 1);
}

// Numbers are written with the output field's decimals and GAEB 2000's decimal comma.
TEST_F(TdxVisitorTest, StandardItemKeepsQuantityOnlyWhenFreeAndSharesOnlyWhenSplit) {
  GAEB_GAEB& out = Walk(false);
  GAEB_LV* lv = out.Vergabe->LV;
  ASSERT_NE(lv, nullptr);
  EXPECT_EQ(TextOf(lv->LVInfo->Summe()), "1234,50");
  EXPECT_EQ(TextOf(lv->LVInfo->KurzLang()), "1");
  EXPECT_EQ(TextOf(lv->LVInfo->AnzEPAnteile()), "-");
  ASSERT_NE(lv->LVInfo->LVGlied, nullptr);
  EXPECT_EQ(TextOf(lv->LVInfo->LVGlied->Typ()), "Los");
  ASSERT_NE(lv->Hinweis, nullptr);
  ASSERT_NE(lv->AusfBeschr, nullptr);
  EXPECT_EQ(TextOf(lv->AusfBeschr->AusfNr()), "3");
  ASSERT_NE(lv->AusfBeschr->Beschreibung, nullptr);
  GAEB_LVBereich* range = lv->LVBereich;
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(TextOf(range->Summe()), "1234,50");
  EXPECT_EQ(TextOf(range->Beauftragt()), "-");

  GAEB_Position* item = range->Position;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(TextOf(item->OZ()), "010010");
  EXPECT_EQ(TextOf(item->Menge()), "12,500");
  EXPECT_EQ(TextOf(item->EP()), "10,250");
  EXPECT_EQ(TextOf(item->EPAnteil2()), "6,250");
  EXPECT_EQ(TextOf(item->GB()), "128,13");
  EXPECT_EQ(TextOf(item->ME()), "-");
  EXPECT_EQ(TextOf(item->FrMenge()), "-");
  ASSERT_NE(item->Beschreibung, nullptr);
  EXPECT_EQ(TextOf(item->Beschreibung->Kurztext()), "Aushub");
  EXPECT_EQ(TextOf(item->Beschreibung->Langtext()), "Boden ausheben [TB01[Fabrikat]]");
  EXPECT_EQ(TextOf(item->Beschreibung->LangtextTB()), "J");
  EXPECT_EQ(TextOf(item->Beschreibung->StLNr()), "-");
  ASSERT_NE(item->UnterBeschr, nullptr);
  EXPECT_EQ(TextOf(item->UnterBeschr->UbNr()), "1");
  EXPECT_EQ(TextOf(item->UnterBeschr->EP()), "-");
  ASSERT_NE(item->UnterBeschr->Beschreibung, nullptr);

  GAEB_Position* second = static_cast<GAEB_Position*>(range->Position->GetNextSameType());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(TextOf(second->OZ()), "010020");
  EXPECT_EQ(TextOf(second->Menge()), "-");   // FrMenge "N"
  EXPECT_EQ(TextOf(second->EPAnteil1()), "-");  // no EPAufgl
  EXPECT_EQ(TextOf(second->EP()), "2,000");
  ASSERT_NE(range->ZuschlPosition, nullptr);
  EXPECT_EQ(TextOf(range->ZuschlPosition->ZuschlArt()), "A");
  EXPECT_EQ(TextOf(range->ZuschlPosition->Zuschlag()), "5,00");
}

TEST_F(TdxVisitorTest, OstrelVariantLeavesOutBreakdownNotesTextsOfSubDescriptions) {
  GAEB_GAEB& out = Walk(true);
  GAEB_LV* lv = out.Vergabe->LV;
  ASSERT_NE(lv, nullptr);
  EXPECT_EQ(lv->LVInfo->LVGlied, nullptr);
  EXPECT_EQ(TextOf(lv->LVInfo->Name()), "-");
  EXPECT_EQ(TextOf(lv->LVInfo->Summe()), "-");
  EXPECT_EQ(TextOf(lv->LVInfo->SummeBrutto()), "1469,06");
  EXPECT_EQ(lv->Hinweis, nullptr);
  EXPECT_EQ(lv->AusfBeschr, nullptr);
  GAEB_LVBereich* range = lv->LVBereich;
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(TextOf(range->Summe()), "-");
  EXPECT_EQ(TextOf(range->Bez()), "-");
  GAEB_Position* item = range->Position;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(TextOf(item->GB()), "-");
  ASSERT_NE(item->Beschreibung, nullptr);
  EXPECT_EQ(TextOf(item->Beschreibung->Kurztext()), "-");
  EXPECT_EQ(TextOf(item->Beschreibung->Langtext()), "Boden ausheben [TB01[Fabrikat]]");
  // Only the sub-description with FrMenge remains, without its text, with EP 0.
  ASSERT_NE(item->UnterBeschr, nullptr);
  EXPECT_EQ(TextOf(item->UnterBeschr->UbNr()), "2");
  EXPECT_EQ(TextOf(item->UnterBeschr->FrMenge()), "-");
  EXPECT_EQ(TextOf(item->UnterBeschr->Menge()), "3,000");
  EXPECT_EQ(TextOf(item->UnterBeschr->EP()), "0,00");
  EXPECT_EQ(item->UnterBeschr->GetNextSameType(), nullptr);
  EXPECT_EQ(item->UnterBeschr->Beschreibung, nullptr);
  EXPECT_EQ(TextOf(range->ZuschlPosition->ZuschlArt()), "-");
  EXPECT_EQ(TextOf(range->ZuschlPosition->Zuschlag()), "5,00");
}

// Every node of a tree in document order, fields with their values.
std::string Dump(GAEB_ObjectBase& node) {
  std::string out = platform::ToUtf8(node.GetNamePointer());
  if (!node.IsCompound()) return out + "=" + platform::ToUtf8(node.GetText()) + "\n";
  out += "{\n";
  GAEB_ChildList children(&node, 1);
  for (int i = 0; i < children.Count(); ++i) out += Dump(*children.GetAt(i));
  return out + "}\n";
}

// The P84 text the writer makes of a bid.
std::string WrittenBid(GAEB_GAEB& bid) {
  static int written = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name() + "_" + std::to_string(++written) + ".p84";
  std::replace(name.begin(), name.end(), '/', '_');
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  bid.SetOptions(u"disableGaebXml");
  EXPECT_TRUE(bid.WriteFile(path.u16string().c_str()));
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  std::filesystem::remove(path);
  return text;
}

// Every node the model reaches from `node` down.
void Reachable(GAEB_ObjectBase& node, std::vector<GAEB_ObjectBase*>& out) {
  out.push_back(&node);
  if (const GAEB_ChildArray* children = node.GetChildArray())
    for (GAEB_ObjectBase* child : children->Items()) Reachable(*child, out);
}

// How the source holds a long text: read as narrow ANSI or OEM bytes (as a reader or the text
// converter stores RTF), as wide text, empty, or not at all.
enum class TextForm { Ansi, Oem, Wide, Empty, None };

struct LongTextCase {
  const char* name;
  TextForm form;
  const char* bytes;     // the value as ANSI bytes (converted to the form)
  const char* expected;  // the bid's long and short text (UTF-8), "-" without value
};

const LongTextCase kLongTexts[] = {
    {"AnsiBytes", TextForm::Ansi, "{\\rtf1 Fl\xE4" "che \x80 [TB01[x]]}", "{\\rtf1 Fläche € [TB01[x]]}"},
    {"OemBytes", TextForm::Oem, "Gr\xF6\xDF" "e \xC4\xD6\xDC", "Größe ÄÖÜ"},
    {"WideText", TextForm::Wide, "Stra\xDF" "e\r\nzweite Zeile", "Straße\r\nzweite Zeile"},
    {"EmptyValue", TextForm::Empty, "", ""},
    {"NoValue", TextForm::None, "", ""},
};

void PrintTo(const LongTextCase& c, std::ostream* out) { *out << c.name; }

void StoreLongText(GAEB_NumAlphanum& field, const LongTextCase& c) {
  if (c.form == TextForm::None) return;
  GAEB_String value(c.bytes);
  if (c.form == TextForm::Oem) value.ToOem();
  if (c.form == TextForm::Wide) value.GetWide();
  field.SetText(value);
}

class TdxLongTextTest : public TdxVisitorTest, public ::testing::WithParamInterface<LongTextCase> {};

// The bid carries the item's long and short text as the source reads them, whatever form the
// source holds them in; a text the source lacks is an empty one in the bid.
TEST_P(TdxLongTextTest, BidTextsReadAsTheSourceTexts) {
  const LongTextCase& c = GetParam();
  GAEB_Beschreibung* description = free->Beschreibung;
  description->Langtext().ClearValue();
  description->Kurztext().ClearValue();
  StoreLongText(description->Langtext(), c);
  StoreLongText(description->Kurztext(), c);
  for (const bool releasing : {false, true}) {
    TdxVisitor visitor(false, releasing);
    source.Accept(&visitor);
    GAEB_Beschreibung* bid = visitor.GetOutputRoot()->Vergabe->LV->LVBereich->Position->Beschreibung;
    ASSERT_NE(bid, nullptr);
    EXPECT_EQ(TextOf(bid->Langtext()), c.expected) << releasing;
    EXPECT_EQ(TextOf(bid->Kurztext()), c.expected) << releasing;
    if (releasing) break;
    EXPECT_EQ(TextOf(description->Langtext()), c.form == TextForm::None ? "-" : c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, TdxLongTextTest, ::testing::ValuesIn(kLongTexts),
                         [](const ::testing::TestParamInfo<LongTextCase>& info) { return std::string(info.param.name); });

// The short text fields are carried as the source holds them (an ANSI or OEM value stays
// narrow); read back they must give what the source's text stored through the wide setter
// gives, the date's normalisation included, whatever form the source holds them in.
struct TextFieldCase {
  const char* name;
  TextForm form;
  const char* bytes;
};

const TextFieldCase kTextFields[] = {
    {"AnsiBytes", TextForm::Ansi, "Stra\xDF" "e & Pl\xE4tze \x80"},
    {"OemBytes", TextForm::Oem, "Gr\xF6\xDF" "e \xC4\xD6\xDC"},
    {"WideText", TextForm::Wide, "Fl\xE4" "che [1]"},
    {"ShortDate", TextForm::Ansi, "1.2.20"},
    {"WideDate", TextForm::Wide, "3.4.2021"},
    {"EmptyValue", TextForm::Empty, ""},
    {"NoValue", TextForm::None, ""},
};

void PrintTo(const TextFieldCase& c, std::ostream* out) { *out << c.name; }

class TdxTextFieldTest : public TdxVisitorTest, public ::testing::WithParamInterface<TextFieldCase> {};

TEST_P(TdxTextFieldTest, BidFieldsReadAsTheSourceTextsStoredWide) {
  const TextFieldCase& c = GetParam();
  GAEB_LVInfo* info = source.Vergabe->LV->LVInfo;
  GAEB_LVBereich* range = source.Vergabe->LV->LVBereich;
  const std::vector<GAEB_NumAlphanum*> fields = {&range->OZ(), &range->Bez(), &free->OZ(), &info->Datum()};
  for (GAEB_NumAlphanum* field : fields) {
    field->ClearValue();
    StoreLongText(*field, LongTextCase{c.name, c.form, c.bytes, ""});
  }
  // The bid as a copy through the wide texts makes it, on fields of the same classes.
  GAEB_GAEB reference;
  GAEB_LV* referenceLv = reference.AddVergabe()->AddLV();
  GAEB_LVBereich* referenceRange = referenceLv->AddLVBereich();
  GAEB_Position* referenceItem = referenceRange->AddPosition();
  GAEB_LVInfo* referenceInfo = referenceLv->AddLVInfo();
  const std::vector<GAEB_NumAlphanum*> expected = {&referenceRange->OZ(), &referenceRange->Bez(), &referenceItem->OZ(),
                                                   &referenceInfo->Datum()};
  for (std::size_t i = 0; i < fields.size(); ++i) expected[i]->SetText(fields[i]->GetText());

  for (const bool releasing : {false, true}) {
    TdxVisitor visitor(false, releasing);
    source.Accept(&visitor);
    GAEB_LV* lv = visitor.GetOutputRoot()->Vergabe->LV;
    ASSERT_NE(lv->LVBereich, nullptr);
    ASSERT_NE(lv->LVBereich->Position, nullptr);
    const std::vector<GAEB_NumAlphanum*> bid = {&lv->LVBereich->OZ(), &lv->LVBereich->Bez(), &lv->LVBereich->Position->OZ(),
                                                &lv->LVInfo->Datum()};
    for (std::size_t i = 0; i < bid.size(); ++i) {
      // Bez is carried only when it holds a text; the others always.
      const bool carried = i != 1 || !expected[i]->IsEmpty();
      EXPECT_EQ(TextOf(*bid[i]), carried ? TextOf(*expected[i]) : "-")
          << platform::ToUtf8(bid[i]->GetNamePointer()) << " " << releasing;
    }
    if (releasing) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, TdxTextFieldTest, ::testing::ValuesIn(kTextFields),
                         [](const ::testing::TestParamInfo<TextFieldCase>& info) { return std::string(info.param.name); });

// What a bid field stores, read without converting it: presence, form, OEM flag and the units.
std::string StoredForm(GAEB_NumAlphanum& field) {
  GAEB_String* value = field.GetValue();
  if (!value) return "none";
  if (!value->HasText()) return "no text";
  std::string out = value->IsWide() ? "wide:" : value->IsOem() ? "oem:" : "ansi:";
  for (unsigned i = 0; i < value->GetLength(); ++i) out += std::to_string(value->GetAt(i)) + ",";
  return out;
}

class TdxStoredFormTest : public TdxVisitorTest, public ::testing::WithParamInterface<LongTextCase> {};

// A releasing walk hands the source's values over instead of copying them; the bid must store
// each exactly as the keeping walk's copy does (form, flag and units), and the handed-over
// fields must belong to their owners as copied ones do.
TEST_P(TdxStoredFormTest, ReleasingWalkStoresWhatTheCopyStores) {
  const LongTextCase& c = GetParam();
  GAEB_LV* lv = source.Vergabe->LV;
  GAEB_Beschreibung* description = free->Beschreibung;
  const std::vector<GAEB_NumAlphanum*> fields = {&description->Langtext(), &description->Kurztext(), &free->OZ(),
                                                 &lv->LVBereich->OZ(),      &lv->LVBereich->Bez(),   &lv->LVInfo->Datum(),
                                                 &lv->LVInfo->Name()};
  for (GAEB_NumAlphanum* field : fields) {
    field->ClearValue();
    StoreLongText(*field, c);
  }
  const auto bidFields = [](GAEB_GAEB& bid) {
    GAEB_LV* out = bid.Vergabe->LV;
    GAEB_Position* item = out->LVBereich->Position;
    return std::vector<GAEB_NumAlphanum*>{&item->Beschreibung->Langtext(), &item->Beschreibung->Kurztext(), &item->OZ(),
                                          &out->LVBereich->OZ(),           &out->LVBereich->Bez(),           &out->LVInfo->Datum(),
                                          &out->LVInfo->Name()};
  };
  TdxVisitor keeping(false);
  source.Accept(&keeping);
  std::vector<std::string> copied;
  for (GAEB_NumAlphanum* field : bidFields(*keeping.GetOutputRoot())) copied.push_back(StoredForm(*field));

  TdxVisitor releasing(false, true);
  source.Accept(&releasing);
  const std::vector<GAEB_NumAlphanum*> handed = bidFields(*releasing.GetOutputRoot());
  for (std::size_t i = 0; i < handed.size(); ++i)
    EXPECT_EQ(StoredForm(*handed[i]), copied[i]) << platform::ToUtf8(handed[i]->GetNamePointer());
  // The bill went into the bid itself, with its range and item; the source reaches none of the
  // bid's fields.
  EXPECT_EQ(releasing.GetOutputRoot()->Vergabe->LV, lv);
  EXPECT_EQ(source.Vergabe->LV, nullptr);
  std::vector<GAEB_ObjectBase*> left;
  Reachable(source, left);
  for (GAEB_NumAlphanum* field : handed) EXPECT_EQ(std::count(left.begin(), left.end(), field), 0);
  EXPECT_EQ(Dump(*releasing.GetOutputRoot()), Dump(*keeping.GetOutputRoot()));
}

INSTANTIATE_TEST_SUITE_P(Forms, TdxStoredFormTest, ::testing::ValuesIn(kLongTexts),
                         [](const ::testing::TestParamInfo<LongTextCase>& info) { return std::string(info.param.name); });

// Where the bill holds more than the fixture's one range.
enum class Shape { OneRange, NestedRange, ItemBesideRange };

struct ReleaseCase {
  Shape shape;
  bool ostrel81;
};

// A releasing walk builds the bid a keeping walk builds. It takes the bill into the bid itself,
// its ranges and items with it, trimmed to what their copies hold; the award it left in the
// source holds none of it, emptied.
class TdxReleasingWalkTest : public TdxVisitorTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(TdxReleasingWalkTest, BuildsTheSameBidAndFreesWhatItLeft) {
  const ReleaseCase param = GetParam();
  GAEB_LV* lv = source.Vergabe->LV;
  GAEB_LVBereich* range = lv->LVBereich;
  GAEB_Position* beside = nullptr;
  if (param.shape == Shape::NestedRange) {
    GAEB_LVBereich* inner = range->AddLVBereich();
    inner->OZ().SetText(u"0101");
    inner->Bez().SetText(u"Unterabschnitt");
    GAEB_Position* item = inner->AddPosition();
    item->OZ().SetText(u"0101001");
    item->EP().SetText(u"3");
    item->AddBeschreibung()->Langtext().SetText(u"Innen [TB01[Menge]]");
  } else if (param.shape == Shape::ItemBesideRange) {
    beside = lv->AddPosition();
    beside->OZ().SetText(u"020010");
    beside->EP().SetText(u"8");
  }
  const std::string kept = Dump(Walk(param.ostrel81));
  EXPECT_TRUE(free->Beschreibung->m_Langtext.HasValue());

  const std::string keptText = WrittenBid(*visitor->GetOutputRoot());
  GAEB_Vergabe* award = source.Vergabe;

  TdxVisitor releasing(param.ostrel81, true);
  source.Accept(&releasing);
  EXPECT_EQ(Dump(*releasing.GetOutputRoot()), kept);
  EXPECT_EQ(WrittenBid(*releasing.GetOutputRoot()), keptText);
  GAEB_LV* out = releasing.GetOutputRoot()->Vergabe->LV;
  EXPECT_EQ(out, lv);
  EXPECT_EQ(out->LVBereich, range);
  if (beside) {
    EXPECT_EQ(out->Position, beside);
  }
  EXPECT_EQ(award->LV, nullptr);
  EXPECT_FALSE(award->DP().HasValue());
  std::vector<GAEB_ObjectBase*> left;
  Reachable(source, left);
  std::vector<GAEB_ObjectBase*> held;
  Reachable(*releasing.GetOutputRoot(), held);
  for (GAEB_ObjectBase* node : held) EXPECT_EQ(std::count(left.begin(), left.end(), node), 0);
  const std::unique_ptr<GAEB_GAEB> taken = releasing.TakeOutputRoot();
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(releasing.GetOutputRoot(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ShapesAndVariants, TdxReleasingWalkTest,
    ::testing::Values(ReleaseCase{Shape::OneRange, false}, ReleaseCase{Shape::OneRange, true},
                      ReleaseCase{Shape::NestedRange, false}, ReleaseCase{Shape::NestedRange, true},
                      ReleaseCase{Shape::ItemBesideRange, false}, ReleaseCase{Shape::ItemBesideRange, true}));

// ---------------------------------------------------------------- descriptions handed over


GAEB_Position* ItemNumbered(GAEB_LVBereich* range, const char16_t* number) {
  for (GAEB_ObjectBase* p = range ? range->Position : nullptr; p; p = p->GetNextSameType()) {
    auto* item = static_cast<GAEB_Position*>(p);
    if (GAEB_StrEqualNoCase(item->OZ().GetText(), number)) return item;
  }
  return nullptr;
}

void BothDescriptionTexts(GAEB_Beschreibung& d) {
  d.Langtext().SetText(u"Boden lösen und laden");
  d.Kurztext().SetText(u"Aushub");
}

struct DescriptionMoveCase {
  const char* name;
  void (*fill)(GAEB_Beschreibung& description);  // the texts in the order the source got them
  bool moves;  // a standard releasing walk hands the description itself over
};

const DescriptionMoveCase kDescriptionMoveCases[] = {
    {"BothTexts", [](GAEB_Beschreibung& d) { BothDescriptionTexts(d); }, true},
    {"BidderMarkLast", [](GAEB_Beschreibung& d) { BothDescriptionTexts(d); d.LangtextTB().SetText(u"J"); }, true},
    {"EveryMarkReversed",
     [](GAEB_Beschreibung& d) {
       d.Kurztext().SetText(u"Aushub");
       d.KurztextTA().SetText(u"J");
       d.Langtext().SetText(u"Boden lösen");
       d.LangtextTB().SetText(u"J");
       d.LangtextTA().SetText(u"J");
     },
     true},
    {"NarrowForms",
     [](GAEB_Beschreibung& d) {
       d.Langtext().SetText(GAEB_String("{\\rtf1 Fl\xE4" "che \x80 [TB01[x]]}"));
       GAEB_String oem("Gr\xF6\xDF" "e");
       oem.ToOem();
       d.Kurztext().SetText(oem);
     },
     true},
    {"EmptyTexts", [](GAEB_Beschreibung& d) { d.Langtext().SetText(u""); d.Kurztext().SetText(u""); }, true},
    {"LongTextOnly", [](GAEB_Beschreibung& d) { d.Langtext().SetText(u"Boden"); }, false},
    {"ShortTextOnly", [](GAEB_Beschreibung& d) { d.Kurztext().SetText(u"Aushub"); }, false},
    {"EmptyMark", [](GAEB_Beschreibung& d) { BothDescriptionTexts(d); d.LangtextTB().SetText(u""); }, false},
    {"TextWithoutValue", [](GAEB_Beschreibung& d) { BothDescriptionTexts(d); d.Kurztext().ClearValue(); }, false},
    {"CatalogueNumber", [](GAEB_Beschreibung& d) { BothDescriptionTexts(d); d.StLNr().SetText(u"123"); }, false},
    {"Comment", [](GAEB_Beschreibung& d) { BothDescriptionTexts(d); d.SetComment(u"Anmerkung\n"); }, false},
    {"Reference", [](GAEB_Beschreibung& d) { BothDescriptionTexts(d); d.AddSTLBBau(); }, false},
    {"RepeatedText", [](GAEB_Beschreibung& d) { BothDescriptionTexts(d); d.Langtext().AppendValue(u"zweiter Teil"); }, false},
};

void PrintTo(const DescriptionMoveCase& c, std::ostream* out) { *out << c.name; }

class TdxMovedDescriptionTest : public TdxVisitorTest,
                                public ::testing::WithParamInterface<std::tuple<DescriptionMoveCase, bool>> {};

// A releasing walk may hand an item's description over whole instead of copying it; the bid it
// builds must be the keeping walk's copy all the same: the same tree, the same stored forms and
// the same P84 text. The description moves exactly where the copy would hold what it holds.
TEST_P(TdxMovedDescriptionTest, ReleasingWalkBuildsAndWritesTheCopysBid) {
  const auto& [c, ostrel81] = GetParam();
  GAEB_Position* item = source.Vergabe->LV->LVBereich->AddPosition();
  item->OZ().SetText(u"010030");
  GAEB_Beschreibung* description = item->AddBeschreibung();
  c.fill(*description);

  TdxVisitor keeping(ostrel81);
  source.Accept(&keeping);
  GAEB_Position* copiedItem = ItemNumbered(keeping.GetOutputRoot()->Vergabe->LV->LVBereich, u"010030");
  ASSERT_NE(copiedItem, nullptr);
  ASSERT_NE(copiedItem->Beschreibung, nullptr);
  const std::string copiedTree = Dump(*keeping.GetOutputRoot());
  GAEB_Beschreibung* copy = copiedItem->Beschreibung;
  const std::vector<std::string> copiedForms = {StoredForm(copy->LangtextTA()), StoredForm(copy->LangtextTB()),
                                                StoredForm(copy->Langtext()), StoredForm(copy->KurztextTA()),
                                                StoredForm(copy->Kurztext())};
  const std::string copiedText = WrittenBid(*keeping.GetOutputRoot());

  TdxVisitor releasing(ostrel81, true);
  source.Accept(&releasing);
  GAEB_GAEB& bid = *releasing.GetOutputRoot();
  GAEB_Position* bidItem = ItemNumbered(bid.Vergabe->LV->LVBereich, u"010030");
  ASSERT_NE(bidItem, nullptr);
  EXPECT_EQ(bidItem->Beschreibung == description, c.moves && !ostrel81);
  EXPECT_EQ(Dump(bid), copiedTree);
  ASSERT_NE(bidItem->Beschreibung, nullptr);
  GAEB_Beschreibung* handed = bidItem->Beschreibung;
  const std::vector<std::string> handedForms = {StoredForm(handed->LangtextTA()), StoredForm(handed->LangtextTB()),
                                                StoredForm(handed->Langtext()), StoredForm(handed->KurztextTA()),
                                                StoredForm(handed->Kurztext())};
  EXPECT_EQ(handedForms, copiedForms);
  EXPECT_EQ(WrittenBid(bid), copiedText);
}

INSTANTIATE_TEST_SUITE_P(Contents, TdxMovedDescriptionTest,
                         ::testing::Combine(::testing::ValuesIn(kDescriptionMoveCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<DescriptionMoveCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Ostrel" : "");
                         });


// Descriptions of notes, execution descriptions (two of them), sub-descriptions, surcharge items
// and an item beside the ranges move as an item's does; the source no longer reaches them. The
// item beside the ranges is the bid's own, adopted with its description; the copied owners are
// gone with what the source held.
TEST_F(TdxVisitorTest, DescriptionsMoveFromEveryOwnerThatKeepsNoneOfThem) {
  GAEB_LV* lv = source.Vergabe->LV;
  GAEB_Hinweis* note = lv->Hinweis;
  GAEB_AusfBeschr* execution = lv->AusfBeschr;
  GAEB_Position* beside = lv->AddPosition();
  beside->OZ().SetText(u"020010");
  GAEB_ZuschlPosition* markup = lv->LVBereich->ZuschlPosition;
  const std::vector<GAEB_Beschreibung*> descriptions = {note->Beschreibung, execution->Beschreibung,
                                                        execution->AddBeschreibung(), fixedSub->Beschreibung,
                                                        markup->AddBeschreibung(), beside->AddBeschreibung()};
  for (GAEB_Beschreibung* description : descriptions) {
    description->Kurztext().ClearValue();
    BothDescriptionTexts(*description);
  }
  TdxVisitor keeping(false);
  source.Accept(&keeping);
  const std::string copiedTree = Dump(*keeping.GetOutputRoot());
  const std::string copiedText = WrittenBid(*keeping.GetOutputRoot());

  TdxVisitor releasing(false, true);
  source.Accept(&releasing);
  GAEB_GAEB& bid = *releasing.GetOutputRoot();
  EXPECT_EQ(Dump(bid), copiedTree);
  EXPECT_EQ(WrittenBid(bid), copiedText);
  GAEB_LV* out = bid.Vergabe->LV;
  ASSERT_NE(out->AusfBeschr, nullptr);
  ASSERT_NE(out->LVBereich->ZuschlPosition, nullptr);
  ASSERT_NE(out->Position, nullptr);
  ASSERT_NE(out->LVBereich->Position->UnterBeschr, nullptr);
  const std::vector<GAEB_ObjectBase*> handed = {out->Hinweis->Beschreibung, out->AusfBeschr->Beschreibung,
                                                out->AusfBeschr->Beschreibung->GetNextSameType(),
                                                out->LVBereich->Position->UnterBeschr->Beschreibung,
                                                out->LVBereich->ZuschlPosition->Beschreibung, out->Position->Beschreibung};
  for (std::size_t i = 0; i < descriptions.size(); ++i) EXPECT_EQ(handed[i], descriptions[i]) << i;
  EXPECT_EQ(out->Position, beside);
  std::vector<GAEB_ObjectBase*> left;
  Reachable(source, left);
  for (GAEB_Beschreibung* description : descriptions)
    EXPECT_EQ(std::count(left.begin(), left.end(), description), 0);
  std::vector<GAEB_ObjectBase*> held;
  Reachable(bid, held);
  for (GAEB_Beschreibung* description : descriptions)
    EXPECT_EQ(std::count(held.begin(), held.end(), description), 1);
}

// ---------------------------------------------------------------- adopted objects

// A change of the fixture's bill and whether the releasing walk then takes the first item of the
// range into the bid itself (else it copies it).
struct AdoptionCase {
  const char* name;
  void (*change)(GAEB_LV& lv, GAEB_Position& item);
  bool itemAdopted;
};

const AdoptionCase kAdoptionCases[] = {
    // The fixture: a free quantity and split price item with sub-descriptions, a fixed one and a
    // surcharge item.
    {"Fixture", [](GAEB_LV&, GAEB_Position&) {}, true},
    {"FieldsOutOfRowOrder",
     [](GAEB_LV& lv, GAEB_Position&) {
       GAEB_Position* item = lv.LVBereich->AddPosition();
       item->LeitBeschr().SetText(u"J");
       item->GB().SetText(u"14.5");
       item->EP().SetText(u"7,5");
       item->NachlassProz().SetText(u"3");
       item->OZ().SetText(u"010030");
       item->AddBeschreibung()->Kurztext().SetText(u"Kurz");
     },
     true},
    {"AlternativeAndContingencyItems",
     [](GAEB_LV& lv, GAEB_Position& item) {
       item.Bedarf().SetText(u"J");
       GAEB_Position* alternative = lv.LVBereich->AddPosition();
       alternative->OZ().SetText(u"010011");
       alternative->BezugOZ().SetText(u"010010");
       alternative->BezugBeschr().SetText(u"W");
       alternative->Menge().SetText(u"12.5");
       alternative->ME().SetText(u"m3");
       alternative->EP().SetText(u"");
     },
     true},
    {"ItemWithTextsOnly",
     [](GAEB_LV& lv, GAEB_Position&) {
       GAEB_Position* item = lv.LVBereich->AddPosition();
       item->OZ().SetText(u"010040");
       GAEB_Beschreibung* description = item->AddBeschreibung();
       description->Kurztext().SetText(u"Kurz");
       description->Langtext().SetText(u"Lang");
     },
     true},
    {"ItemWithoutNumber", [](GAEB_LV&, GAEB_Position& item) { item.OZ().ClearValue(); }, true},
    {"EmptyNumberAndTotals",
     [](GAEB_LV& lv, GAEB_Position& item) {
       item.OZ().SetText(u"");
       lv.LVBereich->Summe().SetText(u"");
       lv.LVBereich->NachlassAbs().SetText(u"12");
     },
     true},
    {"DescriptionWithOtherFields", [](GAEB_LV&, GAEB_Position& item) { item.Beschreibung->TLKNr().SetText(u"T 1"); }, true},
    {"ItemWithComment", [](GAEB_LV&, GAEB_Position& item) { item.SetComment(u"geprüft\n"); }, false},
    {"ItemWithCatalogueEntry", [](GAEB_LV&, GAEB_Position& item) { item.AddKatZuord()->KatSchl().SetText(u"K1"); }, false},
    {"RepeatedItemNumber", [](GAEB_LV&, GAEB_Position& item) { item.OZ().AppendValue(u"010010a"); }, false},
    {"LotsNotesAndExecution",
     [](GAEB_LV& lv, GAEB_Position&) {
       GAEB_LVBereich* range = lv.LVBereich;
       range->AddHinweis()->AddBeschreibung()->Langtext().SetText(u"Los-Hinweis");
       GAEB_LVBereich* lot = range->AddLVBereich();
       lot->OZ().SetText(u"0102");
       lot->Bez().SetText(u"Los 2");
       lot->SummeBrutto().SetText(u"99.9");
       GAEB_AusfBeschr* execution = lot->AddAusfBeschr();
       execution->AusfNr().SetInt(4);
       execution->AddBeschreibung()->Kurztext().SetText(u"Ausführung 4");
       GAEB_Position* item = lot->AddPosition();
       item->OZ().SetText(u"0102001");
       item->FrMenge().SetText(u"J");
       item->Menge().SetText(u"1");
       GAEB_ZuschlPosition* markup = lot->AddZuschlPosition();
       markup->OZ().SetText(u"0102900");
       markup->ZuschlArt().SetText(u"N");
       markup->GBZuschl().SetText(u"100");
       markup->AddBeschreibung()->Langtext().SetText(u"Zuschlag");
     },
     true},
    // More items than the walk looks ahead, of every shape, up to the range's end: what it asks
    // for ahead must leave each of them as the copy finds it.
    {"LongRangeOfItemsOfEveryShape",
     [](GAEB_LV& lv, GAEB_Position&) {
       GAEB_LVBereich* range = lv.LVBereich;
       for (int n = 0; n < 14; ++n) {
         GAEB_Position* item = range->AddPosition();
         if (n % 5 != 4) item->OZ().SetText(platform::FromUtf8("0101" + std::to_string(10 + n)).c_str());
         switch (n % 5) {
           case 0: {
             GAEB_Beschreibung* description = item->AddBeschreibung();
             description->StLNr().SetText(u"77");
             description->KurztextTA().SetText(u"J");
             description->LangtextTB().SetText(u"J");
             description->Kurztext().SetText(u"Kurz");
             description->Langtext().SetText(u"Lang [TB01[Fabrikat]]");
             break;
           }
           case 1:
             item->Menge().SetText(u"4");
             item->ME().SetText(u"St");
             item->EP().SetText(u"3.5");
             item->FrMenge().SetText(u"J");
             item->AddUnterBeschr()->UbNr().SetInt(1);
             item->AddUnterBeschr()->AddBeschreibung()->Kurztext().SetText(u"Unter 2");
             break;
           case 2: range->AddHinweis()->AddBeschreibung()->Langtext().SetText(u"Hinweis"); break;
           case 3: item->SetComment(u"kopiert\n"); break;
           default: break;  // no field at all
         }
       }
       GAEB_LVBereich* lot = range->AddLVBereich();
       lot->OZ().SetText(u"0102");
       lot->AddPosition()->OZ().SetText(u"0102001");
       range->AddZuschlPosition()->OZ().SetText(u"0199000");
     },
     true},
    {"ItemBesideRangesAndRangeBeforeInfo",
     [](GAEB_LV& lv, GAEB_Position&) {
       GAEB_Position* beside = lv.AddPosition();
       beside->OZ().SetText(u"020010");
       beside->EP().SetText(u"8");
       lv.MoveChildBefore(lv.LVBereich, lv.LVInfo);
     },
     true},
};

void PrintTo(const AdoptionCase& c, std::ostream* out) { *out << c.name; }

class TdxAdoptionTest : public TdxVisitorTest, public ::testing::WithParamInterface<std::tuple<AdoptionCase, bool>> {};

// A releasing walk takes what it can of the bill into the bid itself; the bid it builds must read
// and write as the keeping walk's copy, and the source must reach none of it.
TEST_P(TdxAdoptionTest, BidEqualsTheCopy) {
  const auto& [c, ostrel81] = GetParam();
  source.Vergabe->AddAG()->AddAdresse()->Name1().SetText(u"Stadt");
  GAEB_LV* lv = source.Vergabe->LV;
  c.change(*lv, *free);
  const std::string copiedTree = Dump(Walk(ostrel81));
  const std::string copiedText = WrittenBid(*visitor->GetOutputRoot());

  TdxVisitor releasing(ostrel81, true);
  source.Accept(&releasing);
  GAEB_GAEB& bid = *releasing.GetOutputRoot();
  EXPECT_EQ(Dump(bid), copiedTree);
  EXPECT_EQ(WrittenBid(bid), copiedText);
  ASSERT_NE(bid.Vergabe->LV->LVBereich, nullptr);
  EXPECT_EQ(bid.Vergabe->LV->LVBereich->Position == free, c.itemAdopted);
  std::vector<GAEB_ObjectBase*> left;
  Reachable(source, left);
  std::vector<GAEB_ObjectBase*> held;
  Reachable(bid, held);
  for (GAEB_ObjectBase* node : held) EXPECT_EQ(std::count(left.begin(), left.end(), node), 0);
  // Each child member names the first of its kind among the children, as in the copy.
  for (GAEB_ObjectBase* node : held) {
    auto* element = dynamic_cast<GAEB_Element*>(node);
    if (!element) continue;
    for (const GAEB_MemberInfo& member : element->Info().members) {
      if (member.IsField()) continue;
      GAEB_ObjectBase* first = nullptr;
      if (const GAEB_ChildArray* children = element->GetChildArray())
        for (GAEB_ObjectBase* child : children->Items())
          if (child->GetTypeId() == member.childTypeId) {
            first = child;
            break;
          }
      EXPECT_EQ(member.getChild(element), first) << platform::ToUtf8(member.name);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bills, TdxAdoptionTest, ::testing::Combine(::testing::ValuesIn(kAdoptionCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<AdoptionCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Ostrel" : "");
                         });

// ---------------------------------------------------------------- typed attach

// What a parent holds after attaches: each child's class and name, where each child member and
// the first kept unknown object of each child's name point among the children.
std::string Holding(GAEB_Object& parent, const GAEB_ClassInfo& info) {
  std::string out;
  const GAEB_ChildArray* array = parent.GetChildArray();
  const int count = array ? array->Count() : 0;
  for (int i = 0; i < count; ++i) {
    GAEB_ObjectBase* child = array->GetAt(i);
    out += std::to_string(child->GetTypeId()) + ":" + platform::ToUtf8(GAEB_NameOf(child));
    if (GAEB_ObjectBase* kept = parent.GetUnknownObject(GAEB_NameOf(child), 0))
      out += " kept@" + std::to_string(array->IndexOf(kept));
    out += ";";
  }
  for (const GAEB_MemberInfo& member : info.members)
    if (!member.IsField() && member.getChild(&parent))
      out += platform::ToUtf8(member.name) + "@" + std::to_string(array ? array->IndexOf(member.getChild(&parent)) : -2) + ";";
  return out;
}

// Attaches two new objects of the child's class to each parent, one through the attach by name
// the add operations use, one through the typed attach; both parents must answer and hold the same.
void ExpectSameAttach(GAEB_Object& byName, GAEB_Object& typed, const GAEB_ClassInfo& parentInfo,
                      const GAEB_ClassInfo& childInfo) {
  const GAEB_String name(childInfo.name);
  for (int round = 0; round < 2; ++round) {  // the second finds the member taken
    GAEB_Object* first = childInfo.create(&byName);
    GAEB_Object* second = childInfo.create(&typed);
    const int expected = GAEB_AttachChild(&byName, name, first, -1, -1);
    ASSERT_EQ(GAEB_AttachChildOfClass(&typed, &parentInfo, second, name), expected)
        << platform::ToUtf8(childInfo.name) << " in " << platform::ToUtf8(parentInfo.name);
    if (!expected) {
      delete first;
      delete second;
    }
  }
  EXPECT_EQ(Holding(typed, parentInfo), Holding(byName, parentInfo))
      << platform::ToUtf8(childInfo.name) << " in " << platform::ToUtf8(parentInfo.name);
}

// Every class under every class, the root included: taken into the member of its class, kept
// beside a member taken before, or refused, as by name.
TEST(TdxTypedAttach, FilesEveryClassUnderEveryClassAsTheAttachByName) {
  const auto make = [](const GAEB_ClassInfo& info) -> std::unique_ptr<GAEB_Object> {
    if (&info == &GAEB_GAEB::kInfo) return std::make_unique<GAEB_GAEB>();
    return std::unique_ptr<GAEB_Object>(info.create(nullptr));
  };
  int taken = 0;
  for (const GAEB_ClassInfo* parentInfo : GAEB_AllClassInfos()) {
    if (!parentInfo->create && parentInfo != &GAEB_GAEB::kInfo) continue;
    for (const GAEB_ClassInfo* childInfo : GAEB_AllClassInfos()) {
      if (!childInfo->create || childInfo == &GAEB_GAEB::kInfo) continue;
      const std::unique_ptr<GAEB_Object> byName = make(*parentInfo);
      const std::unique_ptr<GAEB_Object> typed = make(*parentInfo);
      ExpectSameAttach(*byName, *typed, *parentInfo, *childInfo);
      if (typed->GetChildArray()) ++taken;
    }
  }
  EXPECT_GT(taken, 100);  // the loop met the members, not only refusals
}

// Takes every object it is offered into its parent's children, under no member.
class CapturingHook : public G2K_ReaderCapture {
 public:
  GAEB_ObjectBase* CaptureElement(GAEB_ObjectBase*, int, const GAEB_String*) override { return nullptr; }
  int CaptureObject(GAEB_ObjectBase* parent, const GAEB_String&, GAEB_ObjectBase* child) override {
    parent->AddChild(child);
    return 1;
  }
};

enum class AttachSetting { ApplicationHook, AnyObject, UnderscoreParent };

struct AttachCase {
  const char* name;
  AttachSetting setting;
  bool member;  // the child's class is a member of the parent's
};

void PrintTo(const AttachCase& c, std::ostream* out) { *out << c.name; }

class TdxTypedAttachTest : public ::testing::TestWithParam<AttachCase> {};

// Where the model's settings or the parent's name decide instead of the member table.
TEST_P(TdxTypedAttachTest, LeavesTheDecisionsBeyondTheMemberTableAsByName) {
  const AttachCase& c = GetParam();
  CapturingHook hook;
  GAEB_GAEB byNameRoot;
  GAEB_GAEB typedRoot;
  const bool underscore = c.setting == AttachSetting::UnderscoreParent;
  const auto parentIn = [&](GAEB_GAEB& root) -> GAEB_Object* {
    if (c.setting == AttachSetting::ApplicationHook) root.GetReaderHook().application = &hook;
    if (c.setting == AttachSetting::AnyObject) root.SetOptions(u"anyObject");
    if (!underscore) return root.AddVergabe()->AddLV();
    root.SetName(u"_Eigen");  // as a reader renames an empty root for a top object of its own
    return &root;
  };
  GAEB_Object* byName = parentIn(byNameRoot);
  GAEB_Object* typed = parentIn(typedRoot);
  const GAEB_ClassInfo& parentInfo = underscore ? GAEB_GAEB::kInfo : GAEB_LV::kInfo;
  const GAEB_ClassInfo& member = underscore ? GAEB_PrjInfo::kInfo : GAEB_LVBereich::kInfo;
  ExpectSameAttach(*byName, *typed, parentInfo, c.member ? member : GAEB_Adresse::kInfo);
  EXPECT_NE(typed->GetChildArray(), nullptr);
  byNameRoot.GetReaderHook().application = nullptr;
  typedRoot.GetReaderHook().application = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TdxTypedAttachTest,
    ::testing::Values(AttachCase{"HookTakesMember", AttachSetting::ApplicationHook, true},
                      AttachCase{"HookTakesStranger", AttachSetting::ApplicationHook, false},
                      AttachCase{"AnyObjectKeepsStranger", AttachSetting::AnyObject, false},
                      AttachCase{"AnyObjectMember", AttachSetting::AnyObject, true},
                      AttachCase{"UnderscoreParentKeepsMember", AttachSetting::UnderscoreParent, true},
                      AttachCase{"UnderscoreParentKeepsStranger", AttachSetting::UnderscoreParent, false}),
    [](const ::testing::TestParamInfo<AttachCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- fields the bid's conversion leaves out

// A bid built from a document: by TdxBuildBidModel, whose conversion leaves out the item fields
// no bid row copies, and by a releasing walk of the whole conversion.
struct BidPair {
  std::unique_ptr<GAEB_GAEB> built;
  std::unique_ptr<GAEB_GAEB> whole;
};

BidPair BothBids(const std::string& body, bool ostrel81) {
  BidPair out;
  std::unique_ptr<GXML_GAEB> first = BoQDocument(body);
  std::unique_ptr<GXML_GAEB> second = BoQDocument(body);
  out.built = TdxBuildBidModel(*first, ostrel81);
  GAEB_GAEB model;
  GXML2GAEB_Convert(model, *second);
  TdxVisitor visitor(ostrel81, true);
  model.Accept(&visitor);
  out.whole = visitor.TakeOutputRoot();
  return out;
}

struct LeftOutCase {
  const char* name;
  const char* items;
};

// Items of every quantity case: a quantity and unit alone, a quantity to be determined or not,
// a unit without quantity, a split price, a sub-description with its own quantity and unit, and
// an item under another of more fields than an adopted item drops.
const LeftOutCase kLeftOutCases[] = {
    {"QuantityAndUnit", R"(<Itemlist><Item RNoPart="0010"><Qty>2.500</Qty><QU>m2</QU><UP>3.10</UP></Item></Itemlist>)"},
    {"ToBeDetermined",
     R"(<Itemlist><Item RNoPart="0010"><QtyTBD>Yes</QtyTBD><Qty>1.000</Qty><QU>St</QU><UP>2</UP></Item>)"
     R"(<Item RNoPart="0020"><QtyTBD>No</QtyTBD><Qty>4.000</Qty><QU>h</QU></Item></Itemlist>)"},
    {"UnitAlone", R"(<Itemlist><Item RNoPart="0010"><QU>psch</QU><IT>100.00</IT></Item></Itemlist>)"},
    {"SplitPrice",
     R"(<Itemlist><Item RNoPart="0010"><Qty>7</Qty><QU>t</QU><UPBkdn>Yes</UPBkdn><UP>5</UP><UPComp1>2</UPComp1>)"
     R"(<UPComp2>3</UPComp2></Item></Itemlist>)"},
    {"SubDescription",
     R"(<Itemlist><Item RNoPart="0010"><Qty>5.000</Qty><QU>m</QU><SubDescr><SubDNo>1</SubDNo><QtyTBD>Yes</QtyTBD>)"
     R"(<Qty>6.000</Qty><QU>kg</QU></SubDescr></Item></Itemlist>)"},
    {"ManyFields",
     R"(<Itemlist><Item RNoPart="0010"><Qty>3</Qty><QU>m3</QU><PredQty>2</PredQty><BillQty>1</BillQty><UP>4</UP>)"
     R"(<UP110>4</UP110><UPFrom>1</UPFrom><UPAvg>2</UPAvg><UPTo>3</UPTo><UPWgFrom>1</UPWgFrom><UPWgAvg>2</UPWgAvg>)"
     R"(<UPWgTo>3</UPWgTo><IT>12</IT><TimeQu>1.5</TimeQu><CONo>2</CONo><DiscountPcnt>1</DiscountPcnt>)"
     R"(<HourIt>Yes</HourIt><KeyIt>Yes</KeyIt><NotAppl>Yes</NotAppl><SumDescr>Yes</SumDescr></Item></Itemlist>)"},
    // Two fields more: the whole conversion's item drops more fields than an adopted item may
    // and is copied; without unit and quantity the standard bid adopts it.
    {"CopiedOrAdopted",
     R"(<Itemlist><Item RNoPart="0010"><Qty>3</Qty><QU>m3</QU><PredQty>2</PredQty><BillQty>1</BillQty><UP>4</UP>)"
     R"(<UP110>4</UP110><UPComp1>1</UPComp1><UPComp2>3</UPComp2><UPFrom>1</UPFrom><UPAvg>2</UPAvg><UPTo>3</UPTo>)"
     R"(<UPWgFrom>1</UPWgFrom><UPWgAvg>2</UPWgAvg><UPWgTo>3</UPWgTo><IT>12</IT><TimeQu>1.5</TimeQu><CONo>2</CONo>)"
     R"(<DiscountPcnt>1</DiscountPcnt><HourIt>Yes</HourIt><KeyIt>Yes</KeyIt><NotAppl>Yes</NotAppl>)"
     R"(<SumDescr>Yes</SumDescr></Item></Itemlist>)"},
};

class TdxLeftOutTest : public ::testing::TestWithParam<LeftOutCase> {
 protected:
  void SetUp() override { GAEB_SetClock(GAEB_FixedClock(2026, 3, 5, 9, 7)); }
  void TearDown() override { GAEB_SetClock(nullptr); }
};

// The bid holds and writes what the bid of the whole conversion holds and writes, in both variants.
TEST_P(TdxLeftOutTest, BidEqualsTheBidOfTheWholeConversion) {
  for (const bool ostrel81 : {false, true}) {
    SCOPED_TRACE(ostrel81);
    const BidPair bids = BothBids(GetParam().items, ostrel81);
    ASSERT_TRUE(bids.built && bids.whole);
    ASSERT_NE(bids.whole->Vergabe, nullptr);
    ASSERT_NE(bids.whole->Vergabe->LV, nullptr);
    EXPECT_EQ(Dump(*bids.built), Dump(*bids.whole));
    EXPECT_EQ(WrittenBid(*bids.built), WrittenBid(*bids.whole));
  }
}

INSTANTIATE_TEST_SUITE_P(Items, TdxLeftOutTest, ::testing::ValuesIn(kLeftOutCases),
                         [](const ::testing::TestParamInfo<LeftOutCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a P84 written as it is made

// Items of a range: texts, a free quantity with a sub-description, a surcharge item; ids and
// numbers of their own after `tag`.
std::string StreamItems(const std::string& tag) {
  return "<Item ID=\"I" + tag + "1\" RNoPart=\"0010\"><Qty>2</Qty><QU>m2</QU><UP>3.10</UP><Description><CompleteText>"
         "<DetailTxt><Text><p><span>Boden ausheben,</span><br/><span>seitlich lagern.</span></p></Text></DetailTxt>"
         "<OutlineText><OutlTxt><TextOutlTxt><span>Aushub " + tag + "</span></TextOutlTxt></OutlTxt></OutlineText>"
         "</CompleteText></Description></Item>"
         "<Item ID=\"I" + tag + "2\" RNoPart=\"0020\"><QtyTBD>Yes</QtyTBD><Qty>1</Qty><QU>St</QU><UP>2</UP>"
         "<SubDescr><SubDNo>1</SubDNo><QtyTBD>Yes</QtyTBD><Qty>6</Qty><QU>kg</QU></SubDescr></Item>"
         "<MarkupItem ID=\"M" + tag + "\" RNoPart=\"0090\"><MarkupType>IdentAsMark</MarkupType><Markup>10</Markup>"
         "</MarkupItem>";
}
std::string Range(const std::string& tag, const std::string& number, const std::string& body,
                  const std::string& more = "") {
  return "<BoQCtgy ID=\"C" + tag + "\" RNoPart=\"" + number + "\"><LblTx>Titel " + tag + "</LblTx>" + more +
         "<BoQBody>" + body + "</BoQBody></BoQCtgy>";
}
std::string ItemList(const std::string& tag) { return "<Itemlist>" + StreamItems(tag) + "</Itemlist>"; }
const std::string kNote =
    "<Remark ID=\"R1\"><Description><CompleteText><DetailTxt><Text><p>Hinweis</p></Text></DetailTxt>"
    "</CompleteText></Description></Remark>";

struct StreamCase {
  const char* name;
  std::string body;
  bool stops;  // a range the bid copies rather than adopts: the bid is made whole instead
  bool keepsItems = false;  // a range made after an item list comes whole, with its items
};

const StreamCase kStreamCases[] = {
    {"RangeOfItems", Range("1", "01", ItemList("a")), false},
    {"NoteAfterTheItemList", Range("1", "01", ItemList("a") + kNote), false},
    {"RangeAfterTheItemList", Range("1", "01", ItemList("a") + Range("2", "02", ItemList("b"))), false, true},
    {"TwoItemLists", Range("1", "01", ItemList("a") + ItemList("b")), false},
    {"TwoRanges", Range("1", "01", ItemList("a")) + Range("2", "02", ItemList("b")), false},
    {"NestedRanges", Range("0", "00", Range("1", "01", ItemList("a")) + Range("2", "02", ItemList("b"))), false},
    {"ItemsRightInTheBill", ItemList("a"), false},
    {"ItemsBesideARange", Range("1", "01", ItemList("a")) + ItemList("b"), false},
    {"EmptyRange", Range("1", "01", "<Itemlist/>") + Range("2", "02", ItemList("b")), false},
    {"RangeTheBidCopies", Range("1", "01", ItemList("a"), "<AlterBidStatus>Identical</AlterBidStatus>"), true},
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class TdxBidStreamTest : public ::testing::TestWithParam<StreamCase> {
 protected:
  void SetUp() override { GAEB_SetClock(GAEB_FixedClock(2026, 3, 5, 9, 7)); }
  void TearDown() override { GAEB_SetClock(nullptr); }
};

// Whether any range of the bid still holds an item or surcharge item.
bool HoldsItems(GAEB_ObjectBase& node) {
  if (const GAEB_ChildArray* children = node.GetChildArray())
    for (GAEB_ObjectBase* child : children->Items()) {
      const int type = child->GetTypeId();
      if (node.GetTypeId() == GAEB_LVBereich::kTypeId &&
          (type == GAEB_Position::kTypeId || type == GAEB_ZuschlPosition::kTypeId))
        return true;
      if (child->IsCompound() && HoldsItems(*child)) return true;
    }
  return false;
}

// The P84 written while it is made is the file of the bid made whole, and holds none of the
// ranges' items once written; where a range is copied the write stops and leaves no file.
TEST_P(TdxBidStreamTest, TheFileIsThatOfTheWholeBid) {
  const std::string bkdn =
      "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn><BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn>";
  for (const bool ostrel81 : {false, true}) {
    SCOPED_TRACE(ostrel81);
    std::unique_ptr<GXML_GAEB> whole = BoQDocument(GetParam().body, "", bkdn);
    ASSERT_NE(whole, nullptr);
    const std::string expected = WrittenBid(*TdxBuildBidModel(*whole, ostrel81));
    EXPECT_NE(expected.find("#begin[Position]"), std::string::npos);

    std::unique_ptr<GXML_GAEB> document = BoQDocument(GetParam().body, "", bkdn);
    TdxBidStream stream(*document, ostrel81);
    GAEB_GAEB& bid = stream.Output();
    bid.SetOptions(u"disableGaebXml");
    // The process id keeps two runs of the suite at once (two builds) apart.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("TdxBidStream_" + std::to_string(getpid()) + "_" + std::string(GetParam().name) + ".p84");
    std::filesystem::remove(path);
    bool stopped = false;
    const bool written = G2K_WriteFileWithItems(bid, path.u16string().c_str(), stream, stopped);
    EXPECT_EQ(stopped, GetParam().stops);
    EXPECT_EQ(written, !GetParam().stops);
    if (GetParam().stops) {
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_EQ(bid.GetMessages(), nullptr) << "a stopped write reports nothing";
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::filesystem::remove(path);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(HoldsItems(bid), GetParam().keepsItems) << "each item goes once written";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TdxBidStreamTest, ::testing::ValuesIn(kStreamCases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

}  // namespace
