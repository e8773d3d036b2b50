// The GAEB 90 writer record by record: value formats, text lines, the record-type table, header
// and OZ mask, groups, items, options and failures. Whole files are in G90_WriterFiles_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/formats/G2K_Gaeb2000.h"
#include "gaeb/formats/G90_Reader.h"
#include "gaeb/formats/G90_Writer.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/LocaleTest.h"
#include "platform/codepage.h"

namespace {

std::u16string Wide(const std::string& utf8) { return platform::FromUtf8(utf8); }

// A bill with the given OZ levels in data phase `phase`.
struct Bill {
  explicit Bill(int phase, std::initializer_list<std::pair<const char16_t*, int>> levels = {{u"LVStufe", 2},
                                                                                             {u"Position", 4}}) {
    GAEB_Vergabe* vergabe = root.AddVergabe();
    vergabe->DP = phase;
    lv = vergabe->AddLV();
    info = lv->AddLVInfo();
    info->Bez = u"LV";
    for (const auto& [typ, length] : levels) {
      GAEB_LVGlied* glied = info->AddLVGlied();
      glied->Typ = typ;
      glied->Laenge = length;
    }
  }
  GAEB_LVBereich* Group(const char16_t* oz, GAEB_LVBereich* parent = nullptr) {
    GAEB_LVBereich* group = parent ? parent->AddLVBereich() : lv->AddLVBereich();
    group->OZ = oz;
    group->Bez = u"Gruppe";
    return group;
  }
  static GAEB_Position* Item(GAEB_LVBereich* group, const char16_t* oz) {
    GAEB_Position* item = group->AddPosition();
    item->OZ = oz;
    GAEB_Beschreibung* text = item->AddBeschreibung();
    text->Kurztext = u"Kurz";
    text->Langtext = u"Lang";
    return item;
  }
  GAEB_GAEB root;
  GAEB_LV* lv = nullptr;
  GAEB_LVInfo* info = nullptr;
};

class G90Writer : public testing::Test {
 protected:
  void SetUp() override { m_folder = G2K_TempFolder(); }
  void TearDown() override {
    G2K_ResetHooks();
    std::filesystem::remove_all(m_folder);
  }
  std::string Path(const std::string& name = "out.d83") const { return m_folder + "/" + name; }

  // Writes the model and answers its records without line ends; every record is checked for 80
  // columns, CR LF and its number.
  std::vector<std::string> Write(GAEB_GAEB& root, const char16_t* options = u"") {
    root.SetOptions(u"enableGaeb90");
    if (*options) root.SetOptions(options);
    const std::string path = Path();
    std::filesystem::remove(path);
    EXPECT_TRUE(root.WriteFile(Wide(path).c_str()));
    const std::string bytes = G2K_ReadBytes(path);
    std::vector<std::string> records;
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", start);
      EXPECT_EQ(end - start, 80u);
      if (end == std::string::npos) break;
      records.push_back(bytes.substr(start, end - start));
      char number[8];
      std::snprintf(number, sizeof number, "%06d", static_cast<int>(records.size()));
      EXPECT_EQ(records.back().substr(74), number);
      start = end + 2;
    }
    return records;
  }
  static std::vector<std::string> OfType(const std::vector<std::string>& records, const char* type) {
    std::vector<std::string> found;
    for (const std::string& r : records)
      if (r.compare(0, 2, type) == 0) found.push_back(r);
    return found;
  }
  static std::string Types(const std::vector<std::string>& records) {
    std::string types;
    for (const std::string& r : records) types += (types.empty() ? "" : " ") + r.substr(0, 2);
    return types;
  }
  // Columns a to b (1-based, inclusive) of a record.
  static std::string Cols(const std::string& record, int a, int b) {
    return record.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
  }
  static std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  std::string m_folder;
};

// ---------------------------------------------------------------- record-type table

