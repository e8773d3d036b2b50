/*
 * Drives the GAEB 90 reader and its helper tables with googletest. Many tests write a record file
 * or take a fixture, read it into a fresh GAEB_GAEB through Read90, then compare model values by
 * path with G2K_Value and the reported faults with Messages. Records composes the 80-column lines,
 * and the parameterised suites add the damage or price line of their table row. Options go on the
 * root before the read, because they decide how the reader takes certain records. The other tests
 * call rounding, record layout, dates, number text, creation order and OZ index directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "gaeb/formats/G90_Reader.h"
#include "gaeb/formats/G90_Records.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/formats/tests/G90_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_Root.h"
#include "platform/codepage.h"

namespace {

// Gives the message list of a root as text that is the same on each machine: the folder of the
// test data is replaced by "<data>", so a recorded message that names its file compares equal
// wherever the sources lie.
std::string Messages(GAEB_GAEB& root) {
  std::string list = G2K_MessageList(root);
  const std::string folder = G2K_TEST_DATA;
  // The search starts again at the front after each replacement. It ends because "<data>" does not
  // bring the folder back into the text, which requires a folder path that is not empty and not
  // itself a piece of "<data>".
  for (std::size_t at = list.find(folder); at != std::string::npos; at = list.find(folder))
    list.replace(at, folder.size(), "<data>");
  return list;
}

// ---------------------------------------------------------------- rounding

TEST(G90Rounding, HalvesGoAwayFromZeroEvenWhenTheDoubleLiesBelow) {
  // One rounding: value at the given number of decimals must give expected. The comparison allows
  // a few units in the last place, since a result such as 2.68 has no exact double.
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  // The double nearest to 2.675 is about 2.67499999999999982, so scaling and rounding it naively
  // may give 2.67; 1.005 lies below its half in the same way. 0.0049999995 guards the other side:
  // it is truly below the half of 0.005, and a correction that is too generous would lift it to
  // 0.01.
  const Case cases[] = {
      {2.675, 2, 2.68},  {-2.675, 2, -2.68}, {1.005, 2, 1.01},      {0.0049999995, 2, 0.0},
      {12.3456, 3, 12.346}, {12.3444, 3, 12.344}, {2.5, 0, 3.0}, {-2.5, 0, -3.0},
      // Beyond the range of a 64-bit integer the value stays itself (no integer cast).
      {1e300, 2, 1e300}, {-1e20, 2, -1e20},
      // Out-of-range decimals are clamped to the table.
      {1.23456789, 9, 1.234568}, {7.5, -1, 8.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(RoundValue(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

// ---------------------------------------------------------------- record table

TEST(G90Records, EveryTypeOfTheFormatHasOneEntryAndUndefinedOnesNone) {
  // Runs through all hundred two-digit types, so an entry added to or lost from the table shows
  // up, not just the types somebody thought of.
  for (int type = 0; type <= 99; ++type) {
    // Writes the number as two digits and a terminator: 7 becomes "07", 42 becomes "42".
    char text[3] = {static_cast<char>('0' + type / 10), static_cast<char>('0' + type % 10), 0};
    // The gaps count as much as the ranges: 5, 9, 13 to 19, 36 to 40, 43, 44, 48 to 69 and 90 to
    // 98 have no entry. A type added to the record table needs its number here too.
    const bool defined = type <= 4 || (type >= 6 && type <= 8) || (type >= 10 && type <= 12) ||
                         (type >= 20 && type <= 35) || type == 41 || type == 42 ||
                         (type >= 45 && type <= 47) || (type >= 70 && type <= 89) || type == 99;
    EXPECT_EQ(G90_FindRecord(text) != nullptr, defined) << text;
  }
  for (const char* type : {"T0", "T1", "T2", "T9"}) EXPECT_NE(G90_FindRecord(type), nullptr);
  EXPECT_EQ(G90_FindRecord("T3"), nullptr);
  // A digit followed by a letter must not fall back to the entry of type 00 or of any other type.
  EXPECT_EQ(G90_FindRecord("0X"), nullptr);
}

// Pins the column layout of chosen fields. Reading depends on these numbers alone, so a field
// shifted by one column would still read without complaint and give a wrong value.
TEST(G90Records, FieldsLieWhereTheFormatPutsThem) {
  struct Case {
    const char* type;
    G90_Field field;
    // Columns count from 1 and both ends belong to the field: 24 to 34 is a quantity of 11
    // columns.
    int first, last;
    G90_FieldKind kind;
    // Decimals implied by the field, as the records write no separator: "00000001000" in a field
    // with 3 decimals is 1.000.
    int decimals;
  };
  const Case cases[] = {
      {"00", G90_Field::OzMask, 63, 71, G90_FieldKind::Text, 0},
      {"00", G90_Field::LosFlag, 74, 74, G90_FieldKind::Flag, 0},
      {"21", G90_Field::Menge, 24, 34, G90_FieldKind::Number, 3},
      {"21", G90_Field::OmitFlag, 62, 62, G90_FieldKind::Code, 0},
      {"22", G90_Field::EpThirdDecimal, 23, 23, G90_FieldKind::Number, 0},
      {"23", G90_Field::DiscountFactor, 49, 55, G90_FieldKind::Factor, 0},
      {"26", G90_Field::Line, 6, 60, G90_FieldKind::Text, 0},
      {"25", G90_Field::ComplementNr, 73, 74, G90_FieldKind::Complement, 0},
      {"30", G90_Field::Zeit, 3, 12, G90_FieldKind::Number, 4},
      {"34", G90_Field::LosGrNr, 3, 4, G90_FieldKind::Text, 0},
      {"35", G90_Field::LosNr1, 5, 74, G90_FieldKind::Text, 0},
      {"99", G90_Field::ItemCount, 70, 74, G90_FieldKind::Number, 0},
      {"T1", G90_Field::Line, 3, 74, G90_FieldKind::Text, 0},
  };
  for (const Case& c : cases) {
    const G90_FieldLayout* layout = G90_FindField(c.type, c.field);
    // Stops the test here, as the lines below read through the pointer.
    ASSERT_NE(layout, nullptr) << c.type;
    EXPECT_EQ(layout->first, c.first) << c.type;
    EXPECT_EQ(layout->last, c.last) << c.type;
    EXPECT_EQ(layout->kind, c.kind) << c.type;
    EXPECT_EQ(layout->decimals, c.decimals) << c.type;
  }
  // Ties the constant to the table: columns 5 to 74 are 70 columns, and with two columns for each
  // Los that makes 35 in one record.
  EXPECT_EQ(G90_FindField("35", G90_Field::LosNr1)->Width(), 2 * G90_LOSE_PER_RECORD35);
  // T0 is a known record type, as tested above, but carries no text line; a missing field is
  // answered with null, not with an empty layout.
  EXPECT_EQ(G90_FindField("T0", G90_Field::Line), nullptr);
}

// ---------------------------------------------------------------- dates

TEST(G90Dates, TwoDigitYearsUpToEightyAreThisCentury) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  };
  // The turn of the century lies between 80 and 81: "1.2.80" gives 2080 and "1.2.81" gives 1981.
  // Single digits are padded to two. A date of blanks, one without a year and an empty text all
  // give an empty result, not a partial date.
  const Case cases[] = {
      {u"03.02.09", u"03.02.2009"}, {u"03.02.85", u"03.02.1985"}, {u"1.2.80", u"01.02.2080"},
      {u"1.2.81", u"01.02.1981"},   {u"  .  .  ", u""},           {u"03.02", u""},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(G90_ConvertDate(c.text), std::u16string(c.expected));
}

// ---------------------------------------------------------------- messages per fixture

struct G90GoldenCase {
  const char* fixture;
  // What Read90 must return. Most damage still gives true, because the reader reports it and goes
  // on; false stands for a file without its opening record 00 or one that cannot be found.
  bool result;
};

// Each fixture shows one fault of the record frame; its ".messages" file holds the messages the
// read gives. G90_UPDATE_GOLDEN=1 rewrites them (to be reviewed before they are kept).
const G90GoldenCase kG90Golden[] = {
    {"frame-good.d83", true},
    {"frame-lf-only.d83", true},
    {"record-78-columns.d83", true},
    {"record-81-columns.d83", true},
    {"missing-record-99.d83", true},
    {"renumbered-from-5.d83", true},
    {"undefined-record-types.d83", true},
    {"contract-lines-before-00.d83", true},
    {"no-record-00.d83", false},
    {"tender-lose-two-levels-index.d83", true},
    {"complement-body-not-closed.d83", true},
    {"file-that-does-not-exist.d83", false},
    // Damaged frames: a file cut inside its last record, records shorter than 80 columns, and
    // records that end in a carriage return alone.
    {"cut-in-last-record.d83", true},
    {"short-records.d83", true},
    {"cr-only.d83", true},
};

// googletest finds this overload by the parameter's type. Without it the parameter is shown as raw
// bytes, which hold pointer values and say nothing about the case.
void PrintTo(const G90GoldenCase& c, std::ostream* out) { *out << c.fixture; }

class G90GoldenMessages : public testing::TestWithParam<G90GoldenCase> {};

// Compares the whole message list, order and wording included, so a message that is added, lost or
// reworded fails the fixture it concerns.
TEST_P(G90GoldenMessages, ReadGivesTheRecordedMessages) {
  const G90GoldenCase& c = GetParam();
  GAEB_GAEB root;
  EXPECT_EQ(Read90(root, Data(c.fixture)), c.result);
  const std::string actual = Messages(root);
  const std::string goldenPath = Data(std::string(c.fixture) + ".messages");
  // Only a value that starts with '1' rewrites the recorded file. The write comes before the
  // comparison below, so in an update run that comparison just reads back what was written and
  // says nothing about whether the messages are right.
  if (const char* update = std::getenv("G90_UPDATE_GOLDEN"); update && *update == '1')
    G2K_WriteBytes(goldenPath, actual);
  EXPECT_EQ(actual, G2K_ReadBytes(goldenPath)) << c.fixture;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, G90GoldenMessages, testing::ValuesIn(kG90Golden),
                         [](const testing::TestParamInfo<G90GoldenCase>& info) {
                           // googletest accepts only letters, digits and underscores in a test
                           // name, so "frame-good.d83" becomes "frame_good_d83". Two fixtures that
                           // differ only in punctuation would get the same name, which is not
                           // allowed. The cast to unsigned char is needed as std::isalnum is
                           // undefined for negative values.
                           std::string name = info.param.fixture;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// What each damaged frame must not say: a NUL that the file does not hold, a record number
// read from a cut record, the XML reader's words, a column 0.
TEST(G90FrameMessages, DamagedFramesAreNamedAsTheyAre) {
  struct Case {
    const char* fixture;
    const char* expected;  // one record that must be there
  };
  const Case cases[] = {
      // Cut inside its number field: line 12, where the record ends, and not "line 1".
      {"cut-in-last-record.d83", "1 11 159 12:80 | Satzlänge falsch: 79 statt 80 Zeichen, der Satz wird mit "
                                 "Leerzeichen aufgefüllt gelesen. Zeile 12."},
      {"short-records.d83", "1 11 118 7:14 | 7"},
      {"cr-only.d83", "1 11 94 6:1"},
  };
  for (const Case& c : cases) {
    GAEB_GAEB root;
    EXPECT_TRUE(Read90(root, Data(c.fixture))) << c.fixture;
    const std::string messages = Messages(root);
    // A search, not a comparison: the fixtures may give further messages, and the complete lists
    // are held by G90GoldenMessages.
    EXPECT_NE(messages.find(c.expected), std::string::npos) << c.fixture << "\n" << messages;
    // The blanks around 52 keep it from matching inside a longer number. Column 0 needs two
    // patterns, since a position can be followed by a field or by the end of its line.
    for (const char* wrong : {" 52 ", "Falsches Zeichen", "XML", ":0 ", ":0\n"})
      EXPECT_EQ(messages.find(wrong), std::string::npos) << c.fixture << ": " << wrong << "\n" << messages;
  }
  // The CR-only file reads like the same records with CR LF.
  GAEB_GAEB crOnly;
  ASSERT_TRUE(Read90(crOnly, Data("cr-only.d83")));
  ASSERT_NE(crOnly.Vergabe, nullptr);
  ASSERT_NE(crOnly.Vergabe->LV, nullptr);
}

// A quantity field that holds no digits is an error at its line and column, and no quantity.
// Reported, and kept as it stood: read as a number it would be another value, left out the item
// would reach a bid without its quantity. The checks before an export name it.
TEST(G90FrameMessages, QuantityThatIsNoNumberIsKeptAsItStood) {
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, Data("quantity-no-number.d83")));
  const std::string messages = Messages(root);
  EXPECT_NE(messages.find("1 11 24 10:24 | Position | Menge | 1e400\n"), std::string::npos) << messages;
  ASSERT_TRUE(root.Vergabe && root.Vergabe->LV);
  const auto* range = root.Vergabe->LV->LVBereich;
  // Each link is checked before the next is followed, so a model that lacks a group fails the test
  // instead of crashing it. The item lies two groups deep.
  ASSERT_TRUE(range && range->LVBereich && range->LVBereich->Position);
  auto* item = range->LVBereich->Position;
  // Asserted first, as the next line reads the text of the field: the field has to count as filled
  // although its content is no number.
  ASSERT_TRUE(item->m_Menge.HasValue());
  EXPECT_EQ(std::u16string(item->Menge().GetWideValue()), u"1e400");
}

// ---------------------------------------------------------------- values

struct G90ValueCase {
  // Member names from the root down, parted by '/'. "#n" picks a later object of the same name and
  // counts from 0, so "LVGlied" is the first part and "LVGlied#1" the second.
  const char* path;
  const char* expected;  // "<none>": no such field
};

// The mask rows show how five parts arise: the Los with 2 columns, two levels, the item with 4
// columns for PPPP, and the index. "LVGlied#5" must then be missing, which proves that there is no
// sixth. Blanks belong to the values: the OZ " 1" keeps its full width of 2, and the group's text
// keeps the blanks that fill its field.
const G90ValueCase kG90Values[] = {
    {"Vergabe/DP", "83"},
    {"Vergabe/AG/VergNr", "AG-4711"},
    {"Vergabe/AG/DVNr", "DV01"},
    {"Vergabe/AN", "<none>"},
    {"Vergabe/AG/Adresse/Name1", "Stadt Musterhausen"},
    {"Vergabe/AG/Adresse/Name2", "Bauamt"},
    {"Vergabe/AG/Adresse/PLZ", "<none>"},  // the records carry no postcode
    {"Vergabe/VergabeInfo/ErDatum", "01.02.1985"},
    {"Vergabe/VergabeInfo/ErUhrzeit", "12:30"},
    {"Vergabe/VergabeInfo/Wae", "EUR"},
    {"Vergabe/VergabeInfo/WaeBez", "Euro"},
    {"PrjInfo/Name", "GAEB 90"},
    {"PrjInfo/Bez", "Neubau Schule Nord"},
    {"PrjInfo/Wae", "EUR"},
    {"Vergabe/LV/LVInfo/Name", "Rohbau S"},
    {"Vergabe/LV/LVInfo/Bez", "Rohbau Schulzentrum"},
    {"Vergabe/LV/LVInfo/KurzLang", "1"},
    // Mask 1122PPPPI behind a Los flag: Los, two levels, item, index.
    {"Vergabe/LV/LVInfo/LVGlied/Typ", "Los"},
    {"Vergabe/LV/LVInfo/LVGlied/Laenge", "2"},
    {"Vergabe/LV/LVInfo/LVGlied#1/Bez", "Bereich"},
    {"Vergabe/LV/LVInfo/LVGlied#2/Bez", "Abschnitt"},
    {"Vergabe/LV/LVInfo/LVGlied#3/Laenge", "4"},
    {"Vergabe/LV/LVInfo/LVGlied#4/Typ", "Index"},
    {"Vergabe/LV/LVInfo/LVGlied#5/Typ", "<none>"},
    {"Vergabe/LV/LVBereich/OZ", " 1"},
    {"Vergabe/LV/LVBereich/Bez", "Los Rohbau                              "},
    {"GAEBInfo/Version", "1.2"},
    {"GAEBInfo/ProgName", "/ GAEB 90 Import"},
    {"GAEBInfo/Zeichensatz", "ANSI"},
    {"GAEBInfo/_Gaeb90", "1"},
};

void PrintTo(const G90ValueCase& c, std::ostream* out) { *out << c.path; }

class G90ReadValues : public testing::TestWithParam<G90ValueCase> {};

// Reads the fixture anew for each row, so rows do not influence one another and a failure names
// the single path that went wrong.
TEST_P(G90ReadValues, FieldHoldsTheExpectedValue) {
  const G90ValueCase& c = GetParam();
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, Data("frame-good.d83")));
  EXPECT_EQ(G2K_Value(&root, c.path), c.expected) << c.path;
}

INSTANTIATE_TEST_SUITE_P(FrameGood, G90ReadValues, testing::ValuesIn(kG90Values));

// The figures of the fixture fit together, which helps when a row fails: 125,500 times 13,000 is
// the total 1631,50, and the split quantity 62,750 is half of 125,500. 5 percent of 1631,50 is
// 81.575, which rounds to the 81,58 of the discount.
struct TenderCase {
  // The OZ grows along the path, each step adding the columns of its level: " 1" for the Los, "
  // 101" and " 10102" for the groups, " 101020010" for the item, so 2 + 2 + 2 + 4 columns.
  const char* path;
  const char* expected;
};

// Los, two group levels, items with index, a surcharge item: where each lands in the tree.
const TenderCase kTender[] = {
    {"Vergabe/LV/LVBereich/OZ", " 1"},
    {"Vergabe/LV/LVBereich/LVBereich/OZ", " 101"},
    {"Vergabe/LV/LVBereich/LVBereich/_GAEB90_Kennwort", "ERDARB        "},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/OZ", " 10102"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Bez", "Aushub                                  \r\nzweite Zeile                            "},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/OZ", " 101020010"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Menge", "125,500"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/ME", "m3"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Beschreibung/LangtextTB", "J"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position#1/OZ", " 101020020"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position#1/ZZGruppeNr", "1"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position#1/ZZLfdNr", "1"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Beschreibung/Kurztext", "Boden ausheben"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Beschreibung/Langtext",
     "Boden ausheben, Klasse\r\n[TB01Fabrikat: [bitte angeben]]\r\nund seitlich lagern.\r\n"
     "[TA03Farbe [RAL\r\n9010]matt]"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/EP", "13,000"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/GB", "1631,50"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Zeit", "0,50"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/EPAnteil2", "5,000"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/EPAufgl", "J"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position#1/Beschreibung/Kurztext", "Boden verdichten (Alternative)"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Hinweis/Beschreibung/Langtext", "Hinweis zu den Erdarbeiten"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Hinweis/Beschreibung/LangtextTA", "J"},
    {"Vergabe/LV/LVBereich/Summe", "1631,50"},
    {"Vergabe/LV/LVInfo/Summe", "1631,50"},
    {"Vergabe/LV/LVInfo/AnzEPAnteile", "2"},
    {"Vergabe/LV/LVInfo/_GAEB90_Skonto", "3.00"},
    {"Vergabe/LV/LVInfo/_GAEB90_Zahlungsfrist", "14"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Beschreibung/LangtextTA", "J"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Beschreibung/STLBBau/STLBBauKat/KatName", "STLB"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Beschreibung/STLBBau/STLBBauKat/VersJahr", "2009"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Beschreibung/STLBBau/STLBBauKat/LB", "002"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Beschreibung/_Gaeb90_StlPar_Par", "<none>"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Mengensplit/Menge", "62,750"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Mengensplit/KatZuord/KatSchl", "300"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/Mengensplit/KatZuord/_GAEB90_LOKALIT", "Achse 1-3"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/ZuschlPosition/ZuschlTMenge/OZ", " 101020010"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/ZuschlPosition/ZuschlTMenge/TMenge", "125,500"},
    // Record 32: a discount factor 0950000 is 5 percent; a blank discount sign means negative.
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/NachlassProz", "5,00"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/NachlassAbs", "-81,58"},
    {"Vergabe/LV/LVInfo/BezEPAnteil2", "Stoffe"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/ZuschlPosition/OZ", " 101020030"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich/ZuschlPosition/ZuschlArt", "Z"},
    {"Vergabe/LV/LVBereich/LVBereich/LVBereich#1/OZ", "<none>"},
    {"Vergabe/LV/LVBereich#1/OZ", "<none>"},
    {"Vergabe/AN/Adresse/Name1", "Bieter GmbH"},

};

void PrintTo(const TenderCase& c, std::ostream* out) { *out << c.path; }

class G90ReadTender : public testing::TestWithParam<TenderCase> {};

TEST_P(G90ReadTender, FieldHoldsTheExpectedValue) {
  const TenderCase& c = GetParam();
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, Data("tender-lose-two-levels-index.d83")));
  EXPECT_EQ(G2K_Value(&root, c.path), c.expected) << c.path;
}

INSTANTIATE_TEST_SUITE_P(LoseTwoLevelsIndex, G90ReadTender, testing::ValuesIn(kTender));

// A complement has two brackets to close, the inner one of its body and the outer one of the
// complement: "[TA01Leuchte [Typ]]". When the text ends first, both are added, in the short text
// as well as in the long one.
TEST(G90Reader, OpenComplementBodiesAreClosedWhenTheTextEnds) {
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, Data("complement-body-not-closed.d83")));
  EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVBereich/Position/Beschreibung/Kurztext"), "[TA01Leuchte [Typ]]");
  EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVBereich/Position/Beschreibung/Langtext"),
            "Leuchte liefern, Typ:\r\n[TB02Fabrikat [bitte\r\neintragen]]");
  EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVBereich/Position/Beschreibung/LangtextTB"), "J");
  // The next item starts clean: nothing of the open complement before it runs into its text.
  EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVBereich/Position#1/Beschreibung/Langtext"), "Zweite Position");
}

// The place of the contract lines decides their target. Ahead of record 00 they go to the ZusText
// of the award, marked "Anfang", and the one at the root stays missing; after it they go to the
// root, marked "Ende", as the T2 test below shows.
TEST(G90Reader, ContractTextsBeforeTheOpeningRecordGoToTheAward) {
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, Data("contract-lines-before-00.d83")));
  EXPECT_EQ(G2K_Value(&root, "Vergabe/ZusText/TextRTF"), "Vertragstext Zeile 1\r\n");
  EXPECT_EQ(G2K_Value(&root, "Vergabe/ZusText/_GAEB90_Vertragliche_Regelungen"), "Anfang");
  EXPECT_EQ(G2K_Value(&root, "ZusText"), "<none>");
}

// A file of records given as type and {column, text} pairs, numbered from 1, CR LF.
std::string Records(std::initializer_list<std::pair<const char*, std::vector<std::pair<int, std::string>>>> records) {
  std::string out;
  int number = 0;
  for (const auto& [type, fields] : records) {
    // Starts from 80 blanks, so columns that no pair names read as empty fields.
    std::string line(80, ' ');
    line.replace(0, 2, type);
    // Columns count from 1, string positions from 0. A text has to end by column 74: the record
    // number written below covers columns 75 to 80, and a text that ran past column 80 would make
    // the line longer.
    for (const auto& [column, text] : fields) line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    char digits[16];
    // The number goes on to 0 after 999999, as the field has six digits: the millionth record is
    // written as 000000.
    std::snprintf(digits, sizeof digits, "%06d", ++number % 1000000);
    line.replace(74, 6, digits);
    out += line + "\r\n";
  }
  return out;
}

// The mask field of record 00 has 9 columns, 63 to 71. The mask "112233PPPPP" needs 11, and so
// does the OZ "01020300010", while record 21 has room for only "010203000" before its flags at
// column 12. Record 77 brings the longer forms, the mask ahead of the items and the OZ behind the
// item it belongs to.
TEST(G90Reader, Record77CarriesLongMasksAndOzsOnlyWithItsOption) {
  const std::string path = G2K_TempFolder() + "/za77.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, Records({
      {"00", {{11, "83"}, {63, "000000000"}, {72, "90"}}},
      {"77", {{3, "MASKE"}, {20, "112233PPPPP"}}},
      {"21", {{3, "010203000"}, {12, "NNN"}}},
      {"77", {{3, "OZ"}, {20, "01020300010"}}},
      {"99", {}},
  })));
  GAEB_GAEB with;
  // Options must be set before the read; the model is built record by record and a later change
  // would not reach it.
  with.SetOptions(u"gaeb90useZA77");
  ASSERT_TRUE(Read90(with, path));
  // Three group levels above the item show that the long mask took the place of the zeros in
  // record 00, and the 11-column OZ that the second record 77 replaced the cut one.
  EXPECT_EQ(G2K_Value(&with, "Vergabe/LV/LVBereich/LVBereich/LVBereich/Position/OZ"), "01020300010");
  EXPECT_EQ(Messages(with), "");
  GAEB_GAEB without;
  ASSERT_TRUE(Read90(without, path));
  EXPECT_EQ(G2K_Value(&without, "Vergabe/LV/LVInfo/LVGlied/Typ"), "<none>");  // mask of zeros
  // Without the option the record is kept as it stands, type included, so its content is not lost.
  // Only the first 7 characters are compared.
  EXPECT_EQ(G2K_Value(&without, "Vergabe/LV/_GAEB90_ZA77").substr(0, 7), "77MASKE");
}

// Each line is stored with a CR LF behind it, the last one too, which is why a single line gives
// "Erste\r\n".
TEST(G90Reader, T2LinesAreTheSecondContractTextOnlyWithTheirOption) {
  const std::string path = G2K_TempFolder() + "/t2.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, Records({
      {"00", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}},
      {"T0", {}},
      {"T1", {{3, "Erste"}}},
      {"T2", {{3, "Zweite"}}},
      {"T9", {}},
      {"99", {}},
  })));
  GAEB_GAEB with;
  with.SetOptions(u"gaeb90useT2");
  ASSERT_TRUE(Read90(with, path));
  EXPECT_EQ(G2K_Value(&with, "ZusText/TextRTF"), "Erste\r\n");
  EXPECT_EQ(G2K_Value(&with, "ZusText/Text"), "Zweite\r\n");
  EXPECT_EQ(G2K_Value(&with, "ZusText/_GAEB90_Vertragliche_Regelungen"), "Ende");
  EXPECT_EQ(Messages(with), "");
  GAEB_GAEB without;
  ASSERT_TRUE(Read90(without, path));
  EXPECT_EQ(G2K_Value(&without, "ZusText/Text"), "");  // the (empty) second text is still stored
  EXPECT_EQ(Messages(without), "1 11 56 4:1 | T2 | 4\n");
}

// One price record and the single value it must leave on the item. In the first row "0000012345"
// with two implied decimals is 123.45, the extra digit "6" makes it 123.456, and the sign in
// column 12 makes it negative.
struct PriceCase {
  // Also the name of the test, so it may hold only letters, digits and underscores and must be
  // unique in the table.
  const char* name;
  // Null reads with the default options. "noCalcGaeb90GB" shows the difference: the total 1000.00
  // with the factor "0950000", that is 0.95, becomes 950,00 by default and stays 1000,00 with the
  // option.
  const char16_t* options;
  const char* type;                                 // "22" or "23"
  std::vector<std::pair<int, std::string>> fields;  // of the price record
  const char* field;                                // below the position
  // Where a record must not take effect this is the state from before it: record 21 sets the
  // quantity "00000001000", 1.000, and the 5.000 of a record 23 is refused, so "1,000" stays. With
  // an unknown OZ the item has no unit price at all.
  const char* expected;
  // The full list up to the message about the missing record 99; empty means that the record is
  // read without complaint.
  const char* messages;
};

// Prices and totals of records 22 and 23 on the item "010010" of a tender with mask 11PPPP.
const PriceCase kPrices[] = {
    {"NegativeUnitPriceWithThirdDecimal", nullptr, "22", {{3, "010010"}, {12, "-"}, {13, "0000012345"}, {23, "6"}},
     "EP", "-123,456", ""},
    {"DiscountFactorGivesPercent", nullptr, "23", {{3, "010010"}, {49, "0950000"}}, "NachlassProz", "5,00", ""},
    {"TotalLessDiscountWithCalc", nullptr, "23", {{3, "010010"}, {25, "000000100000"}, {49, "0950000"}}, "GB",
     "950,00", ""},
    {"TotalAsReadWithoutCalc", u"noCalcGaeb90GB", "23", {{3, "010010"}, {25, "000000100000"}, {49, "0950000"}},
     "GB", "1000,00", ""},
    {"EstimatedDiscountIsNegated", nullptr, "22", {{3, "010010"}, {56, "-"}, {57, "00500"}}, "NachlassProz", "5,00",
     ""},
    {"QuantityWithoutFreeQuantityFlag", nullptr, "23", {{3, "010010"}, {38, "00000005000"}}, "Menge", "1,000",
     "1 11 121 3:38 | 3\n"},
    {"UnknownOzInATender", nullptr, "22", {{3, "010099"}, {13, "0000000100"}}, "EP", "<none>",
     "1 11 93 3:3 | 3 | 010099\n1 11 59 3:3 | 22 | 3\n1 11 57 3:3 | 22\n"},
};

void PrintTo(const PriceCase& c, std::ostream* out) { *out << c.name; }

class G90Prices : public testing::TestWithParam<PriceCase> {};

TEST_P(G90Prices, PriceRecordFillsThePosition) {
  const PriceCase& c = GetParam();
  std::string line(80, ' ');
  line.replace(0, 2, c.type);
  for (const auto& [column, text] : c.fields) line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  // Written after the fields, so it stands whatever they hold. It has to be 3, or the reader would
  // report a wrong record number on top of the expected messages.
  line.replace(74, 6, "000003");
  std::string bytes = Records({{"00", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}},
                               {"21", {{3, "010010"}, {12, "NNN"}, {24, "00000001000"}, {35, "St"}}}});
  bytes += line + "\r\n";
  const std::string path = G2K_TempFolder() + "/price.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, bytes));
  GAEB_GAEB root;
  // The pointer is null for most rows, and those leave the options of the root alone.
  if (c.options) root.SetOptions(c.options);
  Read90(root, path);
  EXPECT_EQ(G2K_Value(&root, std::string("Vergabe/LV/LVBereich/Position/") + c.field), c.expected);
  std::string messages = Messages(root);
  // Cuts at message 94, which comes at the end of the file. If it does not occur, find gives npos
  // and substr keeps the whole text.
  messages = messages.substr(0, messages.find("1 11 94"));  // this file has no closing record
  EXPECT_EQ(messages, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Records, G90Prices, testing::ValuesIn(kPrices),
                         [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST(G90Reader, TypesAreReadAsNumbersButOnlyTheExact00Opens) {
  const std::string path = G2K_TempFolder() + "/types.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, Records({
      {" 0", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}},
      {"00", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}},
      {" 2", {{3, "Projekt"}}},
      {"5 ", {}},
      {"05", {}},
      {"99", {}},
  })));
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, path));
  EXPECT_EQ(G2K_Value(&root, "PrjInfo/Bez"), "Projekt");
  EXPECT_EQ(Messages(root), "1 11 56 1:1 |  0 | 1\n1 11 56 4:1 | 5  | 4\n1 11 57 4:1 | 5 \n");
}

// Mutated copies of the full tender: whatever the damage, the reader ends with a model and a
// bounded message list (the sanitizers watch the rest).
TEST(G90Fuzz, MutatedTendersReadToTheEnd) {
  const std::string original = G2K_ReadBytes(Data("tender-lose-two-levels-index.d83"));
  ASSERT_FALSE(original.empty());
  const std::string path = G2K_TempFolder() + "/mutated.d83";
  // A fixed start value, so a round that fails can be run again with the same data.
  std::uint32_t state = 12345;
  // A linear congruential generator: the unsigned product wraps at 2 to the 32, which is defined
  // behaviour and part of the sequence.
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  // Bytes the reader treats in a special way: blanks, digits, the quote of complements, signs and
  // flags, line ends, brackets, a NUL and a letter of code page 850. The NUL lies inside the
  // array, so its length has to come from sizeof; strlen would stop there.
  const char alphabet[] = " 0123456789'-XABLNTZ\r\n[]\x00\x8E";
  for (int round = 0; round < 150; ++round) {
    std::string bytes = original;
    const int edits = 1 + static_cast<int>(next() % 12);
    // Stops when the erasing edits have left nothing, as the modulo below needs a size above 0.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const std::size_t at = next() % bytes.size();
      switch (next() % 4) {
        case 0: bytes[at] = alphabet[next() % (sizeof alphabet - 1)]; break;
        // Up to 90 bytes, more than the 82 of a record with its CR LF, so a whole record can
        // vanish or two can run together.
        case 1: bytes.erase(at, 1 + next() % 90); break;
        case 2: bytes.insert(at, std::string(1 + next() % 90, alphabet[next() % (sizeof alphabet - 1)])); break;
        // Inserts a piece as long as one record with its line end, taken from anywhere in the
        // file, so it usually starts in the middle of a record. Near the end substr gives what is
        // left.
        default: bytes.insert(at, bytes.substr(next() % bytes.size(), 82)); break;
      }
    }
    ASSERT_TRUE(G2K_WriteBytes(path, bytes));
    GAEB_GAEB root;
    // Odd rounds read with the optional records switched on and even rounds with record 77
    // switched off, so the damage meets both ways through the reader.
    root.SetOptions(round % 2 ? u"gaeb90useZA77 gaeb90useZA75 gaeb90useT2" : u"gaeb90noUseZA77");
    // The result is not compared, because an edit may hit record 00, and then false is correct.
    Read90(root, path);
    // One more than the limit is allowed for the closing notice that there are too many messages.
    EXPECT_LE(root.CountMessages(), GAEB_MAX_READER_MESSAGES + 1) << round;
    // Must be there even when the read failed, as the model has to stay usable.
    EXPECT_NE(root.GAEBInfo, nullptr) << round;
  }
}

struct LineCase {
  const char* name;
  const char* tail;  // bytes after a good record 00 (line 1)
  const char* messages;
};

// Damage between the lines themselves; the messages leave out the missing record 99.
const LineCase kLines[] = {
    {"FinalControlCharacterIsAnEmptyLine", "\x1A", "2 11 75 2:1 | 2\n"},
    // The joined line starts with the blank line's LF and has 81 characters (51, where the 81st
    // stands); a line break is no NUL, and the number of a record of the wrong length counts for
    // nothing.
    {"BlankLineJoinsTheNextRecordWhichIsThenTooLong", "\r\n99<pad>000002\r\n",
     "1 11 118 2:1 | 2\n1 11 51 2:81 | 2\n"},
    {"LfOnlyReadsLikeCrLf", "99<pad>000002\n", ""},
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class G90Lines : public testing::TestWithParam<LineCase> {};

TEST_P(G90Lines, DamageGivesItsMessages) {
  const LineCase& c = GetParam();
  std::string tail = c.tail;
  // Only the first "<pad>" is replaced; a row without one, such as the single control character,
  // is used as it stands.
  if (const std::size_t at = tail.find("<pad>"); at != std::string::npos) tail.replace(at, 5, std::string(72, ' '));
  const std::string path = G2K_TempFolder() + "/lines.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, Records({{"00", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}}}) + tail));
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, path));
  std::string messages = Messages(root);
  // Rows that do hold a readable record 99 give no message 94; nothing is cut then and the list is
  // compared whole.
  messages = messages.substr(0, messages.find("1 11 94"));
  EXPECT_EQ(messages, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Frame, G90Lines, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Checks the calls the reader makes on a progress object: the range once, then positions that do
// not go back and do not exceed the range.
TEST(G90Reader, ProgressRunsFromZeroToAHundred) {
  struct Recorder : GAEB_Progress {
    std::vector<int> positions;
    int ranges = 0;
    // Counts only a call with exactly 0 and 100, so a wrong range shows as a count of 0. The comma
    // operator lets both methods do their work and return 1.
    int SetRange(int low, int high) override { return ranges += (low == 0 && high == 100), 1; }
    int SetPos(int position) override { return positions.push_back(position), 1; }
  } progress;
  const std::string path = G2K_TempFolder() + "/progress.d83";
  ASSERT_TRUE(G90_WriteSyntheticTender(path, 300));
  GAEB_GAEB root;
  root.ResetCharsetConversion();
  // Calls ReadGaeb90 directly in order to hand over the progress object.
  ASSERT_TRUE(root.ReadGaeb90(Wide(path).c_str(), &progress));
  EXPECT_EQ(progress.ranges, 1);
  // 1500 lines at one call for every 101 lines are about 14 calls, so 10 leaves room for small
  // changes of the synthetic tender.
  ASSERT_GE(progress.positions.size(), 10u);  // once per 101 lines of about 1500
  EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
  EXPECT_LE(progress.positions.back(), 100);
  EXPECT_GE(progress.positions.back(), 90);
}

// Gives more faults than the reader may list. The surplus is dropped and one notice takes its
// place, so a badly damaged file cannot fill the memory with messages.
TEST(G90Reader, MessagesAreCappedPerFile) {
  std::string bytes = Records({{"00", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}}});
  const std::string shortLine(79, '7');  // every line too short: one message 51 each
  for (int i = 0; i < GAEB_MAX_READER_MESSAGES + 5; ++i) bytes += shortLine + "\r\n";
  const std::string path = G2K_TempFolder() + "/many.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, bytes));
  GAEB_GAEB root;
  Read90(root, path);
  // The limit plus the notice itself, however many faults follow.
  EXPECT_EQ(root.CountMessages(), GAEB_MAX_READER_MESSAGES + 1);
  const std::string list = Messages(root);
  EXPECT_NE(list.find("Zu viele Meldungen"), std::string::npos);
}

TEST(G90Reader, TextsStopGrowingAtTheirLimit) {
  std::string bytes = Records({{"00", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}}, {"21", {{3, "010010"}, {12, "NNN"}}}});
  std::string file = bytes;
  // Enough lines to pass the limit for certain: the text alone, 55 characters a line, would reach
  // it, each joined line adds a CR LF, and 50 more lines follow.
  const int lines = static_cast<int>(G90_MAX_TEXT / 55) + 50;
  for (int i = 0; i < lines; ++i) {
    std::string line(80, ' ');
    line.replace(0, 2, "26");
    // String position 5 is column 6, the first of the text field 6 to 60, which is filled
    // completely.
    line.replace(5, 55, std::string(55, 'x'));
    char digits[16];
    // Records 00 and 21 have the numbers 1 and 2, so the first text line is number 3. Without the
    // right numbers the list would be full of other messages and the one looked for could be cut
    // off.
    std::snprintf(digits, sizeof digits, "%06d", (i + 3) % 1000000);
    line.replace(74, 6, digits);
    file += line + "\r\n";
  }
  const std::string path = G2K_TempFolder() + "/long-text.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, file));
  GAEB_GAEB root;
  Read90(root, path);
  const std::string text = G2K_Value(&root, "Vergabe/LV/LVBereich/Position/Beschreibung/Langtext");
  EXPECT_LE(text.size(), G90_MAX_TEXT);
  // The text must also come close to the limit. A joined line takes 57 characters, so stopping at
  // the last line that fits stays within 100 of it, while a text thrown away entirely would fail
  // here.
  EXPECT_GT(text.size(), G90_MAX_TEXT - 100);
  EXPECT_EQ(Messages(root).find("Text zu lang") == std::string::npos, false);
}

// All 80 columns are kept, with the type at the front, the blanks in between and the record number
// "000007" from column 75 on, so the record can be written back as it was.
TEST(G90Reader, FreeRecordsAreKeptWholeOnTheCurrentGroup) {
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, Data("frame-good.d83")));
  const std::string kept = G2K_Value(&root, "Vergabe/LV/LVBereich/_GAEB90_ZA70");
  EXPECT_EQ(kept.size(), 80u);
  EXPECT_EQ(kept.substr(0, 13), "70freier Satz");
  EXPECT_EQ(kept.substr(74), "000007");
}

TEST(G90Reader, LfOnlyLinesReadLikeCrLfLines) {
  GAEB_GAEB crlf, lf;
  ASSERT_TRUE(Read90(crlf, Data("frame-good.d83")));
  ASSERT_TRUE(Read90(lf, Data("frame-lf-only.d83")));
  // Empty text means that the two models do not differ; this covers every value compared by
  // G2K_ModelDifference, not just the rows of kG90Values.
  EXPECT_EQ(G2K_ModelDifference(crlf, lf), "");
  EXPECT_EQ(Messages(lf), "");
}

// Takes one value each from the LV, the award and a group, the same that frame-good.d83 gives. A
// damaged or foreign record may cost a message but not the records around it.
TEST(G90Reader, BrokenTwinsKeepEveryGoodRecord) {
  for (const char* fixture : {"record-78-columns.d83", "record-81-columns.d83", "missing-record-99.d83",
                              "renumbered-from-5.d83", "undefined-record-types.d83",
                              "contract-lines-before-00.d83"}) {
    GAEB_GAEB root;
    Read90(root, Data(fixture));
    EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVInfo/Bez"), "Rohbau Schulzentrum") << fixture;
    EXPECT_EQ(G2K_Value(&root, "Vergabe/VergabeInfo/Wae"), "EUR") << fixture;
    EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVBereich/OZ"), " 1") << fixture;
  }
}

// The reader takes the file in blocks of 64 KiB. The lines around the first boundary end with a
// lone CR, and cutting the LF of the first lines one by one moves them over it: every place of a
// record (its CR, the byte after it that is read ahead and given back, a CR LF pair) comes to lie
// on the boundary once.
TEST(G90Reader, LineEndsOnTheBoundaryOfAReadBlockReadLikeAnyOther) {
  const std::string path = G2K_TempFolder() + "/blocks.d83";
  ASSERT_TRUE(G90_WriteSyntheticTender(path, 200));
  const std::string bytes = G2K_ReadBytes(path);
  // Every line has 82 bytes, 80 columns and CR LF, so line n starts at byte n * 82.
  const std::size_t lines = bytes.size() / 82;
  const std::size_t boundaryLine = (std::size_t{1} << 16) / 82;
  // The window of lone CRs ends 20 lines after the boundary line and has to lie within the file.
  ASSERT_GT(lines, boundaryLine + 20);
  GAEB_GAEB expected;
  ASSERT_TRUE(Read90(expected, path));
  const std::string expectedMessages = Messages(expected);
  // Each step takes one more LF from the front and so moves everything behind it one byte towards
  // the start. 83 steps cover the 81 bytes of a record with a lone CR and a little more.
  for (std::size_t cut = 0; cut <= 82; ++cut) {
    std::string shifted;
    for (std::size_t line = 0; line < lines; ++line) {
      // The window is the 20 lines before the boundary line and the 20 from it on. The first part
      // adds on the left instead of subtracting on the right, as the numbers are unsigned. The
      // first 82 lines are far from the window, so the two conditions do not mix.
      const bool loneCr = line < cut || (line + 20 >= boundaryLine && line < boundaryLine + 20);
      // 81 bytes are the record and its CR, 82 include the LF.
      shifted += bytes.substr(line * 82, loneCr ? 81 : 82);
    }
    const std::string cutPath = G2K_TempFolder() + "/blocks-cut.d83";
    ASSERT_TRUE(G2K_WriteBytes(cutPath, shifted));
    GAEB_GAEB root;
    ASSERT_TRUE(Read90(root, cutPath)) << cut;
    EXPECT_EQ(G2K_ModelDifference(expected, root), "") << cut;
    // Messages carry line numbers, so equal lists also show that no line was counted twice or
    // skipped at the boundary.
    EXPECT_EQ(Messages(root), expectedMessages) << cut;
  }
}

TEST(G90Reader, ReadFileTakesTheGaeb90PathOnlyWithItsOption) {
  GAEB_GAEB off;
  EXPECT_FALSE(off.ReadFile(Wide(Data("frame-good.d83")).c_str()));
  GAEB_GAEB on;
  on.SetOptions(u"enableGaeb90");
  EXPECT_TRUE(on.ReadFile(Wide(Data("frame-good.d83")).c_str()));
  EXPECT_EQ(G2K_Value(&on, "Vergabe/DP"), "83");
}

TEST(G90Reader, CodePage850TextsBecomeTheirCharacters) {
  const std::string path = G2K_TempFolder() + "/umlaut.d83";
  ASSERT_TRUE(G90_WriteSyntheticTender(path, 0));
  std::string bytes = G2K_ReadBytes(path);
  // Record 02 is the third line; "\x8E" is 'Ä' and "\xE1" is 'ß' in code page 850.
  const std::size_t at = 2 * 82 + 2;
  // Six bytes replace six, so the record keeps its 80 columns. The literal is split because a hex
  // escape takes in all hex digits that follow: "\xE1ere" would be read as one longer escape.
  bytes.replace(at, 6, "\x8E" "u\xE1" "ere");
  ASSERT_TRUE(G2K_WriteBytes(path, bytes));
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, path));
  // 8 bytes of UTF-8 for 6 characters: the two converted letters take 2 bytes each.
  EXPECT_EQ(G2K_Value(&root, "PrjInfo/Bez").substr(0, 8), "\xC3\x84u\xC3\x9F" "ere");
}

// Text lines of records 25 and 26 as the reader joins them: one item, its short and long text
// lines in file order (column 3 on), and the texts the model then holds (UTF-8).
struct TextLinesCase {
  const char* name;
  // Each text starts at column 3 of its line, as LongLine and ShortLine make them; type and record
  // number are added by the test.
  std::vector<std::pair<const char*, std::string>> lines;  // record type, columns 3..
  const char* shortText;
  const char* longText;
};

// Record 26: complement number in columns 3-4, kind in 5, text in 6-60. Record 25: text in 3-72,
// complement number in 73-74.
std::string LongLine(const char* number, const char* kind, const std::string& text) {
  // 58 columns stand for 3 to 60, so position 0 is column 3, position 2 the kind in column 5 and
  // position 3 the text from column 6. The number must have exactly two characters and the kind
  // one, blanks if there is none, or everything behind them shifts. The text has room for 55.
  std::string columns(58, ' ');
  columns.replace(0, 2, number);
  columns.replace(2, 1, kind);
  columns.replace(3, text.size(), text);
  return columns;
}

std::string ShortLine(const std::string& text, const char* number) {
  // 72 columns stand for 3 to 74; position 70 is column 73. The text comes first and may take 70
  // columns, the complement number two.
  std::string columns(72, ' ');
  columns.replace(0, text.size(), text);
  columns.replace(70, 2, number);
  return columns;
}

// A quote opens or closes a complement body, shown as '[' and ']', so brackets of the text itself
// become braces. Blanks behind a closed body depend on the line: "'bitte angeben' Typ" keeps the
// blank before "Typ", but on a continuation line "9010'   matt  " gives "]matt". A first line
// without a body goes inside the bracket when text stands before it ("Hersteller"), and outside at
// the start of the text ("Anfang").
const TextLinesCase kTextLines[] = {
    {"BlanksAtTheEndGoAndAtTheStartStay",
     {{"26", LongLine("  ", " ", "  Boden ausheben   ")}, {"26", LongLine("  ", " ", "und lagern")}},
     "<none>", "  Boden ausheben\r\nund lagern"},
    {"BlankLinesStayAsEmptyLines",
     {{"26", LongLine("  ", " ", "erste")}, {"26", LongLine("  ", " ", "")}, {"26", LongLine("  ", " ", "dritte")}},
     "<none>", "erste\r\n\r\ndritte"},
    {"BracketsBecomeBraces", {{"26", LongLine("  ", " ", "DIN [18300] ]x[")}}, "<none>", "DIN {18300} }x{"},
    {"CodePage850Letters",
     {{"26", LongLine("  ", " ", "Ma\xE1" "e f\x81r Fl\x84" "che \x8E\x99\x9A")}},
     "<none>", "Ma\xC3\x9F" "e f\xC3\xBCr Fl\xC3\xA4" "che \xC3\x84\xC3\x96\xC3\x9C"},
    {"TextFillsTheWholeField",
     {{"26", LongLine("  ", " ", std::string(55, 'x'))}, {"26", LongLine("  ", " ", std::string(54, 'y') + "z")}},
     "<none>", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n"
               "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyz"},
    {"BidderComplementOnOneLine",
     {{"26", LongLine("  ", " ", "Leuchte liefern,")}, {"26", LongLine("01", "B", "Fabrikat: 'bitte angeben' Typ")}},
     "<none>", "Leuchte liefern,\r\n[TB01Fabrikat: [bitte angeben] Typ]"},
    {"OwnerComplementBodyOverTwoLines",
     {{"26", LongLine("  ", " ", "Anstrich")}, {"26", LongLine("03", "A", "Farbe 'RAL")},
      {"26", LongLine("03", "A", "9010'   matt  ")}},
     "<none>", "Anstrich\r\n[TA03Farbe [RAL\r\n9010]matt]"},
    {"LowerCaseKindAndACaptionOverTwoLines",
     {{"26", LongLine("  ", " ", "Text")}, {"26", LongLine("02", "b", "Hersteller")},
      {"26", LongLine("02", "b", "und Typ 'eintragen'")}},
     "<none>", "Text\r\n[TB02Hersteller\r\nund Typ [eintragen]]"},
    {"TailAfterAClosedComplementJoinsIt",
     {{"26", LongLine("  ", " ", "Text")}, {"26", LongLine("04", "A", "Dicke 'mm'")},
      {"26", LongLine("04", "A", "   weiter  ")}},
     "<none>", "Text\r\n[TA04Dicke [mm]\r\nweiter]"},
    {"ComplementAtTheStartOfTheText",
     {{"26", LongLine("05", "A", "Anfang")}, {"26", LongLine("05", "A", "Wert 'x'")}},
     "<none>", "Anfang\r\n[TA05Wert [x]]"},
    {"NewNumberClosesAnOpenBody",
     {{"26", LongLine("  ", " ", "Text")}, {"26", LongLine("06", "A", "Wert 'offen")},
      {"26", LongLine("07", "B", "Marke 'Z'")}},
     "<none>", "Text\r\n[TA06Wert [offen]]\r\n[TB07Marke [Z]]"},
    {"ShortTextWithComplement",
     {{"25", ShortLine("Leuchte 'Typ' rund", "01")}, {"26", LongLine("  ", " ", "lang")}},
     "[TA01Leuchte [Typ] rund]", "lang"},
    {"ShortTextOverTwoLines",
     {{"25", ShortLine("Boden \x84" "ndern", "  ")}, {"25", ShortLine("  und mehr   ", "  ")}},
     "Boden \xC3\xA4ndern\r\n  und mehr", "<none>"},
};

void PrintTo(const TextLinesCase& c, std::ostream* out) { *out << c.name; }

class G90TextLines : public testing::TestWithParam<TextLinesCase> {};

// Builds record 00, one item and the lines of the row, then compares both texts of the item.
// Comparing both shows that a line of record 25 does not end up in the long text or the other way
// round.
TEST_P(G90TextLines, JoinedAsTheFormatSays) {
  const TextLinesCase& c = GetParam();
  std::string bytes = Records({{"00", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}}, {"21", {{3, "010010"}, {12, "NNN"}}}});
  // Records 00 and 21 are numbers 1 and 2; the count is raised before it is printed, so the lines
  // start at 3.
  int number = 2;
  for (const auto& [type, columns] : c.lines) {
    std::string line(80, ' ');
    line.replace(0, 2, type);
    line.replace(2, columns.size(), columns);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", ++number);
    line.replace(74, 6, digits);
    bytes += line + "\r\n";
  }
  const std::string path = G2K_TempFolder() + "/text-lines.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, bytes));
  GAEB_GAEB root;
  Read90(root, path);
  EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVBereich/Position/Beschreibung/Kurztext"), c.shortText);
  EXPECT_EQ(G2K_Value(&root, "Vergabe/LV/LVBereich/Position/Beschreibung/Langtext"), c.longText);
}

INSTANTIATE_TEST_SUITE_P(Records25And26, G90TextLines, testing::ValuesIn(kTextLines),
                         [](const testing::TestParamInfo<TextLinesCase>& info) { return std::string(info.param.name); });

// Record types and numbers are read like atol over the columns: a letter of code page 850 ends
// the number as any other letter does.
TEST(G90Reader, CodePage850LettersEndTypesAndRecordNumbers) {
  std::string bytes = Records({{"00", {{11, "83"}, {63, "11PPPP"}, {72, "90"}}}});
  std::string line(80, ' ');
  line.replace(0, 2, "0\x8E");  // "0Ä": reads as 0 but is no "00"
  // The number is correct, so that only the type of this line is reported.
  line.replace(74, 6, "000002");
  bytes += line + "\r\n";
  // The same line is used again as the closing record, which keeps message 94 out of the list.
  line.replace(0, 2, "99");
  line.replace(74, 6, "00\x9A" "003");  // "00Ü003": reads as 0
  bytes += line + "\r\n";
  const std::string path = G2K_TempFolder() + "/oem-numbers.d83";
  ASSERT_TRUE(G2K_WriteBytes(path, bytes));
  GAEB_GAEB root;
  Read90(root, path);
  // Types are shown in UTF-8, hence the two bytes for the letter. The second message points to
  // column 75 and names the number expected, 3, and the number read, 0.
  EXPECT_EQ(Messages(root), "1 11 56 2:1 | 0\xC3\x84 | 2\n1 11 49 3:75 | 3 | 0\n");
}

TEST(G90Reader, SyntheticTenderReadsWithoutFrameMessages) {
  const std::string path = G2K_TempFolder() + "/synthetic.d83";
  ASSERT_TRUE(G90_WriteSyntheticTender(path, 250));
  // No rest means that each record of the synthetic tender has 80 columns and CR LF. The block
  // boundary test and the code page test count their byte positions on that.
  EXPECT_EQ(G2K_ReadBytes(path).size() % 82, 0u);
  GAEB_GAEB root;
  ASSERT_TRUE(Read90(root, path));
  const std::string messages = Messages(root);
  // Only the records whose reading is not built yet may be reported, never the frame.
  for (const char* frame : {" 49 ", " 51 ", " 52 ", " 53 ", " 56 ", " 94 ", " 118 "})
    EXPECT_EQ(messages.find(std::string("1 11") + frame), std::string::npos) << frame << messages;
}


// Makes a number field of one class behind the base pointer. Each instance is a plain function of
// the same type, so the table below can hold the different classes side by side.
template <class Number>
std::unique_ptr<num> G90MakeNumber() {
  return std::make_unique<Number>();
}

// Quantities and prices are stored through num::SetDouble, whose short way for ordinary amounts
// must write exactly what "%.*f" writes: halves and near-halves of the last decimal, carries into
// a new digit, the edge of the short way's range, the sign of zero.
TEST(G90Quantities, NumberTextIsWhatPrintfWritesAtRoundingAndCarryBoundaries) {
  struct Format {
    std::unique_ptr<num> (*make)();
    // Has to match the decimals of the class made, as it is used for the printed text that the
    // field is compared with.
    int decimals;
  };
  const Format formats[] = {{G90MakeNumber<num_20_0>, 0}, {G90MakeNumber<num_14_2>, 2}, {G90MakeNumber<num_14_3>, 3},
                            {G90MakeNumber<num_10_4>, 4}, {G90MakeNumber<num_12_6>, 6}};
  // Dividing by the scale later puts the same critical fractions at the last decimal of each
  // format: 7.5 units are 7.5 for no decimals and 0.075 for two. Values such as 999999.5 carry
  // into a new digit, and those round 0x1p40 lie on both sides of the limit.
  std::vector<double> units;  // in units of the last decimal
  for (const double whole : {0.0, 1.0, 7.0, 99.0, 12345.0, 999999.0, 1e9 - 1, 1e12 - 1, 0x1p40 - 1})
    for (const double part : {0.0, 0.25, 0.49, 0.5 - 0x1p-8, 0.5 - 0x1p-7, 0.5, 0.5 + 0x1p-8, 0.51, 0.75, 0.999})
      units.push_back(whole + part);
  for (const double edge : {0x1p40, 0x1p40 + 0.5, 0x1p41, 1e15, 1e20}) units.push_back(edge);
  // These options belong to the shared default root, not to this test, so the separator is saved
  // here and put back at the end.
  GAEB_Options& options = GAEB_DefaultRoot()->GetOptions();
  const bool saved = options.decimalComma;
  for (const bool comma : {true, false}) {
    options.decimalComma = comma;
    for (const Format& format : formats) {
      const double scale = std::pow(10.0, format.decimals);
      // Special values that no unit gives: both zeros, a tiny negative number that printf writes
      // as a zero with a sign, the smallest positive double, NaN and infinity.
      std::vector<double> values{0.0, -0.0, -1e-9, 5e-324, std::nan(""), HUGE_VAL};
      for (const double u : units) {
        // A few doubles either side: the short way's margin must hold for each of them.
        double v = u / scale;
        // Four doubles down and then nine upwards test the value itself and the four neighbours on
        // either side.
        for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0);
        for (int step = 0; step < 9; ++step, v = std::nextafter(v, HUGE_VAL)) {
          values.push_back(v);
          values.push_back(-v);
        }
      }
      for (const double v : values) {
        std::unique_ptr<num> field = format.make();
        ASSERT_TRUE(field->SetDouble(v));
        GAEB_String printed;
        // printf rounds from the exact binary value, which makes it the measure here. It writes a
        // point, so for the comma setting that is replaced before the comparison.
        printed.Format("%.*f", format.decimals, v);
        if (comma) printed.Replace('.', ',');
        // The value is shown in hexadecimal, as two neighbouring doubles can look the same in
        // decimal.
        ASSERT_STREQ(field->GetValue()->GetNarrow(), printed.GetNarrow())
            << std::hexfloat << v << " with " << format.decimals << " decimals";
      }
    }
  }
  options.decimalComma = saved;
}

// The reader's creation order: the first add numbers an object, a later add keeps that number,
// and the numbers hold over the table's growth, objects added backwards through memory.
TEST(G90CreationOrder, NumbersObjectsInTheOrderTheyWereFirstAdded) {
  // The largest position used is 699 * 4 = 2796, so 3000 suffice. The vector is not changed
  // afterwards: the addresses of its elements are what the order is asked for.
  std::vector<GAEB_GAEB> storage(3000);
  const auto at = [&storage](std::size_t i) { return static_cast<const GAEB_ObjectBase*>(&storage[i]); };
  struct Case {
    const char* name;
    std::size_t count;
    std::size_t stride;
  };
  for (const Case& c : {Case{"few", 5, 1}, Case{"past the first growth", 1500, 1}, Case{"strided", 700, 4}}) {
    SCOPED_TRACE(c.name);
    G90_CreationOrder order;
    // An empty table must answer null too, before anything has been added.
    EXPECT_EQ(order.Find(at(0)), nullptr);
    std::vector<const GAEB_ObjectBase*> added;
    for (std::size_t i = 0; i < c.count; ++i) {
      // Backwards through memory, each object added twice: the second add changes nothing.
      const GAEB_ObjectBase* object = at((c.count - 1 - i) * c.stride);
      order.Add(object);
      order.Add(object);
      added.push_back(object);
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
      const std::size_t* number = order.Find(added[i]);
      ASSERT_NE(number, nullptr) << i;
      // The second add of each object must not have used up a number, or object i would stand at 2
      // * i.
      EXPECT_EQ(*number, i);
    }
    // Asks for an object that was not added but lies close to those that were: between the first
    // two with a stride, otherwise just behind the last.
    if (c.stride > 1) {
      EXPECT_EQ(order.Find(at(1)), nullptr);
    } else {
      EXPECT_EQ(order.Find(at(c.count)), nullptr);
    }
  }
}

// The reader's OZ index: keys fold blanks to '0' and letters to lower case, a key answers its
// objects in the order they were added, and every start of an OZ is a key of its own.
TEST(G90OzIndex, AnswersTheObjectsOfAKeyAndOfEveryStartInTheOrderAdded) {
  std::vector<GAEB_GAEB> storage(6);
  std::vector<GAEB_ObjectBase*> objects;
  for (GAEB_GAEB& object : storage) objects.push_back(&object);
  // The index gets four different keys: "01", "010a", "0" and the empty one. Three spellings share
  // "010a".
  G90_OzIndex index;
  index.Add(u"01", objects[0]);
  index.Add(u"01 A", objects[1]);
  index.Add(u"010a", objects[2]);  // the key of "01 A"
  index.Add(u"0", objects[3]);
  index.Add(u"01 a", objects[4]);  // a third object under that key
  index.Add(u"", objects[5]);
  // Counts objects added, not keys, so the three under one key count three times.
  EXPECT_EQ(index.Count(), 6u);
  // Turns a walk over the index into positions in objects, which show in a failure message where
  // pointers would say nothing. The walk gets a callback and passes it to ForEach or ForEachStart.
  const auto numbers = [&](auto walk) {
    std::vector<std::size_t> found;
    walk([&](GAEB_ObjectBase* object) {
      found.push_back(static_cast<std::size_t>(std::find(objects.begin(), objects.end(), object) - objects.begin()));
    });
    return found;
  };
  struct Case {
    const char16_t* oz;
    // Objects whose key is the whole OZ, in the order added.
    std::vector<std::size_t> whole;
    // Objects of the starts, shortest first, the whole OZ included: "01 A" gives "0" (3), "01"
    // (0), "010" (nothing) and "010a" (1, 2, 4). The empty key is not counted as a start, so
    // object 5 appears only when the empty OZ itself is asked for.
    std::vector<std::size_t> starts;
  };
  const Case cases[] = {
      {u"01 A", {1, 2, 4}, {3, 0, 1, 2, 4}},
      {u"010A", {1, 2, 4}, {3, 0, 1, 2, 4}},
      {u"01", {0}, {3, 0}},
      {u"01 A ", {}, {3, 0, 1, 2, 4}},  // a longer OZ: its starts only
      {u"1", {}, {}},
      {u"0 ", {}, {3}},
      {u"", {5}, {}},
  };
  for (const Case& c : cases) {
    // Narrows the characters one by one for the trace, which is enough as the table holds only
    // ASCII.
    SCOPED_TRACE(std::string(c.oz, c.oz + std::char_traits<char16_t>::length(c.oz)));
    EXPECT_EQ(numbers([&](auto f) { index.ForEach(c.oz, f); }), c.whole);
    EXPECT_EQ(numbers([&](auto f) { index.ForEachStart(c.oz, f); }), c.starts);
  }
}

// Many keys: each still answers its own object after the table has grown several times, and
// keys never added answer nothing.
TEST(G90OzIndex, KeepsEveryKeyOverTheTablesGrowth) {
  std::vector<GAEB_GAEB> storage(7);
  G90_OzIndex index;
  // Gives a different key for each number, with a blank in it so that the folding takes part: 123
  // becomes "23 0123". Numbers go up to 9999 here, so four digits suffice.
  const auto oz = [](int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d %04d", n % 100, n);
    return std::u16string(text, text + std::strlen(text));
  };
  constexpr int kKeys = 5000;
  for (int n = 0; n < kKeys; ++n) {
    GAEB_ObjectBase* object = &storage[static_cast<std::size_t>(n) % storage.size()];
    // Only even numbers are added. The odd ones stay free as keys that look much the same and must
    // still answer nothing.
    const std::u16string key = oz(2 * n);
    if (n % 2 == 0) {
      index.Add(key, object);
    } else {  // as a record 21 adds: the slot asked for first, the hash handed on
      // Both ways of adding take turns in one table, so a hash handed over has to lead to the same
      // place as one worked out by Add.
      const std::uint32_t hash = G90_OzIndex::Hash(key);
      index.Prefetch(hash);
      index.Add(key, object, hash);
    }
  }
  for (int n = 0; n < kKeys; ++n) {
    std::vector<GAEB_ObjectBase*> found, missing;
    index.ForEach(oz(2 * n), [&](GAEB_ObjectBase* object) { found.push_back(object); });
    index.ForEach(oz(2 * n + 1), [&](GAEB_ObjectBase* object) { missing.push_back(object); });
    // Exactly one object, and the right one: 5000 keys share 7 objects, and neighbouring keys have
    // different ones, so a key found in the wrong slot is likely to show.
    ASSERT_EQ(found, std::vector<GAEB_ObjectBase*>{&storage[static_cast<std::size_t>(n) % storage.size()]}) << n;
    ASSERT_TRUE(missing.empty()) << n;
  }
}

TEST(G90OzIndex, SameKeyFoldsBlanksAndLetters) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool same;
  };
  // Length counts, so "01" and "01 " differ although the blank folds to '0'. Letters fold only
  // within ASCII: the two cases of the umlaut remain different keys.
  for (const Case& c : {Case{u"01 A", u"010a", true}, Case{u"01", u"01 ", false}, Case{u"ab", u"AB", true},
                        Case{u"0a", u"0b", false}, Case{u"", u"", true}, Case{u"\u00c4", u"\u00e4", false}}) {
    // Shown as a number, since the character may not be printable; for the empty OZ it is the
    // terminator, 0.
    EXPECT_EQ(G90_OzIndex::SameKey(c.a, c.b), c.same) << static_cast<int>(c.a[0]);
    // Callers hash an OZ for Add themselves: one key, one hash, whatever its spelling.
    if (c.same) {
      // Hash has to fold as SameKey does. If it did not, "010a" would be looked for in another
      // place than the one where "01 A" was stored. Different keys may share a hash, so nothing is
      // asked of them.
      EXPECT_EQ(G90_OzIndex::Hash(c.a), G90_OzIndex::Hash(c.b)) << static_cast<int>(c.a[0]);
    }
  }
}

}  // namespace
