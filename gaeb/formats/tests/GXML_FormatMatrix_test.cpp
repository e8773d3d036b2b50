// The round-trip matrix: every tender of the fixtures and examples in each of its forms (D83,
// P83, X83 3.0 and 3.1) is read into the GAEB DA XML model, written as X83, P83 and D83 from
// that model and read again. The items must come back unchanged except for what the written
// format cannot carry; those limits are the table below.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "platform/codepage.h"

namespace {

enum class Form { X83_31, X83_30, P83, D83 };

const char* Extension(Form form) {
  switch (form) {
    case Form::X83_31:
      return ".x83";
    case Form::X83_30:
      return "-30.x83";
    case Form::P83:
      return ".p83";
    case Form::D83:
      return ".d83";
  }
  return "";
}

// Switches the root's output; every write sets all of them, since switches stay set.
const char16_t* OutputOptions(Form form) {
  switch (form) {
    case Form::X83_31:
      return u"disableGaeb2000 disableGaeb90 disableGaebXml30";
    case Form::X83_30:
      return u"disableGaeb2000 disableGaeb90 enableGaebXml30";
    case Form::P83:
      return u"enableGaeb2000 disableGaeb90 disableGaebXml30";
    case Form::D83:
      return u"disableGaeb2000 enableGaeb90 disableGaebXml30 gaeb90useWordSoftBreak";
  }
  return u"";
}

std::unique_ptr<GXML_GAEB> ReadModel(const std::string& path, std::string* messages = nullptr) {
  auto xml = std::make_unique<GXML_GAEB>();
  xml->SetOptions(u"enableGaeb2000 enableGaeb90");
  const bool read = xml->ReadFile(Wide(path).c_str());
  EXPECT_TRUE(read) << path << "\n" << GXML_MessageList(*xml);
  if (messages) *messages = GXML_MessageList(*xml);
  return xml;
}

bool WriteModel(GXML_GAEB& xml, Form form, const std::string& path) {
  xml.SetOptions(OutputOptions(form));
  const bool written = xml.WriteFile(Wide(path).c_str());
  EXPECT_TRUE(written) << path << "\n" << GXML_MessageList(xml);
  return written;
}

}  // namespace

