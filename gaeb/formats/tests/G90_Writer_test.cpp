// The GAEB 90 writer record by record: value formats, text lines, the record-type table, header
// and OZ mask, groups, items, options and failures. Whole files are in G90_WriterFiles_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/G90_Reader.h"
#include "gaeb/formats/G90_Writer.h"
#include "gaeb/formats/G90_WriterSupport.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/GAEB_FailingSink.h"
#include "gaeb/model/tests/LocaleTest.h"
#include "platform/codepage.h"

namespace {

// A bill with the given OZ levels in data phase `phase`.
struct Bill {
  // The default levels give item numbers of six digits, such as "010010": two for the group and
  // four for the item. The mask tests pass an empty list and add their levels themselves.
  explicit Bill(int phase, std::initializer_list<std::pair<const char16_t*, int>> levels = {{u"LVStufe", 2},
                                                                                             {u"Position", 4}}) {
    GAEB_Vergabe* vergabe = root.AddVergabe();
    vergabe->DP() = phase;
    lv = vergabe->AddLV();
    info = lv->AddLVInfo();
    info->Bez() = u"LV";
    for (const auto& [typ, length] : levels) {
      GAEB_LVGlied* glied = info->AddLVGlied();
      glied->Typ() = typ;
      glied->Laenge() = length;
    }
  }
  // `oz` is the full number counted from the top, digits of the parent included: a group "02"
  // below "01" is passed as "0102". Without a parent the group is put directly below the bill.
  GAEB_LVBereich* Group(const char16_t* oz, GAEB_LVBereich* parent = nullptr) {
    GAEB_LVBereich* group = parent ? parent->AddLVBereich() : lv->AddLVBereich();
    group->OZ() = oz;
    group->Bez() = u"Gruppe";
    return group;
  }
  // Sets both a short and a long text, which is why the expected record lists show a 25 and a 26
  // behind an item in the phases that write its texts.
  static GAEB_Position* Item(GAEB_LVBereich* group, const char16_t* oz) {
    GAEB_Position* item = group->AddPosition();
    item->OZ() = oz;
    GAEB_Beschreibung* text = item->AddBeschreibung();
    text->Kurztext() = u"Kurz";
    text->Langtext() = u"Lang";
    return item;
  }
  // `lv` and `info` point into the tree under `root`, so they are of use only while this Bill
  // lives. Their null initialisers run before the constructor's body and do not undo what it
  // assigns.
  GAEB_GAEB root;
  GAEB_LV* lv = nullptr;
  GAEB_LVInfo* info = nullptr;
};

// Writes the model and answers its records without line ends; every record is checked for 80
// columns, CR LF and its number.
std::vector<std::string> WriteRecords(GAEB_GAEB& root, const std::string& path, const char16_t* options) {
  // Options gather over calls: the second call comes on top of enableGaeb90 and must not switch it
  // off again. They also stay with `root`, so a test that writes the same bill twice still has
  // those of its first call.
  root.SetOptions(u"enableGaeb90");
  if (*options) root.SetOptions(options);
  // A file left by an earlier write in the same test would otherwise be read back as the result of
  // a write that failed.
  std::filesystem::remove(path);
  // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
  // that answers a vector.
  EXPECT_TRUE(root.WriteFile(Wide(path).c_str()));
  const std::string bytes = G2K_ReadBytes(path);
  std::vector<std::string> records;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    EXPECT_EQ(end - start, 80u);
    // Without a line end `end` is npos: the length check above has already failed, and going on
    // would let end + 2 wrap round to 1 and read the same bytes again.
    if (end == std::string::npos) break;
    records.push_back(bytes.substr(start, end - start));
    char number[16];
    // The number stands in columns 75 to 80 and counts from 1 over the whole file, so it equals
    // the size of `records` once the current one has been added.
    std::snprintf(number, sizeof number, "%06d", static_cast<int>(records.size()));
    EXPECT_EQ(records.back().substr(74), number);
    start = end + 2;
  }
  return records;
}

class G90Writer : public testing::Test {
 protected:
  // A test writes into a folder of its own, which TearDown deletes with whatever the test left in
  // it.
  void SetUp() override { m_folder = G2K_TempFolder(); }
  void TearDown() override {
    // The hooks are not part of the fixture, so one set by a test would otherwise act on the next
    // test's writes too.
    GAEB_ResetWriterHooks();
    std::filesystem::remove_all(m_folder);
  }
  // The extension does not follow the phase: a bill of phase 84 is written to out.d83 as well.
  // Tests that read their file back use the same default.
  std::string Path(const std::string& name = "out.d83") const { return m_folder + "/" + name; }

  // Successive calls write to the same path, so a test that needs the file of the first write must
  // read it before it writes again.
  std::vector<std::string> Write(GAEB_GAEB& root, const char16_t* options = u"") {
    return WriteRecords(root, Path(), options);
  }
  // The type is in columns 1 and 2. The order of the file is kept, so index 0 is the first record
  // of that type; callers that index the answer rely on there being one.
  static std::vector<std::string> OfType(const std::vector<std::string>& records, const char* type) {
    std::vector<std::string> found;
    for (const std::string& r : records)
      if (r.compare(0, 2, type) == 0) found.push_back(r);
    return found;
  }
  // Gives the sequence of types as one text, for example "00 01 02 03 99", so that a record too
  // many, too few or out of order shows in a single comparison.
  static std::string Types(const std::vector<std::string>& records) {
    std::string types;
    for (const std::string& r : records) types += (types.empty() ? "" : " ") + r.substr(0, 2);
    return types;
  }
  // Columns a to b (1-based, inclusive) of a record.
  static std::string Cols(const std::string& record, int a, int b) {
    // Turns the column numbers of the format into an offset and a length: columns 12 to 16 become
    // offset 11 and length 5.
    return record.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
  }
  // Takes blanks from the end only. Leading blanks carry meaning, as in "   Fabrikat:", where they
  // are the empty number and kind of a complement.
  static std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  std::string m_folder;
};

// ---------------------------------------------------------------- record-type table

TEST(G90RecordTypes, RowsNameTheLayoutTableTypesAndAnswerOnlyForKnownPhases) {
  // The count is written out so that a row added to or dropped from the table has to be
  // acknowledged here.
  ASSERT_EQ(std::size(GAEB90_RecordTypes), 37u);
  for (int row = 0; row < GAEB90_ROW_COUNT; ++row) {
    const GAEB90_RecordType& type = GAEB90_RecordTypes[row];
    ASSERT_NE(G90_FindRecord(type.code), nullptr) << type.code;
    EXPECT_FALSE(type.description.empty()) << type.code;
    for (unsigned char use : type.phases) EXPECT_TRUE(use >= 1 && use <= 3) << type.code;
    // Phases outside 81 to 86 neither forbid nor require a record, 80 and 87 being the nearest on
    // both sides. A bill in such a phase can therefore still be written.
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
  // A row with both flags false is optional in that phase, as 23 is in 83: it is written when
  // there is something to put in it. The same type can change sides, as 04 does, which is
  // forbidden in 83 and required in 84.
  const Case cases[] = {{GAEB90_ROW_04, 83, true, false}, {GAEB90_ROW_04, 84, false, true},
                        {GAEB90_ROW_22, 82, false, true}, {GAEB90_ROW_22, 83, true, false},
                        {GAEB90_ROW_23, 83, false, false}, {GAEB90_ROW_23, 86, false, true},
                        {GAEB90_ROW_10, 82, true, false},  {GAEB90_ROW_06, 81, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(GAEB90_IsRecordNotAllowed(c.phase, c.row), c.notAllowed) << c.row << " " << c.phase;
    EXPECT_EQ(GAEB90_IsRecordRequired(c.phase, c.row), c.required) << c.row << " " << c.phase;
  }
}

// A keyword against a member field: a field not made reads as the empty text, as a made one
// does that holds nothing.
TEST(G90WriterValues, KeywordsOfMemberFieldsWhetherMadeOrNot) {
  struct Case {
    const char16_t* value;  // null: the field is not made
    const char* keyword;
    bool equal;
  };
  const Case cases[] = {{nullptr, "J", false}, {nullptr, "", true},   {nullptr, "W", false}, {u"", "J", false},
                        {u"", "", true},       {u"J", "J", true},     {u"j", "J", true},     {u"N", "J", false},
                        {u"W", "w", true},     {u"JA", "J", false},   {u"J", "", false}};
  // Each case takes a new bill, because a field once made by FrMenge() would no longer show the
  // state "not made".
  for (const Case& c : cases) {
    Bill bill(84);
    GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"0010");
    if (c.value) item->FrMenge() = c.value;
    // Peek() looks at the field without making it, whereas the accessor FrMenge() makes it. The
    // check confirms that the null cases really test an absent field.
    ASSERT_EQ(item->m_FrMenge.Peek() != nullptr, c.value != nullptr);
    const std::string what = (c.value ? g90_writer::Narrow(c.value) : std::string("(none)")) + " " + c.keyword;
    EXPECT_EQ(g90_writer::Is(item->m_FrMenge, c.keyword), c.equal) << what;
    // Yes means exactly one letter J in either case; a longer word such as "JA" does not count.
    const bool yes = c.value && (std::u16string_view(c.value) == u"J" || std::u16string_view(c.value) == u"j");
    EXPECT_EQ(g90_writer::IsYes(item->m_FrMenge), yes) << what;
    // A made field answers as the member does.
    if (c.value) {
      EXPECT_EQ(g90_writer::Is(*item->m_FrMenge.Peek(), c.keyword), c.equal) << what;
    }
  }
}

// ---------------------------------------------------------------- value formats

TEST(G90WriterValues, NumbersDatesAndColumnsAsTheFormatWantsThem) {
  GAEB_GAEB root;
  GAEB90Export writer(root);
  // The last case keeps a pointer to this text's buffer, so the text has to live as long as
  // `cases`.
  static const std::string blankRecord(80, ' ');
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
    // comes in through the writer.
    void (*put)(GAEB90Export&);
    int a, b;
    const char* expected;
  };
  // PutNumber drops the fraction after rounding to six decimals: 0.29 * 100 is 28.999999999999996
  // as a double and gives 29, while 1234.5 gives 1234. The price 12.345 thus needs two calls, one
  // for "0000001234" and one for its third decimal "5". PutThirdDecimal rounds to three decimals
  // first, so 12.3449 gives 5 as well, and it leaves a blank for 0.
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
    // The writer keeps one record between calls, so without this the columns of the case before
    // would still be there. The cases that look beyond the columns written depend on it.
    writer.ClearRecord();
    c.put(writer);
    EXPECT_EQ(std::string(writer.Record().substr(static_cast<std::size_t>(c.a - 1),
                                                 static_cast<std::size_t>(c.b - c.a + 1))),
              c.expected)
        << c.what;
  }

  // Only the last two digits of the year are kept, blanks before a digit become zeros, and a text
  // too short for a date gives the empty text instead of a partial one.
  const std::pair<const char*, const char*> dates[] = {
      {"01.02.2000", "01.02.00"}, {"01.02.1999", "01.02.99"}, {"01.02.03", "01.02.03"},
      {"03.02.2009", "03.02.09"}, {" 3. 2.2009", "03.02.09"}, {"12", ""}, {"", ""}, {"1.2", ""}};
  for (const auto& [text, expected] : dates) EXPECT_EQ(GAEB90Export::FormatDate(text), expected) << text;
  EXPECT_STREQ(writer.FormatTwoDigits(7), "07");
}

