// Whole files of the GAEB 90 writer: expected files per data phase and option, and the round
// trip file -> model -> file -> model through the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gaeb/formats/G90_Reader.h"
#include "gaeb/formats/G90_Writer.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/FixedClock.h"
#include "platform/codepage.h"

namespace {

// Every field value by its path ("Vergabe#0/LV#0/Position#2/EP#0"): the models compare without
// regard to the order of fields of different names, which the reader builds in record order.
void CollectValues(GAEB_ObjectBase& node, const std::string& path, std::map<std::string, std::string>& out) {
  std::map<std::string, int> seen;
  const GAEB_ChildList children(&node, 1);
  for (int i = 0; i < children.Count(); ++i) {
    GAEB_ObjectBase* child = children.GetAt(i);
    GAEB_String name;
    child->GetName(name);
    const std::string key = platform::ToUtf8(name.GetWide());
    const std::string childPath = path + "/" + key + "#" + std::to_string(seen[key]++);
    if (child->IsElement()) {
      // The reader's stamp of the time of reading.
      if (path == "/GAEBInfo#0" && (key == "Datum" || key == "Uhrzeit")) continue;
      if (child->GetText() && *child->GetText()) out[childPath] = platform::ToUtf8(child->GetText());
    } else {
      CollectValues(*child, childPath, out);
    }
  }
}

std::string ValueDifference(GAEB_ObjectBase& expected, GAEB_ObjectBase& actual) {
  std::map<std::string, std::string> a, b;
  CollectValues(expected, "", a);
  CollectValues(actual, "", b);
  std::string difference;
  for (const auto& [path, value] : a) {
    const auto other = b.find(path);
    if (other == b.end()) difference += path + ": '" + value + "' missing\n";
    else if (other->second != value) difference += path + ": '" + value + "' vs '" + other->second + "'\n";
  }
  for (const auto& [path, value] : b)
    if (!a.count(path)) difference += path + ": unexpected '" + value + "'\n";
  return difference;
}

template <class T>
T* At(GAEB_GAEB& root, const std::string& path) {
  return dynamic_cast<T*>(G2K_Find(&root, path));
}

// Turns the tender read from writer-tender.d83 into a bid: the bidder, unit prices, the free
// quantity, a discount, the surcharge and the bidder's text complement.
void PriceBid(GAEB_GAEB& root, int phase) {
  root.Vergabe->DP() = phase;
  GAEB_AN* an = root.Vergabe->AddAN();
  GAEB_Adresse* address = an->AddAdresse();
  address->Name1() = u"Bieter GmbH";
  address->Name2() = u"Hoch- und Tiefbau";
  an->VergNr() = u"AN-0815";
  const std::string group1 = "Vergabe/LV/LVBereich/", group2 = "Vergabe/LV/LVBereich#1/";
  auto* foundation = At<GAEB_Position>(root, group1 + "Position");
  foundation->EP() = 185.555;
  foundation->GB() = 23287.15;
  foundation->EPAnteil1() = 100.0;
  foundation->EPAnteil2() = 85.55;
  foundation->Zeit() = 2.5;
  GAEB_TextComplements& complements = foundation->Beschreibung->Langtext().GetTextComplements();
  for (int i = 0; i < complements.GetCount(); ++i)
    if (complements.IsBidder(i)) complements.SetText(i, u"Muster 'Nord' AG");
  (void)complements.BuildText();
  auto* typeB = At<GAEB_Position>(root, group1 + "Position#1");
  typeB->EP() = 420.0;
  typeB->NachlassProz() = 10.0;
  typeB->GB() = 756.0;
  auto* surcharge = At<GAEB_ZuschlPosition>(root, group1 + "ZuschlPosition");
  surcharge->Zuschlag() = 5.0;
  surcharge->GBZuschl() = 23287.15;
  surcharge->GB() = 1164.31;
  auto* screed = At<GAEB_Position>(root, group2 + "Position");
  screed->EP() = 38.4;
  screed->Menge() = 112.5;
  screed->GB() = 4320.0;
  auto* first = At<GAEB_LVBereich>(root, "Vergabe/LV/LVBereich");
  first->Summe() = 25006.96;
  first->NachlassAbs() = 250.0;
  GAEB_LVInfo* info = root.Vergabe->LV->LVInfo;
  info->Summe() = 29326.96;
  info->NachlassProz() = 2.0;
  info->USt() = 19.0;
  info->SummeBrutto() = 34200.69;
  info->NewUnknownElement(u"_GAEB90_Skonto", u"3,00");
  info->NewUnknownElement(u"_GAEB90_Zahlungsfrist", u"14");
}

// What the options act on: a price range, a closing contract text with an RTF and a plain form,
// a long-text paragraph that needs breaking, a group without designation and an index level
// that makes the OZ mask ten characters long.
void AddOptionData(GAEB_GAEB& root) {
  auto* foundation = At<GAEB_Position>(root, "Vergabe/LV/LVBereich/Position");
  foundation->EPVon() = 150.0;
  foundation->EPMittel() = 180.5;
  foundation->EPBis() = 210.0;
  GAEB_ZusText* closing = root.AddZusText();
  closing->Text() = u"Ende der Vertragstexte (einfach)";
  closing->TextRTF() = u"{\\rtf1 Ende der Vertragstexte\\par zweite Zeile}";
  auto* screed = At<GAEB_Position>(root, "Vergabe/LV/LVBereich#1/Position");
  screed->Beschreibung->Langtext() =
      u"Zementestrich CT-C25-F4 auf Trennlage, Dicke 50 mm, angrenzend an Beton- und "
      u"Stahlbetonarbeiten; Menge nach Angabe des Bieters.";
  At<GAEB_LVBereich>(root, "Vergabe/LV/LVBereich#1")->Bez().ClearValue();
  GAEB_LVGlied* index = root.Vergabe->LV->LVInfo->AddLVGlied();
  index->Typ() = u"Index";
  index->Laenge() = 4;
}

struct WrittenGoldenCase {
  const char* expected;
  int phase;  // 83: the tender as read; else priced as a bid of that phase
  const char16_t* options;
  bool optionData = false;
  const char* messages = "";
};

const WrittenGoldenCase kWrittenGolden[] = {
    {"writer-tender-written.d83", 83, u""},
    {"writer-bid.d84", 84, u""},
    {"writer-alternative-bid.d85", 85, u""},
    {"writer-award.d86", 86, u""},
    {"writer-options.d84", 84, u"gaeb90useZA75 gaeb90useT2 gaeb90useWordSoftBreak gaeb90mustWriteZA12", true,
     "1 11 111 0:0 | 10\n"},
    {"writer-options.d83", 83, u"gaeb90useZA77 gaeb90useWordSoftBreak gaeb90mustWriteZA12", true},
    {"writer-no-options.d83", 83, u"", true, "1 11 111 0:0 | 10\n"},
    {"writer-short-export.d83", 83, u"shortGaeb90:02"},
};

void PrintTo(const WrittenGoldenCase& c, std::ostream* out) { *out << c.expected; }

class G90WriterFiles : public testing::TestWithParam<WrittenGoldenCase> {
 protected:
  void SetUp() override {
    GAEB_SetClock(GAEB_FixedClock(2024, 3, 5, 9, 7));
    m_folder = G2K_TempFolder();
  }
  void TearDown() override {
    GAEB_SetClock({});
    std::filesystem::remove_all(m_folder);
  }
  std::string m_folder;
};

// Each expected file shows what one phase or option writes. G90_UPDATE_GOLDEN=1 rewrites them
// (to be reviewed before they are kept).
TEST_P(G90WriterFiles, WrittenFileEqualsTheExpectedFile) {
  const WrittenGoldenCase& c = GetParam();
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, Data("writer-tender.d83")));
  root.ClearMessages();
  if (c.phase != 83) PriceBid(root, c.phase);
  if (c.optionData) AddOptionData(root);
  root.SetOptions(u"enableGaeb90");
  if (*c.options) root.SetOptions(c.options);
  const std::string path = m_folder + "/written";
  ASSERT_TRUE(root.WriteFile(Wide(path).c_str()));
  const std::string written = G2K_ReadBytes(path);
  if (std::getenv("G90_UPDATE_GOLDEN")) G2K_WriteBytes(Data(c.expected), written);
  EXPECT_EQ(written, G2K_ReadBytes(Data(c.expected))) << c.expected;
  EXPECT_EQ(G2K_MessageList(root), c.messages) << c.expected;

  // Every record has 80 columns, CR LF and the next number.
  std::size_t start = 0;
  for (int number = 1; start < written.size(); ++number) {
    const std::size_t end = written.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(end - start, 80u) << c.expected << " record " << number;
    char expectedNumber[16];
    std::snprintf(expectedNumber, sizeof expectedNumber, "%06d", number);
    EXPECT_EQ(written.substr(start + 74, 6), expectedNumber);
    start = end + 2;
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, G90WriterFiles, testing::ValuesIn(kWrittenGolden),
                         [](const testing::TestParamInfo<WrittenGoldenCase>& info) {
                           std::string name = info.param.expected;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// ---------------------------------------------------------------- round trip

class G90WriterRoundTrip : public G90WriterFiles {
 protected:
  std::string Write(GAEB_GAEB& root, const std::string& name) {
    root.SetOptions(u"enableGaeb90");
    const std::string path = m_folder + "/" + name;
    EXPECT_TRUE(root.WriteFile(Wide(path).c_str()));
    return path;
  }
};

// What the format does not carry back as it was, on purpose (other programs rely on these
// columns): record 07 writes AusfOrtIdNr where it reads AusfOrtName and the other way round, cut
// to the 20 and 12 columns; the names of an address are joined for record 03/04 and split 40/20
// when read; the reader gives an address the PLZ "0". Also what the format carries in another
// form: an apostrophe in a complement body becomes a double quote, and the cash discount is
// written as a number and read back with a point.
void ApplyFormatAsymmetries(GAEB_GAEB& model) {
  if (auto* item = At<GAEB_Position>(model, "Vergabe/LV/LVBereich/Position")) {
    GAEB_TextComplements& complements = item->Beschreibung->Langtext().GetTextComplements();
    for (int i = 0; i < complements.GetCount(); ++i) {
      std::u16string body = complements.GetText(i);
      std::replace(body.begin(), body.end(), u'\'', u'"');
      complements.SetText(i, body.c_str());
    }
    (void)complements.BuildText();
  }
  if (GAEB_ObjectBase* skonto = model.Vergabe->LV->LVInfo->GetUnknownElement(u"_GAEB90_Skonto", 0)) {
    std::u16string text = skonto->GetText();
    std::replace(text.begin(), text.end(), u',', u'.');
    skonto->SetText(text.c_str());
  }
  if (GAEB_AusfOrt* place = model.Vergabe->AusfOrt) {
    const std::u16string id = place->AusfOrtIdNr().GetWideValue(), name = place->AusfOrtName().GetWideValue();
    place->AusfOrtName() = id.substr(0, 20).c_str();
    place->AusfOrtIdNr() = name.substr(0, 12).c_str();
  }
  for (GAEB_ObjectBase* party : {static_cast<GAEB_ObjectBase*>(model.Vergabe->AG),
                                 static_cast<GAEB_ObjectBase*>(model.Vergabe->AN)}) {
    auto* address = party ? dynamic_cast<GAEB_Adresse*>(G2K_Find(party, "Adresse")) : nullptr;
    if (!address) continue;
    std::u16string joined = address->Name1().GetWideValue();
    for (GAEB_NumAlphanum* more : {&address->Name2(), &address->Name3(), &address->Name4()}) {
      if (joined.size() < 60) joined += u" " + std::u16string(more->GetWideValue());
      more->ClearValue();
    }
    while (!joined.empty() && joined.back() == u' ') joined.pop_back();
    // Read back split at the last blank that leaves Name1 within 40 characters; no postcode.
    const std::size_t blank = joined.size() > 40 ? joined.rfind(u' ', 40) : std::u16string::npos;
    address->Name1() = joined.substr(0, blank).c_str();
    if (blank != std::u16string::npos) address->Name2() = joined.substr(blank + 1).c_str();
    address->PLZ().ClearValue();
  }
}

TEST_F(G90WriterRoundTrip, TenderReadsBackToTheSameModel) {
  GAEB_GAEB first;
  ASSERT_TRUE(Read90(first, Data("writer-tender.d83")));
  first.ClearMessages();
  const std::string path = Write(first, "tender.d83");
  EXPECT_EQ(G2K_MessageList(first), "");

  GAEB_GAEB second;
  ASSERT_TRUE(Read90(second, path));
  EXPECT_EQ(G2K_MessageList(second), "");
  EXPECT_EQ(G2K_Value(&second, "Vergabe/AusfOrt/AusfOrtName"), "Baufeld 3");
  EXPECT_EQ(G2K_Value(&second, "Vergabe/AusfOrt/AusfOrtIdNr"), "Musterhausen");
  ApplyFormatAsymmetries(first);
  EXPECT_EQ(ValueDifference(first, second), "");

  // Complements over two lines and the text after them survive.
  EXPECT_EQ(G2K_Value(&second, "Vergabe/LV/LVBereich#1/Position/Beschreibung/Langtext"),
            "Zementestrich CT-C25-F4, Dicke 50 mm, Menge nach\r\nAngabe des Bieters.\r\n"
            "[TA02Farbe [RAL\r\n9010]matt]\r\nOberfläche geglättet.");
}

TEST_F(G90WriterRoundTrip, AlternativeBidKeepsPricesQuantitiesAndTexts) {
  GAEB_GAEB first;
  ASSERT_TRUE(Read90(first, Data("writer-tender.d83")));
  PriceBid(first, 85);
  first.ClearMessages();
  const std::string path = Write(first, "bid.d85");
  EXPECT_EQ(G2K_MessageList(first), "");

  GAEB_GAEB second;
  ASSERT_TRUE(Read90(second, path));
  ApplyFormatAsymmetries(first);
  EXPECT_EQ(ValueDifference(first, second), "");
}

// What a file of a phase does not carry back, on purpose: a note has no short-text records (its
// short text comes back as its long text), a tender has no price shares (record 30 is not
// allowed in phase 83), and the reader stamps
// GAEBInfo with its own program and time.
TEST_F(G90WriterRoundTrip, WhatATenderDoesNotCarry) {
  GAEB_GAEB first;
  first.Vergabe = nullptr;
  GAEB_Vergabe* vergabe = first.AddVergabe();
  vergabe->DP() = 83;
  GAEB_LVInfo* info = vergabe->AddLV()->AddLVInfo();
  for (const auto& [typ, length] : {std::pair{u"LVStufe", 2}, std::pair{u"Position", 4}}) {
    GAEB_LVGlied* glied = info->AddLVGlied();
    glied->Typ() = typ;
    glied->Laenge() = length;
  }
  GAEB_GAEBInfo* stamp = first.AddGAEBInfo();
  stamp->ProgSystem() = u"Tendiro";
  GAEB_LVBereich* group = vergabe->LV->AddLVBereich();
  group->OZ() = u"01";
  group->AddHinweis()->AddBeschreibung()->Kurztext() = u"Hinweis nur als Kurztext";
  GAEB_Position* item = group->AddPosition();
  item->OZ() = u"010010";
  item->EPAnteil1() = 10.0;
  item->AddBeschreibung()->Kurztext() = u"Position";

  GAEB_GAEB second;
  ASSERT_TRUE(Read90(second, Write(first, "tender.d83")));
  EXPECT_EQ(G2K_Value(&second, "Vergabe/LV/LVBereich/Hinweis/Beschreibung/Kurztext"), "<none>");
  EXPECT_EQ(G2K_Value(&second, "Vergabe/LV/LVBereich/Hinweis/Beschreibung/Langtext"), "Hinweis nur als Kurztext");
  EXPECT_EQ(G2K_Value(&second, "Vergabe/LV/LVBereich/Position/EPAnteil1"), "<none>");
  EXPECT_EQ(G2K_Value(&second, "GAEBInfo/ProgSystem"), "GAEB Kestrak V3.11 G90 R20090216");
}

// Whatever the reader made of a file, damaged ones included, is written as whole records.
TEST_F(G90WriterRoundTrip, EveryReaderFixtureIsWrittenAsWholeRecords) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(G2K_TEST_DATA)) {
    if (entry.path().extension() != ".d83") continue;
    ++files;
    GAEB_GAEB model;
    Read90(model, entry.path().string());
    if (!model.Vergabe) continue;
    const std::string written = G2K_ReadBytes(Write(model, "any.d83"));
    ASSERT_FALSE(written.empty()) << entry.path();
    EXPECT_EQ(written.size() % 82, 0u) << entry.path();
    for (std::size_t at = 80; at < written.size(); at += 82)
      ASSERT_EQ(written.substr(at, 2), "\r\n") << entry.path() << " at " << at;
  }
  EXPECT_GT(files, 5);
}

}  // namespace
