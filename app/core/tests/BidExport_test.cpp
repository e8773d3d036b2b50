#include "app/core/BidExport.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "app/core/Application.h"
#include "app/core/BatchModes.h"
#include "app/core/CommandLine.h"
#include "app/core/Document.h"
#include "app/core/ItemFunctions.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/OnlineSubmission.h"
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "gaeb/model/tests/FixedClock.h"
#include "platform/codepage.h"
#include "platform/kits.h"
#include "platform/registry.h"
#include "platform/shell.h"

using namespace core;

namespace {

namespace fs = std::filesystem;

// The scripted interface with the two dialogs of the export: the save dialog with its filter
// entry and the online submission.
class ExportUi : public ScriptedUserInterface {
 public:
  struct FileAnswer {
    std::optional<std::u16string> path;
    int entry;  // 0: the entry preselected
  };
  std::optional<std::u16string> ChooseFileWithFilter(const UiFileChoice& choice, int& entry) override {
    choices.push_back(choice);
    preselected.push_back(entry);
    if (files.empty()) return std::nullopt;
    FileAnswer answer = files.front();
    files.pop_front();
    if (answer.entry) entry = answer.entry;
    return answer.path;
  }
  int RunOnlineSubmission(OnlineSubmissionFields& fields) override {
    online.push_back(fields);
    fields.submissionId = u"changed in the dialog";
    return onlineAnswer;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& call : Calls())
      if (call.kind == Call::Kind::Message) texts.push_back(Utf8(call.text));
    return texts;
  }
  int Protocols() const {
    int n = 0;
    for (const auto& call : Calls()) n += call.kind == Call::Kind::Protocol;
    return n;
  }

  std::deque<FileAnswer> files;
  std::vector<UiFileChoice> choices;
  std::vector<int> preselected;
  std::vector<OnlineSubmissionFields> online;
  int onlineAnswer = 1;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ordinal number as the concatenated RNoPart attributes of the node and its categories and
// its RNoIndex: the same for every form of the bill, whatever its breakdown says.
std::string OzKey(GXML_Object* node) {
  std::u16string key = node->GetAttribute(u"RNoIndex") ? node->GetAttribute(u"RNoIndex") : u"";
  for (GXML_Object* n = node; n; n = Parent(n))
    if (const char16_t* part = n->GetAttribute(u"RNoPart")) key = part + key;
  return Utf8(key);
}

// Every item, markup item and category below the node as "OZ | UP | IT" lines (numbers to the
// third and second decimal, "-" when missing), and the bill's totals.
void CollectFigures(GXML_Object* node, std::string& out) {
  auto number = [](GXML_Object* member, int decimals) {
    return Present(member) ? Utf8(FormatFixed(Number(member), decimals)) : std::string("-");
  };
  if (auto* item = As<GXML_Item>(node)) {
    out += "item " + OzKey(item) + " | " + number(item->UP(), 3) + " | " + number(item->IT(), 2) + "\n";
    return;
  }
  if (auto* markup = As<GXML_MarkupItem>(node)) {
    out += "markup " + OzKey(markup) + " | " + number(markup->Markup(), 2) + " | " + number(markup->IT(), 2) + "\n";
    return;
  }
  if (auto* category = As<GXML_BoQCtgy>(node))
    out += "category " + OzKey(category) + " | " +
           number(category->Totals() ? category->Totals()->Total() : nullptr, 2) + "\n";
  if (auto* info = As<GXML_BoQInfo>(node); info && info->Totals())
    out += "bill | " + number(info->Totals()->Total(), 2) + " | " + number(info->Totals()->VAT(), 2) + " | " +
           number(info->Totals()->TotalGross(), 2) + "\n";
  for (int i = 0; i < ChildCount(node); ++i) CollectFigures(ChildAt(node, i), out);
}

std::string Figures(GXML_GAEB& root) {
  std::string out;
  CollectFigures(&root, out);
  return out;
}

// The figures without item totals, category totals and the bill's net total.
std::string WithoutNetTotals(const std::string& figures) {
  constexpr auto kLines = std::regex::ECMAScript | std::regex::multiline;
  std::string out = std::regex_replace(figures, std::regex("^((item|markup) [^|]*\\| [^|]*\\| )[^\\n]*", kLines), "$1-");
  out = std::regex_replace(out, std::regex("^(category [^|]*\\| )[^\\n]*", kLines), "$1-");
  return std::regex_replace(out, std::regex("^bill \\| [^|]*\\|", kLines), "bill | - |");
}

std::string WithoutKeys(const std::string& figures) {
  return std::regex_replace(figures, std::regex("^(item|markup|category) [^|]*\\|", std::regex::ECMAScript | std::regex::multiline), "$1 |");
}

// A bid file with the stamps of the run masked: date and time values and the writer's banner
// comment, which names the converter kit when one was loaded before in the same process.
std::string Masked(const std::string& text) {
  static const std::regex kStamps[] = {
      std::regex("<(Date|Time)>[^<]*</(Date|Time)>"),
      std::regex("\\[(Datum|Uhrzeit)\\][^\\[]*\\[end\\]"),
      std::regex("<!--[^>]*-->"),
  };
  std::string out = text;
  for (const std::regex& stamp : kStamps) out = std::regex_replace(out, stamp, "<masked>");
  return out;
}

// ---------------------------------------------------------------- bids read without the library

// What a bid says of each item and markup item, in document order, and of the whole bill, read
// by readers of the test's own that share nothing with the writers: one line
// "OZ | unit price | item total | markup rate | bidder's complements" per entry, with the
// complements as "TB02(body)", "-" for a figure not written, and "bill | net | VAT | gross".
struct BidEntry {
  std::string oz, up = "-", it = "-", rate = "-", complements;
};

// A number text of a bid with "." or "," as decimal mark, to `decimals` places; "-" when the text
// is empty or no number.
std::string Fixed(std::string text, int decimals) {
  text.erase(0, text.find_first_not_of(" "));
  text.erase(text.find_last_not_of(" ") + 1);
  std::replace(text.begin(), text.end(), ',', '.');
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return "-";
  char out[64];
  const auto written = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, decimals);
  return std::string(out, written.ptr);
}

