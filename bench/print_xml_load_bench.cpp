// Print data as the print generator reads it: a generated "ReportData" file of zones of "VH"
// values with "ID", "Num" and "Rd", every 500th value a rich text of 4 KB, at 25 MB and 50 MB, and
// a variant of 50 MB in which one value holds 10 MB of text. In the same run: a bare Xerces-C++
// SAX2 pass with an empty handler and the features our loads set (the floor), our event load with
// an empty CXMLSaxHandler, our tree load with Delete, the tree saved formatted, and the writer
// writing the same document. Time (thread CPU, best of 3) and peak memory of each, the ratios to
// the floor and the tree's memory per byte of file. Aims: events within 1.5x the floor, the tree
// within 3x, linear in size, the 10 MB value no slower per byte than the rest.
//
// Run the Release build: build-rel/bench/print_xml_load_bench. A table follows the benchmarks.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/XMLManager.h"
#include "print/xml/XMLSaxHandler.h"
#include "print/xml/XMLSaxWriter.h"
#include "platform/codepage.h"

namespace {

using namespace orvoxmln;
namespace xc = XERCES_CPP_NAMESPACE;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// ---------------------------------------------------------------- inputs

struct Input {
  std::string name;
  std::string path;
  long long bytes = 0;
};

std::string RichText() {
  std::string text = "{\\rtf1\\ansi\\deff0 ";
  while (text.size() < 4096) text += "Mauerwerk aus Kalksandstein, 24 cm, M\xC3\xB6rtel &lt;MG IIa&gt; &amp; Fugen. ";
  return text + "}";
}

// About `megabytes` of print data; with `bigValue` one value in the middle holds 10 MB.
Input MakeInput(const std::string& name, int megabytes, bool bigValue) {
  char folder[] = "/tmp/orvoxml-bench-XXXXXX";
  Input input{name, std::string(mkdtemp(folder)) + "/" + name + ".prn", 0};
  std::ofstream out(input.path, std::ios::binary);
  const std::string rich = RichText();
  const long long target = static_cast<long long>(megabytes) << 20;
  long long written = 0;
  bool bigDone = !bigValue;
  std::string chunk;
  chunk += "<?xml version=\"1.0\"?>\n<ReportData>\n";
  for (int zone = 0; written < target; ++zone) {
    chunk += "\t<Zone Name=\"Position\" Nr=\"" + std::to_string(zone) + "\">\n";
    for (int i = 0; i < 50; ++i) {
      const int n = zone * 50 + i;
      if (n % 500 == 499) {
        chunk += "\t\t<VH ID=\"LT\" Num=\"T\">" + rich + "</VH>\n";
      } else {
        chunk += "\t\t<VH ID=\"" + std::to_string(n % 997) + "\" Num=\"D\" Rd=\"2\">" + std::to_string(n % 100000) +
                 ".25</VH>\n";
      }
    }
    chunk += "\t</Zone>\n";
    if (!bigDone && written > target / 2) {
      std::string big = "\t<Zone Name=\"Gross\">\n\t\t<VH ID=\"BIG\" Num=\"T\">";
      while (big.size() < (10u << 20)) big += "Langtext mit vielen Zeilen &amp; Umlauten \xC3\xA4\xC3\xB6\xC3\xBC.\n";
      chunk += big + "</VH>\n\t</Zone>\n";
      bigDone = true;
    }
    written += static_cast<long long>(chunk.size());
    out << chunk;
    chunk.clear();
  }
  out << "</ReportData>";
  input.bytes = written + 13;
  return input;
}

std::vector<Input>& Inputs() {
  static std::vector<Input> inputs;
  return inputs;
}

// ---------------------------------------------------------------- operations

struct EmptyXerces : xc::DefaultHandler {};
struct EmptyReader : CXMLSaxHandler {};

void XercesFloor(const Input& input) {
  std::unique_ptr<xc::SAX2XMLReader> reader(xc::XMLReaderFactory::createXMLReader());
  EmptyXerces handler;
  xc::SecurityManager security;
  security.setEntityExpansionLimit(2000);
  reader->setContentHandler(&handler);
  reader->setLexicalHandler(&handler);
  reader->setErrorHandler(&handler);
  reader->setProperty(xc::XMLUni::fgXercesScannerName, const_cast<XMLCh*>(xc::XMLUni::fgDGXMLScanner));
  reader->setProperty(xc::XMLUni::fgXercesSecurityManager, &security);
  reader->setFeature(xc::XMLUni::fgXercesCalculateSrcOfs, false);
  reader->setFeature(xc::XMLUni::fgSAX2CoreValidation, true);
  reader->setFeature(xc::XMLUni::fgXercesDynamic, true);
  reader->setFeature(xc::XMLUni::fgXercesSchema, false);
  xc::LocalFileInputSource source(platform::FromUtf8(input.path).c_str());
  reader->parse(source);
}

void EventLoad(const Input& input) {
  EmptyReader reader;
  CXMLManager::GetInstance().LoadDocument(platform::FromUtf8(input.path).c_str(), &reader, true, false, nullptr,
                                          false, false);
}

CXMLDocument* TreeLoad(const Input& input) {
  return CXMLManager::GetInstance().LoadDocument(platform::FromUtf8(input.path).c_str(), true, false, nullptr,
                                                 false, false);
}

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void WriteWithWriter(CXMLSaxWriter& writer, const CXMLNode* node) {
  std::vector<std::unique_ptr<CXMLAttribut>> owned;
  std::vector<CXMLAttribut*> attributes;
  for (CXMLAttribut** a = node->GetAttributes(); *a; ++a) {
    owned.push_back(std::make_unique<CXMLAttribut>((*a)->GetName(), (*a)->GetValue()));
    attributes.push_back(owned.back().get());
  }
  attributes.push_back(nullptr);
  writer.StartElement(node->GetTagName(), attributes.data());
  for (CXMLNode** c = node->GetChildren(); *c; ++c) {
    if ((*c)->GetNodeType() == CXMLNode::ELEMENT_NODE)
      WriteWithWriter(writer, *c);
    else
      writer.Characters(static_cast<const CXMLTextNode*>(*c)->GetText());
  }
  writer.EndElement();
}

struct Figures {
  double seconds = 1e30;
  double peakMiB = 0;
};
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> results;
  return results;
}

