// The facade's life: what it does before a template is loaded, after a load that failed and across
// a second load; the fonts it reports for value holders; and what the generator keeps of the print
// data and the template's text settings.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/ParagraphDescription.h"
#include "print/generator/PrintGeneratorXML.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/layouter/HCFLayouter.h"
#include "print/layouter/ParagraphFormatter.h"
#include "print/report/Geometry.h"
#include "print/report/PFException.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/tests/ReportTestSupport.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Text.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// Gives an empty result for every word. The test needs only its address, to see whether the facade
// passed it on.
class NoHyphens : public CHyphenator {
 public:
  void Hyphenate(const char16_t*, char16_t* output, int) override { output[0] = 0; }
};

// Templates and print data go into one folder and output into another, so a listing of m_out shows
// nothing but what printing left there. Each test gets a new fixture and with it new folders.
class Facade : public ::testing::Test {
 protected:
  void SetUp() override { m_template = SaveListTemplate(m_folder); }

  // The converted strings live only until the call returns. A load that fails leaves this helper
  // as a CPFException, which the caller has to catch.
  void Load(CPrintGeneratorXML& facade, const TemplateFiles& files) {
    facade.LoadReport(files.report.c_str(), files.layout.c_str(), Utf16(m_folder.Path()).c_str(),
                      MessageFolder().c_str(), false);
  }

  TempFolder m_folder;
  TempFolder m_out;
  TemplateFiles m_template;
};

TEST_F(Facade, BeforeATemplateIsLoadedSettersDoNothing) {
  CPrintGeneratorXML facade;
  NoHyphens hyphens;
  // The hyphenator is static and outlives a single test. Clearing it first makes the null check
  // below prove that the facade's setter passed nothing on.
  CParagraphFormatter::SetHyphenator(nullptr);
  CReportRootElement other;
  facade.SetOutputPath(u"/tmp");
  facade.SetOutputFile(u"a.pdf");
  facade.SetLocale(u',', u'.');
  facade.LoadAdditionalReport(&other);
  facade.SetPictureConvertHandler(nullptr);
  facade.SetHyphenator(&hyphens);
  // Without a load there is no generator to hold the settings, so these getters give null and not
  // the values just set.
  EXPECT_EQ(facade.GetOutputPath(), nullptr);
  EXPECT_EQ(facade.GetOutputFile(), nullptr);
  EXPECT_EQ(facade.GetReportGenerator(), nullptr);
  EXPECT_EQ(CParagraphFormatter::GetHyphenator(), nullptr);
  const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
  EXPECT_FALSE(facade.SetWaterMarkImage(jpeg, 4));
  EXPECT_FALSE(facade.SetWaterMarkText(u"Entwurf", u"Helvetica", 40));
  EXPECT_EQ(Utf8(facade.GetPDFFilename()), "");
  // Neither prints nor fails without a template.
  const std::u16string data = SavePrintData(m_folder, "daten.prn", "<PageBreak/>");
  facade.StartPrinting(data.c_str(), CPrintGeneratorOptions());
  facade.StopPrinting(CPrintGeneratorOptions());
  EXPECT_EQ(facade.GetReportGenerator(), nullptr);
}