std::string BidFigures(const std::vector<BidEntry>& entries, const std::string& bill) {
  std::string out;
  for (const BidEntry& e : entries)
    out += e.oz + " | " + e.up + " | " + e.it + " | " + e.rate + " | " + e.complements + "\n";
  return out + bill;
}

void AddComplement(BidEntry& entry, const std::string& number, const std::string& body) {
  entry.complements += (entry.complements.empty() ? "TB" : " TB") + number + "(" + body + ")";
}

std::string XmlUtf8(const XMLCh* text) {
  if (!text) return {};
  xercesc::TranscodeToStr utf8(text, "UTF-8");
  return reinterpret_cast<const char*>(utf8.str());
}

std::string Attribute(const xercesc::DOMElement* e, const char* name) {
  XMLCh* wide = xercesc::XMLString::transcode(name);
  std::string value = XmlUtf8(e->getAttribute(wide));
  xercesc::XMLString::release(&wide);
  return value;
}

std::string ChildText(const xercesc::DOMElement* e, const std::string& name) {
  for (auto* c = e->getFirstElementChild(); c; c = c->getNextElementSibling())
    if (XmlUtf8(c->getTagName()) == name) return XmlUtf8(c->getTextContent());
  return {};
}

void CollectXml(const xercesc::DOMElement* e, const std::string& oz, std::vector<BidEntry>& entries,
                std::string& bill) {
  const std::string name = XmlUtf8(e->getTagName());
  const std::string here = oz + Attribute(e, "RNoPart") + Attribute(e, "RNoIndex");
  if (name == "Item" || name == "MarkupItem") {
    BidEntry entry;
    entry.oz = here;
    entry.up = Fixed(ChildText(e, "UP"), 3);
    entry.it = Fixed(ChildText(e, "IT"), 2);
    entry.rate = Fixed(ChildText(e, "Markup"), 2);
    entries.push_back(entry);
  } else if (name == "TextComplement" && Attribute(e, "Kind") == "Bidder" && !entries.empty()) {
    AddComplement(entries.back(), Attribute(e, "MarkLbl"), ChildText(e, "ComplBody"));
  } else if (name == "Totals" && XmlUtf8(e->getParentNode()->getNodeName()) == "BoQInfo") {
    bill = "bill | " + Fixed(ChildText(e, "Total"), 2) + " | " + Fixed(ChildText(e, "VAT"), 2) + " | " +
           Fixed(ChildText(e, "TotalGross"), 2) + "\n";
  }
  for (auto* c = e->getFirstElementChild(); c; c = c->getNextElementSibling())
    CollectXml(c, name == "BoQCtgy" ? here : oz, entries, bill);
}

