/*
 * Writes a synthetic bill of quantities as print data XML, starts a print of such data through the
 * facade and reads the process's CPU clock. Write puts out the fixed header and footer groups,
 * then calls Category, which recurses down to kLevels, where Item writes the positions; amounts in
 * cents return up the calls into the sum lines. The recursion shares m_written, m_items and
 * m_numbers, which are not reset, so one writer serves one Write. Texts and amounts come from
 * running numbers and constants, so equal settings give equal data.
 */
#include "bench/BenchBill.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "platform/codepage.h"
#include "print/generator/PrintGeneratorXML.h"

namespace benchbill {
namespace {

// The words go into XML and RTF unescaped, so none may hold an ampersand, angle bracket, brace or
// backslash; a space would split a word in RichLongText.
const char* const kWords[] = {"Mauerwerk", "der", "Außenwand", "aus", "Kalksandstein,", "Wanddicke", "24", "cm,",
                              "einschließlich", "Mörtel", "und", "Abdichtung", "nach", "DIN", "18533,",
                              "Oberflächen", "geglättet,", "Fugen", "verfüllt."};
constexpr int kWordCount = sizeof kWords / sizeof *kWords;

// Five lines of long text in "Arial" with every fifth word bold.
std::string RichLongText(int item) {
  const std::string words = LongText(item, 5);
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\plain\\f0\\fs16 ";
  int word = 0;
  for (std::size_t from = 0; from < words.size(); ++word) {
    // For the last word find answers npos, which min cuts to the size; from then lands past the
    // end and stops the loop.
    const std::size_t end = std::min(words.find(' ', from), words.size());
    const std::string piece = words.substr(from, end - from);
    rtf += word % 5 == 2 ? "{\\b " + piece + "}" : piece;
    if (end < words.size()) rtf += ' ';
    from = end + 1;
  }
  return rtf + "\\par}";
}

// Adding 100 and dropping the first digit keeps the leading zero: 1205 cents give "12" and "105"
// without its 1, so "12.05". Cents must not be negative.
std::string Money(long cents) {
  return std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
}

}  // namespace

// The index wraps around the list and must not be negative.
const char* Word(int index) { return kWords[index % kWordCount]; }

// Needs at least one line, since the unsigned length would wrap below zero. It counts bytes: one
// line asks for 32, five for 240, and the last word may run over.
std::string LongText(int item, int lines) {
  std::string text;
  const std::size_t length = static_cast<std::size_t>(lines) * 52 - 20;
  // Step 7 shares no factor with the 19 words, so each one comes up before the first repeats.
  for (int word = item; text.size() < length; word += 7) {
    text += Word(word);
    text += ' ';
  }
  text.pop_back();
  return text;
}

// Returns the limit or one more, because a category always writes both heading and sum line: a
// limit of 1 gives 2 zones. Header and footer zones are not counted. Nothing here flushes m_out,
// so the file is sure to be complete only once the writer is destroyed.
int BillWriter::Write() {
  m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReportData><VersionNr>1</VersionNr>"
           "<Codepage>unicode</Codepage>\n"
           "<ReportHeader><InternalKey>Kopf</InternalKey><ReportZone><InternalKey>lvKopf</InternalKey>"
           "<VH ID=\"PL.Projekt\">Neubau Verwaltungsgeb&#228;ude, Leistungsverzeichnis Rohbau</VH>"
           "</ReportZone></ReportHeader>\n"
           "<ReportFooter><InternalKey>Fuss</InternalKey><ReportZone><InternalKey>uebertrag</InternalKey>"
           "<VH ID=\"PL.UebertragText\">&#220;bertrag</VH><VH ID=\"PL.Uebertrag\" Num=\"D\" Rd=\"2\">"
           "1234567.89</VH></ReportZone></ReportFooter>\n";
  while (m_written < m_limit) Category(1, "");
  m_out << "</ReportData>\n";
  return m_written;
}

std::string BillWriter::Hierarchy(int level) const {
  if (!m_hierarchyKeys) return {};
  return "<VH ID=\"PL.Hierarchie\" Num=\"D\" Rd=\"0\">" + std::to_string(level) + "</VH>";
}

long BillWriter::Category(int level, const std::string& parent) {
  // Numbers run from 1 to 9 and then start again, so each level adds one digit and a point; the
  // tenth top category is "1." again.
  const std::string oz = parent + std::to_string(1 + m_numbers[level]++ % 9) + ".";
  // Restarts the numbering below, so the first child of category "2." is "2.1.".
  for (int deeper = level + 1; deeper <= kLevels; ++deeper) m_numbers[deeper] = 0;
  const std::string suffix = std::to_string(level);
  m_out << "<ReportZone><InternalKey>hierarchie" << suffix << "</InternalKey>" << Hierarchy(level)
        << "<VH ID=\"PL.OZ\">" << oz << "</VH><VH ID=\"PL.Kurztext\">Bauabschnitt " << oz << " Rohbauarbeiten</VH>"
        << (m_numbers[level] % 3 == 0 ? "<VH ID=\"PL.Bemerkung\">Ausf&#252;hrung nach Vorgabe der Bauleitung</VH>" : "")
        << "</ReportZone>\n";
  ++m_written;
  long cents = 0;
  for (int child = 0; child < (level < kLevels ? kCategoriesPerCategory : kItemsPerCategory); ++child) {
    // At level 5 an item is written only while six zones are left: itself and five sum lines.
    if (m_written >= m_limit - level) break;  // room for the sum lines still open
    cents += level < kLevels ? Category(level + 1, oz) : Item(oz);
  }
  m_out << "<ReportZone><InternalKey>summe" << suffix << "</InternalKey>" << Hierarchy(level)
        << "<VH ID=\"PL.Kurztext\">" << oz << " Bauabschnitt</VH><VH ID=\"PL.GB\" Num=\"D\" Rd=\"2\">" << Money(cents)
        << "</VH></ReportZone>\n";
  ++m_written;
  return cents;
}

long BillWriter::Item(const std::string& parent) {
  const int item = ++m_items;
  const long quantity = 1000L + (item * 7919L) % 250000;  // thousandths
  const long price = 500L + (item * 104729L) % 40000;     // cents
  // Thousandths times cents, cut to whole cents. Item 1: 8919 x 25229 / 1000 = 225017, printed as
  // 8.919, 252.29 and 2250.17. The product can pass 32 bits.
  const long total = quantity * price / 1000;
  // The item's number within its category: every size prints numbers of one length.
  m_out << "<ReportZone><InternalKey>position</InternalKey>" << Hierarchy(kLevels) << "<VH ID=\"PL.OZ\">" << parent
        << (item - 1) % kItemsPerCategory + 1 << "</VH><VH ID=\"PL.Kurztext\">" << Word(item) << ' ' << Word(item + 3)
        << " Position " << item << "</VH><VH ID=\"PL.Langtext\">"
        << (m_richLongTexts ? RichLongText(item) : LongText(item, 1 + item % 5))
        << "</VH><VH ID=\"PL.Menge\" Num=\"D\" Rd=\"3\">" << quantity / 1000 << '.'
        << std::to_string(1000 + quantity % 1000).substr(1) << "</VH><VH ID=\"PL.Einheit\">m2</VH>"
        << "<VH ID=\"PL.EP\" Num=\"D\" Rd=\"2\">" << Money(price) << "</VH><VH ID=\"PL.GB\" Num=\"D\" Rd=\"2\">"
        << Money(total) << "</VH><VH ID=\"PL.Bedarf\">" << (item % 11 == 0 ? 1 : 0) << "</VH></ReportZone>\n";
  ++m_written;
  return total;
}

void StartPrinting(CPrintGeneratorXML& facade, const std::u16string& report, const std::u16string& layout,
                   const std::string& folder, const std::string& data, const char16_t* outputFile, bool foMode) {
  const auto Utf16 = [](const std::string& path) { return platform::FromUtf8(path); };
  const std::string pool = folder + "/pool";
  std::filesystem::create_directories(pool);
  facade.LoadReport(report.c_str(), layout.c_str(), Utf16(pool).c_str(), Utf16(ORVOREPORT_DATA_DIR).c_str(), foMode);
  facade.SetLocale(u',', u'.');
  facade.SetOutputPath(Utf16(folder).c_str());
  facade.SetOutputFile(outputFile);
  CPrintGeneratorOptions options;
  options.SetPrintFirstHeader(true);
  facade.StartPrinting(Utf16(data).c_str(), options);
}

double CpuSeconds() {
  // Zeroed first, so a failed clock call reads as 0. Only the difference of two calls measures
  // work.
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace benchbill
