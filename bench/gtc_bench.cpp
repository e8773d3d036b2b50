// The text converter kit over a bill of N and 2N items: every long text through RTF -> XML (the
// import) and XML -> RTF (the export), through the binding as the converters call it. Each
// text is Word-like RTF with two complements: about 1 KB with eight sentences, about 500 bytes
// with one (the size of a tender's long text; the converter should manage 100,000 of those a
// second each way). The time per text must not grow with N: a conversion touches only its own
// text. The kit's own rate, without the program's document on either side, is BM_Kit*.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/heap.h"

namespace {

std::string LongText(int item, int sentences) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fcharset0 Times New Roman;}}\\viewkind4\\uc1\\pard\\plain\\f0\\fs20 ";
  rtf += "Position " + std::to_string(item) + ": \\b Stahlbeton\\b0  C25/30 liefern und ";
  rtf += "einbauen, {\\i Schalung} nach Wahl des AN.\\par ";
  for (int i = 0; i < sentences; ++i)
    rtf += "Ausf\\'fchrung gem\\'e4\\'df DIN 1045, Oberfl\\'e4che glatt, \\u8364? je m3.\\line ";
  rtf += "{\\*\\bkmkstart TB01}Fabrikat: {\\*\\bkmkstart Feld1}....{\\*\\bkmkend Feld1}"
         "{\\*\\bkmkend TB01} Typ {\\*\\bkmkstart TA02}{\\*\\bkmkstart Feld2}C25/30"
         "{\\*\\bkmkend Feld2}{\\*\\bkmkend TA02}\\par}";
  return rtf;
}

// The heap as the program sets it up before anything else: freed blocks merged at once, the
// heap on large pages. Without it a single pass over 25,000 texts spends most of its time in
// page faults and in merging small freed blocks.
void SetKitPath() {
  static const bool heap = [] {
    platform::MergeFreedBlocksAtOnce();
    return platform::UseLargePagesForHeap();
  }();
  (void)heap;
  GXML_SetConverterKitSearchPath(GTC_KIT_DIR);
}