// GAEB DA XML through Xerces-C++.
std::string XmlBidFigures(const fs::path& path) {
  xercesc::XMLPlatformUtils::Initialize();
  std::string figures = "not well-formed";
  {
    xercesc::XercesDOMParser parser;
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    try {
      parser.parse(path.c_str());
      if (parser.getErrorCount() == 0 && parser.getDocument() && parser.getDocument()->getDocumentElement()) {
        std::vector<BidEntry> entries;
        std::string bill;
        CollectXml(parser.getDocument()->getDocumentElement(), "", entries, bill);
        figures = BidFigures(entries, bill);
      }
    } catch (...) {
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return figures;
}

// GAEB 2000: element lines "[Name]value[end]" (a long text may run over several lines) in
// "#begin[...]" blocks; complements in long texts as "&#91;TB02caption&#91;body&#93;&#93;".
std::string Gaeb2000BidFigures(const std::string& text) {
  static const std::regex kElement(R"(\[(\w+)\]([\s\S]*?)\[end\])");
  static const std::regex kBlock(R"(#(begin|end)\[(\w+)\])");
  static const std::regex kComplement(R"(&#91;TB(\d\d)[^&]*&#91;([\s\S]*?)&#93;&#93;)");
  std::vector<BidEntry> entries;
  std::vector<std::string> blocks;
  std::string net = "-", vat = "-", gross = "-";
  std::size_t at = 0;
  while (at < text.size()) {
    std::smatch element, block;
    const bool isElement = std::regex_search(text.begin() + at, text.end(), element, kElement);
    const bool isBlock = std::regex_search(text.begin() + at, text.end(), block, kBlock);
    if (!isElement && !isBlock) break;
    if (isBlock && (!isElement || block.position(0) < element.position(0))) {
      if (block[1] == "begin") {
        blocks.push_back(block[2]);
        if (block[2] == "Position" || block[2] == "ZuschlPosition") entries.emplace_back();
      } else if (!blocks.empty()) {
        blocks.pop_back();
      }
      at += block.position(0) + block.length(0);
      continue;
    }
    const std::string name = element[1], value = element[2];
    at += element.position(0) + element.length(0);
    const std::string owner = blocks.empty() ? "" : blocks.back();
    const bool inEntry = std::find(blocks.begin(), blocks.end(), "Position") != blocks.end() ||
                         std::find(blocks.begin(), blocks.end(), "ZuschlPosition") != blocks.end();
    if (owner == "LVInfo") {
      if (name == "Summe") net = Fixed(value, 2);
      if (name == "USt") vat = Fixed(value, 2);
      if (name == "SummeBrutto") gross = Fixed(value, 2);
    } else if (inEntry && !entries.empty()) {
      BidEntry& entry = entries.back();
      if (name == "OZ") entry.oz = value;
      if (name == "EP") entry.up = Fixed(value, 3);
      if (name == "GB") entry.it = Fixed(value, 2);
      if (name == "Zuschlag") entry.rate = Fixed(value, 2);
      if (name == "Langtext")
        for (std::sregex_iterator m(value.begin(), value.end(), kComplement), end; m != end; ++m)
          AddComplement(entry, (*m)[1], (*m)[2]);
    }
  }
  return BidFigures(entries, "bill | " + net + " | " + vat + " | " + gross + "\n");
}

// GAEB 90: 80-column records; record 23 the offer data of an item, 26 a long-text line (a
// bidder's complement with its number in columns 3-4, "B" in 5 and the body between
// apostrophes), 99 the closing record with the bill's totals.
std::string Gaeb90BidFigures(const std::string& text) {
  auto field = [](const std::string& record, int column, int width) {
    return record.size() >= static_cast<std::size_t>(column - 1 + width) ? record.substr(column - 1, width)
                                                                         : std::string();
  };
  // Digits with `decimals` implied decimals; "-" when blank.
  auto implied = [](std::string digits, bool negative, int decimals, int shown) {
    if (digits.find_first_not_of(' ') == std::string::npos) return std::string("-");
    digits.insert(digits.size() - decimals, ".");
    return Fixed((negative ? "-" : "") + digits, shown);
  };
  auto figure = [&](const std::string& record, int signColumn, int column, int width, int decimals, int shown) {
    return implied(field(record, column, width), signColumn && field(record, signColumn, 1) == "-", decimals, shown);
  };
  std::vector<BidEntry> entries;
  std::string bill, complementNumber, complementText;
  auto closeComplement = [&] {
    if (complementNumber.empty() || entries.empty()) return;
    const std::size_t open = complementText.find('\''), close = complementText.rfind('\'');
    AddComplement(entries.back(), complementNumber,
                  open != close ? complementText.substr(open + 1, close - open - 1) : "?");
    complementNumber.clear();
    complementText.clear();
  };
  std::istringstream in(text);
  for (std::string record; std::getline(in, record);) {
    if (!record.empty() && record.back() == '\r') record.pop_back();
    const std::string type = field(record, 1, 2);
    const std::string number = field(record, 3, 2);
    if (type != "26" || number != complementNumber) closeComplement();
    if (type == "23") {
      BidEntry entry;
      entry.oz = field(record, 3, 9);
      entry.oz.erase(entry.oz.find_last_not_of(' ') + 1);
      // The unit price's third decimal stands in column 23, behind its ten digits.
      const std::string third = field(record, 23, 1);
      const std::string price = field(record, 13, 10);
      entry.up = price.find_first_not_of(' ') == std::string::npos
                     ? "-"
                     : implied(price + (third == " " ? "0" : third), field(record, 12, 1) == "-", 3, 3);
      entry.it = figure(record, 24, 25, 12, 2, 2);
      entry.rate = figure(record, 56, 57, 5, 2, 2);
      entries.push_back(entry);
    } else if (type == "26" && number != "  " && field(record, 5, 1) == "B") {
      complementNumber = number;
      std::string line = field(record, 6, 55);
      complementText += line.erase(line.find_last_not_of(' ') + 1);
    } else if (type == "99") {
      bill = "bill | " + figure(record, 0, 3, 12, 2, 2) + " | " + figure(record, 0, 22, 4, 2, 2) + " | " +
             figure(record, 0, 26, 12, 2, 2) + "\n";
    }
  }
  closeComplement();
  return BidFigures(entries, bill);
}

// The written bid read by the reader of its format.
std::string BidFiguresOf(const fs::path& path) {
  const std::string extension = path.extension().string();
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (extension[1] == 'x') return XmlBidFigures(path);
  if (extension[1] == 'p') return Gaeb2000BidFigures(bytes.str());
  return Gaeb90BidFigures(bytes.str());
}

// The figures of the priced sample worked out by hand: quantity x unit price rounded to the
// cent; the markup item takes 3.5 % of the items of its category; VAT 19 %.
//   01010010   1.000 x 1850.00 = 1850.00
//   01010020 185.500 x   12.45 = 2309.475   -> 2309.48
//   01010020A 40.000 x   18.90 =  756.00
//   02010010  96.250 x   88.125 = 8482.03125 -> 8482.03
//   02010020  42.000 x   61.30 = 2574.60
//   02010030  3.5 % of (8482.03 + 2574.60 = 11056.63) = 386.98205 -> 386.98
//   net 16359.09, VAT 3108.2271, gross 19467.32
// The alternative bid leaves 01010020A without price: net 15603.09, gross 18567.6771 -> 18567.68.
const char kBid84Figures[] =
    "01010010 | 1850.000 | 1850.00 | - | \n"
    "01010020 | 12.450 | 2309.48 | - | \n"
    "01010020A | 18.900 | 756.00 | - | TB02(Deponie Kassel-Nord)\n"
    "02010010 | 88.125 | 8482.03 | - | TB01(Poroton T8) TB02()\n"
    "02010020 | 61.300 | 2574.60 | - | \n"
    "02010030 | - | 386.98 | 3.50 | \n"
    "bill | 16359.09 | 19.00 | 19467.32\n";
const char kBid85Figures[] =
    "01010010 | 1850.000 | 1850.00 | - | \n"
    "01010020 | 12.450 | 2309.48 | - | \n"
    "01010020A | - | - | - | TB02(Deponie Kassel-Nord)\n"
    "02010010 | 88.125 | 8482.03 | - | TB01(Poroton T8) TB02()\n"
    "02010020 | 61.300 | 2574.60 | - | \n"
    "02010030 | - | 386.98 | 3.50 | \n"
    "bill | 15603.09 | 19.00 | 18567.68\n";
// The Ostrel 8.1 form leaves out item totals and the bill's net total.
const char kBid84Ostrel81Figures[] =
    "01010010 | 1850.000 | - | - | \n"
    "01010020 | 12.450 | - | - | \n"
    "01010020A | 18.900 | - | - | TB02(Deponie Kassel-Nord)\n"
    "02010010 | 88.125 | - | - | TB01(Poroton T8) TB02()\n"
    "02010020 | 61.300 | - | - | \n"
    "02010030 | - | - | 3.50 | \n"
    "bill | - | 19.00 | 19467.32\n";

// The sample tender, priced by the bidder, saved as the program's own document and opened again,
// as the application's model.
class BidExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTheApp();
    GAEB_SetClock(GAEB_FixedClock(2027, 1, 14, 16, 45));
    m_dir = fs::temp_directory_path() /
            ("tendiro-bid-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    setenv("TENDIRO_CONFIG_DIR", (m_dir / "profile").c_str(), 1);
    platform::RegistryReload();
    TheApp().SetUserInterface(&ui);
  }
  void TearDown() override {
    TheApp().SetUserInterface(nullptr);
    TheApp().SetDocument(nullptr);
    m_document.reset();
    ResetTheApp();
    unsetenv("TENDIRO_CONFIG_DIR");
    platform::RegistryReload();
    GAEB_SetClock(nullptr);
    fs::remove_all(m_dir);
  }

  // Imports the sample of that extension, prices it, saves it as the program's own document
  // and opens that again, all through the document. What the import shows goes to its own
  // interface.
  GXML_GAEB& LoadPricedSample(const std::string& extension) {
    ScriptedUserInterface importUi;
    TheApp().SetUserInterface(&importUi);
    TheApp().CreateModelRoot();
    m_document = std::make_unique<CAngebotsAbgabeDoc>(TheApp());
    TheApp().SetDocument(m_document.get());
    const std::string tender = "Einfamilienhaus." + extension;
    fs::copy_file(Example(tender), m_dir / tender, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(TheApp().ImportTender(Path(tender), false));
    Price(*TheApp().GetModelRoot());
    const std::u16string document = Path("Einfamilienhaus.tdx");
    EXPECT_TRUE(m_document->OnSaveDocument(document));
    EXPECT_TRUE(m_document->OnOpenDocument(document));
    TheApp().SetUserInterface(&ui);
    return *TheApp().GetModelRoot();
  }

  static void Price(GXML_GAEB& root) {
    static const std::map<std::u16string, const char16_t*> kPrices = {
        {u"01010010", u"1850.00"}, {u"01010020", u"12.45"}, {u"01010020A", u"18.9"},
        {u"02010010", u"88.125"},  {u"02010020", u"61.30"},
    };
    std::vector<GXML_Object*> stack = {&root};
    while (!stack.empty()) {
      GXML_Object* node = stack.back();
      stack.pop_back();
      if (auto* item = As<GXML_Item>(node)) {
        const auto price = kPrices.find(platform::FromUtf8(OzKey(item)));
        if (price != kPrices.end()) CORE_ENSURE(item, UP)->SetText(price->second);
      }
      if (auto* markup = As<GXML_MarkupItem>(node)) CORE_ENSURE(markup, Markup)->SetText(u"3.5");
      for (int i = 0; i < ChildCount(node); ++i) stack.push_back(ChildAt(node, i));
    }
    FillBidderComplement(root, u"01010020A", 2, u"Deponie Kassel-Nord");
    FillBidderComplement(root, u"02010010", 1, u"Poroton T8");
    GXML_Award* award = root.Award();
    GXML_Address* address = CORE_ENSURE(CORE_ENSURE(award, CTR), Address);
    CORE_ENSURE(address, Name1)->SetText(u"Muster Bau GmbH");
    CORE_SET_NUMBER(CORE_ENSURE(CORE_ENSURE(award->BoQ(), BoQInfo), Totals), VAT, 19.0);
  }

  // The body of the bidder's complement with that number in the item's long text.
  static void FillBidderComplement(GXML_GAEB& root, const std::u16string& oz, int number, const char16_t* body) {
    std::vector<GXML_Object*> stack = {&root};
    GXML_Object* item = nullptr;
    while (!item && !stack.empty()) {
      GXML_Object* node = stack.back();
      stack.pop_back();
      if (As<GXML_Item>(node) && platform::FromUtf8(OzKey(node)) == oz) item = node;
      for (int i = 0; i < ChildCount(node); ++i) stack.push_back(ChildAt(node, i));
    }
    ASSERT_NE(item, nullptr) << Utf8(oz);
    int filled = 0;
    stack = {item};
    while (!stack.empty()) {
      GXML_Object* node = stack.back();
      stack.pop_back();
      auto* complement = As<GXML_TextComplement>(node);
      const char16_t* mark = complement ? complement->GetAttribute(u"MarkLbl") : nullptr;
      if (complement && GAEB_StrEqualNoCase(complement->GetAttribute(u"Kind"), "Bidder") &&
          GAEB_StringToInt(GAEB_String(mark ? mark : u"")) == number) {
        GXML_Object* text = CORE_ENSURE(complement, ComplBody);
        GXML_Object* span = ChildAt(text, 0);
        (span ? span : text)->SetText(body);
        ++filled;
      }
      for (int i = 0; i < ChildCount(node); ++i) stack.push_back(ChildAt(node, i));
    }
    EXPECT_EQ(filled, 1) << Utf8(oz);
  }

  std::u16string Path(const std::string& name) const { return platform::FromUtf8((m_dir / name).string()); }
  std::string Read(const std::string& name) const { return ReadText(m_dir / name); }

  // Reads a written bid back through the GAEB library.
  std::unique_ptr<GXML_GAEB> ReadBack(const std::string& name) const {
    auto root = std::make_unique<GXML_GAEB>();
    if (name.back() == '4' || name.back() == '5') {
      if (name[name.size() - 3] == 'd') root->SetOptions(u"enableGaeb90");
      if (name[name.size() - 3] == 'p') root->SetOptions(u"enableGaeb2000");
    }
    EXPECT_TRUE(root->ReadFile(Path(name).c_str())) << name;
    return root;
  }

  // Compares a written bid with its expected file in tests/data/bids.
  void ExpectFile(const std::string& written, const std::string& expected) const {
    const std::string actual = Masked(Read(written));
    const std::string wanted = Masked(ReadText(CoreData("bids/" + expected)));
    EXPECT_EQ(actual, wanted) << written;
    if (actual != wanted && std::getenv("TENDIRO_UPDATE_EXPECTED"))
      std::ofstream(CoreData("bids/" + expected), std::ios::binary) << Read(written);
  }

  ExportUi ui;
  fs::path m_dir;
  std::unique_ptr<CAngebotsAbgabeDoc> m_document;
};

// ---------------------------------------------------------------- phase 84

struct Bid84Case {
  const char* source;    // sample read
  int entry;             // filter entry chosen
  const char* name;      // written file
  const char* expected;  // expected file
  const char* figures;   // what the file says, worked out by hand
};

class Bid84Test : public BidExportTest, public ::testing::WithParamInterface<Bid84Case> {};

TEST_P(Bid84Test, MatchesExpectedFileAndReadsBackWithItsFigures) {
  const Bid84Case& c = GetParam();
  GXML_GAEB& root = LoadPricedSample(c.source);
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path(c.name), c.entry});
  m_document->OnExportBid();
  EXPECT_TRUE(ui.Messages().empty()) << ui.Messages()[0];
  EXPECT_EQ(BidFiguresOf(m_dir / c.name), c.figures);
  ExpectFile(c.name, c.expected);
  // Written as the bid, left as the tender's working copy.
  EXPECT_EQ(Utf8(Text(root.Award()->DP())), "81");
  EXPECT_EQ(Utf8(Text(root.GAEBInfo()->ProgName())), "Tendiro 3.17 20100823");

  const std::string figures = Figures(root);
  std::unique_ptr<GXML_GAEB> back = ReadBack(c.name);
  if (c.entry == kBid84Ostrel81) {
    // This form leaves out on purpose the totals of items, ranges and the bill's net total, and
    // the breakdown, without which the ordinal numbers cannot be split into their parts.
    EXPECT_EQ(WithoutKeys(Figures(*back)), WithoutKeys(WithoutNetTotals(figures)));
    return;
  }
  EXPECT_EQ(Figures(*back), figures);
  EXPECT_EQ(Utf8(Text(back->Award()->DP())), "84");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Bid84Test,
    ::testing::Values(Bid84Case{"x83", kBid84Xml, "Angebot.x84", "Einfamilienhaus.x84", kBid84Figures},
                      Bid84Case{"p83", kBid84Gaeb2000, "Angebot.p84", "Einfamilienhaus.p84", kBid84Figures},
                      Bid84Case{"p83", kBid84Ostrel81, "Angebot.p84", "Einfamilienhaus-ostrel81.p84",
                                kBid84Ostrel81Figures},
                      Bid84Case{"d83", kBid84Gaeb90, "Angebot.d84", "Einfamilienhaus.d84", kBid84Figures}),
    [](const auto& info) {
      std::string name = std::string(info.param.expected).substr(15);
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// ---------------------------------------------------------------- phase 85

struct Bid85Case {
  int entry;
  const char* name;
  const char* expected;
};

class Bid85Test : public BidExportTest, public ::testing::WithParamInterface<Bid85Case> {};

// One item is not offered: it keeps its place without price in every form; the others are
// offered as they are.
TEST_P(Bid85Test, MatchesExpectedFileAndReadsBackWithItsFigures) {
  const Bid85Case& c = GetParam();
  GXML_GAEB& root = LoadPricedSample("x83");
  GXML_Object* notOffered = root.FindById(u"I-0101-0020-A");
  ASSERT_NE(notOffered, nullptr);
  CORE_ENSURE(static_cast<GXML_Item*>(notOffered), AlterBidStatus)->SetText(u"n/a");
  RecalcAllTotals(&root);
  UpdateBoQTotals(&root);
  const std::string before = Figures(root);
  GXML_GAEB prepared;
  PrepareAlternativeBid(root, prepared);
  const std::string figures = Figures(prepared);
  EXPECT_NE(figures.find("item 01010020A | - | -"), std::string::npos) << figures;

  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path(c.name), c.entry});
  m_document->OnExportAlternativeBid();
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(BidFiguresOf(m_dir / c.name), kBid85Figures);
  ExpectFile(c.name, c.expected);
  // The model itself is left as it was.
  EXPECT_EQ(Figures(root), before);
  EXPECT_EQ(Utf8(Text(root.Award()->DP())), "83");

  std::unique_ptr<GXML_GAEB> back = ReadBack(c.name);
  EXPECT_EQ(Figures(*back), figures);
  EXPECT_EQ(Utf8(Text(back->Award()->DP())), "85");
}