// A whole number is written digit by digit unless its six rounded decimals could carry into the
// units; every value must give the columns the "%f" text gives: its integer part, the last
// digits when it is too long, zero-filled.
TEST(G90WriterValues, NumbersNearTheCarryAndTheLimitsOfExactIntegersAsTheirFixedText) {
  // The reference the writer is measured against. 41.9999999 has the fixed text "42.000000", of
  // which "42" remains; in six columns it is "000042" and in one column "2". A minus sign is a
  // character like the digits, so -1.0 in six columns gives "0000-1".
  const auto viaFixedText = [](double value, int width) {
    // 1e300 has 301 digits before the point; with the point and six decimals it still fits in 400
    // characters, so the result of to_chars needs no check.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    std::string digits(text, end);
    digits = digits.substr(0, digits.find('.'));
    // Keeps the last digits, so a number too long loses its leading ones. It also makes sure that
    // the subtraction in the next statement, which is unsigned, cannot go below zero.
    if (digits.size() > static_cast<std::size_t>(width)) digits = digits.substr(digits.size() - width);
    std::string filled = std::string(width - digits.size(), ' ') + digits;
    for (char& ch : filled) {
      // Stops at the first character that is not a blank, so only the filling in front is turned
      // into zeros.
      if (ch != ' ') break;
      ch = '0';
    }
    return filled;
  };
  // This is 2^53 = 9007199254740992. Below it a double can hold every whole number; above it only
  // even ones follow at first, which is why the list goes on with 2^53 + 2.
  const double below53 = std::ldexp(1.0, 53);
  // The values around 42 lie on both sides of the carry: 41.99999949 rounds to 41.999999 and stays
  // 41, 41.99999951 rounds to 42.000000 and becomes 42. With 999999.9999996 the carry adds a
  // digit: 1000000, of which six columns show "000000".
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           7.4999999,
                           41.999999,
                           41.9999990,
                           41.99999949,
                           41.9999995,
                           41.99999951,
                           41.9999999,
                           std::nextafter(42.0, 0.0),
                           0.29 * 100,
                           1234.50 * 100,
                           12.345 * 100,
                           (1 - 5 * 0.01) * 1000000,
                           999999.9999996,
                           9999999999.0,
                           123456789012.5,
                           std::nextafter(below53, 0.0),
                           below53 - 0.5,
                           below53,
                           below53 + 2.0,
                           1e20,
                           1e300,
                           -1.0,
                           -0.4,
                           -41.9999999,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  GAEB_GAEB root;
  GAEB90Export writer(root);
  for (const double value : values) {
    for (const int width : {1, 2, 6, 12, 20}) {
      writer.ClearRecord();
      writer.PutNumber(5, 4 + width, value);
      // Infinity has no digits to show and must be written as zero, so the reference is taken for
      // 0.0.
      const double shown = std::isfinite(value) ? value : 0.0;
      EXPECT_EQ(std::string(writer.Record().substr(4, static_cast<std::size_t>(width))), viaFixedText(shown, width))
          << value << " in " << width << " columns";
      // The number starts in column 5 and is followed by a blank column, so that a digit written
      // one column too far to the left or right is noticed.
      EXPECT_EQ(writer.Record().substr(0, 4), "    ") << value;
      EXPECT_EQ(writer.Record()[static_cast<std::size_t>(4 + width)], ' ') << value << " in " << width;
    }
  }
}

// The writer reads a plain decimal itself; any text must give the number GetDouble gives,
// held narrow (ANSI or OEM) or wide.
TEST(G90WriterValues, NumberTextsReadAsGetDoubleReadsThem) {
  // Comma and point are tried as decimal sign, alone, doubled and mixed, along with exponents,
  // signs and texts that are no numbers. The long ones test rounding: 9007199254740993 is 2^53 +
  // 1, which no double holds, so both ways of reading must round to the same neighbour.
  const char* const texts[] = {"0", "7", "-7", "1234,5", "1234.5", "-0", "-0,0", "0,29", "12,345", "12.3456789",
                               "00012,50", ",5", ".5", "5,", "5.", "1,2,3", "1.2.3", "1,2.3", "+5", "--5", "-",
                               ",", "", " 5", "5 ", "1e3", "1,5e2", "12a", "a12", "0x10", "nan", "inf",
                               "123456789012345678901234567890", "1234567890123456789012345678901234567890,5",
                               "0,1000000000000000055511151231257827", "9007199254740993", "4,35", "99999999999999,99"};
  enum class Form { Ansi, Oem, Wide };
  for (const char* text : texts) {
    for (const Form form : {Form::Ansi, Form::Oem, Form::Wide}) {
      // A new model for each form, because ToOem and GetWide change the stored value and the next
      // form would start from the changed one.
      GAEB_GAEB root;
      num_14_3& field = root.AddVergabe()->AddLV()->AddLVBereich()->AddPosition()->EP();
      field.SetText(GAEB_String(text));
      GAEB_String* value = field.GetValue();
      ASSERT_NE(value, nullptr);
      if (form == Form::Oem) value->ToOem();
      if (form == Form::Wide) value->GetWide();
      // Taken after the change of form, so that both functions read the same stored value. The
      // test asks for agreement and not for a particular number.
      const double expected = field.GetDouble();
      const double read = g90_writer::NumberValue(field);
      // NaN is unequal to itself and needs its own test, and -0.0 equals 0.0, so the sign is
      // compared separately. Without the latter, "-0,0" would pass with the minus sign lost.
      const bool same = std::isnan(expected) ? std::isnan(read)
                                             : read == expected && std::signbit(read) == std::signbit(expected);
      EXPECT_TRUE(same)
          << "\"" << text << "\" form " << static_cast<int>(form) << ": " << read << " instead of " << expected;
    }
  }
}

// ---------------------------------------------------------------- text lines

struct TextCase {
  const char* name;
  const char* text;  // UTF-8
  bool wordBreak;
  // One entry per expected record 26, in UTF-8 and without the blanks that fill up the record; an
  // empty entry is a blank record.
  std::vector<std::string> lines;
};

// A line holds 55 characters. "Ausführung sämtlicher Leistungen als Beton- und " has 48, so a
// plain cut adds "Stahlbe" to reach 55, while the word break ends the line at the blank. A word
// with no place to break, such as the one of 60 letters, is cut at 55 in both modes.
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

// WithParamInterface adds the parameter alone. TestWithParam would bring in testing::Test a second
// time beside the one in G90Writer.
class G90WriterTexts : public G90Writer, public testing::WithParamInterface<TextCase> {};

TEST_P(G90WriterTexts, LongTextLines) {
  const TextCase& c = GetParam();
  Bill bill(83);
  GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"010010");
  item->Beschreibung->Langtext() = Wide(c.text).c_str();
  std::vector<std::string> lines;
  // Columns 3 to 5 of record 26 belong to the number and kind of a complement, so the text is read
  // from column 6 to 60. It is turned from the OEM bytes of the file to UTF-8 to be comparable
  // with the table.
  for (const std::string& r : OfType(Write(bill.root, c.wordBreak ? u"gaeb90useWordSoftBreak" : u""), "26"))
    lines.push_back(platform::ToUtf8(platform::ToUtf16(platform::CodePage::Oem, RightTrimmed(Cols(r, 6, 60)))));
  EXPECT_EQ(lines, c.lines);
}