// Times `run` (which may do untimed set-up first and returns the seconds it measured).
template <class Run>
void Measure(benchmark::State& state, const std::string& operation, Run run) {
  const Input& input = Inputs()[static_cast<std::size_t>(state.range(0))];
  Figures& f = Results()[operation + "|" + input.name];
  for (auto _ : state) {
    const double seconds = run(input);
    state.SetIterationTime(seconds);
    f.seconds = std::min(f.seconds, seconds);
  }
  state.SetBytesProcessed(state.iterations() * input.bytes);
  state.SetLabel(input.name);
}

void BM_XercesFloor(benchmark::State& state) {
  Measure(state, "floor", [](const Input& in) {
    const double start = Now();
    XercesFloor(in);
    return Now() - start;
  });
}
void BM_EventLoad(benchmark::State& state) {
  Measure(state, "events", [](const Input& in) {
    const double start = Now();
    EventLoad(in);
    return Now() - start;
  });
}
void BM_TreeLoad(benchmark::State& state) {
  Measure(state, "tree+Delete", [](const Input& in) {
    const double start = Now();
    TreeLoad(in)->Delete();
    return Now() - start;
  });
}
void BM_SaveFormatted(benchmark::State& state) {
  Measure(state, "save", [](const Input& in) {
    CXMLDocument* document = TreeLoad(in);
    CountingBuffer counter;
    std::ostream out(&counter);
    const double start = Now();
    document->Save(out, true);
    const double seconds = Now() - start;
    document->Delete();
    return seconds;
  });
}
void BM_Writer(benchmark::State& state) {
  Measure(state, "writer", [](const Input& in) {
    CXMLDocument* document = TreeLoad(in);
    CountingBuffer counter;
    std::ostream out(&counter);
    CXMLSaxWriter writer;
    const double start = Now();
    writer.StartDocument(&out, true, false);
    WriteWithWriter(writer, document->GetRoot());
    writer.EndDocument();
    const double seconds = Now() - start;
    document->Delete();
    return seconds;
  });
}
#define ORVOXML_INPUTS ->DenseRange(0, 2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_XercesFloor) ORVOXML_INPUTS;
BENCHMARK(BM_EventLoad) ORVOXML_INPUTS;
BENCHMARK(BM_TreeLoad) ORVOXML_INPUTS;
BENCHMARK(BM_SaveFormatted) ORVOXML_INPUTS;
BENCHMARK(BM_Writer) ORVOXML_INPUTS;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CXMLManager::GetInstance();  // initialises Xerces
  Inputs() = {MakeInput("25MB", 25, false), MakeInput("50MB", 50, false), MakeInput("50MB+10MB-value", 50, true)};
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  for (const Input& in : Inputs()) {
    Results()["floor|" + in.name].peakMiB = BenchPeakMiBOf([&] { XercesFloor(in); });
    Results()["events|" + in.name].peakMiB = BenchPeakMiBOf([&] { EventLoad(in); });
    Results()["tree+Delete|" + in.name].peakMiB = BenchPeakMiBOf([&] { TreeLoad(in)->Delete(); });
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n%-16s %-18s %10s %10s %9s %10s\n", "operation", "input", "ms", "peak MiB", "x floor", "MB/s");
  for (const char* op : {"floor", "events", "tree+Delete", "save", "writer"}) {
    for (const Input& in : Inputs()) {
      const Figures& f = Results()[std::string(op) + "|" + in.name];
      const double floor = Results()["floor|" + in.name].seconds;
      std::printf("%-16s %-18s %10.1f %10.1f %9.2f %10.1f\n", op, in.name.c_str(), f.seconds * 1e3, f.peakMiB,
                  f.seconds / floor, static_cast<double>(in.bytes) / 1e6 / f.seconds);
    }
  }
  for (const Input& in : Inputs())
    std::printf("tree memory per byte of file (%s): %.1f\n", in.name.c_str(),
                Results()["tree+Delete|" + in.name].peakMiB * 1048576.0 / static_cast<double>(in.bytes));
  for (const char* op : {"floor", "events", "tree+Delete", "save", "writer"})
    std::printf("%-12s t(50MB)/t(25MB) = %.2f\n", op,
                Results()[std::string(op) + "|50MB"].seconds / Results()[std::string(op) + "|25MB"].seconds);
  for (const Input& in : Inputs()) std::remove(in.path.c_str());
  return 0;
}