INSTANTIATE_TEST_SUITE_P(Formats, Bid85Test,
                         ::testing::Values(Bid85Case{kBid85Xml, "Nebenangebot.x85", "Einfamilienhaus.x85"},
                                           Bid85Case{kBid85Gaeb2000, "Nebenangebot.p85", "Einfamilienhaus.p85"},
                                           Bid85Case{kBid85Gaeb90, "Nebenangebot.d85", "Einfamilienhaus.d85"}),
                         [](const auto& info) { return std::string(info.param.name).substr(13); });

TEST(AlternativeBid, StatesAreMarkedAndCategoriesNotOfferedLoseAllPrices) {
  std::unique_ptr<GXML_GAEB> root = ParseDocument(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\" xmlns:orvo=\"http://www.orvo.de/tendiro\">"
      "<GAEBInfo><Version>3.1</Version></GAEBInfo><Award><DP>83</DP><BoQ ID=\"B\"><BoQBody>"
      "<BoQCtgy ID=\"C1\" RNoPart=\"01\"><AlterBidStatus>N/A</AlterBidStatus><BoQBody>"
      "  <BoQCtgy ID=\"C11\" RNoPart=\"01\"><AlterBidStatus>Identical</AlterBidStatus><BoQBody><Itemlist>"
      "    <Item ID=\"I111\" RNoPart=\"1\"><UP>2</UP><IT>4</IT></Item></Itemlist></BoQBody></BoQCtgy>"
      "  <Itemlist><Item ID=\"I12\" RNoPart=\"2\"><UP>3</UP><IT>9</IT></Item></Itemlist></BoQBody></BoQCtgy>"
      "<BoQCtgy ID=\"C2\" RNoPart=\"02\"><BoQBody><Itemlist>"
      "  <Remark ID=\"R2\"><AlterBidStatus></AlterBidStatus></Remark>"
      "  <Item ID=\"I21\" RNoPart=\"1\"><UP>5</UP><IT>5</IT><AlterBidStatus>New</AlterBidStatus>"
      "    <orvo:ItemUndo><UP>4</UP></orvo:ItemUndo></Item>"
      "  <Item ID=\"I22\" RNoPart=\"2\"><UP>6</UP><IT>6</IT><AlterBidStatus/></Item>"
      "  <MarkupItem ID=\"M23\" RNoPart=\"3\"><Markup>1</Markup></MarkupItem>"
      "</Itemlist></BoQBody></BoQCtgy></BoQBody></BoQ></Award></GAEB>");
  ASSERT_NE(root, nullptr);
  GXML_GAEB copy;
  PrepareAlternativeBid(*root, copy);
  EXPECT_EQ(Utf8(Text(copy.Award()->DP())), "85");
  EXPECT_EQ(Utf8(Text(ProductChild(copy.GAEBInfo(), u"orvo:OrvoVersion"))), "1.0");
  const struct {
    const char16_t* id;
    const char* status;
    const char* up;
  } expected[] = {
      {u"C1", "N/A", "-"},       {u"C11", "N/A", "-"}, {u"I111", "N/A", "-"}, {u"I12", "N/A", "-"},
      {u"C2", "Identical", "-"}, {u"I21", "New", "5"}, {u"I22", "Identical", "6"},   {u"R2", "", "-"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(Utf8(e.id));
    EXPECT_EQ(MemberText(&copy, e.id, u"AlterBidStatus"), e.status);
    EXPECT_EQ(MemberText(&copy, e.id, u"UP"), e.up);
  }
  EXPECT_EQ(MemberText(&copy, u"I111", u"IT"), "-");
  EXPECT_EQ(MemberText(&copy, u"I21", u"orvo:ItemUndo"), "-");
  EXPECT_EQ(MemberText(&copy, u"M23", u"AlterBidStatus"), "-");
  // The model itself is not touched.
  EXPECT_EQ(MemberText(root.get(), u"I111", u"UP"), "2");
  EXPECT_EQ(MemberText(root.get(), u"C2", u"AlterBidStatus"), "-");
  EXPECT_EQ(MemberText(root.get(), u"I21", u"orvo:ItemUndo"), "");
}

// ---------------------------------------------------------------- dialogs, batch, stamps

TEST_F(BidExportTest, SourceFormatPreselectsTheFormatAndTheName) {
  const struct {
    const char* source;
    int entry;
    const char* name;
  } cases[] = {{"d83", kBid84Gaeb90, "Einfamilienhaus.d84"},
               {"p83", kBid84Gaeb2000, "Einfamilienhaus.p84"},
               {"x83", kBid84Xml, "Einfamilienhaus.x84"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ExportUi local;
    LoadPricedSample(c.source);
    TheApp().SetUserInterface(&local);
    local.QueueProtocolResult(UI_PROTOCOL_EXPORT);
    EXPECT_TRUE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));  // cancelled in the dialog
    ASSERT_EQ(local.choices.size(), 1u);
    EXPECT_EQ(local.preselected[0], c.entry);
    EXPECT_EQ(Utf8(local.choices[0].initialPath), Utf8(Path(c.name)));
    EXPECT_EQ(Utf8(local.choices[0].title), "Export GAEB D84/P84/X84");
    EXPECT_NE(Utf8(local.choices[0].filter).find("GAEB2000 Angebotsabgabe, Ostrel 8.1 (*.p84)"), std::string::npos);
    // Also after a cancel the model is back in its tender phase.
    EXPECT_EQ(Utf8(Text(TheApp().GetModelRoot()->Award()->DP())), "81");
  }
}