// Test names may hold only letters, digits and underscores, so all else in the description becomes
// an underscore. Two descriptions must still differ after that. The cast is needed because isalnum
// is undefined for negative char values.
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
  // The mark gives the kind and the number, TA and 05, and the inner brackets hold the part to be
  // filled in. In the file those brackets become apostrophes, and the mark itself disappears from
  // the text.
  item->Beschreibung->Kurztext() = u"Farbe [TA05nach Wahl [weiß]].";
  item->Beschreibung->Langtext() = u"Fabrikat:\r\n[TB01Hersteller: [bitte 'genau' angeben] (Pflicht)]\r\nEnde";
  const std::vector<std::string> records = Write(bill.root);
  const std::vector<std::string> shortLines = OfType(records, "25"), longLines = OfType(records, "26");
  // Parts never share a record.
  ASSERT_EQ(shortLines.size(), 3u);
  EXPECT_EQ(RightTrimmed(Cols(shortLines[0], 3, 74)), "Farbe");
  // In record 25 the number goes to the end: 16 characters of text and 54 blanks fill columns 3 to
  // 72, and "05" stands in 73 and 74.
  EXPECT_EQ(Cols(shortLines[1], 3, 74), "nach Wahl 'wei\xE1'" + std::string(54, ' ') + "05");
  EXPECT_EQ(RightTrimmed(Cols(shortLines[2], 3, 74)), ".");
  ASSERT_EQ(longLines.size(), 3u);
  EXPECT_EQ(RightTrimmed(Cols(longLines[0], 3, 60)), "   Fabrikat:");
  // In record 26 number and kind stand in front, in columns 3 to 5. Since apostrophes now enclose
  // the part to be filled in, those already in the text become double quotes so that the two
  // cannot be confused.
  EXPECT_EQ(RightTrimmed(Cols(longLines[1], 3, 60)), "01BHersteller: 'bitte \"genau\" angeben' (Pflicht)");
  EXPECT_EQ(RightTrimmed(Cols(longLines[2], 3, 60)), "   Ende");
}

TEST_F(G90Writer, BidsCarryOnlyBidderComplementsOfItemsButEveryComplementOfSurchargeItems) {
  Bill bill(84);
  GAEB_LVBereich* group = bill.Group(u"01");
  GAEB_Position* item = Bill::Item(group, u"010010");
  item->Beschreibung->LangtextTB() = u"J";
  // A body of 54 characters fills the first line with its opening apostrophe; the line break
  // after it gives a record of its own.
  item->Beschreibung->Langtext() = Wide("Text [TA01Farbe [rot]] [TB02Fabrikat [" + std::string(54, 'x') +
                                      "\r\nweiter]] Ende").c_str();
  GAEB_ZuschlPosition* surcharge = group->AddZuschlPosition();
  surcharge->OZ() = u"010020";
  surcharge->ZuschlArt() = u"Z";
  GAEB_Beschreibung* text = surcharge->AddBeschreibung();
  text->LangtextTB() = u"J";
  text->Langtext() = u"[TA03A [eins]] [TB04B [zwei]]";
  std::vector<std::string> lines;
  for (const std::string& r : OfType(Write(bill.root), "26")) lines.push_back(RightTrimmed(Cols(r, 3, 60)));
  // Of the item only TB02 is left, reduced to its bracketed part; the text around it, its name
  // "Fabrikat" and the TA complement are gone. The surcharge item gives both of its complements,
  // and even the TA one gets the kind B.
  const std::vector<std::string> expected = {"02B'" + std::string(54, 'x'), "02B", "02Bweiter'", "03B'eins'",
                                             "04B'zwei'"};
  EXPECT_EQ(lines, expected);
}

// A bid reads the long texts the conversion leaves as ANSI RTF bytes in one parse from their
// first mark on: the records and reports are those of the same texts held wide, which are
// parsed whole.
TEST_F(G90Writer, BidComplementsOfRtfBytesAsOfTheSameTextsHeldWide) {
  // The marks appear in both notations, as square brackets in the text and as RTF bookmarks with
  // nested fields, next to a text without any mark, short numbers such as TB1, and marks that are
  // never closed.
  const char* const texts[] = {
      "{\\rtf1\\ansi Ohne Erg\\'e4nzung\\par zweite Zeile}",
      "{\\rtf1\\ansi Vor [TA01 Menge[12,5]m3] nach}",
      "{\\rtf1\\ansi Zeile\\par {\\b fett} [TB01 Typ[Muster 'Nord']y] Ende}",
      "{\\rtf1\\ansi {Dicke }{\\bkmkstart TA07}{ cm }{\\bkmkstart Feld1}{24}{\\bkmkend Feld1}{}"
      "{\\bkmkend TA07}{ und }{\\bkmkstart TB12}{}{\\bkmkstart Feld2}{x}{\\bkmkend Feld2}{}{\\bkmkend TB12}}",
      "{\\rtf1\\ansi [TB02[a]b] [TA03[c]d] [TBKN7;[\\'fcber]f]}",
      "{\\rtf1\\ansi [TB1 kurz[k]] und [TA05[}",
      "{\\rtf1\\ansi Text [TB07[offen}",
  };
  struct Written {
    std::vector<std::string> lines;  // columns 3 to 60 of the records 26
    std::vector<std::string> reports;
  };
  // Builds and writes a whole bill of its own for each run, so that neither messages nor converted
  // values of the first run reach the second.
  const auto write = [&](bool wide) {
    Bill bill(84);
    GAEB_LVBereich* group = bill.Group(u"01");
    int number = 10;
    for (const char* text : texts) {
      // The numbers run "011010", "011020" and so on: adding 1000 keeps four digits without having
      // to pad with zeros.
      GAEB_Position* item = Bill::Item(group, Wide("01" + std::to_string(1000 + number).substr(0, 4)).c_str());
      number += 10;
      item->Beschreibung->LangtextTB() = u"J";
      GAEB_String value(text);
      // The wide form is made on a temporary copy and then set, so `value` ends up holding the
      // wide text alone. Calling GetWide on `value` itself would not be the same test.
      if (wide) value.SetWide(GAEB_String(value).GetWide());
      item->Beschreibung->Langtext().SetText(value);
      // Guards the premise of the test: if both runs held their texts in the same form, they would
      // agree without proving anything.
      EXPECT_EQ(item->Beschreibung->Langtext().GetValue()->IsNarrow(), !wide);
    }
    Written out;
    for (const std::string& r : OfType(Write(bill.root), "26")) out.lines.push_back(RightTrimmed(Cols(r, 3, 60)));
    // The messages form a linked list. Code, index and finished text are all collected, so a
    // report about the wrong place counts as a difference too.
    for (GAEB_Error* e = bill.root.GetMessages(); e; e = e->next) {
      GAEB_String text;
      out.reports.push_back(std::to_string(e->code) + " " + std::to_string(e->index) + " " +
                            platform::ToUtf8(e->FormatText(text).GetWide()));
    }
    return out;
  };
  const Written bytes = write(false), wide = write(true);
  EXPECT_EQ(bytes.lines, wide.lines);
  EXPECT_EQ(bytes.reports, wide.reports);
  // The order is that of the items, and within an item that of the marks. The literal is split
  // behind \x81 because b and e are hex digits and would otherwise be read as part of the escape.
  const std::vector<std::string> expected = {"01B'Muster \"Nord\"'", "12B'x'", "02B'a'", "07B'\x81" "ber'", "01B'k'"};
  EXPECT_EQ(bytes.lines, expected);
  EXPECT_EQ(bytes.reports.size(), 3u);
}

// The text added to Vergabe is written before the bill and the one added to the root behind it,
// each in its own frame of T0 and T9.
TEST_F(G90Writer, ContractTextsAroundTheBillWithT2OnlyWhenAsked) {
  Bill bill(83);
  GAEB_ZusText* opening = bill.root.Vergabe->AddZusText();
  opening->Text() = u"Vorbemerkung";
  GAEB_ZusText* closing = bill.root.AddZusText();
  closing->Text() = u"schlicht";
  closing->TextRTF() = u"{\\rtf1 formatiert}";
  EXPECT_EQ(Types(Write(bill.root)), "T0 T1 T9 00 01 02 03 99 T0 T1 T9");
  const std::vector<std::string> withT2 = Write(bill.root, u"gaeb90useT2");
  EXPECT_EQ(Types(withT2), "T0 T1 T9 00 01 02 03 99 T0 T1 T2 T9");
  // With the option the formatted text goes to T1 and the plain one to the T2 behind it. Index 9
  // is that T1: three records of the opening text, five of the bill and the closing T0 come before
  // it.
  EXPECT_EQ(RightTrimmed(Cols(withT2[9], 3, 74)), "formatiert");
  EXPECT_EQ(RightTrimmed(Cols(withT2[10], 3, 74)), "schlicht");
  EXPECT_EQ(withT2[0].substr(74), "000001");
}

TEST_F(G90Writer, LineBreaksInsideAValueBecomeBlanks) {
  Bill bill(83);
  bill.root.AddPrjInfo()->Bez() = u"Neubau\r\nNord";
  // CR and LF are replaced one by one, so the break leaves two blanks. A line end kept inside the
  // value would split the record in two.
  EXPECT_EQ(RightTrimmed(Cols(OfType(Write(bill.root), "02")[0], 3, 62)), "Neubau  Nord");
}

// ---------------------------------------------------------------- header and OZ mask

