// Whole reads of awkward GAEB 90 inputs against results recorded from a reader known to be right:
// how lines are cut into records and fields, how code-page bytes are read, and how texts are
// assembled from many lines. Every case gives the whole model and every message.
// G90_UPDATE_GOLDEN=1 rewrites G90_ReaderRecords.expected (to be reviewed before it is kept).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/formats/G90_Reader.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "platform/codepage.h"

namespace {

// The path starts at the TENDIRO_SOURCE macro, so an update run overwrites the recorded results in
// the same place from which a normal run reads them.
const std::string kG90RecordsExpected = std::string(TENDIRO_SOURCE) + "/gaeb/formats/tests/G90_ReaderRecords.expected";

// Lines of a file: 80 columns with the running record number unless a line says otherwise.
class G90RecordsFile {
 public:
  // A record: type, fields at their columns, the number in 75-80, then `end`.
  G90RecordsFile& Add(const std::string& type, std::vector<std::pair<int, std::string>> fields = {},
                      const char* end = "\r\n") {
    // The line starts as 80 blanks, so a column that no field covers reads as blank.
    std::string line(80, ' ');
    line.replace(0, type.size(), type);
    // Columns count from 1, hence the minus one. Fields go in by list order and a later one
    // overwrites an earlier one. A text running past column 80 makes the line longer, while a
    // column above 81 makes replace throw std::out_of_range.
    for (const auto& [column, text] : fields) line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    char digits[16];
    // The first record gets 000001. The modulo keeps the number at six digits, so 999999 is
    // followed by 000000.
    std::snprintf(digits, sizeof digits, "%06d", ++m_number % 1000000);
    // The number is written after the fields and wins over any text that reaches columns 75-80. A
    // two-character field at column 73, as in the short texts of G90RecordsTexts, still fits in
    // front of it.
    line.replace(74, 6, digits);
    // Cutting to 80 columns undoes the growth caused by an overlong field, so Add cannot produce a
    // damaged width. Lines of another width have to go through Raw.
    m_bytes += line.substr(0, 80) + end;
    return *this;
  }
  // Bytes as they are, counted as `lines` records.
  G90RecordsFile& Raw(const std::string& bytes, int lines = 1) {
    m_bytes += bytes;
    // Raw bytes carry whatever number the caller wrote. Counting them here lets the next Add
    // continue as if they had been numbered records.
    m_number += lines;
    return *this;
  }
  // A text line of record 26: complement number, kind, text from column 6.
  G90RecordsFile& Long(const std::string& text, const std::string& number = "  ", const std::string& kind = " ",
                       const char* end = "\r\n") {
    return Add("26", {{3, number}, {5, kind}, {6, text}}, end);
  }
  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
  int m_number = 0;
};

// Writes the six records that most inputs start with and returns the file by value, counter
// included, so the caller's first Add gets number 000007. The mask must suit the item numbers that
// follow: "1122PPPP" has eight characters like 01010010, while callers passing "11PPPP" use six,
// such as 010010.
G90RecordsFile G90RecordsOpening(const char* mask = "1122PPPP", const char* flag = " ") {
  G90RecordsFile file;
  file.Add("00", {{11, "83"}, {13, "L"}, {14, "AG-VERG"}, {29, "AGDV"}, {63, mask}, {72, "90"}, {74, flag}});
  file.Add("01", {{3, "Rohbau Nord 1"}, {43, "03.02.09"}, {51, "04.05.85"}, {59, "12:30"}, {64, "1.2.81"}});
  // Characters outside ASCII are written as byte escapes, so the bytes in the test do not depend
  // on the encoding of this source file.
  file.Add("02", {{3, "Neubau \x84rztehaus"}});
  file.Add("03", {{3, "Stadt M\x81nchberg mit einem sehr langen Namen f\x81r die zweite Zeile"}});
  file.Add("06", {{3, "2"}, {4, "Lohn"}, {18, "Stoffe"}, {32, "Ger\x84te"}});
  file.Add("08", {{3, "EUR"}, {9, "Euro"}});
  return file;
}

// Items of every kind the record 21 knows, with the records that follow an item.
std::string G90RecordsItems() {
  G90RecordsFile file = G90RecordsOpening();
  file.Add("11", {{3, "01"}, {12, "G"}, {13, "  1"}, {17, "Kennwort"}});
  file.Add("12", {{3, "Rohbau [Teil] 1"}});
  file.Add("12", {{3, "zweite Zeile der Gruppe \x8E\x99\x9A"}});
  file.Add("11", {{3, "0101"}, {12, "A"}, {17, "Alternativ"}});
  file.Add("12", {{3, "Untergruppe"}});
  // STLB number: the description keeps it without any text.
  file.Add("21", {{3, "01010010"}, {12, "NNN"}, {24, "00000002500"}, {35, "m2"}, {44, "1"}, {45, "012345678901234  "}});
  file.Add("21", {{3, "01010020"}, {12, "NNN"}, {24, "00000001000"}, {35, "m3"}, {42, "X"}});
  // The complement number and kind are set here although the text has no apostrophe to mark where
  // a complement begins or ends.
  file.Long("Langtext mit TA", "01", "A");
  file.Add("21", {{3, "01010030"}, {12, "NNN"}, {35, "psch"}, {43, "X"}});
  // An item without any text record.
  file.Add("21", {{3, "01010040"}, {12, "SEN"}, {23, "-"}, {24, "00000000500"}, {35, "St"}, {39, "N01"}, {62, "R"}});
  // The quantity 1e400 is written with an exponent and lies beyond the range of a double, in a
  // column where the other items have eleven digits.
  file.Add("21", {{3, "01010050"}, {12, "GMN"}, {14, "L"}, {15, "  7"}, {19, "X"}, {21, "B"}, {22, "X"}, {24, "1e400"}, {35, "kg"}});
  file.Add("25", {{3, "Kurztext der Leitposition"}});
  file.Add("24", {{3, " 1"}, {6, "00000000300"}, {17, "m"}, {21, "X"}, {23, "2"}, {24, "98765"}, {41, "X"}});
  file.Long("Unterbeschreibung Zeile 1");
  file.Long("Unterbeschreibung Zeile 2");
  file.Add("21", {{3, "01010060"}, {12, "ANN"}, {18, "2"}, {21, "W"}, {35, "t"}});
  file.Add("21", {{3, "01010070"}, {12, "AQX"}, {21, "A"}, {35, "t"}});
  file.Add("21", {{3, "01010080"}, {12, "QNN"}, {21, "Q"}, {35, "Stck"}});
  file.Add("25", {{3, "Z"}});
  // This item number has a letter among its digits, and the next one has a byte outside ASCII.
  file.Add("21", {{3, "0101a090"}, {12, "NNN"}, {35, "m"}});
  // The literal is split because a hex escape takes every hex digit that follows: without the
  // break, the digits of 100 would become part of \x8E.
  file.Add("21", {{3, "0101\x8E""100"}, {12, "NNN"}, {35, "m"}});
  file.Add("30", {{3, "0000012500"}, {13, "0000001000"}, {23, "0000002000"}});
  file.Add("28", {{3, "Kurzansprache"}, {58, "01010010"}, {67, "0002"}});
  // Surcharge items.
  file.Add("21", {{3, "01010200"}, {12, "NNL"}, {20, "Z"}, {39, "N02"}, {62, "R"}});
  file.Add("25", {{3, "Zuschlag"}});
  file.Long("Zuschlag auf die Positionen");
  file.Add("29", {{3, "01010010"}, {12, "-"}, {13, "00000001500"}});
  file.Add("28", {{3, "Bezug"}, {58, "01010020"}});
  file.Add("21", {{3, "01010210"}, {12, "AXN"}, {20, "Y"}});
  file.Add("21", {{3, "01010220"}, {12, "GEN"}, {15, "  3"}, {20, "A"}});
  file.Add("21", {{3, "01010230"}, {12, "QQN"}, {20, "E"}, {35, "m"}});
  file.Add("31", {{3, "0101"}});
  // Group 0101 was opened by a record 11 above, but 0199 never was, so this total refers to a
  // group that does not exist in the file.
  file.Add("31", {{3, "0199"}});
  // A note and an execution description with their texts.
  file.Add("20", {{3, "X"}, {5, "1"}, {6, "NOTE-STLB"}});
  file.Add("25", {{3, "Hinweis kurz"}});
  file.Long("Hinweis lang");
  file.Add("41", {{3, "0012"}, {7, "Ausf\x81hrung"}});
  // One text line comes before record 42 and one after it, so the description gets text both
  // outside and inside that block.
  file.Long("ohne Block 42");
  file.Add("42", {{3, "X"}, {4, "X"}, {5, "2"}, {6, "4711"}});
  file.Long("im Block 42");
  file.Add("25", {{3, "Ausf kurz"}});
  file.Add("11", {{3, "02"}, {12, "N"}});
  // The second level is blank in this number. The next one has blanks inside its last four
  // characters and belongs to a group 03 that no record 11 opens.
  file.Add("21", {{3, "02  0010"}, {12, "NNN"}, {35, "m"}});
  file.Add("21", {{3, "0301  10"}, {12, "NNN"}, {35, "m"}});
  file.Add("22", {{3, "01010010"}, {13, "0000012345"}, {23, "6"}, {25, "000000098765"}, {38, "00000002500"}});
  // The x stands in the middle of an amount, so the field is a number only up to that point.
  file.Add("23", {{3, "01010010"}, {13, "00000123x5"}, {49, "0950000"}});
  // No record 21 declares 09090990, so this price has no item to go to.
  file.Add("22", {{3, "09090990"}, {13, "0000012345"}});
  file.Add("32", {{3, "01"}, {13, "000000123456"}, {25, "0980000"}, {33, "000000001000"}, {46, "000000122000"}});
  file.Add("99", {{3, "000000123456"}, {15, "0980000"}, {22, "1900"}, {64, "0300"}, {68, "30"}, {70, "00012"}});
  return file.Bytes();
}

// Short and long texts of many lines with complements opened and closed across lines.
std::string G90RecordsTexts() {
  G90RecordsFile file = G90RecordsOpening("11PPPP");
  file.Add("11", {{3, "01"}, {12, "N"}});
  file.Add("21", {{3, "010010"}, {12, "NNN"}, {35, "m"}});
  file.Add("25", {{3, "Kurztext mit 'Erg\x84nzung' und Rest"}, {73, "01"}});
  file.Add("25", {{3, "zweite Kurzzeile ohne Ergaenzung"}, {73, "01"}});
  // The apostrophe opened here is closed on the next line under the same complement number 02, so
  // the complement spans two short text records.
  file.Add("25", {{3, "'offen"}, {73, "02"}});
  file.Add("25", {{3, "geschlossen' hinten"}, {73, "02"}});
  // Sixty lines make five rounds of the twelve patterns. The complement numbers 01 to 05 therefore
  // come back in every round with new text, after lines of other numbers and kinds.
  for (int i = 0; i < 60; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 12) {
      // The trailing blanks merge with the blank padding that Add puts up to column 74, so the
      // file itself does not show where the text ended.
      case 0: file.Long("Zeile " + n + " mit [eckigen] Klammern und Blanks am Ende     "); break;
      case 1: file.Long("Ergaenzung 'Koerper " + n + "' Schwanz", "01", "A"); break;
      case 2: file.Long("Fortsetzung derselben Ergaenzung " + n, "01", "A"); break;
      // The complement opens in this line, stays open through the next pattern and closes in the
      // one after it, all under number 02 and kind B.
      case 3: file.Long("   eingerueckt 'offen " + n, "02", "B"); break;
      case 4: file.Long("noch offen " + n, "02", "B"); break;
      case 5: file.Long("zu ' und weiter " + n, "02", "B"); break;
      case 6: file.Long("\x81\x84\x94\xE1\x8E\x99\x9A\xF8\xFD\xAE\xAF Umlaute " + n); break;
      // The complement fills the whole line, and the next pattern continues under the same number
      // 03 after the closing apostrophe.
      case 7: file.Long("'ganze Zeile " + n + "'", "03", "a"); break;
      case 8: file.Long("   nach der Klammer " + n, "03", "a"); break;
      case 9: file.Long("'zwei' und 'drei' " + n, "04", "b"); break;
      case 10: file.Long(""); break;
      default: file.Long("'nie geschlossen " + n, "05", "A"); break;
    }
  }
  file.Add("21", {{3, "010020"}, {12, "NNN"}, {35, "m"}});
  file.Add("25", {{3, "Kurz ohne Nummer"}});
  file.Long("Nummer ohne Art", "07");
  file.Long("Art ohne Nummer", "  ", "A");
  file.Long("'Koerper' am Anfang", "08", "A");
  // Number 08 was opened and closed in the line before; this line brings a single apostrophe under
  // the same number.
  file.Long("und eine Zeile mit ' einem Zeichen", "08", "A");
  file.Add("21", {{3, "010030"}, {12, "NNN"}, {35, "m"}});
  for (int i = 0; i < 40; ++i) file.Long("Zeile " + std::to_string(i) + " eines langen Textes");
  // A short text record arrives after forty long text lines of the same item, and another long
  // text line follows it.
  file.Add("25", {{3, "Kurztext nach dem Langtext"}});
  file.Long("und noch ein Langtext danach");
  file.Add("31", {{3, "01"}});
  file.Add("99");
  return file.Bytes();
}

