// The whole print of generated bills of 5,000 to 50,000 items with the default templates (long
// texts, contents, title page and summary on), as the print command runs it: the builder's time,
// the print framework's StartPrinting time, the pages of the PDF, pages per second and the peak
// resident memory of the run. Each size runs in a process of its own (this program with the size
// as its argument), so that its peak is its own; the ratios t(2N)/t(N) must stay near 2. Times are
// processor times of the run.
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/core/Application.h"
#include "app/core/LVPrintJob.h"
#include "app/core/PrintLists.h"
#include "app/core/ProductSettings.h"
#include "bench/BenchMemory.h"
#include "bench/PrintBill.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "platform/shell.h"

namespace {

// Processor time of this process: on a machine shared with other work, wall time would measure
// the others' load as much as the print.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
  }
};

double MsSince(double start) { return Clock::now() - start; }

// The facade with the time spent in each kind of call.
class TimedGenerator : public LVPrintGenerator {
 public:
  explicit TimedGenerator(std::map<std::string, double>& ms) : m_ms(ms) {}
  void LoadReport(const std::u16string& report, const std::u16string& layout, const std::u16string& fonts,
                  const std::u16string& messages) override {
    const auto start = Clock::now();
    m_inner->LoadReport(report, layout, fonts, messages);
    m_ms["LoadReport"] += MsSince(start);
  }
  void StartPrinting(const std::u16string& dataFile, bool wait) override {
    const auto start = Clock::now();
    m_inner->StartPrinting(dataFile, wait);
    m_ms[wait ? "StartPrinting title page" : "StartPrinting"] += MsSince(start);
  }
  void SetLocale(char16_t decimal, char16_t thousands) override { m_inner->SetLocale(decimal, thousands); }
  void SetOutputPath(const std::u16string& folder) override { m_inner->SetOutputPath(folder); }
  void SetOutputFile(const std::u16string& name) override { m_inner->SetOutputFile(name); }
  std::u16string GetPDFFilename() override { return m_inner->GetPDFFilename(); }
  bool GetFontInfoFromValueHolder(const std::u16string& key, const std::u16string& zone, std::u16string& name,
                                  double& size) override {
    return m_inner->GetFontInfoFromValueHolder(key, zone, name, size);
  }

 private:
  std::unique_ptr<LVPrintGenerator> m_inner = MakeFacadePrintGenerator();
  std::map<std::string, double>& m_ms;
};

int PdfPages(const std::string& pdf) {
  FILE* pipe = ::popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return -1;
  std::string info;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) info += buffer;
  ::pclose(pipe);
  std::smatch match;
  return std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(match[1]) : -1;
}

// One print of a bill of `items` items; prints one line "RESULT items build print pages peak".
int PrintOnce(int items) {
  const std::filesystem::path work = std::filesystem::temp_directory_path() / ("tendiro-print-bench-" + std::to_string(items));
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  ::setenv("TMP", work.c_str(), 1);
  GXML_SetConverterKitSearchPath(GTC_KIT_DIR);
  platform::SetLocaleSeparators({u',', u'.'});
  SetPrintTemplatesFolder(platform::FromUtf8(DRUCKVORLAGEN_DIR));
  GXML_GAEB* root = TheApp().CreateModelRoot();
  if (!ReadPrintBill(*root, items)) {
    std::fprintf(stderr, "cannot build the bill of %d items\n", items);
    return 1;
  }
  PrintOptions options;
  if (ReadPrintOptionsFile(PrintTemplatesFolder() + u"Leistungsverzeichnis.xml", options) != PrintFileStatus::Read) {
    std::fprintf(stderr, "no default templates in %s\n", DRUCKVORLAGEN_DIR);
    return 1;
  }
  StorePrintOptions(options);
  SetProductSettingInt(u"PrintFilter", 0);

  platform::ScopedShellRecorder shell;
  std::map<std::string, double> ms;
  double built = 0;
  const auto start = Clock::now();
  LVPrintJob job(nullptr);
  job.makeGenerator = [&ms] { return std::make_unique<TimedGenerator>(ms); };
  job.printDataBuilt = [&](LVPCallback&) { built = MsSince(start); };
  job.Run();
  const double total = MsSince(start);
  if (shell.opened.size() != 1) {
    std::fprintf(stderr, "no PDF for %d items\n", items);
    return 1;
  }
  // The builder's part: up to the complete print data, without the framework's calls before it.
  const double build = built - ms["LoadReport"] - ms["StartPrinting title page"];
  const int pages = PdfPages(shell.opened[0]);
  const double peak = BenchStatusKiB("VmHWM:") / 1024.0;
  std::printf("RESULT %d %.1f %.1f %.1f %d %.1f\n", items, build, ms["StartPrinting"], total, pages, peak);
  std::filesystem::remove_all(work);
  return 0;
}

struct Figures {
  double build = 0, print = 0, total = 0, peak = 0;
  int pages = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return PrintOnce(std::atoi(argv[1]));
  const int sizes[] = {5000, 10000, 20000, 25000, 50000};
  std::map<int, Figures> figures;
  std::printf("%8s %10s %14s %10s %7s %10s %10s\n", "items", "build ms", "StartPrint ms", "total ms", "pages",
              "pages/s", "peak MiB");
  for (int items : sizes) {
    FILE* child = ::popen((std::string(argv[0]) + " " + std::to_string(items)).c_str(), "r");
    if (!child) return 1;
    char line[256];
    Figures f;
    bool found = false;
    while (std::fgets(line, sizeof line, child)) {
      int n = 0;
      if (std::sscanf(line, "RESULT %d %lf %lf %lf %d %lf", &n, &f.build, &f.print, &f.total, &f.pages, &f.peak) == 6)
        found = true;
    }
    if (::pclose(child) != 0 || !found) {
      std::fprintf(stderr, "the print of %d items failed\n", items);
      return 1;
    }
    figures[items] = f;
    std::printf("%8d %10.0f %14.0f %10.0f %7d %10.1f %10.1f\n", items, f.build, f.print, f.total, f.pages,
                f.pages / (f.print / 1000), f.peak);
    std::fflush(stdout);
  }
  const auto ratio = [&](double Figures::*part, int big, int small) { return figures[big].*part / figures[small].*part; };
  for (const auto& [name, part] : {std::pair{"build", &Figures::build}, std::pair{"StartPrinting", &Figures::print},
                                   std::pair{"total", &Figures::total}})
    std::printf("%-14s t(10k)/t(5k) = %.2f, t(50k)/t(25k) = %.2f (linear: <= 2.2)\n", name, ratio(part, 10000, 5000),
                ratio(part, 50000, 25000));
  return 0;
}