TEST(G90RecordTypes, RowsNameTheLayoutTableTypesAndAnswerOnlyForKnownPhases) {
  ASSERT_EQ(std::size(GAEB90_RecordTypes), 37u);
  for (int row = 0; row < GAEB90_ROW_COUNT; ++row) {
    const GAEB90_RecordType& type = GAEB90_RecordTypes[row];
    ASSERT_NE(G90_FindRecord(type.code), nullptr) << type.code;
    EXPECT_FALSE(type.description.empty()) << type.code;
    for (unsigned char use : type.phases) EXPECT_TRUE(use >= 1 && use <= 3) << type.code;
    for (int phase : {0, 80, 87, 100}) {
      EXPECT_FALSE(GAEB90_IsRecordNotAllowed(phase, row));
      EXPECT_FALSE(GAEB90_IsRecordRequired(phase, row));
    }
  }
  EXPECT_EQ(GAEB90_RecordTypes[GAEB90_ROW_26_BIDDER].description, "Bietertextergänzung Langtext");
  EXPECT_EQ(GAEB90_RecordTypes[GAEB90_ROW_99].description, "Abschlußsatz Leistungsverzeichnis");
  struct Case {
    int row, phase;
    bool notAllowed, required;
  };
  const Case cases[] = {{GAEB90_ROW_04, 83, true, false}, {GAEB90_ROW_04, 84, false, true},
                        {GAEB90_ROW_22, 82, false, true}, {GAEB90_ROW_22, 83, true, false},
                        {GAEB90_ROW_23, 83, false, false}, {GAEB90_ROW_23, 86, false, true},
                        {GAEB90_ROW_10, 82, true, false},  {GAEB90_ROW_06, 81, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(GAEB90_IsRecordNotAllowed(c.phase, c.row), c.notAllowed) << c.row << " " << c.phase;
    EXPECT_EQ(GAEB90_IsRecordRequired(c.phase, c.row), c.required) << c.row << " " << c.phase;
  }
}

// ---------------------------------------------------------------- value formats

TEST(G90WriterValues, NumbersDatesAndColumnsAsTheFormatWantsThem) {
  GAEB_GAEB root;
  GAEB90Export writer(root);
  static const std::string blankRecord(80, ' ');
  struct Case {
    const char* what;
    void (*put)(GAEB90Export&);
    int a, b;
    const char* expected;
  };
  const Case cases[] = {
      {"rightmost digits", [](GAEB90Export& w) { w.PutNumber(1, 4, 1234567); }, 1, 4, "4567"},
      {"total", [](GAEB90Export& w) { w.PutNumber(25, 36, 1234.50 * 100); }, 25, 36, "000000123450"},
      {"0.29 absorbs the double's error", [](GAEB90Export& w) { w.PutNumber(1, 6, 0.29 * 100); }, 1, 6, "000029"},
      {"unit price", [](GAEB90Export& w) { w.PutNumber(13, 22, 12.345 * 100); }, 13, 22, "0000001234"},
      {"third decimal", [](GAEB90Export& w) { w.PutThirdDecimal(23, 23, 12.345); }, 23, 23, "5"},
      {"third decimal 0", [](GAEB90Export& w) { w.PutThirdDecimal(23, 23, 12.340); }, 23, 23, " "},
      {"third decimal rounded", [](GAEB90Export& w) { w.PutThirdDecimal(23, 23, 12.3449); }, 23, 23, "5"},
      {"discount factor", [](GAEB90Export& w) { w.PutNumber(49, 55, (1 - 5 * 0.01) * 1000000); }, 49, 55, "0950000"},
      {"not a number", [](GAEB90Export& w) { w.PutNumber(1, 3, std::nan("")); }, 1, 3, "000"},
      {"right-aligned", [](GAEB90Export& w) { w.PutRight(3, 4, "1"); }, 3, 4, " 1"},
      {"right-aligned cut", [](GAEB90Export& w) { w.PutRight(3, 4, "123"); }, 3, 4, "12"},
      {"text cut", [](GAEB90Export& w) { w.PutText(3, 5, "abcdef"); }, 3, 6, "abc "},
      {"zero-filled", [](GAEB90Export& w) { w.PutZeroFilled(6, 11, "  12 3"); }, 6, 11, "0012 3"},
      {"outside the record", [](GAEB90Export& w) { w.PutText(99, 102, "abcd"), w.PutText(5, 4, "x"); }, 1, 80,
       blankRecord.c_str()},
  };
  for (const Case& c : cases) {
    writer.ClearRecord();
    c.put(writer);
    EXPECT_EQ(std::string(writer.Record().substr(static_cast<std::size_t>(c.a - 1),
                                                 static_cast<std::size_t>(c.b - c.a + 1))),
              c.expected)
        << c.what;
  }

  const std::pair<const char*, const char*> dates[] = {
      {"01.02.2000", "01.02.00"}, {"01.02.1999", "01.02.99"}, {"01.02.03", "01.02.03"},
      {"03.02.2009", "03.02.09"}, {" 3. 2.2009", "03.02.09"}, {"12", ""}, {"", ""}, {"1.2", ""}};
  for (const auto& [text, expected] : dates) EXPECT_EQ(GAEB90Export::FormatDate(text), expected) << text;
  EXPECT_STREQ(writer.FormatTwoDigits(7), "07");
}

// ---------------------------------------------------------------- text lines

struct TextCase {
  const char* name;
  const char* text;  // UTF-8
  bool wordBreak;
  std::vector<std::string> lines;
};

const TextCase kTexts[] = {
    {"word break after the blank before the long word",
     "Ausführung sämtlicher Leistungen als Beton- und Stahlbetonarbeiten", true,
     {"Ausführung sämtlicher Leistungen als Beton- und", "Stahlbetonarbeiten"}},
    {"without word break the line is cut at 55",
     "Ausführung sämtlicher Leistungen als Beton- und Stahlbetonarbeiten", false,
     {"Ausführung sämtlicher Leistungen als Beton- und Stahlbe", "tonarbeiten"}},
    {"word break after a hyphen", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx Beton-Stahlbetonarbeiten", true,
     {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx Beton-", "Stahlbetonarbeiten"}},
    {"a word longer than the line is cut hard", "aaaaaaaaaabbbbbbbbbbccccccccccddddddddddeeeeeeeeeeffffffffff", true,
     {"aaaaaaaaaabbbbbbbbbbccccccccccddddddddddeeeeeeeeeefffff", "fffff"}},
    {"a blank at the break is dropped", "aaaaaaaaaabbbbbbbbbbccccccccccddddddddddeeeeeeeeeefffff gh", true,
     {"aaaaaaaaaabbbbbbbbbbccccccccccddddddddddeeeeeeeeeefffff", "gh"}},
    {"a break right after a full line gives no empty record",
     "aaaaaaaaaabbbbbbbbbbccccccccccddddddddddeeeeeeeeeefffff\r\nweiter", false,
     {"aaaaaaaaaabbbbbbbbbbccccccccccddddddddddeeeeeeeeeefffff", "weiter"}},
    {"two line feeds give a blank record", "eins\r\n\r\nzwei\n", false, {"eins", "", "zwei"}},
};

class G90WriterTexts : public G90Writer, public testing::WithParamInterface<TextCase> {};

TEST_P(G90WriterTexts, LongTextLines) {
  const TextCase& c = GetParam();
  Bill bill(83);
  GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"010010");
  item->Beschreibung->Langtext = Wide(c.text).c_str();
  std::vector<std::string> lines;
  for (const std::string& r : OfType(Write(bill.root, c.wordBreak ? u"gaeb90useWordSoftBreak" : u""), "26"))
    lines.push_back(platform::ToUtf8(platform::ToUtf16(platform::CodePage::Oem, RightTrimmed(Cols(r, 6, 60)))));
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, G90WriterTexts, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<TextCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST_F(G90Writer, ComplementsCarryTheirNumberKindAndApostrophes) {
  Bill bill(83);
  GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"010010");
  item->Beschreibung->Kurztext = u"Farbe [TA05nach Wahl [weiß]].";
  item->Beschreibung->Langtext = u"Fabrikat:\r\n[TB01Hersteller: [bitte 'genau' angeben] (Pflicht)]\r\nEnde";
  const std::vector<std::string> records = Write(bill.root);
  const std::vector<std::string> shortLines = OfType(records, "25"), longLines = OfType(records, "26");
  // Parts never share a record.
  ASSERT_EQ(shortLines.size(), 3u);
  EXPECT_EQ(RightTrimmed(Cols(shortLines[0], 3, 74)), "Farbe");
  EXPECT_EQ(Cols(shortLines[1], 3, 74), "nach Wahl 'wei\xE1'" + std::string(54, ' ') + "05");
  EXPECT_EQ(RightTrimmed(Cols(shortLines[2], 3, 74)), ".");
  ASSERT_EQ(longLines.size(), 3u);
  EXPECT_EQ(RightTrimmed(Cols(longLines[0], 3, 60)), "   Fabrikat:");
  EXPECT_EQ(RightTrimmed(Cols(longLines[1], 3, 60)), "01BHersteller: 'bitte \"genau\" angeben' (Pflicht)");
  EXPECT_EQ(RightTrimmed(Cols(longLines[2], 3, 60)), "   Ende");
}

TEST_F(G90Writer, BidsCarryOnlyBidderComplementsOfItemsButEveryComplementOfSurchargeItems) {
  Bill bill(84);
  GAEB_LVBereich* group = bill.Group(u"01");
  GAEB_Position* item = Bill::Item(group, u"010010");
  item->Beschreibung->LangtextTB = u"J";
  // A body of 54 characters fills the first line with its opening apostrophe; the line break
  // after it gives a record of its own.
  item->Beschreibung->Langtext = Wide("Text [TA01Farbe [rot]] [TB02Fabrikat [" + std::string(54, 'x') +
                                      "\r\nweiter]] Ende").c_str();
  GAEB_ZuschlPosition* surcharge = group->AddZuschlPosition();
  surcharge->OZ = u"010020";
  surcharge->ZuschlArt = u"Z";
  GAEB_Beschreibung* text = surcharge->AddBeschreibung();
  text->LangtextTB = u"J";
  text->Langtext = u"[TA03A [eins]] [TB04B [zwei]]";
  std::vector<std::string> lines;
  for (const std::string& r : OfType(Write(bill.root), "26")) lines.push_back(RightTrimmed(Cols(r, 3, 60)));
  const std::vector<std::string> expected = {"02B'" + std::string(54, 'x'), "02B", "02Bweiter'", "03B'eins'",
                                             "04B'zwei'"};
  EXPECT_EQ(lines, expected);
}

TEST_F(G90Writer, ContractTextsAroundTheBillWithT2OnlyWhenAsked) {
  Bill bill(83);
  GAEB_ZusText* opening = bill.root.Vergabe->AddZusText();
  opening->Text = u"Vorbemerkung";
  GAEB_ZusText* closing = bill.root.AddZusText();
  closing->Text = u"schlicht";
  closing->TextRTF = u"{\\rtf1 formatiert}";
  EXPECT_EQ(Types(Write(bill.root)), "T0 T1 T9 00 01 02 03 99 T0 T1 T9");
  const std::vector<std::string> withT2 = Write(bill.root, u"gaeb90useT2");
  EXPECT_EQ(Types(withT2), "T0 T1 T9 00 01 02 03 99 T0 T1 T2 T9");
  EXPECT_EQ(RightTrimmed(Cols(withT2[9], 3, 74)), "formatiert");
  EXPECT_EQ(RightTrimmed(Cols(withT2[10], 3, 74)), "schlicht");
  EXPECT_EQ(withT2[0].substr(74), "000001");
}

TEST_F(G90Writer, LineBreaksInsideAValueBecomeBlanks) {
  Bill bill(83);
  bill.root.AddPrjInfo()->Bez = u"Neubau\r\nNord";
  EXPECT_EQ(RightTrimmed(Cols(OfType(Write(bill.root), "02")[0], 3, 62)), "Neubau  Nord");
}

// ---------------------------------------------------------------- header and OZ mask

struct MaskCase {
  const char* name;
  int phase;
  std::vector<std::pair<const char16_t*, int>> levels;
  const char16_t* options;
  const char* mask;  // columns 63-71 of record 00
  const char* losFlag;
  bool record77;
  const char* messages;
};

const MaskCase kMasks[] = {
    {"two levels item and index", 83, {{u"LVStufe", 2}, {u"LVStufe", 2}, {u"Position", 4}, {u"Index", 1}}, u"",
     "1122PPPPI", " ", false, ""},
    {"Los first", 83, {{u"Los", 2}, {u"LVStufe", 2}, {u"Position", 4}}, u"", "11PPPP000", "X", false, ""},
    {"Los in phase 82", 82, {{u"Los", 2}, {u"LVStufe", 2}, {u"Position", 4}}, u"", "1122PPPP0", " ", false,
     "1 11 157 0:0\n"},
    {"eleven characters", 83, {{u"LVStufe", 3}, {u"LVStufe", 3}, {u"Position", 4}, {u"Index", 1}}, u"",
     "111222PPP", " ", false, "1 11 111 0:0 | 11\n"},
    {"eleven characters with 77", 83, {{u"LVStufe", 3}, {u"LVStufe", 3}, {u"Position", 4}, {u"Index", 1}},
     u"gaeb90useZA77", "111222PPP", " ", true, ""},
    {"Los not first", 83, {{u"LVStufe", 2}, {u"Los", 2}, {u"Position", 4}}, u"", "11PPPP000", " ", false,
     "1 11 107 0:0\n"},
    {"second item and index levels", 83, {{u"Position", 2}, {u"Position", 1}, {u"Index", 1}, {u"Index", 1}}, u"",
     "PPPII0000", " ", false, "1 11 108 0:0 | 2\n1 11 109 0:0 | 2\n"},
    {"unknown level", 83, {{u"Ebene", 2}, {u"Position", 2}}, u"", "PP0000000", " ", false,
     "1 11 110 0:0 | Ebene\n"},
    {"fifth and sixth level", 83,
     {{u"LVStufe", 1}, {u"LVStufe", 1}, {u"LVStufe", 1}, {u"LVStufe", 1}, {u"LVStufe", 1}, {u"LVStufe", 1},
      {u"Position", 1}},
     u"", "12345P000", " ", false, "2 11 95 0:0 | 5\n1 11 95 0:0 | 6\n"},
};

class G90WriterMasks : public G90Writer, public testing::WithParamInterface<MaskCase> {};

TEST_P(G90WriterMasks, OzMaskLosFlagAndRecord77) {
  const MaskCase& c = GetParam();
  Bill bill(c.phase, {});
  for (const auto& [typ, length] : c.levels) {
    GAEB_LVGlied* glied = bill.info->AddLVGlied();
    glied->Typ = typ;
    glied->Laenge = length;
  }
  const std::vector<std::string> records = Write(bill.root, c.options);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(Cols(records[0], 63, 71), c.mask);
  EXPECT_EQ(Cols(records[0], 72, 74), std::string("90") + c.losFlag);
  EXPECT_EQ(records[1].substr(0, 2) == "77", c.record77);
  if (c.record77) {
    EXPECT_EQ(Cols(records[1], 3, 34), "MASKE            111222PPPPI0000");
  }
  EXPECT_EQ(G2K_MessageList(bill.root), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, G90WriterMasks, testing::ValuesIn(kMasks),
                         [](const testing::TestParamInfo<MaskCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST_F(G90Writer, HeaderRecordsFollowThePhaseTable) {
  struct Case {
    int phase;
    bool clientAddress;
    const char* types;
  };
  const Case cases[] = {
      {81, false, "00 01 02 99"},        // 03 optional and empty, 04 and 06 not allowed
      {83, false, "00 01 02 03 06 99"},  // 03 required, written blank
      {84, true, "00 01 02 03 04 06 99"},
  };
  for (const Case& c : cases) {
    Bill bill(c.phase);
    bill.info->BezZeit = u"Std";
    if (c.clientAddress) bill.root.Vergabe->AddAG()->AddAdresse()->Name1 = u"Stadt";
    const std::vector<std::string> records = Write(bill.root);
    EXPECT_EQ(Types(records), c.types) << c.phase;
    EXPECT_EQ(Cols(records[0], 11, 13), std::to_string(c.phase) + (c.phase == 84 ? " " : "L")) << c.phase;
  }
}

TEST_F(G90Writer, NamesOfAnAddressAreJoinedWhileThereIsRoom) {
  Bill bill(84);
  GAEB_Adresse* address = bill.root.Vergabe->AddAN()->AddAdresse();
  address->Name1 = u"Bieter GmbH";
  address->Name2 = u"Hoch- und Tiefbau";
  address->Name4 = u"Niederlassung Süd";
  EXPECT_EQ(RightTrimmed(Cols(OfType(Write(bill.root), "04")[0], 3, 62)),
            "Bieter GmbH Hoch- und Tiefbau  Niederlassung S\x81"
            "d");
  GAEB_GAEB read;
  read.ResetCharsetConversion();
  G90_ReadGaeb90(read, Wide(Path()).c_str(), nullptr);
  EXPECT_EQ(G2K_Value(&read, "Vergabe/AN/Adresse/Name1"), "Bieter GmbH Hoch- und Tiefbau  Niederlas");
  EXPECT_EQ(G2K_Value(&read, "Vergabe/AN/Adresse/Name2"), "sung Süd");
}

TEST_F(G90Writer, CharacterSetAndEuroSign) {
  struct Case {
    const char16_t* zeichensatz;  // null: no GAEBInfo
    char umlaut;                  // the byte of "ä"
    char euro;                    // the byte in column 3 of record 08
  };
  const Case cases[] = {{nullptr, '\x84', '_'}, {u"ANSI", '\x84', '_'}, {u"", '\x84', '_'},
                        {u"oem", '\xE4', '\x80'}, {u"OEM", '\xE4', '\x80'}};
  for (const Case& c : cases) {
    Bill bill(83);
    if (c.zeichensatz) bill.root.AddGAEBInfo()->Zeichensatz = c.zeichensatz;
    bill.root.AddPrjInfo()->Bez = u"Bahnhofstraße ä";
    bill.root.Vergabe->AddVergabeInfo()->Wae = u"€";
    const std::vector<std::string> records = Write(bill.root);
    EXPECT_EQ(OfType(records, "02")[0][16], c.umlaut);
    EXPECT_EQ(OfType(records, "08")[0][2], c.euro);
  }
}

TEST_F(G90Writer, EuroSignReadsBackAsItself) {
  Bill bill(83);
  bill.root.Vergabe->AddVergabeInfo()->Wae = u"€";
  Write(bill.root);
  GAEB_GAEB read;
  read.ResetCharsetConversion();
  G90_ReadGaeb90(read, Wide(Path()).c_str(), nullptr);
  EXPECT_EQ(G2K_Value(&read, "Vergabe/VergabeInfo/Wae"), "€");
}

}  // namespace