namespace {

struct Tender {
  const char* name;  // test name
  const char* path;  // below the source tree
  // Has execution descriptions (record 41): read back from D84, the bidder's complement lines
  // behind an item's "23" record go to the last execution description (warning 101).
  bool executionDescriptions = false;
};

const Tender kTenders[] = {
    {"Einfamilienhaus_x83", "examples/Einfamilienhaus.x83"},
    {"Einfamilienhaus_p83", "examples/Einfamilienhaus.p83"},
    {"Einfamilienhaus_d83", "examples/Einfamilienhaus.d83"},
    {"Tender31", "gaeb/formats/tests/data/tender-3.1.x83"},
    {"TwoCategories_x83", "gaeb/formats/tests/data/tender-two-categories.x83"},
    {"TwoCategories_p83", "gaeb/formats/tests/data/tender-two-categories.p83"},
    {"LoseIndex_d83", "gaeb/formats/tests/data/tender-lose-two-levels-index.d83"},
    {"WriterTender_d83", "gaeb/formats/tests/data/writer-tender.d83", true},
    {"WriterTender_x83", "gaeb/xml/tests/data/writer-tender.x83"},
    {"WriterTender30_x83", "gaeb/xml/tests/data/writer-tender-30.x83"},
};

const Form kForms[] = {Form::X83_31, Form::X83_30, Form::P83, Form::D83};
const Form kOutputs[] = {Form::X83_31, Form::P83, Form::D83};

const char* FormName(Form form) {
  switch (form) {
    case Form::X83_31:
      return "X83_31";
    case Form::X83_30:
      return "X83_30";
    case Form::P83:
      return "P83";
    case Form::D83:
      return "D83";
  }
  return "";
}

// Texts go through our converter kit (RTF in the GAEB model) or, without it, as plain texts.
using MatrixParam = std::tuple<Tender, Form, Form, bool>;

class FormatMatrix : public testing::TestWithParam<MatrixParam> {
 protected:
  void SetUp() override {
    GXML_SetConverterKitSearchPath(std::get<3>(GetParam()) ? GTC_KIT_DIR : GXML_TempFolder());
    m_folder = G2K_TempFolder();
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
  std::string m_folder;
};

// What the written formats, one after the other, carry of the items listed from the model they
// were written from: a field that one of them has no place for, or holds in a shorter form, is
// reduced to what comes back.
std::string Carried(GXML_GAEB& model, std::initializer_list<Form> written, bool kit) {
  bool plain = false, oem = false;
  for (Form form : written) {
    // Without the kit the GAEB 90/2000 model holds plain texts: the plain text of each text
    // element, so that table cells run into each other.
    plain = plain || (!kit && (form == Form::P83 || form == Form::D83));
    oem = oem || form == Form::D83;
  }
  std::string list = GXML_ItemList(model, plain);
  if (!oem) return list;
  // GAEB 90 is written in the OEM code page: what it lacks comes back as "?". The reader turns
  // brackets of long texts into braces, which keeps them apart from text complements.
  std::u16string text = platform::FromUtf8(list);
  for (char16_t& c : text) {
    unsigned char byte = 0;
    if (c == u'[') c = u'{';
    else if (c == u']') c = u'}';
    else if (c != u'\n' && !platform::UnicodeToByte(platform::CodePage::Oem, c, byte)) c = u'?';
  }
  return platform::ToUtf8(text);
}

std::string Utf8Of(GXML_Object* node) {
  return node ? platform::ToUtf8(node->GetText()) : std::string("<none>");
}

// What every bid (phase 84) carries of each line of an item list: OZ, unit price and the bodies
// of the bidder's complements (quantities only where the bidder gives them). D84 reads every
// entry back as an item: the "21" record with kind, quantity and unit is not written.
std::string BidCarried(const std::string& list, Form form, bool complements = true) {
  static const std::regex kBidderComplement(R"(TB(\w+)\(([^|]*)\|([^|]*)\|([^)]*)\))");
  std::istringstream in(list);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      const std::size_t bar = line.find(" | ", from);
      fields.push_back(line.substr(from, bar == std::string::npos ? bar : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 3;
    }
    if (fields.size() != 7) return "not an item list: " + line;
    std::string head = fields[0];
    if (form == Form::D83 && head.rfind("markup ", 0) == 0) head.replace(0, 6, "item");
    std::string bodies;
    for (std::sregex_iterator m(fields[6].begin(), fields[6].end(), kBidderComplement), end;
         complements && m != end; ++m)
      bodies += std::string(bodies.empty() ? "" : " ") + "TB" + (*m)[1].str() + "(|" +
                (*m)[3].str() + "|)";
    out += head + " |  |  |  | " + fields[4] + " |  | " + bodies + "\n";
  }
  return out;
}

TEST_P(FormatMatrix, ItemsSurviveTheRoundTrip) {
  const auto& [tender, form, output, kit] = GetParam();
  // The tender in the form under test, written from its own model.
  auto source = ReadModel(std::string(TENDIRO_SOURCE) + "/" + tender.path);
  const std::string formPath = m_folder + "/form" + Extension(form);
  ASSERT_TRUE(WriteModel(*source, form, formPath));
  auto read = ReadModel(formPath);
  ASSERT_NE(GXML_ItemList(*read), "");

  const std::string outputPath = m_folder + "/output" + Extension(output);
  ASSERT_TRUE(WriteModel(*read, output, outputPath));
  auto back = ReadModel(outputPath);
  const std::string items = GXML_ItemList(*back);
  EXPECT_EQ(items, Carried(*read, {output}, kit));
  // Also against the original tender, so that a loss in the first conversion shows, which the
  // comparison with the intermediate model takes over unnoticed.
  EXPECT_EQ(items, Carried(*source, {form, output}, kit)) << "compared with the original tender";
}

std::string MatrixName(const testing::TestParamInfo<MatrixParam>& info) {
  const auto& [tender, form, output, kit] = info.param;
  return std::string(tender.name) + "_" + FormName(form) + "_to_" + FormName(output) +
         (kit ? "_Kit" : "_Plain");
}

INSTANTIATE_TEST_SUITE_P(AllForms, FormatMatrix,
                         testing::Combine(testing::ValuesIn(kTenders), testing::ValuesIn(kForms),
                                          testing::ValuesIn(kOutputs), testing::Bool()),
                         MatrixName);

// Priced models written as bids (84) and alternative bids (85) in every format read back with
// their phase and their unit prices.
struct BidOutput {
  const char* phase;
  Form form;
};

const BidOutput kBids[] = {{"84", Form::X83_31}, {"84", Form::P83}, {"84", Form::D83},
                           {"85", Form::X83_31}, {"85", Form::P83}, {"85", Form::D83}};

class PricedModels : public testing::TestWithParam<std::tuple<Tender, BidOutput>> {
 protected:
  void SetUp() override {
    GXML_SetConverterKitSearchPath(GXML_TempFolder());
    m_folder = G2K_TempFolder();
  }
  void TearDown() override { GXML_SetConverterKitSearchPath(""); }
  std::string m_folder;
};

TEST_P(PricedModels, ReadBackWithPricesAndPhase) {
  const auto& [tender, bid] = GetParam();
  auto model = ReadModel(std::string(TENDIRO_SOURCE) + "/" + tender.path);
  ASSERT_GT(GXML_PriceItems(*model, bid.phase), 0);
  const std::string path = m_folder + "/bid." + std::string(Extension(bid.form)).substr(1, 1) +
                           bid.phase;
  ASSERT_TRUE(WriteModel(*model, bid.form, path));
  auto back = ReadModel(path);
  EXPECT_EQ(Utf8Of(GXML_Find(back.get(), "Award/DP")), bid.phase);
  const std::string expected = Carried(*model, {bid.form}, false);
  const std::string actual = GXML_ItemList(*back);
  // X84 and D84 are the reduced bid forms; P84 and the alternative bids carry the whole bill.
  if (std::string(bid.phase) == "84" && bid.form != Form::P83) {
    const bool complements = bid.form != Form::D83 || !tender.executionDescriptions;
    EXPECT_EQ(BidCarried(actual, bid.form), BidCarried(expected, bid.form, complements));
  } else {
    EXPECT_EQ(actual, expected);
  }
}

std::string BidName(const testing::TestParamInfo<std::tuple<Tender, BidOutput>>& info) {
  const auto& [tender, bid] = info.param;
  return std::string(tender.name) + "_" + std::string(FormName(bid.form)).substr(0, 1) + bid.phase;
}

INSTANTIATE_TEST_SUITE_P(AllBids, PricedModels,
                         testing::Combine(testing::ValuesIn(kTenders), testing::ValuesIn(kBids)),
                         BidName);

}  // namespace
