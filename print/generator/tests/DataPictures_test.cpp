// Pictures, colours, fonts and watermarks that the print data brings: the picture kind by the first
// bytes, a JPEG at the size the data asks for or the value holder's, a converted drawing scaled, a
// picture another kind turned into a JPEG by the host's converter, a colour and a font for one value
// only, and watermark image and text on the pages after the data switches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/TextElement.h"
#include "print/generator/ReportGenerator.h"
#include "print/generator/tests/OutputSupport.h"
#include "print/generator/tests/TemplateSupport.h"
#include "print/generator/tests/ZoneTestSupport.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/Conversions.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"
#include "print/report/rtf/RTFRecords.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/tests/TestFonts.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvopdf::test::QpdfCheckProblems;
using orvopdf::test::RunTool;
using orvopdf::test::ToolAvailable;
using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

using Bytes = std::vector<unsigned char>;

std::string Fixture(const std::string& name) { return ReadFile(std::string(GENERATOR_TEST_DATA) + "/" + name); }

std::string Base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kDigits[(n >> s) & 63];
  }
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

TEST(DetectPictureFormat, TheFirstBytesTellTheKindTable) {
  Bytes emf(44, 0);
  emf[0] = 1;
  std::memcpy(&emf[40], " EMF", 4);
  Bytes emfWithoutSignature(44, 0);
  emfWithoutSignature[0] = 1;
  struct Case {
    const char* name;
    Bytes bytes;
    int kind;
  };
  const Case cases[] = {
      {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, CPictureConvertHandler::JPEG},
      {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}, CPictureConvertHandler::PNG},
      {"png signature cut short", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, -1},
      {"bmp", {'B', 'M', 0, 0}, CPictureConvertHandler::BMP},
      {"emf", emf, CPictureConvertHandler::EMF},
      // Record type 1 without " EMF" at offset 40 is a plain metafile header of type 1.
      {"plain metafile version 1", {1, 0, 9, 0, 1, 0}, CPictureConvertHandler::WMF},
      {"emf record without signature", emfWithoutSignature, -1},
      {"placeable metafile", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0}, CPictureConvertHandler::WMF},
      {"plain metafile version 3", {2, 0, 9, 0, 3, 0}, CPictureConvertHandler::WMF},
      {"plain metafile other version", {2, 0, 9, 0, 2, 0}, -1},
      {"one byte", {0xFF}, -1},
      {"text", {'G', 'I', 'F', '8'}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CReportGenerator::DetectPictureFormat(c.bytes.data(), static_cast<int>(c.bytes.size())), c.kind);
  }
  EXPECT_EQ(CReportGenerator::DetectPictureFormat(nullptr, 4), -1);
  EXPECT_EQ(CReportGenerator::DetectPictureFormat(emf.data(), 0), -1);
}

// Answers every picture with the JPEG it was given, or refuses.
class JpegConverter : public CPictureConvertHandler {
 public:
  JpegConverter(std::string jpeg, bool accept) : m_jpeg(std::move(jpeg)), m_accept(accept) {}
  bool ConvertPicture(PictureFormat from, const unsigned char* /*data*/, unsigned /*length*/, PictureFormat to,
                      unsigned char* out, unsigned* outLength) override {
    asked.push_back(from);
    target = to;
    if (!m_accept || m_jpeg.size() > *outLength) return false;
    std::memcpy(out, m_jpeg.data(), m_jpeg.size());
    *outLength = static_cast<unsigned>(m_jpeg.size());
    return true;
  }
  std::vector<int> asked;
  int target = -1;

 private:
  std::string m_jpeg;
  bool m_accept;
};

void CollectImages(IDOMContainer& container, std::vector<IDOMImage*>& images) {
  for (int i = 0; i < container.GetCount(); ++i) {
    IDOMGraphicalElement* element = container.GetElementAt(i);
    if (auto* image = dynamic_cast<IDOMImage*>(element))
      images.push_back(image);
    else if (auto* child = dynamic_cast<IDOMContainer*>(element))
      CollectImages(*child, images);
  }
}

const IDOMText* FindText(IDOMContainer& container, const std::u16string& text) {
  for (int i = 0; i < container.GetCount(); ++i) {
    IDOMGraphicalElement* element = container.GetElementAt(i);
    if (auto* found = dynamic_cast<IDOMText*>(element); found && text == found->GetText()) return found;
    if (auto* child = dynamic_cast<IDOMContainer*>(element))
      if (const IDOMText* inner = FindText(*child, text)) return inner;
  }
  return nullptr;
}