// The frame itself broken: short and long lines, line ends of every kind, NUL bytes, record
// numbers missing or wrong, a cut last record.
std::string G90RecordsFrame() {
  G90RecordsFile file = G90RecordsOpening("11PPPP");
  file.Add("11", {{3, "01"}, {12, "N"}});
  file.Add("21", {{3, "010010"}, {12, "NNN"}, {35, "m"}});
  file.Add("26", {{6, "LF allein"}}, "\n");
  file.Add("26", {{6, "CR allein"}}, "\r");
  file.Add("26", {{6, "CR CR LF"}}, "\r\r\n");
  file.Add("26", {{6, "ohne Satznummer"}});
  file.Raw(std::string("26   ohne Nummer am Ende") + std::string(51, ' ') + "      \r\n");
  // The running number would be 000014 here; the jump to 000777 breaks the sequence, and the raw
  // lines after it count on from there.
  file.Raw(std::string("26   falsche Nummer") + std::string(55, ' ') + "000777\r\n");
  file.Raw(std::string("26   kurz\r\n"));  // short: carries on into the next line
  file.Raw(std::string("26   Fortsetzung") + std::string(58, ' ') + "000779\r\n");
  // The line is 73 columns plus five digits, so it ends at column 78 and its digits begin one
  // column early, in column 74.
  file.Raw(std::string("26   78 Spalten") + std::string(58, ' ') + "00078\r\n");
  // Columns 75-80 hold 000781 and the digits 12345 follow in columns 81-85, so the number is in
  // place but the line is five columns too long.
  file.Raw(std::string("26   85 Spalten") + std::string(59, ' ') + "00078112345\r\n");
  file.Raw(std::string("26   ") + std::string(230, 'y') + "\r\n");  // past the line buffer
  // The explicit length of 16 is needed because a string built from a plain literal would stop at
  // the NUL and lose the rest of the text.
  file.Raw(std::string("26   NUL\0im Text", 16) + std::string(58, ' ') + "000790\r\n");
  file.Raw(std::string("2\0   NUL im Typ", 15) + std::string(59, ' ') + "000791\r\n");
  file.Raw(std::string("26   NUL in der Nummer") + std::string(52, ' ') + std::string("00\0792", 6) + "\r\n");
  file.Raw(std::string(80, '\0') + "\r\n");  // an empty line
  file.Raw("\r\n\r\n");  // line breaks inside the next record
  file.Raw(std::string("26   Tab\tund Steuerzeichen \x1A\x7F") + std::string(46, ' ') + "000793\r\n");
  file.Raw(std::string("2X   Typ mit Buchstabe") + std::string(52, ' ') + "000794\r\n");
  file.Raw(std::string(" 6   Typ mit Blank") + std::string(56, ' ') + "000795\r\n");
  file.Raw(std::string("-1   negativer Typ") + std::string(56, ' ') + "000796\r\n");
  file.Raw(std::string("45   nicht uebernommen") + std::string(52, ' ') + "000797\r\n");
  file.Raw(std::string("45   nicht uebernommen") + std::string(52, ' ') + "000798\r\n");
  file.Raw(std::string("71   frei") + std::string(65, ' ') + "000799\r\n");
  file.Raw(std::string("T1   Vertrag ohne T0") + std::string(54, ' ') + "000800\r\n");
  // The last record has no line end and breaks off after four digits of its number.
  // FrameCaseHoldsItsDamage checks that the input does not end in a line feed, so nothing may be
  // added behind it.
  file.Raw(std::string("26   \x8E\x99\x9A\xE1 zuletzt, abgeschnitten 0008"));
  return file.Bytes();
}