struct MaskCase {
  // One case per rule of the mask. `messages` is the complete list the write leaves behind, so an
  // empty text also demands that nothing is reported.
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
  // Starts without levels, so that the levels of the case are the only ones in the mask.
  Bill bill(c.phase, {});
  for (const auto& [typ, length] : c.levels) {
    GAEB_LVGlied* glied = bill.info->AddLVGlied();
    glied->Typ() = typ;
    glied->Laenge() = length;
  }
  const std::vector<std::string> records = Write(bill.root, c.options);
  // An ASSERT, since records[1] is read below whether or not a record 77 is expected.
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(Cols(records[0], 63, 71), c.mask);
  EXPECT_EQ(Cols(records[0], 72, 74), std::string("90") + c.losFlag);
  // The full mask has to follow directly behind record 00, in front of record 01.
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
  // The unit of time set below is what fills record 06, so phase 81 shows that a value is dropped
  // when its record is not allowed. In phase 84 record 04 appears although no bidder was entered,
  // because there it is required.
  const Case cases[] = {
      {81, false, "00 01 02 99"},        // 03 optional and empty, 04 and 06 not allowed
      {83, false, "00 01 02 03 06 99"},  // 03 required, written blank
      {84, true, "00 01 02 03 04 06 99"},
  };
  for (const Case& c : cases) {
    Bill bill(c.phase);
    bill.info->BezZeit() = u"Std";
    if (c.clientAddress) bill.root.Vergabe->AddAG()->AddAdresse()->Name1() = u"Stadt";
    const std::vector<std::string> records = Write(bill.root);
    EXPECT_EQ(Types(records), c.types) << c.phase;
    // Column 13, right behind the phase, holds an L in the phases 81 and 83 and a blank in phase
    // 84.
    EXPECT_EQ(Cols(records[0], 11, 13), std::to_string(c.phase) + (c.phase == 84 ? " " : "L")) << c.phase;
  }
}

TEST_F(G90Writer, NamesOfAnAddressAreJoinedWhileThereIsRoom) {
  Bill bill(84);
  GAEB_Adresse* address = bill.root.Vergabe->AddAN()->AddAdresse();
  address->Name1() = u"Bieter GmbH";
  address->Name2() = u"Hoch- und Tiefbau";
  // Name3 is left out on purpose: its place in the join stays, which gives two blanks in the
  // record. When read, they are the one separator between Name1 and Name2.
  address->Name4() = u"Niederlassung Süd";
  EXPECT_EQ(RightTrimmed(Cols(OfType(Write(bill.root), "04")[0], 3, 62)),
            "Bieter GmbH Hoch- und Tiefbau  Niederlassung S\x81"
            "d");
  GAEB_GAEB read;
  read.ResetCharsetConversion();
  read.ReadGaeb90(Wide(Path()).c_str(), nullptr);
  EXPECT_EQ(G2K_Value(&read, "Vergabe/AN/Adresse/Name1"), "Bieter GmbH Hoch- und Tiefbau");
  EXPECT_EQ(G2K_Value(&read, "Vergabe/AN/Adresse/Name2"), "Niederlassung Süd");
}

// The 60 characters of record 03 become Name1 and Name2 at a blank, so that the written record
// is the one read; only a name without a blank where one could split is cut inside a word (and
// its join, one character too long, ends at the blank).
TEST_F(G90Writer, ClientNamesReadFromRecord03AreWrittenBackAsTheyStood) {
  struct NameCase {
    const char* record;  // columns 3 to 62
    const char* name1;
    const char* name2;
    const char* written;  // when it differs from the record
  };
  // Name1 takes up to 40 characters. In the first record "Landesamt fuer Hochwasserschutz und" has
  // 35 and the next word would go beyond 40, so the split is at the blank between them. In the
  // last one the first 40 characters have no blank; the two parts of 40 and 20 joined by a blank
  // make 61, one more than the field holds, and "Nord" is dropped.
  const NameCase cases[] = {
      {"Landesamt fuer Hochwasserschutz und Wasserwirtschaft Sachsen", "Landesamt fuer Hochwasserschutz und",
       "Wasserwirtschaft Sachsen", nullptr},
      {"Stadtwerke", "Stadtwerke", "<none>", nullptr},
      // A blank right behind the 40th character still splits.
      {"Gemeindeverwaltung Neustadt an der Wald Bauamt Abteilung 4", "Gemeindeverwaltung Neustadt an der Wald",
       "Bauamt Abteilung 4", nullptr},
      // Name1 padded to 40: the run of blanks is one separator.
      {"Stadt Musterhausen                      Bauamt", "Stadt Musterhausen", "Bauamt",
       "Stadt Musterhausen Bauamt"},
      {"Bundesanstaltfuerwasserbauundschifffahrtsverwaltungsamt Nord",
       "Bundesanstaltfuerwasserbauundschifffahrt", "sverwaltungsamt Nord",
       "Bundesanstaltfuerwasserbauundschifffahrt sverwaltungsamt"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.record);
    Bill bill(83);
    GAEB_Adresse* address = bill.root.Vergabe->AddAG()->AddAdresse();
    // The 60 characters go into Name1 as a whole, so that this first write puts the record into
    // the file exactly as the table gives it.
    address->Name1() = Wide(c.record).c_str();
    const std::string record = Cols(OfType(Write(bill.root), "03")[0], 3, 62);
    ASSERT_EQ(RightTrimmed(record), c.record) << "a 60-character Name1 fills the field";

    GAEB_GAEB read;
    read.ResetCharsetConversion();
    // Must come before the second Write below, which replaces the file at the same path.
    read.ReadGaeb90(Wide(Path()).c_str(), nullptr);
    EXPECT_EQ(G2K_Value(&read, "Vergabe/AG/Adresse/Name1"), c.name1);
    EXPECT_EQ(G2K_Value(&read, "Vergabe/AG/Adresse/Name2"), c.name2);
    // Shows that the reader takes no part of the 60 characters for the postal code.
    EXPECT_EQ(G2K_Value(&read, "Vergabe/AG/Adresse/PLZ"), "<none>");
    EXPECT_EQ(RightTrimmed(Cols(OfType(Write(read, u""), "03")[0], 3, 62)), c.written ? c.written : c.record);
  }
}

// Names entered in the program that do not fit the record end at a blank.
TEST_F(G90Writer, JoinedNamesLongerThanTheFieldEndAtABlank) {
  Bill bill(84);
  GAEB_Adresse* address = bill.root.Vergabe->AddAN()->AddAdresse();
  address->Name1() = u"Arbeitsgemeinschaft Hochbau Nord";
  address->Name2() = u"Mueller Bau GmbH und Schmidt Haustechnik";
  // The join has 32 + 1 + 40 = 73 characters for a field of 60. Up to "und" there are 53, and
  // "Schmidt" would end at 61, so the whole word is left out.
  EXPECT_EQ(RightTrimmed(Cols(OfType(Write(bill.root), "04")[0], 3, 62)),
            "Arbeitsgemeinschaft Hochbau Nord Mueller Bau GmbH und");
}

TEST_F(G90Writer, CharacterSetAndEuroSign) {
  struct Case {
    const char16_t* zeichensatz;  // null: no GAEBInfo
    char umlaut;                  // the byte of "ä"
    char euro;                    // the byte in column 3 of record 08
  };
  // The file is written in OEM bytes unless Zeichensatz says OEM, in either case, which gives ANSI
  // bytes. The OEM set has no euro sign, so an underscore stands in for it.
  const Case cases[] = {{nullptr, '\x84', '_'}, {u"ANSI", '\x84', '_'}, {u"", '\x84', '_'},
                        {u"oem", '\xE4', '\x80'}, {u"OEM", '\xE4', '\x80'}};
  for (const Case& c : cases) {
    Bill bill(83);
    if (c.zeichensatz) bill.root.AddGAEBInfo()->Zeichensatz() = c.zeichensatz;
    bill.root.AddPrjInfo()->Bez() = u"Bahnhofstraße ä";
    bill.root.Vergabe->AddVergabeInfo()->Wae() = u"€";
    const std::vector<std::string> records = Write(bill.root);
    // Index 16 is the "ä": two columns of record type and the 14 characters of "Bahnhofstraße "
    // come before it. This also requires the "ß" to be a single byte.
    EXPECT_EQ(OfType(records, "02")[0][16], c.umlaut);
    EXPECT_EQ(OfType(records, "08")[0][2], c.euro);
  }
}

TEST_F(G90Writer, EuroSignReadsBackAsItself) {
  Bill bill(83);
  bill.root.Vergabe->AddVergabeInfo()->Wae() = u"€";
  Write(bill.root);
  GAEB_GAEB read;
  read.ResetCharsetConversion();
  read.ReadGaeb90(Wide(Path()).c_str(), nullptr);
  // The file holds an underscore in that column, so the reader has to turn it back into the euro
  // sign.
  EXPECT_EQ(G2K_Value(&read, "Vergabe/VergabeInfo/Wae"), "€");
}

// ---------------------------------------------------------------- Lose, groups, short export

