/*
 * Builds a whole tender in memory, record by record, and writes it to disk in one go. Each record
 * is a blank line of fixed length opened by Begin, filled by column with Put and closed by End,
 * which numbers it and appends it to the shared output string. The texts are plain ASCII, so they
 * need no code page conversion.
 */
#include "gaeb/formats/tests/G90_TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gaeb/formats/G90_Records.h"

namespace {

// One record: the type, the data placed at their columns, the record number.
class RecordWriter {
 public:
  explicit RecordWriter(std::string& out) : m_out(out) {}

  void Begin(const char* type) {
    m_line.assign(G90_RECORD_LENGTH, ' ');
    m_line.replace(0, 2, type);
  }
  // Columns count from 1. Text running past the last data column is cut, and as many characters
  // are replaced as inserted, so the record keeps its length.
  void Put(int column, const std::string& text) {
    const int room = G90_DATA_LAST - column + 1;
    m_line.replace(static_cast<std::size_t>(column - 1),
                   std::min<std::size_t>(text.size(), static_cast<std::size_t>(room)),
                   text.substr(0, static_cast<std::size_t>(room)));
  }
  void End() {
    char number[16];
    // The count runs across all records and wraps to 000000 at the millionth, keeping six digits.
    std::snprintf(number, sizeof number, "%06d", ++m_count % 1000000);
    m_line.replace(G90_NUMBER_FIRST - 1, 6, number);
    m_out += m_line;
    m_out += "\r\n";
  }

 private:
  std::string& m_out;
  std::string m_line;
  int m_count = 0;
};

std::string Digits(int value, int width) {
  std::string text = std::to_string(value);
  return text.size() >= static_cast<std::size_t>(width) ? text : std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

}  // namespace

bool G90_WriteSyntheticTender(const std::string& path, int items) {
  std::string out;
  RecordWriter r(out);
  r.Begin("00"), r.Put(11, "83"), r.Put(13, "L"), r.Put(14, "AG-1"), r.Put(63, "11PPPP"), r.Put(72, "90"), r.End();
  r.Begin("01"), r.Put(3, "Synthetisches LV"), r.Put(43, "01.03.09"), r.End();
  r.Begin("02"), r.Put(3, "Projekt mit vielen Positionen"), r.End();
  r.Begin("03"), r.Put(3, "Auftraggeber"), r.End();
  r.Begin("08"), r.Put(3, "EUR"), r.Put(9, "Euro"), r.End();
  // 250 items give groups 01 to 03 with 100, 100 and 50 items; zero items give no group.
  for (int first = 0; first < items; first += 100) {
    const std::string group = Digits(first / 100 + 1, 2);
    r.Begin("11"), r.Put(3, group), r.Put(12, "N"), r.End();
    r.Begin("12"), r.Put(3, "Gruppe " + group), r.End();
    for (int i = first; i < items && i < first + 100; ++i) {
      // For i = 100 the number is 020001 and the quantity field 00000101000.
      r.Begin("21"), r.Put(3, group + Digits(i % 100 + 1, 4)), r.Put(12, "NNN"), r.Put(24, Digits(1000 * (i + 1), 11)),
          r.Put(35, "m2"), r.End();
      r.Begin("25"), r.Put(3, "Kurztext " + std::to_string(i + 1)), r.End();
      for (int line = 1; line <= 3; ++line)
        r.Begin("26"), r.Put(6, "Langtext Zeile " + std::to_string(line)), r.End();
    }
    r.Begin("31"), r.Put(3, group), r.End();
  }
  r.Begin("99"), r.Put(70, Digits(items, 5)), r.End();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // Closing comes first so that the file is closed even after a short write; a failed final flush
  // also returns false.
  return std::fclose(file) == 0 && written;
}