// Records read only with their options, and contract texts.
std::string G90RecordsOptions() {
  // This input does not use G90RecordsOpening because contract texts stand before record 00. The
  // same bytes serve the cases Options and NoOptions, so any difference between their results
  // comes from the options alone.
  G90RecordsFile file;
  file.Add("T0");
  file.Add("T1", {{3, "Vertragstext Zeile 1   "}});
  file.Add("T2", {{3, "Zusatztext \x84"}});
  file.Add("T9");
  file.Add("00", {{11, "83"}, {63, "000000000"}, {72, "90"}});
  // This mask has ten characters, whereas record 00 has only columns 63-71 for one before its next
  // field. The item number in record 21 has the same limit: nine characters from column 3, with
  // column 12 already in use. The full ten characters of the number follow in the next record 77.
  file.Add("77", {{3, "MASKE"}, {20, "1122PPPPPI"}});
  file.Add("21", {{3, "010200100"}, {12, "NNN"}, {35, "m"}});
  file.Add("77", {{3, "OZ"}, {20, "0102001001"}});
  file.Long("Text des Postens");
  file.Add("75", {{3, "010200100"}, {13, "0000001000"}, {24, "0000001500"}, {35, "0000002000"}});
  file.Add("77", {{3, "OZ"}, {20, "0102001001"}});
  file.Add("79", {{3, "KATA"}, {13, "VJ 2009 VM 04 LB 012 TLG 3 BM 17 BMI 2 AP 5 XX"}});
  // The name KATA comes a second time and gives BM again, now 18 after 17, so the two records
  // compete for the same entry.
  file.Add("79", {{3, "KATA"}, {13, "BM 18"}});
  file.Add("79", {{13, "ohne Namen"}});
  file.Add("71", {{3, "frei"}});
  // A second block of contract text follows the items, just before record 99.
  file.Add("T0");
  file.Add("T1", {{3, "am Ende"}});
  file.Add("T9");
  file.Add("99");
  return file.Bytes();
}

