// The item table on a generated bill of 50,000 priced items, offscreen: the commit of one typed
// unit price with its recalculation and the refresh of rows and tree, the full recalculation of
// the bill's totals for comparison, the rebuild that runs on every selection, and scrolling from
// the first row to the last (page by page, and in one jump).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "app/core/Totals.h"
#include "app/ui/LVTabelle.h"
#include "app/ui/MainFrame.h"
#include "app/ui/RightView.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

constexpr int kItems = 50000;

struct Session {
  std::unique_ptr<CAngebotsAbgabeDoc> document;
  std::unique_ptr<CMainFrame> frame;
  CLVTabelle* table = nullptr;
};
Session* g_session = nullptr;

std::u16string PricedTender(int items) {
  const std::string tender = GXML_GenerateTender(items);
  std::string xml;
  xml.reserve(tender.size() + static_cast<std::size_t>(items) * 16);
  std::size_t from = 0;
  for (std::size_t at = tender.find("</QU>"); at != std::string::npos; at = tender.find("</QU>", at + 1)) {
    xml.append(tender, from, at + 5 - from).append("<UP>12.50</UP>");
    from = at + 5;
  }
  xml.append(tender, from, std::string::npos);
  return platform::FromUtf8(xml);
}

// The row of the n-th item of the table.
int ItemRow(CLVTabelle& table, int n) {
  for (int row = 1; row <= table.RowCount(); ++row)
    if (table.RowElement(row) && table.RowElement(row)->GetTypeId() == GXML_Item::kTypeId && n-- == 0) return row;
  return -1;
}

// Ends an edit of the unit price of the item at the given share of the table, as the editor does.
void BM_CommitUnitPrice(benchmark::State& state) {
  CLVTabelle& table = *g_session->table;
  CGridCtrl& grid = table.Grid();
  const int row = ItemRow(table, static_cast<int>(kItems * state.range(0) / 100));
  const int slot = table.SlotOf(20);
  if (row < 0 || slot < 0) return state.SkipWithError("no item row");
  int i = 0;
  for (auto _ : state) {
    const std::u16string plain = FormatIntText(10 + i++ % 50) + u".25";
    grid.SetItemText(row, slot, QString::fromStdU16String(PlainToLocaleNumber(plain)));
    grid.SetModified(row, slot, true);
    grid.Notify(kGridEndEdit, row, slot);
  }
  state.counters["row"] = row;
  if (table.Grid().GetItemText(row, slot).isEmpty() || !table.RowElement(row)->FindChild(u"IT", 0))
    state.SkipWithError("the edit was not committed");
}
BENCHMARK(BM_CommitUnitPrice)->Arg(1)->Arg(50)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_UpdateBoQTotalsWholeBill(benchmark::State& state) {
  GXML_GAEB* root = TheApp().GetModelRoot();
  for (auto _ : state) UpdateBoQTotals(root);
}
BENCHMARK(BM_UpdateBoQTotalsWholeBill)->Unit(benchmark::kMillisecond);

void BM_RebuildOnSelection(benchmark::State& state) {
  CLVTabelle& table = *g_session->table;
  for (auto _ : state) {
    table.UpdateTable();
    table.Grid().SizeVisibleRows();
  }
  state.counters["rows"] = table.RowCount();
}
BENCHMARK(BM_RebuildOnSelection)->Unit(benchmark::kMillisecond)->Iterations(5);

// The rows in view painted into an image, as a paint event would (without the platform's flush of
// the whole window).
void Paint(CGridCtrl& grid, QImage& image) {
  grid.SizeVisibleRows();
  grid.viewport()->render(&image);
}

// Page by page from the first row to the last, each page sized and painted; a fresh fill each
// time, so every row is written once.
void BM_ScrollFirstToLast(benchmark::State& state) {
  CLVTabelle& table = *g_session->table;
  CGridCtrl& grid = table.Grid();
  QScrollBar* bar = grid.verticalScrollBar();
  long pages = 0;
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    table.UpdateTable();
    grid.scrollToTop();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    while (true) {
      Paint(grid, image);
      ++pages;
      if (bar->value() >= bar->maximum()) break;
      bar->setValue(bar->value() + bar->pageStep());
    }
  }
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollFirstToLast)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_JumpToLastRow(benchmark::State& state) {
  CLVTabelle& table = *g_session->table;
  CGridCtrl& grid = table.Grid();
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    grid.scrollToTop();
    Paint(grid, image);
    grid.scrollToBottom();
    Paint(grid, image);
  }
}
BENCHMARK(BM_JumpToLastRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::filesystem::path config = std::filesystem::temp_directory_path() / "lvtabelle_bench";
  std::filesystem::create_directories(config);
  setenv("TENDIRO_CONFIG_DIR", config.c_str(), 1);
  QApplication qt(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  RegisterResourceTexts();
  platform::RegistryReload();

  GXML_GAEB* root = TheApp().CreateModelRoot();
  if (!root->ParseXmlText(GAEB_String(PricedTender(kItems).c_str())) || !root->Award() || !root->Award()->BoQ()) {
    std::fprintf(stderr, "lvtabelle_bench: the generated bill cannot be read\n");
    return 1;
  }
  Session session;
  session.document = std::make_unique<CAngebotsAbgabeDoc>(TheApp());
  TheApp().SetDocument(session.document.get());
  session.frame = std::make_unique<CMainFrame>(TheApp(), *session.document);
  session.frame->setGeometry(0, 0, 1280, 900);
  session.frame->show();
  QCoreApplication::processEvents();
  session.document->SetCurrentObject(root->Award()->BoQ(), nullptr);
  session.frame->ShowRightView("Tabelle");
  session.table = dynamic_cast<CLVTabelle*>(session.frame->RightPane()->GetTableView());
  if (!session.table) return 1;
  session.table->UpdateTable();
  QCoreApplication::processEvents();
  g_session = &session;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_session = nullptr;
  session.frame.reset();
  TheApp().SetDocument(nullptr);
  return 0;
}