TEST_F(BidExportTest, OstrelOnlyExchangeOffersAndWritesOnlyGaebDaXml) {
  LoadPricedSample("d83");
  TheApp().onlyOstrelExchange = true;
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path("Angebot.x84"), kBid84Gaeb90});
  EXPECT_TRUE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));
  ASSERT_EQ(ui.choices.size(), 1u);
  EXPECT_EQ(Utf8(ui.choices[0].title), "Export X84");
  EXPECT_EQ(Utf8(ui.choices[0].filter), "GAEB DA XML  Angebotsabgabe (*.x84)|*.x84|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(Utf8(ui.choices[0].initialPath), Utf8(Path("Einfamilienhaus.x84")));
  EXPECT_EQ(Read("Angebot.x84").rfind("<?xml", 0), 0u);
}

// A model that wrote GAEB 90 writes GAEB DA XML again when that is chosen next.
TEST_F(BidExportTest, XmlAfterGaeb90ExportOfTheSameModelIsXml) {
  LoadPricedSample("x83");
  ASSERT_TRUE(TheApp().WriteBid(Path("a.d84"), kBid84Gaeb90));
  ASSERT_TRUE(TheApp().WriteBid(Path("a.x84"), kBid84Xml));
  EXPECT_EQ(Read("a.d84").rfind("00", 0), 0u);
  EXPECT_EQ(Read("a.x84").rfind("<?xml", 0), 0u);
}