TEST_F(G90Writer, LosLevelCutsEveryOzAndEndsWithRecord33) {
  Bill bill(83, {{u"Los", 2}, {u"LVStufe", 2}, {u"Position", 4}});
  GAEB_LVBereich* los = bill.Group(u"01");
  GAEB_LVBereich* group = bill.Group(u"0102", los);
  Bill::Item(group, u"01020030");
  los->Summe() = 1234.5;
  const std::vector<std::string> records = Write(bill.root);
  EXPECT_EQ(Types(records), "00 01 02 03 10 11 12 21 25 26 31 33 99");
  // The Los itself gets a record 10 with number and name together, and no 12. Everything below it
  // is written without the leading "01": group "0102" as "02" and item "01020030" as "020030".
  EXPECT_EQ(Cols(OfType(records, "10")[0], 3, 12), "01Gruppe  ");
  EXPECT_EQ(Cols(OfType(records, "11")[0], 3, 11), "02       ");
  EXPECT_EQ(Cols(OfType(records, "21")[0], 3, 11), "020030   ");
  // The sum stands in hundredths without a point: 1234.5 becomes 000000123450 behind the number of
  // the Los.
  EXPECT_EQ(Cols(OfType(records, "33")[0], 3, 16), "01000000123450");

  // In phase 82 the Los becomes an ordinary group.
  bill.root.Vergabe->DP() = 82;
  // Messages pile up over writes, and the earlier ones would stay beside those of phase 82.
  bill.root.ClearMessages();
  EXPECT_EQ(Types(Write(bill.root)), "00 01 02 11 12 11 12 21 25 26 31 31 99");
}

// Totals without their fields: the sum of record 33 (always written) is zero, the closing
// record's totals stay blank, and writing makes none of the absent fields.
TEST_F(G90Writer, AbsentTotalsAreZeroOrBlankAndWritingMakesNoFields) {
  Bill bill(83, {{u"Los", 2}, {u"LVStufe", 2}, {u"Position", 4}});
  GAEB_LVBereich* los = bill.Group(u"01");
  Bill::Item(bill.Group(u"0102", los), u"01020030");
  const std::vector<std::string> records = Write(bill.root);
  EXPECT_EQ(Cols(OfType(records, "33")[0], 3, 71), "01000000000000" + std::string(55, ' '));
  EXPECT_EQ(Cols(OfType(records, "99")[0], 3, 69), std::string(67, ' '));
  for (GAEB_ObjectBase* owner : {static_cast<GAEB_ObjectBase*>(los), static_cast<GAEB_ObjectBase*>(bill.info)}) {
    // Takes either type, as both have these six fields under the same names. Peek() is needed
    // here: asking through the accessors would make the very fields whose absence is checked.
    const auto absent = [](const auto& totals) {
      return !totals.m_Summe.Peek() && !totals.m_NachlassProz.Peek() && !totals.m_USt.Peek() &&
             !totals.m_SummeBrutto.Peek() && !totals.m_NachlassAbs.Peek() && !totals.m_SummePsch.Peek();
    };
    if (auto* group = dynamic_cast<GAEB_LVBereich*>(owner)) {
      EXPECT_TRUE(absent(*group));
    }
    if (auto* info = dynamic_cast<GAEB_LVInfo*>(owner)) {
      EXPECT_TRUE(absent(*info));
    }
  }
}

// A reference OZ is written like every other OZ of a Los file, cut by the Los number, in record 28
// and in the record 77 behind it: the reader puts the Los number back in front of both.
TEST_F(G90Writer, ReferenceOzOfItemsAndSurchargeItemsIsCutInRecords28And77) {
  Bill bill(83, {{u"Los", 2}, {u"LVStufe", 3}, {u"LVStufe", 3}, {u"Position", 4}});
  GAEB_LVBereich* los = bill.Group(u"01");
  GAEB_LVBereich* group = bill.Group(u"01002", los);
  // From here on `group` is the lowest level, below Los and first group. The numbers have 2 + 3 +
  // 3 + 4 = 12 characters, of which ten remain without the Los.
  group = bill.Group(u"01002003", group);
  Bill::Item(group, u"010020030010");
  GAEB_Position* item = Bill::Item(group, u"010020030020");
  item->BezugOZ() = u"010020030010";
  GAEB_ZuschlPosition* surcharge = group->AddZuschlPosition();
  surcharge->OZ() = u"010020030030";
  surcharge->ZuschlArt() = u"Z";
  surcharge->BezugOZ() = u"010020030010";

  const std::vector<std::string> records = Write(bill.root, u"gaeb90useZA77");
  int references = 0;
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    if (records[i].compare(0, 2, "28") != 0) continue;
    ++references;
    // Record 28 has nine columns for the reference, one too few for the ten characters, so the
    // last digit is cut off here. The record 77 behind it holds all of them.
    EXPECT_EQ(RightTrimmed(Cols(records[i], 58, 66)), "002003001");
    ASSERT_EQ(records[i + 1].substr(0, 2), "77");
    EXPECT_EQ(RightTrimmed(Cols(records[i + 1], 3, 34)), "BEZUGOZ          0020030010");
  }
  // One reference comes from the item and one from the surcharge item. The count keeps the loop
  // from passing when no record 28 was found at all.
  EXPECT_EQ(references, 2);

  GAEB_GAEB read;
  read.ResetCharsetConversion();
  // The reader is given the same option, so that it takes the reference from record 77, where it
  // is complete, and not the shortened one of record 28.
  read.SetOptions(u"gaeb90useZA77");
  read.ReadGaeb90(Wide(Path()).c_str(), nullptr);
  const std::string items = "Vergabe/LV/LVBereich/LVBereich/LVBereich/";
  // The index counts from 0: Position#1 is the second item, the one the reference was set on.
  EXPECT_EQ(G2K_Value(&read, items + "Position#1/BezugOZ"), "010020030010");
  EXPECT_EQ(G2K_Value(&read, items + "ZuschlPosition/BezugOZ"), "010020030010");
}

TEST_F(G90Writer, ShortExportWritesOnlyWhatLiesBelowTheChosenGroup) {
  Bill bill(83, {{u"LVStufe", 2}, {u"LVStufe", 2}, {u"Position", 4}});
  GAEB_LVBereich* first = bill.Group(u"01");
  GAEB_LVBereich* chosen = bill.Group(u"0101", first);
  Bill::Item(chosen, u"01010010")->BezugOZ() = u"01010020";
  Bill::Item(bill.Group(u"0102", first), u"01020010");
  Bill::Item(bill.Group(u"0201", bill.Group(u"02")), u"02010010");

  std::vector<std::string> records = Write(bill.root, u"shortGaeb90:01");
  // The group "01" has no records of its own; its two subgroups move up and the items of "02" are
  // absent. The removed "01" is also missing from the mask, the numbers and the reference, so the
  // file is consistent in itself.
  EXPECT_EQ(Types(records), "00 01 02 03 11 12 21 28 25 26 31 11 12 21 25 26 31 99");
  EXPECT_EQ(Cols(records[0], 63, 71), "11PPPP000");
  EXPECT_EQ(Cols(OfType(records, "11")[0], 3, 11), "01       ");
  EXPECT_EQ(Cols(OfType(records, "21")[0], 3, 11), "010010   ");
  EXPECT_EQ(Cols(OfType(records, "28")[0], 58, 66), "010020   ");
  EXPECT_EQ(Cols(OfType(records, "11")[1], 3, 11), "02       ");
  // These columns hold the number of items written, which is two here although the bill has three.
  EXPECT_EQ(Cols(OfType(records, "99")[0], 70, 74), "00002");
  EXPECT_EQ(G2K_MessageList(bill.root),
            "1 11 113 0:0 | 01010020 | 01010010\n");

  // The chosen group of the lowest level: its items, without its own records.
  bill.root.ClearMessages();
  records = Write(bill.root, u"shortGaeb90:0101");
  EXPECT_EQ(Types(records), "00 01 02 03 21 28 25 26 99");
  EXPECT_EQ(Cols(records[0], 63, 71), "PPPP00000");
  EXPECT_EQ(Cols(OfType(records, "21")[0], 3, 11), "0010     ");

  // A text that ends inside a level is reported and the whole bill is written.
  bill.root.ClearMessages();
  // The levels are 2, 2 and 4 characters long, so "012" ends in the middle of the second level and
  // matches no group.
  records = Write(bill.root, u"shortGaeb90:012");
  EXPECT_EQ(OfType(records, "21").size(), 3u);
  EXPECT_EQ(G2K_MessageList(bill.root), "1 11 115 0:0\n");
}