// The addresses taken after the first load are compared after the second: the generator, its
// document and its layouter must be the same objects, so that pointers and settings a caller
// already has stay good.
TEST_F(Facade, ASecondLoadKeepsGeneratorOutputSettingsAndFonts) {
  CPrintGeneratorXML facade;
  Load(facade, m_template);
  CReportGenerator* generator = facade.GetReportGenerator();
  ASSERT_NE(generator, nullptr);
  IDOMDocument* document = generator->GetDocument();
  CHCFLayouter* layouter = generator->GetLayouter();
  facade.SetOutputPath(Utf16(m_out.Path()).c_str());
  facade.SetOutputFile(u"a.pdf");
  facade.SetLocale(u',', u'.');
  // A font the first template gathered while it was used.
  CGlobalFontHandler* fonts = facade.GetReportRootElement()->GetReportDocument()->GetFontHandler();
  auto* gathered = new CFontInformation(fonts->GetFonts());
  gathered->GetFontMetrics()->SetBaseFont(u"Gesammelt-Regular");
  gathered->GetFontMetrics()->SetFontFamilyName(u"Gesammelt");
  fonts->GetFonts()->AddFont(gathered);

  // The other file name lets the check of GetReportFile tell the second template from the first.
  Load(facade, SaveListTemplate(m_folder, "Zweite.xml"));
  EXPECT_EQ(facade.GetReportGenerator(), generator);
  EXPECT_EQ(generator->GetDocument(), document);
  EXPECT_EQ(generator->GetLayouter(), layouter);
  // The path was set without a slash at its end and comes back with one.
  EXPECT_EQ(Utf8(facade.GetOutputPath()), m_out.Path() + "/");
  EXPECT_EQ(Utf8(facade.GetOutputFile()), "a.pdf");
  EXPECT_EQ(generator->GetDecimalSeparator(), u',');
  EXPECT_EQ(generator->GetThousandsSeparator(), u'.');
  const CReportDocument* second = facade.GetReportRootElement()->GetReportDocument();
  EXPECT_EQ(Utf8(facade.GetReportRootElement()->GetReportFile()), m_folder.File("Zweite.xml"));
  // The font was added to the first template's handler only, so finding it through the second
  // document shows that the load carried it over.
  EXPECT_NE(second->GetFontHandler()->GetFonts()->FindFont(u"Gesammelt-Regular", 400, false), nullptr);
  // Both the paragraph description and the document keep a pointer to a font handler. It has to
  // move on to the second template's handler, or they would go on using the one of the replaced
  // template.
  EXPECT_EQ(generator->GetParagraphDescription()->GetFontHandler(), second->GetFontHandler());
  EXPECT_EQ(document->GetFontHandler(), second->GetFontHandler());
}

TEST_F(Facade, AFailedLoadPrintsNothingUntilALoadSucceeds) {
  CPrintGeneratorXML facade;
  Load(facade, m_template);
  facade.SetOutputPath(Utf16(m_out.Path()).c_str());
  const std::string broken = m_folder.File("kaputt.xml");
  // Neither element is closed, so the file is not well-formed and the load must raise.
  orvoxmln::test::WriteFile(broken, "<ReportRootElement><VersionNr>");
  // Stays 0 when nothing is thrown, so the one check below fails both for a missing exception and
  // for one without a number.
  int raised = 0;
  try {
    Load(facade, {Utf16(broken), m_template.layout});
  } catch (const CPFException& e) {
    raised = e.GetErrorNr();
  }
  EXPECT_NE(raised, 0);
  const std::u16string data = SavePrintData(m_folder, "daten.prn", "<PageBreak/>");
  // A template was loaded successfully before, yet the failed load must not leave it in use:
  // printing does nothing and the output folder stays empty.
  facade.StartPrinting(data.c_str(), CPrintGeneratorOptions());
  facade.StopPrinting(CPrintGeneratorOptions());
  EXPECT_EQ(m_out.Listing(), "");

  Load(facade, m_template);
  // Only the file name is set here. The path dates from before the failed load, so finding the
  // file in m_out also shows that the path outlived the failure.
  facade.SetOutputFile(u"wieder.pdf");
  facade.StartPrinting(data.c_str(), CPrintGeneratorOptions());
  EXPECT_EQ(m_out.Listing(), "wieder.pdf");
}