// A bill with Lose, Los groups and their totals.
std::string G90RecordsLose() {
  G90RecordsFile file = G90RecordsOpening("11PPPP", "X");
  file.Add("10", {{3, "1"}, {5, "Los eins"}});
  file.Add("11", {{3, "01"}, {12, "N"}});
  file.Add("21", {{3, "010010"}, {12, "NNN"}, {35, "m"}});
  file.Add("31", {{3, "01"}});
  // The Los number is right-aligned here, while record 10 above writes the same 1 in the first of
  // its columns.
  file.Add("33", {{3, " 1"}, {5, "000000010000"}, {17, "0990000"}, {24, "1900"}, {28, "000000011900"}, {66, "0200"}, {70, "14"}});
  file.Add("10", {{3, "  "}, {5, "Los ohne Nummer"}});
  // Los 07 was never opened by a record 10, so these totals have no Los in the file.
  file.Add("33", {{3, "07"}});
  file.Add("34", {{3, "01"}, {5, "000000020000"}});
  file.Add("35", {{3, "01"}, {5, " 1  0102"}});
  file.Add("99");
  return file.Bytes();
}

struct G90RecordsCase {
  // The name heads the case's section in the expected file and is the key for finding it again, so
  // it must be unique and fit on one line.
  const char* name;
  // Lambdas without captures convert to this pointer, which lets a case be built by altering the
  // bytes of another builder.
  std::string (*bytes)();
  // Null means that SetOptions is not called at all.
  const char16_t* options;
};