// A template of one zone "bild" with a picture value holder "B.Bild" of 40 x 20 mm and two text
// value holders "T.Eins" and "T.Zwei" below it, printed from the data into the page model.
class DataPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installed fonts the tests read, without the system's substitution rules.
    orvoreport::test::UseTestFonts();
    CReportGenerator::ResetOutputCounter();
    CPFExceptionHandler::GetInstance().SetExceptionPathName(MessageFolder().c_str());
    CReportZone* zone = t.Zone(u"bild");
    picture = AddHolder(*zone, u"B.Bild", &t.zoneObject, UpperLeft);
    picture->SetValueHolderType(CValueHolder::Graphic);
    picture->SetWidth(40);
    picture->SetHeight(20);
    CValueHolder* eins = AddHolder(*zone, u"T.Eins", picture, LowerLeft);
    AddHolder(*zone, u"T.Zwei", eins, LowerLeft);
  }
  CValueHolder* AddHolder(CReportZone& zone, const char16_t* key, CPlaceable* above, RelationPoint dest) {
    auto* holder = new CValueHolder();
    holder->SetInternalKey(key);
    holder->SetFontName(u"Helvetica");
    holder->SetFontSize(10);
    holder->SetWidth(80);
    holder->SetHeight(5);
    Relate(holder, UpperLeft, dest, 0, 0, above);
    zone.AddValueHolder(holder);
    return holder;
  }
  IDOMDocument& Print(const std::string& body, CPictureConvertHandler* converter = nullptr) {
    generator = t.Bind();
    generator->SetPictureConvertHandler(converter);
    generator->SetOutputPath(Utf16(folder.Path()).c_str());
    generator->SetOutputFile(u"bild.pdf");
    generator->StartReportWithDataFile(SavePrintData(folder, "bild.prn", body).c_str(), true);
    generator->EndReport();
    return *generator->GetDocument();
  }
  std::vector<IDOMImage*> Images() {
    std::vector<IDOMImage*> images;
    IDOMDocument& document = *generator->GetDocument();
    for (int p = 0; p < document.GetPagesCount(); ++p) CollectImages(*document.GetPage(p)->GetContainer(), images);
    return images;
  }
  static std::string Zone(const std::string& values) {
    return "<ReportZone><InternalKey>bild</InternalKey>" + values + "<VH ID=\"T.Eins\">Eins</VH>"
           "<VH ID=\"T.Zwei\">Zwei</VH></ReportZone>";
  }
  std::string PdfPath() {
    generator->CreateOutput(false, false, false);
    return Utf8(generator->GetPDFFilename());
  }

  TempFolder folder;
  ZoneTemplate t;
  CValueHolder* picture = nullptr;
  std::unique_ptr<CReportGenerator> generator;
};

