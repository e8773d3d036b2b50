// The print data of a generated bill of quantities for the print benchmarks: a header and a footer
// group, then categories five levels deep (four child categories each, ten items of one to five
// lines of long text in the lowest), each with its heading and sum line, until the asked number of
// body zones is written. Zones: "lvKopf" (header), "uebertrag" (footer), "hierarchie1" to
// "hierarchie5", "summe1" to "summe5" and "position"; every amount is in the data as well.
#pragma once

#include <fstream>
#include <map>
#include <string>

class CPrintGeneratorXML;

namespace benchbill {

constexpr int kLevels = 5;
constexpr int kCategoriesPerCategory = 4;
constexpr int kItemsPerCategory = 10;

// Roughly `lines` lines of eight-point text in a 78 mm column.
std::string LongText(int item, int lines);
// A word of the long texts.
const char* Word(int index);

class BillWriter {
 public:
  BillWriter(const std::string& path, int zones) : m_out(path, std::ios::binary), m_limit(zones) {}
  // Each zone also tells its category level in "PL.Hierarchie" (the items the deepest), which the
  // formula sums of the template total by.
  void SetHierarchyKeys(bool on) { m_hierarchyKeys = on; }
  // Every item's long text as the text converter writes it: five lines with every fifth word bold.
  void SetRichLongTexts(bool on) { m_richLongTexts = on; }
  int Items() const { return m_items; }
  // The number of body zones written.
  int Write();

 private:
  long Category(int level, const std::string& parent);
  long Item(const std::string& parent);
  std::string Hierarchy(int level) const;

  std::ofstream m_out;
  int m_limit;
  int m_written = 0;
  int m_items = 0;
  bool m_hierarchyKeys = false;
  bool m_richLongTexts = false;
  std::map<int, int> m_numbers;
};

// Loads the template through the facade and prints the data into `outputFile` in `folder`, as the
// program does (comma and point as separators, the first header printed); XSL-FO with `foMode`.
void StartPrinting(CPrintGeneratorXML& facade, const std::u16string& report, const std::u16string& layout,
                   const std::string& folder, const std::string& data, const char16_t* outputFile,
                   bool foMode = false);

// The process's processor time: on a shared machine it says more about the work than the wall time.
double CpuSeconds();

}  // namespace benchbill