TEST_F(G90Writer, GroupKindsNumbersDesignationsAndTotals) {
  struct Case {
    const char16_t *gruppeNr, *lfdNr, *beauftragt;
    const char* columns12to16;
  };
  // Column 12 is the kind, 13 to 15 the group number and 16 the running number. Running number 0
  // makes the basic group G, and its zero is left blank; others make an alternative A. The
  // designation can overrule this: Z turns the basic group into "A0030", and B turns the
  // alternative into N without its group number.
  const Case cases[] = {
      {u"3", u"0", u"", "G003 "},   {u"3", u"0", u"Z", "A0030"}, {u"", u"", u"", "N    "},
      {u"3", u"2", u"", "A0032"},   {u"3", u"2", u"B", "N   2"}, {u"-1", u"", u"", "N    "},
  };
  for (const Case& c : cases) {
    Bill bill(83);
    GAEB_LVBereich* group = bill.Group(u"01");
    // Fields with an empty text in the table are not made at all, so those cases test absent
    // fields and not empty ones.
    if (*c.gruppeNr) group->ZZVGruppeNr() = c.gruppeNr;
    if (*c.lfdNr) group->ZZVLfdNr() = c.lfdNr;
    if (*c.beauftragt) group->Beauftragt() = c.beauftragt;
    EXPECT_EQ(Cols(OfType(Write(bill.root), "11")[0], 12, 16), c.columns12to16)
        << platform::ToUtf8(c.gruppeNr) << "/" << platform::ToUtf8(c.lfdNr) << "/" << platform::ToUtf8(c.beauftragt);
  }

  Bill bill(83);
  GAEB_LVBereich* plain = bill.Group(u"01");
  plain->Bez() = u"Erste Zeile\r\nzweite Zeile, die länger ist als vierzig Zeichen\r\n";
  GAEB_LVBereich* priced = bill.Group(u"02");
  priced->Bez().ClearValue();
  priced->NachlassAbs() = 100.0;
  priced->SummePsch() = -50.0;
  GAEB_LVBereich* refund = bill.Group(u"03");
  refund->NachlassAbs() = -100.0;
  const std::vector<std::string> records = Write(bill.root);
  EXPECT_EQ(Types(records), "00 01 02 03 11 12 12 12 31 11 31 32 11 12 31 32 99");
  // A line of the name has 40 columns in record 12. The second line is cut there, behind
  // "vierzig", and the line break at its end gives one more record, which is blank.
  EXPECT_EQ(RightTrimmed(Cols(records[6], 3, 74)), "zweite Zeile, die l\x84nger ist als vierzig");
  EXPECT_EQ(RightTrimmed(Cols(records[7], 3, 74)), "");
  const std::vector<std::string> totals = OfType(records, "32");
  // Columns 32 to 44 hold the absolute discount with its sign turned: 100 is written as a negative
  // amount and -100 as a positive one. The lump sum in columns 45 to 57 keeps its own sign.
  EXPECT_EQ(Cols(totals[0], 32, 57), "-000000010000-000000005000");
  EXPECT_EQ(Cols(totals[1], 32, 44), " 000000010000");
  // With the option the second group gets a 12 although its name has no value; without it that
  // record is left out.
  EXPECT_EQ(Types(Write(bill.root, u"gaeb90mustWriteZA12")), "00 01 02 03 11 12 12 12 31 11 12 31 32 11 12 31 32 99");
}

TEST_F(G90Writer, LosGroupListsItsLose) {
  Bill bill(83, {{u"Los", 2}, {u"Position", 4}});
  GAEB_LosGr* group = bill.lv->AddLosGr();
  group->LosGrNr() = 1;
  group->Summe() = 10.0;
  group->USt() = 19.0;
  group->LosNr().AppendValue(u"01");
  group->LosNr().AppendValue(u"02");
  // The blank entry keeps its place: between "02" and "04" there are two blanks in record 35, and
  // the entries behind it do not move up.
  group->LosNr().AppendValue(u" ");
  group->LosNr().AppendValue(u"04");
  const std::vector<std::string> records = Write(bill.root);
  EXPECT_EQ(Cols(OfType(records, "34")[0], 3, 27), "1 000000001000       1900");
  EXPECT_EQ(RightTrimmed(Cols(OfType(records, "35")[0], 3, 74)), "1 0102  04");
}

TEST_F(G90Writer, FieldsWithoutSignAreWrittenAbsoluteWithAWarning) {
  Bill bill(84);
  bill.info->Summe() = -100.0;
  bill.info->USt() = -19.0;
  bill.info->SummeBrutto() = 119.0;
  bill.info->NewUnknownElement(u"_GAEB90_Skonto", u"-2,5");
  const std::string closing = OfType(Write(bill.root), "99")[0];
  // Sums and tax rate are written in hundredths: -19.00 becomes 1900 and the gross sum of 119
  // becomes 11900. Only the three negative values are reported; the gross sum is positive and
  // needs no warning.
  EXPECT_EQ(Cols(closing, 3, 37), "000000010000       1900000000011900");
  EXPECT_EQ(Cols(closing, 64, 67), "0250");
  EXPECT_EQ(G2K_MessageList(bill.root),
            "2 11 159 0:0 | GAEB90: Das Feld Summe in Satz 99 hat kein Vorzeichen. Der Wert -100.00 wird ohne "
            "Minuszeichen geschrieben.\n"
            "2 11 159 0:0 | GAEB90: Das Feld USt in Satz 99 hat kein Vorzeichen. Der Wert -19.00 wird ohne "
            "Minuszeichen geschrieben.\n"
            "2 11 159 0:0 | GAEB90: Das Feld _GAEB90_Skonto in Satz 99 hat kein Vorzeichen. Der Wert -2.50 wird "
            "ohne Minuszeichen geschrieben.\n");
}

// ---------------------------------------------------------------- items

TEST_F(G90Writer, ItemRecordsByPhaseAndPrice) {
  struct Case {
    const char* name;
    int phase;
    void (*fill)(GAEB_Position&);
    const char16_t* options;
    const char* types;
    const char* record23;  // columns 12-55 of "23", empty when none
  };
  // The total comes from price times quantity when both are there: 12.5 * 3 = 37.50 wins over the
  // field's 1.0 unless noCalcGaeb90GB is set. Otherwise the total field is taken back to the
  // amount before the discount, 90 / (1 - 0.10) = 100.00, and the factor 0.9 stands beside it as
  // 0900000. A discount of 100 would divide by zero, so there the field is used as it is.
  const Case cases[] = {
      {"bid without free quantity", 84, [](GAEB_Position& p) { p.EP() = 12.5, p.Menge() = 3.0; }, u"", "23",
       " 0000001250  000000003750 00000003000       "},
      {"bid with free quantity", 84, [](GAEB_Position& p) { p.EP() = 12.5, p.Menge() = 3.0, p.FrMenge() = u"J"; }, u"",
       "21 23", " 0000001250  000000003750 00000003000       "},
      {"total from price and quantity", 85, [](GAEB_Position& p) { p.EP() = 12.5, p.Menge() = 3.0, p.GB() = 1.0; }, u"",
       "21 23 25 26", " 0000001250  000000003750                   "},
      {"total field without the option", 85, [](GAEB_Position& p) { p.EP() = 12.5, p.Menge() = 3.0, p.GB() = 1.0; },
       u"noCalcGaeb90GB", "21 23 25 26", " 0000001250  000000000100                   "},
      {"total before the discount", 85, [](GAEB_Position& p) { p.GB() = 90.0, p.NachlassProz() = 10.0; }, u"",
       "21 23 25 26", "             000000010000            0900000"},
      {"discount of 100 uses the total field", 85, [](GAEB_Position& p) { p.GB() = 90.0, p.NachlassProz() = 100.0; },
       u"", "21 23 25 26", "             000000009000            0000000"},
      {"negative price and total", 85, [](GAEB_Position& p) { p.EP() = -2.005, p.Menge() = 2.0; }, u"", "21 23 25 26",
       "-00000002005-000000000401                   "},
      {"nothing to offer in a tender", 83, [](GAEB_Position&) {}, u"", "21 25 26", ""},
      {"estimate in phase 82", 82, [](GAEB_Position& p) { p.GB() = 90.0, p.NachlassProz() = 10.0; }, u"",
       "21 22 25 26", ""},
  };
  for (const Case& c : cases) {
    Bill bill(c.phase);
    GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"010010");
    c.fill(*item);
    const std::vector<std::string> records = Write(bill.root, c.options);
    std::vector<std::string> itemRecords;
    // Record types beginning with 2 belong to the item here, since the bill has no notes; the
    // group and header records are left out of the comparison.
    for (const std::string& r : records)
      if (r[0] == '2') itemRecords.push_back(r);
    EXPECT_EQ(Types(itemRecords), c.types) << c.name;
    const std::vector<std::string> offers = OfType(records, "23");
    EXPECT_EQ(offers.empty() ? std::string() : Cols(offers[0], 12, 55), c.record23) << c.name;
    if (c.phase == 82) {
      // In phase 82 the amounts move to record 22, which carries the discount itself as a negative
      // percentage in hundredths, -01000 for 10 percent, and not as a factor.
      EXPECT_EQ(Cols(OfType(records, "22")[0], 24, 61), " 000000010000" + std::string(19, ' ') + "-01000") << c.name;
    }
  }
}