TEST_F(DataPictures, AJpegTakesTheSizeTheDataAsksForOrItsOwnOrTheValueHolders) {
  const std::string jpeg = Base64(Fixture("blue-10x20.jpg"));
  struct Case {
    const char* name;
    std::string attributes;
    bool adjust;
    float width, height;
  };
  const float mm = 72 / 25.4F;
  const Case cases[] = {
      {"twips asked for", " GW=\"1440\" GH=\"2880\"", false, 1, 2},
      {"own size at 72 dpi", "", false, 10, 20},
      // The scale is for converted drawings only.
      {"a scale leaves a JPEG alone", " GS=\"2\"", false, 10, 20},
      // The picture keeps its proportions inside the holder's 40 mm width.
      {"the holder's size", "", true, 40 * mm, 80 * mm},
      {"an asked size wins over the holder's", " GW=\"1440\" GH=\"2880\"", true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picture->SetAdjustGraphicToVHSize(c.adjust);
    Print(Zone("<VH ID=\"B.Bild\"" + c.attributes + ">" + jpeg + "</VH>"));
    const std::vector<IDOMImage*> images = Images();
    ASSERT_EQ(images.size(), 1U);
    EXPECT_NEAR(images[0]->GetDirection().GetWidth(), c.width, 0.01);
    EXPECT_NEAR(images[0]->GetDirection().GetHeight(), c.height, 0.01);
    EXPECT_EQ(images[0]->GetImageDataLength(), static_cast<int>(Fixture("blue-10x20.jpg").size()));
  }
}

TEST_F(DataPictures, AConvertedDrawingIsScaledByTheDataAndAnEmptyOrBadValueGivesNoPicture) {
  const std::string drawing = "0 0 m 10 10 l S";
  const std::string emf = Base64("EMF|30|15||" + std::to_string(drawing.size()) + "|" + drawing);
  Print(Zone("<VH ID=\"B.Bild\" GS=\"2\">" + emf + "</VH>"));
  std::vector<IDOMImage*> images = Images();
  ASSERT_EQ(images.size(), 1U);
  EXPECT_TRUE(images[0]->GetPDFXObject());
  EXPECT_FLOAT_EQ(images[0]->GetDirection().GetWidth(), 60);
  EXPECT_FLOAT_EQ(images[0]->GetDirection().GetHeight(), 30);

  Print(Zone("<VH ID=\"B.Bild\">" + emf + "</VH>"));
  images = Images();
  ASSERT_EQ(images.size(), 1U);
  EXPECT_FLOAT_EQ(images[0]->GetDirection().GetWidth(), 30);

  for (const char* value : {"", "%%%"}) {
    SCOPED_TRACE(value);
    Print(Zone(std::string("<VH ID=\"B.Bild\">") + value + "</VH>"));
    EXPECT_TRUE(Images().empty());
    // The values below still print.
    EXPECT_NE(FindText(*generator->GetDocument()->GetPage(0)->GetContainer(), u"Zwei"), nullptr);
  }
}

TEST_F(DataPictures, APngIsPrintedFromWhatTheConverterMakesOfIt) {
  const std::string png = Base64(Fixture("blue-10x20.png"));
  const std::string value = Zone("<VH ID=\"B.Bild\">" + png + "</VH>");
  // Without a converter the page model has no picture to draw.
  Print(value);
  std::vector<IDOMImage*> images = Images();
  ASSERT_EQ(images.size(), 1U);
  EXPECT_EQ(images[0]->GetImageDataLength(), 0);

  JpegConverter refusing(Fixture("blue-10x20.jpg"), false);
  Print(value, &refusing);
  EXPECT_TRUE(Images().empty());
  // Asked in every pass of the zone, always for a PNG.
  ASSERT_FALSE(refusing.asked.empty());
  EXPECT_EQ(std::count(refusing.asked.begin(), refusing.asked.end(), CPictureConvertHandler::PNG),
            static_cast<long>(refusing.asked.size()));

  JpegConverter converter(Fixture("blue-10x20.jpg"), true);
  Print(value, &converter);
  images = Images();
  ASSERT_EQ(images.size(), 1U);
  ASSERT_FALSE(converter.asked.empty());
  EXPECT_EQ(std::count(converter.asked.begin(), converter.asked.end(), CPictureConvertHandler::PNG),
            static_cast<long>(converter.asked.size()));
  EXPECT_EQ(converter.target, CPictureConvertHandler::JPEG);
  EXPECT_EQ(images[0]->GetImageDataLength(), static_cast<int>(Fixture("blue-10x20.jpg").size()));
  EXPECT_FLOAT_EQ(images[0]->GetDirection().GetWidth(), 10);

  // A JPEG goes past the converter.
  JpegConverter unused(Fixture("blue-10x20.jpg"), true);
  Print(Zone("<VH ID=\"B.Bild\">" + Base64(Fixture("blue-10x20.jpg")) + "</VH>"), &unused);
  EXPECT_TRUE(unused.asked.empty());
  ASSERT_EQ(Images().size(), 1U);

  if (!ToolAvailable("pdfimages", "-v")) GTEST_SKIP() << "pdfimages is not installed";
  Print(value, &converter);
  int status = 0;
  const std::string list = RunTool({"pdfimages", "-list", PdfPath()}, status);
  EXPECT_NE(list.find("jpeg"), std::string::npos) << list;
}

TEST_F(DataPictures, AColourAndAFontOfTheDataApplyToTheirValueOnly) {
  struct Case {
    const char* name;
    std::string attributes;
    const char16_t* font;
    float size;
    unsigned short weight;
    bool italic;
    bool red;
  };
  const Case cases[] = {
      {"red", " CRef=\"255,0,0\"", u"Helvetica", 10, 400, false, true},
      {"two components change nothing", " CRef=\"255,0\"", u"Helvetica", 10, 400, false, false},
      {"installed font", " LogF=\"Liberation Sans,-12,700,1,0,0\"", u"Liberation Sans", 12, 700, true, false},
      {"missing font", " LogF=\"Gibt Es Nicht Sans,-12,700,1,0,0\"", u"Helvetica-BoldOblique", 12, 700, true, false},
      {"missing font upright", " LogF=\"Gibt Es Nicht Sans,14,400,0,0,0\"", u"Helvetica", 14, 400, false, false},
      // Each field ends at its comma: without one after the size only the name is read.
      {"name and size only", " LogF=\"Courier,16\"", u"Courier", 10, 400, false, false},
      {"name, size and weight", " LogF=\"Courier,16,700\"", u"Courier", 16, 400, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Print("<ReportZone><InternalKey>bild</InternalKey><VH ID=\"T.Eins\"" + c.attributes +
          ">Eins</VH><VH ID=\"T.Zwei\">Zwei</VH></ReportZone>");
    IDOMContainer& page = *generator->GetDocument()->GetPage(0)->GetContainer();
    const IDOMText* eins = FindText(page, u"Eins");
    const IDOMText* zwei = FindText(page, u"Zwei");
    ASSERT_TRUE(eins && zwei);
    EXPECT_EQ(std::u16string(eins->GetFontName()), c.font);
    EXPECT_FLOAT_EQ(eins->GetFontSize(), c.size);
    EXPECT_EQ(eins->GetBold(), c.weight);
    EXPECT_EQ(eins->GetItalic(), c.italic);
    EXPECT_EQ(eins->GetColor() != nullptr && *eins->GetColor() == DOMColor(1, 0, 0), c.red);
    // The next value has its own settings again.
    EXPECT_EQ(std::u16string(zwei->GetFontName()), u"Helvetica");
    EXPECT_FLOAT_EQ(zwei->GetFontSize(), 10);
    EXPECT_EQ(zwei->GetBold(), 400);
    EXPECT_FALSE(zwei->GetItalic());
    EXPECT_TRUE(zwei->GetColor() == nullptr || *zwei->GetColor() != DOMColor(1, 0, 0));
  }
}

// A number of the data that is not finite stops the print with the framework's message naming
// it: a font size "nan" would make a paragraph of lines without end.
TEST_F(DataPictures, NumbersOfTheDataThatAreNotFiniteStopThePrint) {
  const struct {
    std::string value;  // the value holder "T.Eins"
    const char* text;
  } cases[] = {
      {"<VH ID=\"T.Eins\" LogF=\"Helvetica,nan,400,0,0,0\">Eins</VH>", "nan"},
      {"<VH ID=\"T.Eins\" LogF=\"Helvetica,-inf,400,0,0,0\">Eins</VH>", "-inf"},
      {"<VH ID=\"T.Eins\" LogF=\"Helvetica,10,1e40,0,0,0\">Eins</VH>", "1e40"},
      {"<VH ID=\"T.Eins\" CRef=\"255,nan,0\">Eins</VH>", "nan"},
      {"<VH ID=\"T.Eins\" GS=\"inf\">Eins</VH>", "inf"},
      {"<VH ID=\"T.Eins\" Num=\"D\" Rd=\"2\">NaN</VH>", "NaN"},
      // The size a converted drawing brings.
      {"<VH ID=\"B.Bild\">" + Base64("EMF|30|inf||0|") + "</VH><VH ID=\"T.Eins\">Eins</VH>", "inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string message;
    try {
      Print("<ReportZone><InternalKey>bild</InternalKey>" + c.value + "<VH ID=\"T.Zwei\">Zwei</VH></ReportZone>");
    } catch (const CPFException& e) {
      EXPECT_EQ(e.GetErrorNr(), 3008);
      message = Utf8(e.GetErrorMessage());
    }
    EXPECT_EQ(message, std::string("Die Druckvorlage oder die Druckdaten enthalten eine ung\u00FCltige Zahl:\n") + c.text);
  }
}

TEST_F(DataPictures, TheInstalledFontOfTheDataIsEmbedded) {
  if (!ToolAvailable("pdffonts", "-v")) GTEST_SKIP() << "pdffonts is not installed";
  Print("<ReportZone><InternalKey>bild</InternalKey><VH ID=\"T.Eins\" LogF=\"Liberation Sans,-12,700,1,0,0\" "
        "CRef=\"255,0,0\">Eins</VH><VH ID=\"T.Zwei\">Zwei</VH></ReportZone>");
  const std::string path = PdfPath();
  EXPECT_EQ(QpdfCheckProblems(path), "");
  int status = 0;
  const std::string fonts = RunTool({"pdffonts", path}, status);
  EXPECT_TRUE(std::regex_search(fonts, std::regex("LiberationSans-BoldItalic +(CID )?TrueType.* yes "))) << fonts;
  EXPECT_NE(fonts.find("Helvetica"), std::string::npos) << fonts;
}

// Templates made on Windows name Arial, Times New Roman and Courier New, which the system has
// under other families: the value prints in the substitute, measured with its metrics, and the
// face is read once for all the passes of the zone.
TEST_F(DataPictures, AFontTheSystemHasUnderAnotherFamilyPrintsInItsSubstitute) {
  struct Case {
    const char* face;
    const char* substitute;  // the family the system has
    const char* baseFont;    // the substitute's PostScript name in this style
    int weight;
    bool italic;
  };
  const Case cases[] = {
      {"Arial", "Liberation Sans", "LiberationSans", 400, false},
      {"Times New Roman", "Liberation Serif", "LiberationSerif-Bold", 700, false},
      {"Courier New", "Liberation Mono", "LiberationMono-Italic", 400, true},
  };
  const auto logfont = [](const std::string& face, const Case& c) {
    return " LogF=\"" + face + ",-12," + std::to_string(c.weight) + "," + (c.italic ? "1" : "0") + ",0,0\"";
  };
  const auto printed = [&](const std::string& attributes) {
    Print("<ReportZone><InternalKey>bild</InternalKey><VH ID=\"T.Eins\"" + attributes +
          ">Eins Wandbekleidung</VH><VH ID=\"T.Zwei\">Zwei</VH></ReportZone>");
    return FindText(*generator->GetDocument()->GetPage(0)->GetContainer(), u"Eins Wandbekleidung");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    CFonts& fonts = *t.document->GetFontHandler()->GetFonts();
    const int before = fonts.GetFontCount();
    const IDOMText* text = printed(logfont(c.face, c));
    ASSERT_NE(text, nullptr);
    // One entry for the face, however many passes the zone took.
    EXPECT_EQ(fonts.GetFontCount(), before + 1);
    const CFontInformation* entry = fonts.FindFont(text->GetFontName(), text->GetBold(), text->GetItalic());
    ASSERT_NE(entry, nullptr) << Utf8(text->GetFontName());
    EXPECT_EQ(Utf8(entry->GetFontMetrics()->GetFontFamilyName()), c.substitute);
    EXPECT_EQ(text->GetBold(), c.weight);
    EXPECT_EQ(text->GetItalic(), c.italic);
    const float width = text->GetDirection().GetWidth();

    const std::string path = PdfPath();
    EXPECT_EQ(QpdfCheckProblems(path), "");
    if (PopplerAvailable()) {
      const std::vector<std::vector<Word>> words = PageWords(path);
      ASSERT_FALSE(words.empty());
      const auto word = std::find_if(words[0].begin(), words[0].end(), [](const Word& w) { return w.text == "Eins"; });
      ASSERT_NE(word, words[0].end()) << "the value is in the PDF";
      EXPECT_GT(word->yMin, 0);
      int status = 0;
      const std::string list = RunTool({"pdffonts", path}, status);
      EXPECT_TRUE(std::regex_search(list, std::regex(std::string(c.baseFont) + " +(CID )?TrueType.* yes "))) << list;
    }

    // The same value in the substitute named by its own family is just as wide.
    const IDOMText* own = printed(logfont(c.substitute, c));
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(width, own->GetDirection().GetWidth());

    // A template element that names the face prints in the substitute as well.
    CValueHolder* eins = t.document->GetReportZoneAt(0)->GetValueHolderAt(1);
    eins->SetFontName(Utf16(c.face).c_str());
    eins->SetFontSize(12);
    eins->SetBold(c.weight);
    eins->SetItalic(c.italic);
    const IDOMText* element = printed("");
    eins->SetFontName(u"Helvetica");
    eins->SetFontSize(10);
    eins->SetBold(400);
    eins->SetItalic(false);
    ASSERT_NE(element, nullptr);
    EXPECT_FLOAT_EQ(width, element->GetDirection().GetWidth());
    const CFontInformation* elementFont =
        fonts.FindFont(element->GetFontName(), element->GetBold(), element->GetItalic());
    ASSERT_NE(elementFont, nullptr) << Utf8(element->GetFontName());
    EXPECT_EQ(Utf8(elementFont->GetFontMetrics()->GetFontFamilyName()), c.substitute);
    const std::string elementPath = PdfPath();
    if (PopplerAvailable()) {
      EXPECT_NE(Collapsed(PageText(elementPath, 1)).find("Eins Wandbekleidung"), std::string::npos);
    }
  }
}

// An element taller than the page body (729 points here): a picture is scaled to the body, a line
// of a huge font takes the largest size the body holds. Everything after it prints, nothing lies
// outside a page, and no page stays blank.
TEST_F(DataPictures, AnElementTallerThanThePageIsFittedAndWhatFollowsPrints) {
  // The zone after it has keys of its own: a font of the data stays with its key.
  CReportZone* weiter = t.Zone(u"weiter");
  AddHolder(*weiter, u"W.Zwei", AddHolder(*weiter, u"W.Eins", &t.zoneObject, UpperLeft), LowerLeft);
  // A title kept together with the zone after it.
  CReportZone* titel = t.Zone(u"titel");
  AddHolder(*titel, u"K.Titel", &t.zoneObject, UpperLeft);
  titel->AddZonesKeepTogether(u"bild");
  const std::string jpeg = Base64(Fixture("blue-10x20.jpg"));
  const std::string tall = Zone("<VH ID=\"B.Bild\" GW=\"576000\" GH=\"1152000\">" + jpeg + "</VH>");
  const std::string next = "<ReportZone><InternalKey>weiter</InternalKey><VH ID=\"W.Eins\">Danach</VH>"
                           "<VH ID=\"W.Zwei\">Ende</VH></ReportZone>";
  struct Case {
    const char* name;
    std::string body;
    std::string texts;  // all lines in print order, one after the other
    int images;
    int pages;
  };
  const Case cases[] = {
      // 400 x 800 points, asked for in twips of an inch: the values below it go on the next page.
      {"picture", tall + next, "EinsZweiDanachEnde", 1, 2},
      // The group fits on no page: it starts on the first, and the picture goes on to the next.
      {"picture kept with a title",
       "<ReportZone><InternalKey>titel</InternalKey><VH ID=\"K.Titel\">Titel</VH></ReportZone>" + tall + next,
       "TitelEinsZweiDanachEnde", 1, 3},
      // The word is broken over the lines of its 80 mm as any word too long for its line.
      {"font of 2000 points",
       "<ReportZone><InternalKey>bild</InternalKey><VH ID=\"T.Eins\" LogF=\"Helvetica,2000,400,0,0,0\">Riesig</VH>"
       "<VH ID=\"T.Zwei\">Zwei</VH></ReportZone>" + next,
       "RiesigZweiDanachEnde", 0, 1},
  };
  const float pageWidth = MMToPDF(210);
  const float pageHeight = MMToPDF(297);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDOMDocument& document = Print(c.body);
    EXPECT_EQ(document.GetPagesCount(), c.pages);
    // Every page shows something, and all of it inside the body.
    std::vector<IDOMImage*> images;
    for (int p = 0; p < document.GetPagesCount(); ++p) {
      std::vector<IDOMImage*> onPage;
      CollectImages(*document.GetPage(p)->GetContainer(), onPage);
      EXPECT_TRUE(!onPage.empty() || OnPage(Texts(document), "", p) > 0) << "page " << p + 1 << " is blank";
      images.insert(images.end(), onPage.begin(), onPage.end());
    }
    ASSERT_EQ(static_cast<int>(images.size()), c.images);
    for (const IDOMImage* image : images) {
      EXPECT_GE(image->GetPosition().GetHeight(), kBottom - 0.1F);
      EXPECT_LE(image->GetPosition().GetHeight() + image->GetDirection().GetHeight(), kTop + 0.1F);
      EXPECT_NEAR(image->GetDirection().GetWidth() / image->GetDirection().GetHeight(), 0.5, 0.001);
    }
    std::string order;
    for (const Placed& p : Texts(document)) {
      order += p.text;
      EXPECT_GE(p.y, kBottom - 0.1F) << p.text;
      EXPECT_LE(p.y, kTop + 0.1F) << p.text;
    }
    EXPECT_EQ(order, c.texts);

    // The file shows the same, every glyph on its page.
    const std::string path = PdfPath();
    EXPECT_EQ(QpdfCheckProblems(path), "");
    if (!PopplerAvailable()) continue;
    const std::vector<std::vector<Word>> words = PageWords(path);
    ASSERT_EQ(static_cast<int>(words.size()), c.pages);
    std::string printed;
    for (const std::vector<Word>& page : words) {
      for (const Word& w : page) {
        printed += w.text;
        EXPECT_GE(w.xMin, 0) << w.text;
        EXPECT_LE(w.xMax, pageWidth) << w.text;
        EXPECT_GE(w.yMin, 0) << w.text;
        EXPECT_LE(w.yMax, pageHeight) << w.text;
      }
    }
    EXPECT_EQ(printed, c.texts);
  }
}

TEST_F(DataPictures, WatermarksGoOnThePagesUntilTheDataSwitchesThemOff) {
  generator = t.Bind();
  EXPECT_FALSE(generator->SetWaterMarkImage(reinterpret_cast<const unsigned char*>(Fixture("blue-10x20.png").data()),
                                            static_cast<int>(Fixture("blue-10x20.png").size())));
  std::string lines;
  // 100 values of two lines: about three pages.
  for (int i = 0; i < 100; ++i) lines += Zone("");
  const std::string body = lines + "<WMT>0</WMT>" + lines + "<WMI>0</WMI>" + lines + "<WMI>1</WMI><WMT>1</WMT>" + lines;

  generator->SetOutputPath(Utf16(folder.Path()).c_str());
  generator->SetOutputFile(u"wasserzeichen.pdf");
  const std::string jpeg = Fixture("blue-10x20.jpg");
  ASSERT_TRUE(generator->SetWaterMarkImage(reinterpret_cast<const unsigned char*>(jpeg.data()),
                                           static_cast<int>(jpeg.size())));
  EXPECT_TRUE(generator->SetWaterMarkText(u"ENTWURF", u"Helvetica-Bold", 60));
  generator->StartReportWithDataFile(SavePrintData(folder, "wz.prn", body).c_str(), true);
  generator->EndReport();
  IDOMDocument& document = *generator->GetDocument();
  const int pages = document.GetPagesCount();
  ASSERT_GE(pages, 10);
  // Page by page: which marks it carries, from the switches in between.
  std::string marks;
  for (int p = 0; p < pages; ++p) {
    const IDOMPage& page = *document.GetPage(p);
    const bool text = page.GetWaterMarkText() && std::u16string(page.GetWaterMarkText()) == u"ENTWURF";
    marks += std::string(page.GetWaterMarkImage() ? "B" : "-") + (text ? "T" : "-") + " ";
  }
  // A switch leaves the page it comes on as it is; the pages after it follow it.
  EXPECT_TRUE(std::regex_match(marks, std::regex("(BT ){2,4}(B- ){2,4}(-- ){2,4}(BT ){2,4}"))) << marks;

  const std::string path = PdfPath();
  EXPECT_EQ(QpdfCheckProblems(path), "");
  if (!ToolAvailable("pdfimages", "-v")) GTEST_SKIP() << "pdfimages is not installed";
  int status = 0;
  // One image object, drawn on every page that shows it.
  const std::string list = RunTool({"pdfimages", "-list", path}, status);
  std::set<std::string> objects;
  std::istringstream rows(list);
  int shown = 0;
  for (std::string row; std::getline(rows, row);) {
    std::smatch m;
    if (!std::regex_search(row, m, std::regex("^ +\\d+ +\\d+ +image +10 +20 .* (\\d+) +0 +\\d+ +\\d+ +\\S+ +\\S+$")))
      continue;
    objects.insert(m[1]);
    ++shown;
  }
  EXPECT_EQ(objects.size(), 1U) << list;
  EXPECT_GE(shown, pages - 4) << list;
}

}  // namespace
}  // namespace orvogenerator::test