TEST_F(Facade, WaitForMoreDataLeavesTheRunOpenUntilStopPrinting) {
  CPrintGeneratorXML facade;
  Load(facade, m_template);
  facade.SetOutputPath(Utf16(m_out.Path()).c_str());
  facade.SetOutputFile(u"offen.pdf");
  CPrintGeneratorOptions options;
  options.SetWaitForMoreData(true);
  // Two page breaks after the first page make three pages, which is the "/Count 3" looked for in
  // the file's page tree.
  const std::u16string data = SavePrintData(m_folder, "daten.prn", "<PageBreak/><PageBreak/>");
  facade.StartPrinting(data.c_str(), options);
  // Checks what is published and not the plain listing, since an unfinished file may lie in the
  // folder while the run is open. After StopPrinting the listing must hold the finished file
  // alone.
  EXPECT_EQ(Published(m_out), "");
  facade.StopPrinting(options);
  EXPECT_EQ(m_out.Listing(), "offen.pdf");
  const std::string bytes = orvoxmln::test::ReadFile(m_out.File("offen.pdf"));
  EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
  EXPECT_NE(bytes.find("/Count 3"), std::string::npos);

  // Without standard output nothing is written.
  CPrintGeneratorXML quiet;
  Load(quiet, m_template);
  quiet.SetOutputPath(Utf16(m_out.Path()).c_str());
  quiet.SetOutputFile(u"still.pdf");
  CPrintGeneratorOptions none;
  none.SetNoStandardOutput(true);
  quiet.StartPrinting(data.c_str(), none);
  // The file of the first facade is still there; "still.pdf" must not have joined it.
  EXPECT_EQ(Published(m_out), "offen.pdf");
}

TEST_F(Facade, PrintDataThatCannotBeReadRaisesAndPublishesNothing) {
  int expected = 0;
  // Takes the number from the message table by its key, so the test needs no fixed number. The
  // view makes this a comparison of text and not of pointers.
  for (const PFMessageKeyEntry& entry : kPFMessageKeys)
    if (std::u16string_view(entry.key) == PFKey::IncorrectReportDataFile) expected = entry.number;
  // Taken before the runs and compared after each exception: a print that breaks off must leave
  // the thread's number format as it found it.
  const std::string decimalPoint = orvoreport::test::ThreadDecimalPoint();
  struct Case {
    const char* what;
    std::u16string path;
  };
  // The page break and the root element are left open, so reading starts and then fails, unlike
  // the missing file, which cannot be opened at all.
  orvoxmln::test::WriteFile(m_folder.File("kaputt.prn"), "<ReportData><VersionNr>1</VersionNr><PageBreak>");
  const Case cases[] = {
      {"missing", Utf16(m_folder.File("fehlt.prn"))},
      {"ill-formed", Utf16(m_folder.File("kaputt.prn"))},
  };
  for (const Case& c : cases) {
    {
      // The facade lives in a block of its own, so that it is destroyed before the folder is
      // listed again below.
      CPrintGeneratorXML facade;
      Load(facade, m_template);
      facade.SetOutputPath(Utf16(m_out.Path()).c_str());
      int raised = 0;
      std::string message;
      try {
        facade.StartPrinting(c.path.c_str(), CPrintGeneratorOptions());
      } catch (const CPFException& e) {
        raised = e.GetErrorNr();
        message = Utf8(e.GetErrorMessage());
      }
      EXPECT_EQ(raised, expected) << c.what;
      // The German word shows that the text came from the message files and names the print data
      // as the cause.
      EXPECT_NE(message.find("Druckdaten"), std::string::npos) << c.what << ": " << message;
      EXPECT_EQ(orvoreport::test::ThreadDecimalPoint(), decimalPoint) << c.what;
      EXPECT_EQ(Published(m_out), "") << c.what;
    }
    // The unfinished output goes with the facade.
    EXPECT_EQ(m_out.Listing(), "") << c.what;
  }
}