TEST_F(G90Writer, ItemColumnsOfRecord21) {
  struct Case {
    const char* name;
    void (*fill)(GAEB_Position&);
    int a, b;
    const char* expected;
  };
  // Columns 12 to 14 are the kind, need and lead marks, 15 to 17 the group and 18 the running
  // number. The kind follows from a key or, without one, from the running number: 0 is basic and 2
  // an alternative. A lump sum puts S over either and keeps the numbers. Quantities are in
  // thousandths, so -1.5 gives "-00000001500".
  const Case cases[] = {
      {"normal", [](GAEB_Position&) {}, 12, 18, "NNN    "},
      {"basic by key", [](GAEB_Position& p) { p.ZZGruppeNr() = 4, p.NewUnknownElement(u"_GAEB90_Grundposition", u"1"); },
       12, 18, "GNN004 "},
      {"alternative by key",
       [](GAEB_Position& p) { p.ZZGruppeNr() = 4, p.NewUnknownElement(u"_GAEB90_Alternativposition", u"1"); }, 12, 18,
       "ANN004 "},
      {"basic by number", [](GAEB_Position& p) { p.ZZGruppeNr() = 4, p.ZZLfdNr() = 0; }, 12, 18, "GNN004 "},
      {"alternative by number", [](GAEB_Position& p) { p.ZZGruppeNr() = 4, p.ZZLfdNr() = 2; }, 12, 18, "ANN0042"},
      {"lump sum of an alternative", [](GAEB_Position& p) { p.ZZGruppeNr() = 4, p.ZZLfdNr() = 2, p.StPos() = u"J"; }, 12,
       18, "SNN0042"},
      {"need and lead description", [](GAEB_Position& p) { p.Bedarf() = u"E", p.LeitBeschr() = u"J"; }, 12, 14, "NEL"},
      {"marks", [](GAEB_Position& p) { p.EPAufgl() = u"J", p.Bezuschl() = u"J", p.BezugBeschr() = u"B", p.FrMenge() = u"j"; },
       19, 22, "XEBX"},
      {"reference to an execution description", [](GAEB_Position& p) { p.BezugBeschr() = u"W", p.BezugAusfNr() = 12; },
       21, 21, "A"},
      {"quantity and unit", [](GAEB_Position& p) { p.Menge() = -1.5, p.ME() = u"m3", p.NachtrNr() = 7; }, 23, 41,
       "-00000001500m3  7  "},
      {"description flags", [](GAEB_Position& p) { p.Beschreibung->LangtextTA() = u"J", p.Beschreibung->StLNr() = u" 12345"; },
       42, 62, "X 2012345            "},
      {"STLB kind 1 and omission", [](GAEB_Position& p) { p.Beschreibung->StLNr() = u"0031", p.Entf() = u"J"; }, 44, 62,
       "10031             R"},
  };
  for (const Case& c : cases) {
    Bill bill(83);
    GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"010010");
    c.fill(*item);
    EXPECT_EQ(Cols(OfType(Write(bill.root), "21")[0], c.a, c.b), c.expected) << c.name;
  }
  Bill bill(83);
  GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"010010");
  item->BezugBeschr() = u"W";
  item->BezugAusfNr() = 12;
  Write(bill.root);
  // The bill has no execution description 12, so the reference is still written but reported with
  // the number of the item.
  EXPECT_EQ(G2K_MessageList(bill.root), "2 11 123 0:0 | 010010\n");
}

TEST_F(G90Writer, FollowingRecordsOfAnItem) {
  Bill bill(85);
  GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"010010");
  GAEB_Mengensplit* split = item->AddMengensplit();
  split->Menge() = -2.5;
  GAEB_KatZuord* splitKey = split->AddKatZuord();
  splitKey->KatSchl() = u"330";
  splitKey->NewUnknownElement(u"_GAEB90_LOKALIT", u"Achse 1");
  item->AddKatZuord()->KatBez() = u"Fundamente";
  item->NewUnknownElement(u"_GAEB90_Kurzansprache", u"wie vor");
  item->BezugOZ() = u"010005";
  item->EPAufgl() = u"J";
  item->Zeit() = 0.5;
  item->EPAnteil2() = 3.25;
  item->EPVon() = -1.0;
  item->EPBis() = 3.0;
  bill.info->BezZeit() = u"Tage";
  const std::vector<std::string> records = Write(bill.root, u"gaeb90useZA75");
  EXPECT_EQ(Types(records), "00 01 02 03 04 06 11 12 21 23 27 27 28 30 75 25 26 31 99");
  const std::vector<std::string> splits = OfType(records, "27");
  // The first 27 comes from the quantity split, with key, place and the quantity in thousandths,
  // -2.5 as "-00000002500". The second one comes from the item's own assignment and has no
  // quantity.
  EXPECT_EQ(RightTrimmed(Cols(splits[0], 3, 66)), "330      Achse 1             -00000002500");
  EXPECT_EQ(RightTrimmed(Cols(splits[1], 3, 66)), std::string(41, ' ') + "Fundamente");
  EXPECT_EQ(Cols(OfType(records, "28")[0], 3, 70), "wie vor" + std::string(48, ' ') + "010005       ");
  // The unit of time is "Tage", so 0.5 is converted to hours first: 12 hours with four decimals
  // are 0000120000. The share 3.25 follows in hundredths in the second price column.
  EXPECT_EQ(Cols(OfType(records, "30")[0], 3, 42), "0000120000          0000000325          ");
  // The lower price limit keeps its minus sign: -1.00 is written as "-0000000100", and the upper
  // limit has a blank sign column.
  EXPECT_EQ(Cols(OfType(records, "75")[0], 3, 44), "010010   -0000000100            0000000300");
}

// While an item is written the items behind it are asked for: past siblings of other kinds,
// up to the end of their group, and without making another form of any value they hold.
TEST_F(G90Writer, ItemsAskedForAheadAreWrittenInOrderAndKeepTheFormsOfTheirValues) {
  Bill bill(84);
  GAEB_LVBereich* group = bill.Group(u"01");
  std::vector<GAEB_Position*> items;
  std::vector<std::string> expected;  // per record 23: OZ, quantity and the bidder complements
  for (int i = 1; i <= 14; ++i) {
    if (i == 6) {
      // An object of another kind among the items: the look-ahead has to step over it, and it must
      // still give its own record at its place, with the quantity left blank.
      group->AddZuschlPosition()->OZ() = u"010055";
      expected.push_back("010055|");
    }
    // The last four items lie in a subgroup, so the look-ahead meets the end of a group's items
    // with more items to come below it.
    if (i == 11) group = bill.Group(u"0101", group);
    char oz[16], quantity[16];
    std::snprintf(oz, sizeof oz, "01%03d0", i);
    std::snprintf(quantity, sizeof quantity, "%011d", i * 1000);
    GAEB_Position* item = Bill::Item(group, Wide(oz).c_str());
    item->Menge() = static_cast<double>(i);  // a number is held as bytes
    item->ME() = u"m\u00B2";
    GAEB_Beschreibung* text = item->Beschreibung;
    text->LangtextTA() = u"N";  // a fourth field: the description's children leave its own node
    expected.push_back(std::string(oz) + "|" + quantity);
    // Only every third item has a bidder complement, so a text taken from a neighbour would show
    // up at the wrong number.
    if (i % 3 == 0) {
      text->LangtextTB() = u"J";
      text->Langtext() = Wide("[TB01Fabrikat [" + std::to_string(i) + "]]").c_str();
      expected.back() += "|01B'" + std::to_string(i) + "'";
    }
    items.push_back(item);
  }
  std::vector<std::string> written;
  for (const std::string& r : Write(bill.root)) {
    if (r.compare(0, 2, "23") == 0) written.push_back(Cols(r, 3, 8) + "|" + RightTrimmed(Cols(r, 38, 48)));
    // A 26 belongs to the 23 before it, so its text is added to that entry; the position in the
    // list then shows which item it was written for.
    if (r.compare(0, 2, "26") == 0 && !written.empty()) written.back() += "|" + RightTrimmed(Cols(r, 3, 60));
  }
  EXPECT_EQ(written, expected);
  for (GAEB_Position* item : items) {
    const std::string oz = g90_writer::Narrow(item->OZ());
    // A capacity of 0 means that the value never got a second form. Texts set wide must have no
    // narrow form and the quantity, held as bytes, no wide one; otherwise writing would have
    // enlarged the model it only reads.
    EXPECT_EQ(item->OZ().GetValue()->GetNarrowCapacity(), 0u) << oz;
    EXPECT_EQ(item->Menge().GetValue()->GetWideCapacity(), 0u) << oz;
    EXPECT_EQ(item->ME().GetValue()->GetNarrowCapacity(), 0u) << oz;
    EXPECT_EQ(item->Beschreibung->Kurztext().GetValue()->GetNarrowCapacity(), 0u) << oz;
  }
}

// The records reach the file in pieces of many records: a bill of several pieces comes out
// whole, in order and numbered throughout.
TEST_F(G90Writer, ABillOfManyOutputPiecesIsWrittenWholeAndInOrder) {
  Bill bill(84);
  GAEB_LVBereich* group = bill.Group(u"01");
  // In phase 84 such an item gives a single record 23 of 82 bytes with its line end, so 1200 of
  // them are 98,400 bytes.
  constexpr int kItems = 1200;  // about 100 kB of records
  for (int i = 1; i <= kItems; ++i) {
    char oz[16];
    std::snprintf(oz, sizeof oz, "01%04d", i);
    Bill::Item(group, Wide(oz).c_str())->Menge() = static_cast<double>(i);
  }
  const std::vector<std::string> records = Write(bill.root);  // checks every record's length, end and number
  const std::vector<std::string> offers = OfType(records, "23");
  ASSERT_EQ(offers.size(), static_cast<std::size_t>(kItems));
  for (int i = 1; i <= kItems; ++i) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "01%04d|%011d", i, i * 1000);
    const std::string& r = offers[static_cast<std::size_t>(i - 1)];
    // An ASSERT, so that one shifted record ends the test at the first wrong item instead of
    // reporting all that follow.
    ASSERT_EQ(Cols(r, 3, 8) + "|" + Cols(r, 38, 48), expected);
  }
  EXPECT_EQ(records.back().substr(0, 2), "99");
}

