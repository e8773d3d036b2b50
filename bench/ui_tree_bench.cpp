// The tree of the bill of quantities on a generated tender of 50,000 items, on Qt's offscreen
// platform: filling the tree with the selection of the bill, selecting an item (with the rebuild
// of the right-hand view it causes), relabelling after the commit of one edit, and scrolling from
// the first to the last item.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>
#include <clocale>
#include <filesystem>
#include <memory>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/ModelAccess.h"
#include "app/core/ResourceTexts.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "platform/codepage.h"

namespace {

constexpr int kItems = 50000;

// One frame over one imported tender for all benchmarks.
struct Session {
  BatchUserInterface ui{BatchPolicy{}, nullptr};
  std::unique_ptr<CAngebotsAbgabeDoc> document;
  std::unique_ptr<CMainFrame> frame;
  std::vector<GXML_Object*> items;

  Session() {
    const std::string path = (std::filesystem::temp_directory_path() / "ui_tree_bench.x83").string();
    GXML_WriteTenderFile(path, kItems);
    CAngebotsAbgabeApp& app = TheApp();
    app.SetUserInterface(&ui);
    app.CreateModelRoot();
    document = std::make_unique<CAngebotsAbgabeDoc>(app);
    app.SetDocument(document.get());
    frame = std::make_unique<CMainFrame>(app, *document);
    app.tableView = false;
    frame->resize(1000, 700);
    frame->show();
    app.ImportTender(platform::FromUtf8(path), false);
    std::vector<GXML_Object*> pending{app.GetModelRoot()};
    while (!pending.empty()) {
      GXML_Object* node = pending.back();
      pending.pop_back();
      if (core::IsType(node, GXML_Item::kTypeId)) items.push_back(node);
      for (int i = core::ChildCount(node) - 1; i >= 0; --i) pending.push_back(core::ChildAt(node, i));
    }
    QCoreApplication::processEvents();
  }
  CLeftView& Tree() { return *frame->LeftView(); }
};

// Made on first use, gone before the application object: widgets must not outlive it.
std::unique_ptr<Session> g_session;

Session& TheSession() {
  if (!g_session) g_session = std::make_unique<Session>();
  return *g_session;
}

void BM_FillTreeAndSelectTheBill(benchmark::State& state) {
  Session& s = TheSession();
  for (auto _ : state) {
    s.Tree().OnInitialUpdate();
    s.Tree().Tree()->viewport()->repaint();
  }
  state.counters["tree_items"] = static_cast<double>(s.Tree().Model()->IndexedCount());
}

// Alternates between an item and a category so the right-hand view is made anew each time.
void BM_SelectItemAndRebuildTheRightView(benchmark::State& state) {
  Session& s = TheSession();
  GXML_Object* item = s.items[s.items.size() / 2];
  GXML_Object* category = core::Parent(core::Parent(core::Parent(item)));
  bool toItem = true;
  for (auto _ : state) {
    s.Tree().Tree()->setCurrentIndex(s.Tree().FindItemOfObject(toItem ? item : category));
    toItem = !toItem;
  }
}

// The table commits a unit price and asks the tree to relabel the item; the label and icon are
// computed again when the tree paints.
void BM_RelabelAfterOneEdit(benchmark::State& state) {
  Session& s = TheSession();
  auto* item = static_cast<GXML_Item*>(s.items[s.items.size() - 7]);
  s.Tree().Tree()->setCurrentIndex(s.Tree().FindItemOfObject(item));
  bool priced = false;
  for (auto _ : state) {
    priced = !priced;
    if (priced)
      CORE_ENSURE(item, UP)->SetText(u"12.50");
    else
      core::Remove(item->UP());
    s.Tree().RefreshObjectItem(item);
    s.Tree().Tree()->viewport()->repaint();
  }
}

void BM_ScrollFirstToLast(benchmark::State& state) {
  Session& s = TheSession();
  QTreeView* view = s.Tree().Tree();
  view->expandAll();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    view->scrollToTop();
    view->viewport()->repaint();
    view->scrollToBottom();
    view->viewport()->repaint();
  }
  state.counters["rows"] = view->verticalScrollBar()->maximum() + 1;
}

// Page by page through the whole expanded tree, each page painted.
void BM_ScrollPageByPage(benchmark::State& state) {
  Session& s = TheSession();
  QTreeView* view = s.Tree().Tree();
  view->expandAll();
  QScrollBar* bar = view->verticalScrollBar();
  long pages = 0;
  for (auto _ : state) {
    bar->setValue(0);
    while (bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + bar->pageStep());
      view->viewport()->repaint();
      ++pages;
    }
  }
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_FillTreeAndSelectTheBill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectItemAndRebuildTheRightView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelabelAfterOneEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFirstToLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageByPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The frame reads and writes the profile: a folder of its own, not the user's.
  const std::filesystem::path config = std::filesystem::temp_directory_path() / "ui_tree_bench-config";
  std::filesystem::create_directories(config);
  qputenv("TENDIRO_CONFIG_DIR", QByteArray::fromStdString(config.string()));
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  RegisterResourceTexts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_session.reset();
  return 0;
}