// The order matters: FrameCaseHoldsItsDamage picks "Frame" by its index 3, so new cases belong
// behind it. A new case also needs an update run, because a name missing from the expected file
// fails the test.
const G90RecordsCase kG90RecordsCases[] = {
    {"Items", G90RecordsItems, nullptr},
    {"ItemsFor84", [] {
       std::string bytes = G90RecordsItems();
       // Offset 10 is column 11 of the first record, where the opening wrote 83. The replacement
       // has the same length, so all columns and line ends stay where they were.
       bytes.replace(10, 2, "84");
       return bytes;
     }, nullptr},
    {"Texts", G90RecordsTexts, nullptr},
    {"Frame", G90RecordsFrame, nullptr},
    {"FrameLfOnly", [] {
       // A CR is dropped only if an LF comes directly after it. CR CR LF thus becomes CR LF, and
       // the line ended by CR alone keeps its end.
       std::string bytes = G90RecordsFrame(), out;
       for (std::size_t i = 0; i < bytes.size(); ++i)
         if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
       return out;
     }, nullptr},
    {"Options", G90RecordsOptions, u"gaeb90useZA77 gaeb90useZA75 gaeb90useT2"},
    {"NoOptions", G90RecordsOptions, u"gaeb90noUseZA77"},
    {"Lose", G90RecordsLose, nullptr},
    // Past the reader's block of 64 KiB several times, with every kind of line end and damage
    // falling on the block edges somewhere.
    {"LongFileMixedLines", [] {
       G90RecordsFile file = G90RecordsOpening("11PPPP");
       file.Add("21", {{3, "010010"}, {12, "NNN"}});
       // In the last kind of line end the CR comes after the LF, so a reader that ends the line at
       // the LF finds the CR in front of the next record.
       const char* ends[] = {"\r\n", "\n", "\r", "\r\n", "\n\r"};
       for (int i = 0; i < 2400; ++i) {
         std::string text = "Zeile " + std::to_string(i) + (i % 7 == 0 ? " mit \x84\x94\x81 und [x]" : " ");
         // The length of 4 keeps the leading NUL, which a plain literal would lose together with
         // everything after it.
         if (i % 97 == 0) text += std::string("\0NUL", 4);
         if (i % 101 == 0) {
           // The subtraction is unsigned and would wrap if the text exceeded 70 bytes. The longest
           // text has 30: for i = 1358, divisible by 7 and 97, that is 10 for the line name, 16
           // for the umlaut part and 4 for the NUL part.
           file.Raw("26   " + text + std::string(70 - text.size(), ' ') + "0000001\r\n");  // 81 columns
         } else if (i % 103 == 0) {
           file.Raw("26   " + text + std::string(70 - text.size(), ' ') + "00000\r\n");  // 79 columns
         } else if (i % 211 == 0) {
           file.Raw("26   " + text + "\r\n");  // a short line
         } else {
           // The cycle of five line ends and that of thirteen for the complements have no common
           // factor, so complement lines occur with every kind of line end.
           file.Long(text, i % 13 == 0 ? "01" : "  ", i % 13 == 0 ? "A" : " ", ends[i % 5]);
         }
       }
       file.Add("99");
       return file.Bytes();
     }, nullptr},
    {"TextLimit", [] {
       G90RecordsFile file = G90RecordsOpening("11PPPP");
       file.Add("21", {{3, "010010"}, {12, "NNN"}});
       // Each line has 54 letters and one apostrophe, so the complement opens at the end of one
       // line and closes at the end of the next. The 1900 lines add up to 104,500 bytes of text
       // under one number.
       for (int i = 0; i < 1900; ++i) file.Long(std::string(54, static_cast<char>('a' + i % 26)) + "'", "01", "A");
       file.Add("25", {{3, "Kurztext hinter der Grenze"}});
       return file.Bytes();
     }, nullptr},
};