TEST_F(G90Writer, SurchargeItemsSubDescriptionsNotesAndExecutionDescriptions) {
  Bill bill(83);
  GAEB_LVBereich* group = bill.Group(u"01");
  GAEB_ZuschlPosition* onlyTotal = group->AddZuschlPosition();
  onlyTotal->OZ() = u"010010";
  onlyTotal->ZuschlArt() = u"P";
  onlyTotal->GB() = 12.0;
  GAEB_ZuschlPosition* nothing = group->AddZuschlPosition();
  nothing->OZ() = u"010020";
  nothing->ZuschlArt() = u"Z";
  // The surcharge refers to the number of an item added after it, which gives a record 29 behind
  // its 21; it has no amounts and therefore no 23.
  nothing->AddZuschlTMenge()->OZ() = u"010030";
  GAEB_Position* item = Bill::Item(group, u"010030");
  item->Beschreibung->Kurztext().ClearValue();
  GAEB_UnterBeschr* sub = item->AddUnterBeschr();
  sub->UbNr() = 3;
  sub->Menge() = 2.0;
  sub->ME() = u"St";
  sub->MeAng() = u"J";
  sub->AddBeschreibung()->Kurztext() = u"Unter";
  GAEB_Hinweis* note = group->AddHinweis();
  // A note has no record for a short text, so a note with nothing else gets it written as a long
  // text in record 26.
  note->AddBeschreibung()->Kurztext() = u"Nur Kurztext";
  GAEB_Hinweis* contract = group->AddHinweis();
  contract->AddBeschreibung()->Langtext() = u"Vertragstext";
  // The mark keeps this note out of the group's records: the single 20 below belongs to the note
  // before it, and the fourth 26 is already the text of the execution description.
  contract->NewUnknownElement(u"_GAEB90_Vertragliche_Regelungen", u"1");
  GAEB_AusfBeschr* execution = group->AddAusfBeschr();
  execution->AusfNr() = 7;
  execution->AusfBez() = u"Betongüte";
  execution->AddBeschreibung()->Langtext() = u"Block";

  const std::vector<std::string> records = Write(bill.root);
  EXPECT_EQ(Types(records), "00 01 02 03 11 12 21 23 21 29 21 25 26 24 25 26 20 26 41 42 25 26 31 99");
  // The first 21 is that of the surcharge item with the kind P, shown as Y in column 20.
  EXPECT_EQ(Cols(OfType(records, "21")[0], 12, 20), "NNN     Y");
  EXPECT_EQ(Cols(OfType(records, "23")[0], 12, 36), "             000000001200");
  // Number 03, the quantity 2.0 in thousandths, the unit and, in column 41, the X for MeAng.
  EXPECT_EQ(Cols(OfType(records, "24")[0], 3, 41), "03 00000002000St" + std::string(22, ' ') + "X");
  const std::vector<std::string> shortLines = OfType(records, "25"), longLines = OfType(records, "26");
  EXPECT_EQ(RightTrimmed(Cols(shortLines[1], 3, 74)), "Unter");
  EXPECT_EQ(RightTrimmed(Cols(longLines[2], 6, 60)), "Nur Kurztext");
  EXPECT_EQ(RightTrimmed(Cols(longLines[3], 6, 60)), "Block");
  EXPECT_EQ(Cols(OfType(records, "41")[0], 3, 20), "0007Betong\x81te     ");
  // An empty short text still gives its record, and the model keeps the blank.
  EXPECT_EQ(RightTrimmed(Cols(shortLines[0], 3, 74)), "");
  EXPECT_EQ(G2K_Value(item, "Beschreibung/Kurztext"), " ");
}

// ---------------------------------------------------------------- failures and progress

TEST_F(G90Writer, WithoutVergabeNothingIsWritten) {
  GAEB_GAEB root;
  // Gives the model some content, so that it is the absent Vergabe, and not an empty model, that
  // stops the write.
  root.AddPrjInfo();
  root.SetOptions(u"enableGaeb90");
  EXPECT_FALSE(root.WriteFile(Wide(Path()).c_str()));
  EXPECT_FALSE(std::filesystem::exists(Path()));
  EXPECT_EQ(G2K_MessageList(root), "1 11 119 0:0\n1 11 120 0:0\n");
}

TEST_F(G90Writer, AnUnknownPhaseIsReportedAndEveryRecordIsAllowed) {
  Bill bill(79);
  bill.root.Vergabe->AddAN()->AddAdresse()->Name1() = u"Bieter";
  // Record 04 is written because an unknown phase forbids nothing, and the empty 03 is left out
  // because it requires nothing either.
  EXPECT_EQ(Types(Write(bill.root)), "00 01 02 04 99");
  EXPECT_EQ(G2K_MessageList(bill.root), "1 11 116 0:0 | 79\n");
}

TEST_F(G90Writer, AFailedWriteKeepsTheOldFileAndIsReported) {
  ASSERT_TRUE(G2K_WriteBytes(Path(), "alt"));
  Bill bill(83);
  // The write is called directly, since WriteRecords would delete the old file first and expect
  // success.
  bill.root.SetOptions(u"enableGaeb90");
  {
    GAEB_FailingWrites failing(200);
    EXPECT_FALSE(bill.root.WriteFile(Wide(Path()).c_str()));
  }
  EXPECT_EQ(G2K_ReadBytes(Path()), "alt");
  EXPECT_EQ(G2K_MessageList(bill.root), "1 11 106 0:0 | " + Path() + "\n");
  // The old file is the only entry in the folder, so the failed write has not left a partly
  // written file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), std::filesystem::directory_iterator()), 1);

  GAEB_ResetWriterHooks();
  bill.root.ClearMessages();
  // The folder does not exist, so the file cannot even be opened. This is reported under another
  // number, 69, than a write that breaks off, 106.
  EXPECT_FALSE(bill.root.WriteFile(Wide(m_folder + "/fehlt/out.d83").c_str()));
  EXPECT_EQ(G2K_MessageList(bill.root), "1 11 69 0:0 | " + m_folder + "/fehlt/out.d83\n");
}

// Keeps the calls in the order they come in, so that a test can check both the values and their
// sequence.
class RecordingProgress : public GAEB_Progress {
 public:
  int SetRange(int low, int high) override {
    ranges.emplace_back(low, high);
    return 1;
  }
  int SetPos(int position) override {
    positions.push_back(position);
    return 1;
  }
  std::vector<std::pair<int, int>> ranges;
  std::vector<int> positions;
};

TEST_F(G90Writer, ProgressRunsUpTo100) {
  Bill bill(83);
  for (int g = 1; g <= 3; ++g) {
    const std::u16string oz = u"0" + std::u16string(1, static_cast<char16_t>(u'0' + g));
    GAEB_LVBereich* group = bill.Group(oz.c_str());
    // Builds numbers such as "010010" from the group's two digits, "00", the item digit and a
    // closing "0"; this holds for single digits only.
    for (int i = 1; i <= 5; ++i) Bill::Item(group, (oz + u"00" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"0").c_str());
  }
  RecordingProgress progress;
  bill.root.SetProgress(&progress);
  Write(bill.root);
  EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
  ASSERT_FALSE(progress.positions.empty());
  EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
  EXPECT_EQ(progress.positions.back(), 100);
  // The middle of the recorded positions must already be above 0, so that a progress that stays at
  // 0 and jumps to 100 at the end does not pass.
  EXPECT_GT(progress.positions[progress.positions.size() / 2], 0);
  // The model lets go of the progress when the write ends. The object here is a local that is
  // destroyed before `bill`, so a pointer kept would be left dangling.
  EXPECT_EQ(bill.root.GetProgress(), nullptr);
}

// A progress that shows no positions is given no range and no position but the final one, and
// the objects are not counted for it: the records are the same as with one that shows them.
TEST_F(G90Writer, ProgressWithoutPositionsGetsOnlyTheEnd) {
  struct Sink : RecordingProgress {
    explicit Sink(bool shows) : shows(shows) {}
    bool ShowsPositions() const override { return shows; }
    bool shows;
  };
  for (const int items : {1, 4}) {
    SCOPED_TRACE(items);
    std::string written[2];
    Sink progress[2] = {Sink(true), Sink(false)};
    for (int run = 0; run < 2; ++run) {
      // A new bill for each run, so that the only difference between the two files is the kind of
      // progress.
      Bill bill(83);
      GAEB_LVBereich* group = bill.Group(u"01");
      for (int i = 1; i <= items; ++i)
        Bill::Item(group, (u"0100" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"0").c_str());
      bill.root.SetProgress(&progress[run]);
      Write(bill.root);
      written[run] = G2K_ReadBytes(Path());
      EXPECT_EQ(bill.root.GetProgress(), nullptr);
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(progress[0].ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
    EXPECT_GT(progress[0].positions.size(), 2u);
    EXPECT_TRUE(progress[1].ranges.empty());
    EXPECT_EQ(progress[1].positions, std::vector<int>{100});
  }
}

// The value formats do not depend on the C locale.
class G90WriterLocale : public LocaleTest {};

TEST_P(G90WriterLocale, NumbersIgnoreTheLocale) {
  // This fixture is based on LocaleTest and not on G90Writer, so the test makes its folder itself
  // and has to remove it at the end.
  const std::string folder = G2K_TempFolder();
  Bill bill(85);
  GAEB_Position* item = Bill::Item(bill.Group(u"01"), u"010010");
  // One value uses a comma and the other a point, so a conversion that followed the locale's
  // decimal sign would misread one of them.
  item->EP() = u"12,345";
  item->Menge() = u"3.5";
  std::string record23;
  for (const std::string& r : WriteRecords(bill.root, folder + "/out.d85", u""))
    if (r.compare(0, 2, "23") == 0) record23 = r.substr(11, 25);
  // The price 12.345 is written as 1234 and the third decimal 5. The total 12.345 * 3.5 = 43.2075
  // is rounded to 43.21, not cut to 43.20.
  EXPECT_EQ(record23, " 00000012345 000000004321");
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Locales, G90WriterLocale, GAEB_LOCALE_VALUES, GAEB_LocaleName);

}  // namespace