TEST_F(Facade, FontsOfValueHoldersAreFoundByZoneAndKey) {
  CPrintGeneratorXML facade;
  // The starting values are marks: a lookup that finds nothing must leave both as they were, which
  // the loop checks for each failing case.
  std::u16string name = u"vorher";
  float size = -1;
  EXPECT_FALSE(facade.GetFontInfoFromValueHolder(u"PL.OZ", u"Position", name, size));
  Load(facade, m_template);
  struct Case {
    const char16_t* key;
    const char16_t* zone;
    std::optional<std::pair<std::string, float>> font;
  };
  // Key and zone must both match. "PL.OZ" is found in "Position" but not in "Summe", "pl.oz" fails
  // because case counts, and an empty or null key or zone finds nothing.
  const Case cases[] = {
      {u"PL.OZ", u"Position", std::make_pair("Helvetica-Bold", 11.0f)},  // the first of two
      {u"PL.Text", u"Position", std::make_pair("Times-Roman", 9.0f)},
      {u"PL.OZ", u"Summe", std::nullopt},
      {u"PL.Menge", u"Position", std::nullopt},
      {u"pl.oz", u"Position", std::nullopt},
      {u"", u"Position", std::nullopt},
      {nullptr, u"Position", std::nullopt},
      {u"PL.OZ", u"", std::nullopt},
      {u"PL.OZ", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    name = u"vorher";
    size = -1;
    const bool found = facade.GetFontInfoFromValueHolder(c.key, c.zone, name, size);
    // Some cases pass null here, so this relies on Utf8 accepting a null pointer.
    const std::string what = Utf8(c.key) + " in " + Utf8(c.zone);
    ASSERT_EQ(found, c.font.has_value()) << what;
    EXPECT_EQ(Utf8(name.c_str()), c.font ? c.font->first : "vorher") << what;
    EXPECT_EQ(size, c.font ? c.font->second : -1) << what;
  }
}

TEST_F(Facade, TheGeneratorTakesCodePageAndContentsStartFromTheData) {
  struct Case {
    std::string body;
    int tocStartPage;
    const char* codepage;
    int pages;
  };
  // A number in StartToc is taken as it is, even with one page printed. An empty element takes the
  // current page: one break before it gives 2, two breaks give 3, with or without a header.
  // Without the element the value stays 0. The code page may stand before or behind it.
  const Case cases[] = {
      {"<Codepage>1252</Codepage><StartToc>3</StartToc>", 3, "1252", 1},
      {"<PageBreak/><StartToc/>", 2, "", 2},
      {"<PageBreakNoHeader/><PageBreak/><StartToc></StartToc><Codepage>850</Codepage>", 3, "", 3},
      {"<Codepage>850</Codepage><PageBreak/>", 0, "850", 2},
  };
  for (const Case& c : cases) {
    CPrintGeneratorXML facade;
    Load(facade, m_template);
    CPrintGeneratorOptions options;
    options.SetNoStandardOutput(true);
    // Keeps the run open after StartPrinting, so the values are read before StopPrinting ends it.
    // The option above keeps files from being written.
    options.SetWaitForMoreData(true);
    facade.SetOutputPath(Utf16(m_out.Path()).c_str());
    const std::u16string data = SavePrintData(m_folder, "daten.prn", c.body);
    facade.StartPrinting(data.c_str(), options);
    const CReportGenerator& generator = *facade.GetReportGenerator();
    EXPECT_EQ(generator.GetTocStartPage(), c.tocStartPage) << c.body;
    EXPECT_EQ(Utf8(generator.GetCodepage()), c.codepage) << c.body;
    // The code page has to reach the document as well as the generator.
    EXPECT_EQ(Utf8(generator.GetDocument()->GetCodepage()), c.codepage) << c.body;
    EXPECT_EQ(generator.GetDocument()->GetPagesCount(), c.pages) << c.body;
  }
}

TEST(ReportGeneratorFormat, TextSettingsOfTheTemplateGoIntoTheParagraphDescription) {
  CReportRootElement root;
  root.SetReportDocument(new CReportDocument());
  CReportGenerator generator;
  generator.SetReportRootElement(&root, true, false, true);
  CParagraphDescription& description = *generator.GetParagraphDescription();
  // The grey start tells a colour that was cleared from one that was never set. The colour object
  // dies at the end of the statement, so the test relies on the description keeping its own copy.
  description.SetTextColor(std::make_unique<DOMColor>(0.5f, 0.5f, 0.5f).get());
  description.SetBackgroundColor(std::make_unique<DOMColor>(0.5f, 0.5f, 0.5f).get());

  struct Case {
    const char* what;
    bool valueHolder;
    std::optional<DOMColor> text;        // the template's colours; none when absent
    std::optional<DOMColor> background;
    std::optional<DOMColor> expectedText;  // what the description holds afterwards
    std::optional<DOMColor> expectedBackground;
  };
  const DOMColor red(1, 0, 0);
  const DOMColor black(0, 0, 0);
  const DOMColor white(1, 1, 1);
  const DOMColor yellow(1, 1, 0);
  // Black text and a white background count as defaults and end as null, just like colours the
  // template does not give. The defaults are tied to their role: black as a background is a real
  // colour and stays.
  const Case cases[] = {
      {"colours", false, red, yellow, red, yellow},
      {"default colours clear", true, black, white, std::nullopt, std::nullopt},
      {"no colours clear", false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"black background stays", true, yellow, black, yellow, black},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CText> element = c.valueHolder ? std::make_unique<CValueHolder>() : std::make_unique<CText>();
    // The template measures in millimetres and the description in points: 25.4 mm is one inch, so
    // 72 points are expected.
    element->SetWidth(25.4f);
    element->SetFontName(u"Times-Bold");
    element->SetTextEncoding(u"winansi1252");
    element->SetFontSize(9);
    element->SetLineSpacing(11);
    // The template's own orientation value must arrive as the document's DOM_CENTERED.
    element->SetOrientation(DOMOrientationCentered);
    element->SetUnderline(true);
    element->SetStrikeout(true);
    element->SetBold(700);
    element->SetItalic(true);
    if (c.text) element->SetTextColor(c.text->GetRed(), c.text->GetGreen(), c.text->GetBlue());
    if (c.background)
      element->SetBackgroundColor(c.background->GetRed(), c.background->GetGreen(), c.background->GetBlue());
    // Both ways must give the same result. The cast holds because the element was made as a
    // CValueHolder exactly when this flag is set.
    if (c.valueHolder)
      generator.SetValueHolderFormat(static_cast<CValueHolder*>(element.get()));
    else
      generator.SetTextFormat(element.get());
    EXPECT_FLOAT_EQ(description.GetWidth(), 72) << c.what;
    EXPECT_EQ(Utf8(description.GetFontName()), "Times-Bold") << c.what;
    EXPECT_EQ(Utf8(description.GetTextEncoding()), "winansi1252") << c.what;
    EXPECT_EQ(description.GetFontSize(), 9) << c.what;
    EXPECT_EQ(description.GetLeading(), 11) << c.what;
    EXPECT_EQ(description.GetOrientation(), DOM_CENTERED) << c.what;
    EXPECT_TRUE(description.GetUnderline()) << c.what;
    // Never set on the element, so a true value here would mean that the line flags were mixed up.
    EXPECT_FALSE(description.GetOverline()) << c.what;
    EXPECT_TRUE(description.GetStrikeout()) << c.what;
    EXPECT_EQ(description.GetBold(), 700) << c.what;
    EXPECT_TRUE(description.GetItalic()) << c.what;
    // When no colour is expected the pointer itself must be null. When one is expected, a null
    // pointer counts as a mismatch and is not dereferenced.
    auto same = [](const DOMColor* held, const std::optional<DOMColor>& expected) {
      return expected ? held && *held == *expected : held == nullptr;
    };
    EXPECT_TRUE(same(description.GetTextColor(), c.expectedText)) << c.what;
    EXPECT_TRUE(same(description.GetBackgroundColor(), c.expectedBackground)) << c.what;
    // The next case starts from coloured settings again.
    description.SetTextColor(std::make_unique<DOMColor>(0.5f, 0.5f, 0.5f).get());
    description.SetBackgroundColor(std::make_unique<DOMColor>(0.5f, 0.5f, 0.5f).get());
  }
}

}  // namespace
}  // namespace orvogenerator::test