std::string G90RecordsUtf8(const char16_t* text) { return platform::ToUtf8(text ? text : u""); }

// Values in one line: line breaks written out; a long value by its length, a hash and its start.
std::string G90RecordsValue(const std::string& value) {
  std::string shown;
  // Written-out line breaks keep each value on one line, which matters because G90RecordsRecorded
  // splits the expected file at line feeds.
  for (char ch : value) shown += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : std::string(1, ch);
  // The limit applies to the text with its breaks written out, but the size and hash below come
  // from the original value. A value of 197 letters plus CR LF shows as 201 characters and is
  // reported as 199 bytes.
  if (shown.size() <= 200) return shown;
  // This is the 64-bit FNV-1a hash, which makes a change beyond the 80 bytes shown visible. The
  // bytes are taken as unsigned char, since a negative char would be sign-extended and change the
  // result, and the multiplication wraps by design.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char ch : value) hash = (hash ^ ch) * 1099511628211ull;
  char text[40];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return "<" + std::to_string(value.size()) + " bytes " + text + "> " + shown.substr(0, 80);
}

// Prints one line per node in document order, indented by two blanks per level, and then calls
// itself for the children. Nodes that are not elements appear by name only.
void G90RecordsDump(GAEB_ObjectBase& node, int depth, std::ostringstream& out) {
  const std::string name = G90RecordsUtf8(node.GetNamePointer());
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << name;
  if (node.IsElement()) {
    const GAEB_ObjectBase* parent = node.GetParentPointer();
    // Date and time directly below GAEBInfo are replaced by a fixed word, so their values never
    // enter the comparison. Elements with the same names elsewhere are still compared.
    const bool stamped = parent && G90RecordsUtf8(parent->GetNamePointer()) == "GAEBInfo" &&
                         (name == "Datum" || name == "Uhrzeit");
    out << " = " << (stamped ? std::string("<stamp>") : G90RecordsValue(G90RecordsUtf8(node.GetText())));
  }
  out << '\n';
  if (const GAEB_ChildArray* children = node.GetChildArray())
    for (int i = 0; i < children->Count(); ++i) G90RecordsDump(*children->GetAt(i), depth + 1, out);
}