void BM_ImportRtfToXml(benchmark::State& state) {
  SetKitPath();
  const int n = static_cast<int>(state.range(0));
  // The texts as the readers hand them over, made before the clock runs: the conversion of the
  // bench's own narrow texts into the fields' wide values is no part of the import.
  std::vector<std::u16string> texts;
  std::size_t bytes = 0;
  for (int i = 0; i < n; ++i) {
    const std::string rtf = LongText(i, static_cast<int>(state.range(1)));
    texts.emplace_back(GAEB_String(rtf.c_str()).GetWide());
    bytes += rtf.size();
  }
  // Third argument 0: the kit's markup text read back, as with a kit without markup events.
  GXML_UseConverterKitEvents(state.range(2) != 0);
  for (auto _ : state) {
    auto root = std::make_unique<GXML_GAEB>();
    GXML_TextConverter converter(0);
    if (!converter.Open(nullptr, u"3.1")) state.SkipWithError("kit not found");
    GXML_Object* body = root->CreateChildByName(u"BoQBody", nullptr);
    for (int i = 0; i < n; ++i) {
      GAEB_Beschreibung text;
      text.Langtext() = texts[i].c_str();
      text.Kurztext() = u"Stahlbeton C25/30";
      converter.DescriptionRtfToXml(body->CreateChildByName(u"Description", nullptr), &text);
    }
    // Dropping the document is no part of the import.
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  GXML_UseConverterKitEvents(true);
  state.counters["texts/s"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["rtf_bytes"] = static_cast<double>(bytes) / n;
}

void BM_ExportXmlToRtf(benchmark::State& state) {
  SetKitPath();
  const int n = static_cast<int>(state.range(0));
  GXML_GAEB root;
  GXML_TextConverter converter(0);
  if (!converter.Open(nullptr, u"3.1")) state.SkipWithError("kit not found");
  std::vector<GXML_Object*> descriptions;
  for (int i = 0; i < n; ++i) {
    GAEB_Beschreibung text;
    text.Langtext() = GAEB_String(LongText(i, static_cast<int>(state.range(1))).c_str()).GetWide();
    descriptions.push_back(converter.DescriptionRtfToXml(
        root.CreateChildByName(u"Description", nullptr), &text));
  }
  // Third argument 0: the tree written as markup text for the kit, as with a kit that takes no
  // walk of it.
  GXML_UseConverterKitEvents(state.range(2) != 0);
  for (auto _ : state) {
    for (GXML_Object* description : descriptions) {
      GAEB_Beschreibung text;
      converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(description), &text);
      benchmark::DoNotOptimize(text.Langtext().GetNarrowValue());
    }
  }
  GXML_UseConverterKitEvents(true);
  state.counters["texts/s"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

// The kit alone, through its entry points as the binding calls them: the converter's own rate
// without the program's document on either side.
void BM_KitRtfToXml(benchmark::State& state) {
  SetKitPath();
  GXML_ConverterKit kit;
  if (!kit.Load()) state.SkipWithError("kit not found");
  const int handle = kit.ConvCreate(0);
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> texts;
  for (int i = 0; i < n; ++i) texts.push_back(LongText(i, static_cast<int>(state.range(1))));
  for (auto _ : state) {
    for (const std::string& rtf : texts) {
      kit.RtfAddL(handle, rtf.c_str());
      const char16_t* xml = nullptr;
      const char16_t* errors = nullptr;
      kit.Rtf2gxml(handle, &xml, &errors, 0);
      benchmark::DoNotOptimize(xml);
    }
  }
  kit.ConvFree(handle);
  state.counters["texts/s"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

void BM_KitXmlToRtf(benchmark::State& state) {
  SetKitPath();
  GXML_ConverterKit kit;
  if (!kit.Load()) state.SkipWithError("kit not found");
  const int handle = kit.ConvCreate(0);
  const int n = static_cast<int>(state.range(0));
  // The long texts' "DetailTxt" as the import made them.
  std::vector<std::u16string> texts;
  std::size_t chars = 0;
  for (int i = 0; i < n; ++i) {
    kit.RtfAddL(handle, LongText(i, static_cast<int>(state.range(1))).c_str());
    const char16_t* xml = nullptr;
    const char16_t* errors = nullptr;
    kit.Rtf2gxml(handle, &xml, &errors, 0);
    const std::u16string markup(xml ? xml : u"");
    const std::size_t start = markup.find(u"<DetailTxt>");
    const std::size_t end = markup.find(u"</DetailTxt>");
    if (start == std::u16string::npos || end == std::u16string::npos) {
      state.SkipWithError("no long text");
      return;
    }
    texts.push_back(markup.substr(start, end + 12 - start));
    chars += texts.back().size();
  }
  for (auto _ : state) {
    for (const std::u16string& xml : texts) {
      const char* rtf = nullptr;
      const char16_t* errors = nullptr;
      kit.Gxml2RtfL(handle, xml.c_str(), &rtf, 1, &errors);
      benchmark::DoNotOptimize(rtf);
    }
  }
  kit.ConvFree(handle);
  state.counters["texts/s"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["xml_chars"] = static_cast<double>(chars) / n;
}

// Arguments: texts, sentences per text, and whether the kit's markup events (import) or the
// walk of the tree (export) are used.
void ConverterArgs(benchmark::internal::Benchmark* b) {
  b->Args({2000, 1, 1})
      ->Args({25000, 8, 1})
      ->Args({50000, 8, 1})
      ->Args({25000, 1, 1})
      ->Args({50000, 1, 1})
      ->Args({25000, 1, 0})
      ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ImportRtfToXml)->Apply(ConverterArgs);
BENCHMARK(BM_ExportXmlToRtf)->Apply(ConverterArgs);
BENCHMARK(BM_KitRtfToXml)->Args({2000, 1})->Args({25000, 8})->Args({25000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitXmlToRtf)->Args({2000, 1})->Args({25000, 8})->Args({25000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