TEST_F(BidExportTest, WriteErrorIsShownAndNothingIsSubmitted) {
  GXML_GAEB& root = LoadPricedSample("x83");
  SetProductSetting(&root, u"online_submission", u"AB 12");
  SetProductSetting(&root, u"online_service", u"https://angebote.example/abgabe");
  platform::ScopedShellRecorder shell;
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  const std::u16string target = Path("fehlt/Angebot.x84");
  ui.files.push_back({target, kBid84Xml});
  EXPECT_FALSE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Die Datei \"" + Utf8(target) +
                                  "\" konnte nicht geschrieben werden.\n\nBitte entfernen sie den Schreibschutz und "
                                  "wiederholen sie den Export.");
  EXPECT_TRUE(ui.online.empty());
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(Utf8(Text(root.Award()->DP())), "81");
  // The progress dialog of the write was closed.
  ASSERT_FALSE(ui.Progresses().empty());
  EXPECT_TRUE(ui.Progresses().back()->closed);
}

TEST_F(BidExportTest, WrittenBidIsSubmittedWithTheStoredId) {
  GXML_GAEB& root = LoadPricedSample("x83");
  SetProductSetting(&root, u"online_submission", u"AB 12");
  SetProductSetting(&root, u"online_service", u"https://angebote.example/abgabe");
  platform::ScopedShellRecorder shell;
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path("Angebot.x84"), kBid84Xml});
  EXPECT_TRUE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));
  ASSERT_EQ(ui.online.size(), 1u);
  EXPECT_EQ(ui.online[0].phase, 84);
  EXPECT_EQ(Utf8(ui.online[0].tenderer), "Muster Bau GmbH");
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].rfind("https://angebote.example/abgabe?submission=AB+12&grosssum=", 0), 0u)
      << shell.opened[0];
  EXPECT_NE(shell.opened[0].find("&tenderer=Muster+Bau+GmbH&d84="), std::string::npos) << shell.opened[0];

  // Cancelled in the dialog: nothing opens.
  ui.onlineAnswer = 2;
  ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
  ui.files.push_back({Path("Angebot.x84"), kBid84Xml});
  EXPECT_TRUE(TheApp().ExportBid(Path("Einfamilienhaus.tdx")));
  EXPECT_EQ(ui.online.size(), 2u);
  EXPECT_EQ(shell.opened.size(), 1u);
}