struct G90RecordsStreamCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads one case into a fresh root and returns everything to be compared as one text: the return
// value, the model tree and the messages. A failed read is not an error here, because its result
// is recorded like any other.
std::string G90RecordsRead(const G90RecordsCase& c) {
  std::string bytes = c.bytes();
  GAEB_GAEB root;
  root.ResetCharsetConversion();
  if (c.options) root.SetOptions(c.options);
  // The stream works directly on the buffer of the string, so bytes must outlive it and stay
  // unchanged. Declared earlier, the string is destroyed after the stream is closed. The size is
  // passed explicitly, so NUL bytes do not end the input.
  std::unique_ptr<std::FILE, G90RecordsStreamCloser> stream(fmemopen(bytes.data(), bytes.size(), "rb"));
  if (!stream) return "<no stream>";
  const bool result = root.ReadGaeb90(stream.get(), u"records.d83", nullptr);
  std::ostringstream out;
  out << "result " << result << '\n';
  G90RecordsDump(root, 0, out);
  out << "-- messages\n";
  std::istringstream messages(G2K_MessageList(root));
  for (std::string line; std::getline(messages, line);) out << G90RecordsValue(line) << '\n';
  return out.str();
}

// Splits the expected file into sections that start with "### " and a case name. Lines before the
// first heading are ignored. No line of a result may begin with that mark, or it would be taken
// for a new case.
std::map<std::string, std::string> G90RecordsRecorded() {
  std::map<std::string, std::string> cases;
  std::istringstream in(G2K_ReadBytes(kG90RecordsExpected));
  std::string name;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("### ", 0) == 0) name = line.substr(4);
    else if (!name.empty()) cases[name] += line + '\n';
  }
  return cases;
}

TEST(G90ReaderRecords, AwkwardInputsReadAsRecorded) {
  // Only the first character counts, so any value beginning with 1 switches to update mode; an
  // unset or empty variable does not.
  const bool update = std::getenv("G90_UPDATE_GOLDEN") && *std::getenv("G90_UPDATE_GOLDEN") == '1';
  const std::map<std::string, std::string> recorded = G90RecordsRecorded();
  std::string all;
  for (const G90RecordsCase& c : kG90RecordsCases) {
    const std::string actual = G90RecordsRead(c);
    all += std::string("### ") + c.name + '\n' + actual;
    // In an update run nothing is compared: every case is read and collected, and the file is
    // written once after the loop.
    if (update) continue;
    const auto found = recorded.find(c.name);
    // A missing section stops the test at once, because found could not be dereferenced below. A
    // differing result lets the remaining cases run on.
    ASSERT_NE(found, recorded.end()) << c.name;
    EXPECT_EQ(actual, found->second) << c.name;
  }
  if (update) G2K_WriteBytes(kG90RecordsExpected, all);
}

// The frame case holds what it claims to: every kind of damage reaches the reader.
TEST(G90ReaderRecords, FrameCaseHoldsItsDamage) {
  const std::string bytes = G90RecordsFrame();
  EXPECT_NE(bytes.find(std::string("\0", 1)), std::string::npos);
  EXPECT_NE(bytes.find("\r\r\n"), std::string::npos);
  EXPECT_NE(bytes.find(std::string(230, 'y')), std::string::npos);
  EXPECT_NE(bytes.back(), '\n');
  const std::string read = G90RecordsRead(kG90RecordsCases[3]);
  // The blank at the end of each code keeps it from matching a longer number that starts with the
  // same digits. These checks do not use the expected file, so they still fail if an update run
  // has recorded results without these messages.
  for (const char* code : {"1 11 118 ", "1 11 52 ", "1 11 51 ", "2 11 75 ", "1 11 56 ", "1 11 49 "})
    EXPECT_NE(read.find(code), std::string::npos) << code << "\n" << read;
}

}  // namespace
