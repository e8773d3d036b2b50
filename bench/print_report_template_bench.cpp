// Report templates: a generated template of 100 zones and 10,000 elements (5,000 of them in table
// cells, each element placed relative to the one before it in its zone) saved and loaded, with
// the time (median of several runs) and the peak memory of each (measured in a child process).
// Then the placement order of one zone and one layout page whose elements form a chain of
// relations, or all refer to one element, at 1,000, 2,000, 5,000 and 20,000 elements, and the
// sort of a zone's table cells (all equal, and all different) at the same sizes.
//
// Run the Release build: build-rel/bench/print_report_template_bench. Milliseconds.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "bench/BenchTiming.h"
#include "platform/codepage.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"

namespace {

constexpr int kZones = 100;
constexpr int kFreeTexts = 25;
constexpr int kFreeValueHolders = 25;
constexpr int kCells = 25;  // each holding a value holder and a text

void Relate(CPlaceable* element, CPlaceable* reference) {
  element->SetPlaceableRelation(
      CPlaceableRelation::CreatePlRel(LowerLeft, UpperLeft, 0, 1, reference).release());
}

CReportRootElement* Generate() {
  auto* root = new CReportRootElement();
  auto* document = new CReportDocument();
  root->SetReportDocument(document);
  root->SetReportLayout(new CReportLayout());
  for (int z = 0; z < kZones; ++z) {
    auto* zone = new CReportZone();
    const std::u16string name = u"Zone" + platform::FromUtf8(std::to_string(z));
    zone->SetInternalReportZoneName(name.c_str());
    document->AddReportZone(zone);
    CPlaceable* previous = nullptr;
    auto chain = [&previous](CPlaceable* element) {
      if (previous) Relate(element, previous);
      previous = element;
    };
    for (int i = 0; i < kFreeTexts; ++i) {
      auto* text = new CText();
      text->SetTextContent(u"Text");
      zone->AddTextElement(text);
      chain(text);
    }
    for (int i = 0; i < kFreeValueHolders; ++i) {
      auto* valueHolder = new CValueHolder();
      valueHolder->SetInternalKey(u"PL.Wert");
      zone->AddValueHolder(valueHolder);
      chain(valueHolder);
    }
    for (int i = 0; i < kCells; ++i) {
      auto* cell = new CTableCell();
      cell->SetTableID(1);
      cell->SetRowIndex(i / 5);
      cell->SetColIndex(i % 5);
      auto* valueHolder = new CValueHolder();
      valueHolder->SetInternalKey(u"PL.Zelle");
      auto* text = new CText();
      text->SetTextContent(u"Zelle");
      for (CPlaceable* element : {static_cast<CPlaceable*>(valueHolder), static_cast<CPlaceable*>(text)}) {
        element->SetTableCell(cell);
        cell->AddCellElement(element);
        chain(element);
      }
      zone->AddTableCell(cell);
    }
  }
  return root;
}

// Texts in a zone or on a page, related as a chain (each to the next) or as a star (all to the
// last one).
template <class Holder>
double OrderMs(int count, bool chain) {
  std::vector<CText*> texts;
  auto make = [&](auto add) {
    for (int i = 0; i < count; ++i) {
      texts.push_back(new CText());
      add(texts.back());
    }
    for (int i = 0; i + 1 < count; ++i) Relate(texts[i], chain ? texts[i + 1] : texts.back());
  };
  std::unique_ptr<Holder> holder;
  std::unique_ptr<CReportLayout> layout;
  return BenchMedianMs(
      [&] {
        if constexpr (std::is_same_v<Holder, CReportZone>) {
          holder->CalculateOrderedElements(true);
        } else {
          layout->GetPageAt(0)->CalculateOrderedElements();
        }
      },
      3,
      [&] {
        texts.clear();
        if constexpr (std::is_same_v<Holder, CReportZone>) {
          holder = std::make_unique<CReportZone>();
          make([&](CText* text) { holder->AddTextElement(text); });
        } else {
          layout = std::make_unique<CReportLayout>();
          make([&](CText* text) { layout->GetPageAt(0)->AddLayoutContent(text); });
        }
      });
}

double SortMs(int count, bool equal) {
  std::unique_ptr<CReportZone> zone;
  return BenchMedianMs([&] { zone->GetTableCellAt(0); }, 3, [&] {
    zone = std::make_unique<CReportZone>();
    for (int i = 0; i < count; ++i) {
      auto* cell = new CTableCell();
      cell->SetTableID(1);
      cell->SetRowIndex(equal ? 0 : (count - i) / 10);
      cell->SetColIndex(equal ? 0 : i % 10);
      zone->AddTableCell(cell);
    }
  });
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "print_report_template_bench";
  std::filesystem::create_directories(folder);
  const std::u16string report = platform::FromUtf8((folder / "report.xml").string());
  const std::u16string layout = platform::FromUtf8((folder / "layout.xml").string());

  std::unique_ptr<CReportRootElement> generated(Generate());
  const double saveMs = BenchMedianMs([&] { generated->SaveReport(report.c_str(), layout.c_str()); }, 5);
  const double savePeak = BenchPeakMiBOf([&] { generated->SaveReport(report.c_str(), layout.c_str()); });
  generated.reset();
  const double loadMs = BenchMedianMs(
      [&] {
        CReportRootElement root;
        root.LoadReport(report.c_str(), layout.c_str());
      },
      5);
  const double loadPeak = BenchPeakMiBOf([&] {
    CReportRootElement root;
    root.LoadReport(report.c_str(), layout.c_str());
  });
  std::printf("template of %d zones, %d elements (%d in cells), report file %.1f MB\n", kZones,
              kZones * (kFreeTexts + kFreeValueHolders + 2 * kCells), kZones * 2 * kCells,
              static_cast<double>(std::filesystem::file_size(folder / "report.xml")) / 1e6);
  std::printf("  save %8.1f ms  peak %6.1f MiB\n", saveMs, savePeak);
  std::printf("  load %8.1f ms  peak %6.1f MiB\n", loadMs, loadPeak);

  std::printf("\n%8s %12s %12s %12s %12s %12s %12s\n", "elements", "zone chain", "zone star", "page chain",
              "page star", "cells equal", "cells differ");
  for (int count : {1000, 2000, 5000, 20000}) {
    std::printf("%8d %12.2f %12.2f %12.2f %12.2f %12.2f %12.2f\n", count, OrderMs<CReportZone>(count, true),
                OrderMs<CReportZone>(count, false), OrderMs<CLayoutPage>(count, true),
                OrderMs<CLayoutPage>(count, false), SortMs(count, true), SortMs(count, false));
  }
  std::filesystem::remove_all(folder);
  return 0;
}