// Batch runs take format and path from the command line and the document: findings go to
// standard error and the bid is written, unless the "Export" button is hidden.
TEST_F(BidExportTest, BatchExportFollowsTheSourceFormatAndTheExportButton) {
  LoadPricedSample("d83");
  SetProductSetting(TheApp().GetModelRoot(), u"online_submission", u"AB 12");
  TheApp().SetUserInterface(nullptr);
  TheApp().batch.bc = TheApp().batch.any = TheApp().batch.exportBid = true;
  platform::ScopedShellRecorder shell;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TheApp().ExportBid(Path("out.x84")));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Prüfung Exportdatei DA84"), std::string::npos) << errors;
  EXPECT_NE(errors.find("fehlt die Textergänzung"), std::string::npos) << errors;
  EXPECT_EQ(Read("out.x84").rfind("00 ", 0), 0u);  // GAEB 90 although named .x84
  EXPECT_TRUE(shell.opened.empty());

  TheApp().batch.noExportButton = true;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TheApp().ExportBid(Path("out2.x84")));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Prüfung Exportdatei DA84"), std::string::npos);
  EXPECT_FALSE(fs::exists(m_dir / "out2.x84"));
}

// A batch export's P84, the run's last output, is written while it is made: the file is the one
// the whole bid model writes, and the document keeps its texts (it is read again for the second
// export here).
TEST_F(BidExportTest, BatchExportWritesTheP84WhileItIsMade) {
  LoadPricedSample("p83");
  TheApp().SetUserInterface(nullptr);
  TheApp().batch.bc = TheApp().batch.any = TheApp().batch.exportBid = true;
  const int streamed = StreamedBatchBids();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TheApp().WriteBid(Path("streamed.p84"), kBid84Gaeb2000));
  StreamBatchBids(false);
  EXPECT_TRUE(TheApp().WriteBid(Path("whole.p84"), kBid84Gaeb2000));
  StreamBatchBids(true);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(StreamedBatchBids(), streamed + 1);
  const std::string whole = Read("whole.p84");
  EXPECT_NE(whole.find("#begin[Position]"), std::string::npos);
  EXPECT_EQ(Read("streamed.p84"), whole);
}

TEST_F(BidExportTest, OnlyGaebDaXmlIsSigned) {
  const std::string savedPath = platform::KitSearchPath();
  platform::SetKitSearchPath(std::string(CORE_FAKE_SIGN_KITS) + "/signing");
  LoadPricedSample("x83");
  TheApp().signExports = true;
  EXPECT_TRUE(TheApp().WriteBid(Path("a.x84"), kBid84Xml));
  EXPECT_TRUE(TheApp().WriteBid(Path("a.p84"), kBid84Gaeb2000));
  EXPECT_TRUE(TheApp().WriteBid(Path("a.d84"), kBid84Gaeb90));
  EXPECT_TRUE(fs::exists(m_dir / "a.x84.sxml"));
  EXPECT_FALSE(fs::exists(m_dir / "a.p84.sxml"));
  EXPECT_FALSE(fs::exists(m_dir / "a.d84.sxml"));
  EXPECT_TRUE(ui.Messages().empty());
  // Without the kit the bid stays written and the user learns that it is not signed.
  platform::SetKitSearchPath(std::string(CORE_FAKE_SIGN_KITS) + "/absent");
  EXPECT_TRUE(TheApp().WriteBid(Path("b.x84"), kBid84Xml));
  EXPECT_TRUE(fs::exists(m_dir / "b.x84"));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("wurde ohne Signatur geschrieben"), std::string::npos);
  platform::SetKitSearchPath(savedPath);
}

// The batch export with "Signatur" on in the profile writes the bid as without signing,
// whatever the kit does; a kit that is absent or fails leaves it unsigned and says so on
// standard error, the working kit signs it.
TEST_F(BidExportTest, BatchExportWithSigningWritesTheBidAndTellsWhenItIsNotSigned) {
  LoadPricedSample("x83");
  const std::string document = Utf8(Path("Einfamilienhaus.tdx"));
  // Each run starts a fresh application, as the program does.
  TheApp().SetUserInterface(nullptr);
  TheApp().SetDocument(nullptr);
  m_document.reset();
  const std::string savedPath = platform::KitSearchPath();
  struct Run {
    const char* name;
    int signing;        // the profile's "Signatur"
    const char* kit;    // folder of fake kits; null: the program's own kit
    const char* code;   // the kit's result code, null for its default
    bool signs;
    const char* told;   // on standard error, null for nothing about signing
  };
  const Run runs[] = {
      {"off", 0, "signing", nullptr, false, nullptr},
      {"signed", 1, "signing", nullptr, true, nullptr},
      {"absent", 1, "absent", nullptr, false, "wurde ohne Signatur geschrieben"},
      {"incomplete", 1, "incomplete", nullptr, false, "wurde ohne Signatur geschrieben"},
      {"no-card", 1, "null-card", nullptr, false, "wurde ohne Signatur geschrieben"},
      {"throwing", 1, "throwing", nullptr, false, "wurde ohne Signatur geschrieben"},
      {"negative", 1, "signing", "-1", false, "wurde ohne Signatur geschrieben"},
      // Nobody was asked: the kit's text follows the words that the bid is not signed.
      {"cancelled", 1, "signing", "10", false, "die Signierung ist fehlgeschlagen.\nDie Signaturkomponente meldet: Abbruch durch Benutzer."},
      // The program's kit finds no window to ask for the PIN in and cancels at once.
      {"own kit", 1, nullptr, nullptr, false, "die Signierung ist fehlgeschlagen.\nDie Signaturkomponente meldet: Abbruch durch Benutzer."},
  };
  std::string unsignedBid;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    ResetTheApp();
    ASSERT_TRUE(TheApp().WriteProfileInt(u"Defaults", u"Signatur", run.signing));
    ASSERT_TRUE(TheApp().WriteProfileString(u"Defaults", u"SignaturZertifikat",
                                            platform::FromUtf8(CORE_SIGN_DATA "/signer.p12")));
    platform::SetKitSearchPath(run.kit ? std::string(CORE_FAKE_SIGN_KITS) + "/" + run.kit : std::string(CORE_SIGN_KIT));
    if (run.code) setenv("FAKE_XMLSIGN_CODE", run.code, 1);
    const std::string bid = std::string("Angebot-") + run.name + ".x84";
    CTendiroCommandLineInfo commandLine(TheApp());
    commandLine.ParseCommandLine(std::vector<std::u16string>{u"/BC", u"/export", Path(bid), platform::FromUtf8(document)});
    ASSERT_TRUE(IsBatchRun(TheApp()));
    testing::internal::CaptureStderr();
    const int exitCode = RunBatchMode(TheApp(), commandLine);
    const std::string errors = testing::internal::GetCapturedStderr();
    unsetenv("FAKE_XMLSIGN_CODE");

    EXPECT_EQ(exitCode, kExitOk) << errors;
    ASSERT_TRUE(fs::exists(m_dir / bid));
    if (unsignedBid.empty()) unsignedBid = Masked(Read(bid));
    EXPECT_EQ(Masked(Read(bid)), unsignedBid);
    EXPECT_EQ(BidFiguresOf(m_dir / bid), kBid84Figures);
    EXPECT_EQ(fs::exists(m_dir / (bid + ".sxml")), run.signs);
    if (run.told) {
      EXPECT_NE(errors.find(run.told), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors.find("signiert"), std::string::npos) << errors;
    }
    if (run.told && std::string(run.told).find("wurde ohne Signatur geschrieben") == 0) {
      EXPECT_NE(errors.find(Utf8(Path(bid))), std::string::npos) << errors;  // names the bid
    }
  }
  platform::SetKitSearchPath(savedPath);
}

TEST_F(BidExportTest, AnyPhaseExportWritesThePhaseChosenAndLeavesTheModelAt81) {
  GXML_GAEB& root = LoadPricedSample("x83");
  ui.files.push_back({Path("Leistung.x86"), 6});
  m_document->OnExportGaebXml();
  ASSERT_EQ(ui.choices.size(), 1u);
  EXPECT_EQ(ui.preselected[0], 3);
  EXPECT_EQ(Utf8(ui.choices[0].initialPath), Utf8(Path("Einfamilienhaus.x83")));
  EXPECT_EQ(Utf8(ReadBack("Leistung.x86")->Award()->DP()->GetText()), "86");
  EXPECT_EQ(Utf8(Text(root.Award()->DP())), "81");
  // Cancelled: nothing written, the phase still goes back to 81.
  root.Award()->DP()->SetText(u"83");
  ExportGaebXml(TheApp(), Path("Einfamilienhaus.tdx"));
  EXPECT_EQ(Utf8(Text(root.Award()->DP())), "81");
}

}  // namespace
