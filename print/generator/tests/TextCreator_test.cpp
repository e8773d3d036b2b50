// Rich texts written in the tests, read by the RTF reader into the text creator: paragraphs with
// their runs' formats, colours, list texts, tables, pictures and indents; the faces the texts name,
// loaded from the installed fonts or replaced by "Helvetica"; the base-line distances of a font;
// the plain-text collector and the character conversion of both handlers; and one value laid out
// through the layouter and read back from the PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "print/dom/DOMDocument.h"
#include "print/dom/GraphicalElement.h"
#include "print/dom/ImageElement.h"
#include "print/dom/PDFDocumentCreator.h"
#include "print/dom/ParagraphDescription.h"
#include "print/dom/TableElement.h"
#include "print/dom/TextElement.h"
#include "print/generator/TextCreator.h"
#include "print/layouter/HCFLayouter.h"
#include "print/pdf/OutputStream.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/PFException.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/rtf/RTFParser.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using orvoxmln::test::ReadFile;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;

constexpr float kWidth = 300;
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

using Bytes = std::vector<unsigned char>;

Bytes FileBytes(const std::string& path) {
  const std::string text = ReadFile(path);
  return Bytes(text.begin(), text.end());
}

bool FileExists(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file) std::fclose(file);
  return file != nullptr;
}

unsigned U16(const Bytes& font, std::size_t at) { return static_cast<unsigned>(font[at] << 8 | font[at + 1]); }

void PutU16(Bytes& font, std::size_t at, unsigned value) {
  font[at] = static_cast<unsigned char>(value >> 8);
  font[at + 1] = static_cast<unsigned char>(value & 0xFF);
}

// The start of a table of a single TrueType font.
std::size_t TableOf(const Bytes& font, const char* tag) {
  for (std::size_t i = 0; i < U16(font, 4); ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (std::equal(tag, tag + 4, font.begin() + static_cast<long>(entry)))
      return U16(font, entry + 8) << 16 | U16(font, entry + 10);
  }
  throw std::runtime_error(std::string("no table ") + tag);
}

// Gives the font another family (name 1) and full name (name 4), each as long as the one it
// replaces, in the Macintosh and the Windows records.
void Rename(Bytes& font, const std::string& family, const std::string& fullName) {
  const std::size_t table = TableOf(font, "name");
  const std::size_t storage = table + U16(font, table + 4);
  for (std::size_t i = 0; i < U16(font, table + 2); ++i) {
    const std::size_t record = table + 6 + 12 * i;
    const unsigned id = U16(font, record + 6);
    if (id != 1 && id != 4) continue;
    const std::string& text = id == 1 ? family : fullName;
    const bool wide = U16(font, record) == 3;
    const std::size_t length = U16(font, record + 8);
    if (length != text.size() * (wide ? 2 : 1)) throw std::runtime_error("name of another length: " + text);
    std::size_t at = storage + U16(font, record + 10);
    for (const char c : text) {
      if (wide) font[at++] = 0;
      font[at++] = static_cast<unsigned char>(c);
    }
  }
}

constexpr const char* kLiberationMono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
constexpr const char* kLiberationMonoBold = "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf";

// The test fonts of the fonts library and three made from Liberation Mono: "Geschuetzt Mono", whose
// licence forbids embedding, and "Hochschrift Mon" in a regular style whose full name differs from
// its family ("Hochschrift Std", with a Windows ascent above its hhea ascender) and a bold style.
// The fonts' lookup reads its configuration once, before the first test asks for a face.
class MadeFonts : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!FileExists(kLiberationMono) || !FileExists(kLiberationMonoBold)) return;
    Bytes restricted = FileBytes(kLiberationMono);
    Rename(restricted, "Geschuetzt Mono", "Geschuetzt Mono");
    PutU16(restricted, TableOf(restricted, "OS/2") + 8, 0x0002);  // fsType: restricted licence
    Bytes tall = FileBytes(kLiberationMono);
    Rename(tall, "Hochschrift Mon", "Hochschrift Std");
    PutU16(tall, TableOf(tall, "OS/2") + 74, 2100);  // usWinAscent
    Bytes bold = FileBytes(kLiberationMonoBold);
    Rename(bold, "Hochschrift Mon", "Hochschrift Mon Fett");
    const auto write = [&](const char* name, const Bytes& bytes) {
      orvoxmln::test::WriteFile(m_folder.File(name), std::string(bytes.begin(), bytes.end()));
    };
    write("geschuetzt.ttf", restricted);
    write("hochschrift.ttf", tall);
    write("hochschrift-fett.ttf", bold);
    // The made fonts' cache stays in the folder; the Debian folders' caches are read where they are.
    orvoxmln::test::WriteFile(m_folder.File("fonts.conf"),
                              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                              "<fontconfig>\n"
                              "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                              "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                              "  <dir>/usr/share/fonts/truetype/wqy</dir>\n"
                              "  <dir>" + m_folder.File("") + "</dir>\n"
                              "  <cachedir>" + m_folder.File("cache") + "</cachedir>\n"
                              "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
                              "</fontconfig>\n");
    setenv("FONTCONFIG_FILE", m_folder.File("fonts.conf").c_str(), 1);
    s_made = true;
  }
  static bool Made() { return s_made; }

 private:
  TempFolder m_folder;
  static inline bool s_made = false;
};

const ::testing::Environment* const kMadeFonts = ::testing::AddGlobalTestEnvironment(new MadeFonts);

std::vector<IDOMText*> Lines(IDOMGraphicalElement* element) {
  std::vector<IDOMText*> lines;
  if (auto* container = dynamic_cast<IDOMContainer*>(element)) {
    for (int i = 0; i < container->GetCount(); ++i)
      if (auto* text = dynamic_cast<IDOMText*>(container->GetElementAt(i))) lines.push_back(text);
  }
  return lines;
}

std::u16string TextOf(IDOMGraphicalElement* element) {
  std::u16string text;
  for (const IDOMText* line : Lines(element)) text += line->GetText();
  return text;
}

class TextCreatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CTextCreator::m_mapFontMapper.clear();
    CTextCreator::ForgetFacesNotInstalled();
    m_base.SetFontHandler(&m_fonts);
    m_base.SetWidth(kWidth);
  }
  void TearDown() override { CTextCreator::m_mapFontMapper.clear(); }

  std::unique_ptr<IDOMContainer> Create(const std::string& rtf) {
    CTextCreator creator;
    creator.SetParagraphDescription(&m_base);
    CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &creator,
                      nullptr);
    parser.RtfParse();
    return std::unique_ptr<IDOMContainer>(creator.GetTextContainer());
  }

  // The font the handler finds for a text element, as the PDF writer looks it up.
  const CFontMetrics* FontOf(const IDOMText& text) {
    const CFontInformation* font = m_fonts.GetFonts()->FindFont(text.GetFontName(), text.GetBold(), text.GetItalic());
    return font ? font->GetFontMetrics() : nullptr;
  }

  CGlobalFontHandler m_fonts;
  CParagraphDescription m_base;
};

struct ExpectedRun {
  std::u16string text;
  const char16_t* font;
  float size;
  int weight;
  bool italic;
  const DOMColor* color;
};

TEST_F(TextCreatorTest, RunsBecomeParagraphsInTheirFormat) {
  const DOMColor red(200 / 255.0f, 0, 0);
  const std::unique_ptr<IDOMContainer> container = Create(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}{\\f1 Times-Roman;}}{\\colortbl;\\red200\\green0\\blue0;}"
      "\\f0\\fs20 Erste Zeile\\par\\f1\\fs28\\b fett\\b0  und \\i\\cf1 kursiv\\par}");
  // Runs without a paragraph end between them continue one paragraph; one blank after a control
  // word is its delimiter, a second one is text.
  const std::vector<std::vector<ExpectedRun>> expected = {
      {{u"Erste Zeile", u"Courier", 10, 400, false, nullptr}},
      {{u"fett", u"Times-Roman", 14, 700, false, nullptr},
       {u" und ", u"Times-Roman", 14, 400, false, nullptr},
       {u"kursiv", u"Times-Roman", 14, 400, true, &red}},
  };
  ASSERT_EQ(container->GetCount(), static_cast<int>(expected.size()));
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const std::vector<IDOMText*> lines = Lines(container->GetElementAt(static_cast<int>(p)));
    ASSERT_EQ(lines.size(), expected[p].size()) << "paragraph " << p;
    for (std::size_t r = 0; r < lines.size(); ++r) {
      const IDOMText& line = *lines[r];
      const ExpectedRun& want = expected[p][r];
      SCOPED_TRACE(testing::Message() << "paragraph " << p << ", run " << r);
      EXPECT_EQ(std::u16string(line.GetText()), want.text);
      EXPECT_EQ(std::u16string(line.GetFontName()), want.font);
      EXPECT_FLOAT_EQ(line.GetFontSize(), want.size);
      EXPECT_EQ(line.GetBold(), want.weight);
      EXPECT_EQ(line.GetItalic(), want.italic);
      if (want.color) {
        ASSERT_NE(line.GetColor(), nullptr);
        EXPECT_EQ(*line.GetColor(), *want.color);
      } else {
        EXPECT_EQ(line.GetColor(), nullptr);
      }
    }
  }
}

TEST_F(TextCreatorTest, ColourStaysForRunsWithoutColourUntilBlack) {
  // Colour 9 is not in the table, so its runs carry no colour.
  const std::unique_ptr<IDOMContainer> container =
      Create("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}"
             "\\cf1 blau\\par\\cf9 weiter\\par\\cf2 schwarz\\par\\cf9 bleibt\\par}");
  const DOMColor blue(0, 0, 1);
  const std::vector<std::pair<std::u16string, const DOMColor*>> expected = {
      {u"blau", &blue}, {u"weiter", &blue}, {u"schwarz", nullptr}, {u"bleibt", nullptr}};
  ASSERT_EQ(container->GetCount(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::vector<IDOMText*> lines = Lines(container->GetElementAt(static_cast<int>(i)));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::u16string(lines[0]->GetText()), expected[i].first);
    if (expected[i].second) {
      ASSERT_NE(lines[0]->GetColor(), nullptr) << i;
      EXPECT_EQ(*lines[0]->GetColor(), *expected[i].second) << i;
    } else {
      EXPECT_EQ(lines[0]->GetColor(), nullptr) << i;
    }
  }
}

TEST_F(TextCreatorTest, ListItemsBeginWithTheirListTextOnce) {
  const std::unique_ptr<IDOMContainer> container = Create(
      "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}"
      "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
      "\\f0\\pard{\\listtext 1.\\tab}\\ls1\\ilvl0 Erstens \\b fett\\b0\\par"
      "\\pard{\\listtext 2.\\tab}\\ls1\\ilvl0 Zweitens\\par"
      "\\pard Schluss\\par}");
  // The tab after the number is no character of the line: it moves what follows.
  const std::vector<std::u16string> expected = {u"1.Erstens fett", u"2.Zweitens", u"Schluss"};
  ASSERT_EQ(container->GetCount(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(TextOf(container->GetElementAt(static_cast<int>(i))), expected[i]) << i;
  EXPECT_GT(Lines(container->GetElementAt(0)).front()->GetPosOffsetsCount(), 0);
}

TEST_F(TextCreatorTest, RtfTableBecomesATableOfItsCells) {
  const std::unique_ptr<IDOMContainer> container = Create(
      "{\\rtf1\\fs20 {\\trowd\\trleft0\\clbrdrt\\brdrs\\brdrw20\\clbrdrl\\brdrs\\brdrw40\\cellx2000\\cellx5000"
      "\\pard\\intbl A1\\cell A2\\cell\\row"
      "\\trowd\\trleft0\\cellx2000\\cellx5000\\pard\\intbl B1\\cell B2\\cell\\row}\\pard Danach\\par}");
  ASSERT_EQ(container->GetCount(), 2);
  auto* table = dynamic_cast<IDOMTable*>(container->GetElementAt(0));
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsEnded());
  EXPECT_EQ(TextOf(container->GetElementAt(1)), u"Danach");

  ASSERT_EQ(table->GetTableSize(), 4);
  ASSERT_EQ(table->GetTableNewlineSize(), 1);
  EXPECT_EQ(table->GetTableNewline(0), 2);
  const std::u16string texts[4] = {u"A1", u"A2", u"B1", u"B2"};
  // 2000 and 3000 twips.
  const float widths[4] = {100, 150, 100, 150};
  for (int i = 0; i < 4; ++i) {
    auto* cell = dynamic_cast<IDOMContainer*>(table->GetTableElement(i));
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ(TextOf(cell), texts[i]) << i;
    EXPECT_NEAR(cell->GetDirection().GetWidth(), widths[i], 0.01) << i;
    // The cell's text starts inside its border.
    EXPECT_NEAR(Lines(cell).front()->GetXOffset(), 3, 0.01) << i;
  }
  const IDOMBorder* border = dynamic_cast<IDOMContainer*>(table->GetTableElement(0))->GetBorderWidths();
  ASSERT_NE(border, nullptr);
  EXPECT_NEAR(border->GetUpperBorderWidth(), 1, 0.01);
  EXPECT_NEAR(border->GetLeftBorderWidth(), 2, 0.01);
  EXPECT_NEAR(border->GetLowerBorderWidth(), 0, 0.01);
}

// Rows of one cell each start again at cell 0: the row, not only the cell index, tells a new row.
TEST_F(TextCreatorTest, OneColumnTableKeepsItsRows) {
  const std::unique_ptr<IDOMContainer> container =
      Create("{\\rtf1 {\\trowd\\cellx2000\\pard\\intbl oben\\cell\\row\\trowd\\cellx2000\\pard\\intbl unten\\cell\\row}}");
  ASSERT_EQ(container->GetCount(), 1);
  auto* table = dynamic_cast<IDOMTable*>(container->GetElementAt(0));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetTableSize(), 2);
  ASSERT_EQ(table->GetTableNewlineSize(), 1);
  EXPECT_EQ(table->GetTableNewline(0), 1);
  EXPECT_EQ(TextOf(table->GetTableElement(1)), u"unten");
}

TEST_F(TextCreatorTest, TableStillOpenAtTheEndIsAdded) {
  // The text breaks off inside the table: no group closes it.
  const std::unique_ptr<IDOMContainer> container =
      Create("{\\rtf1 Vorher\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl eins\\cell zwei\\cell");
  ASSERT_EQ(container->GetCount(), 2);
  EXPECT_EQ(TextOf(container->GetElementAt(0)), u"Vorher");
  auto* table = dynamic_cast<IDOMTable*>(container->GetElementAt(1));
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsEnded());
  ASSERT_EQ(table->GetTableSize(), 2);
  EXPECT_EQ(TextOf(table->GetTableElement(1)), u"zwei");
  EXPECT_GT(table->GetDirection().GetHeight(), 0);
}

TEST_F(TextCreatorTest, ContainerNeverHandedOutIsFreedWithItsOpenTable) {
  CTextCreator creator;
  creator.SetParagraphDescription(&m_base);
  const std::string rtf = "{\\rtf1 \\trowd\\cellx2000\\pard\\intbl eins\\cell";
  CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &creator,
                    nullptr);
  parser.RtfParse();
  // The leak check of the sanitized build sees the rest.
  IDOMContainer* first = creator.GetTextContainer();
  EXPECT_EQ(creator.GetTextContainer(), first);
  delete first;
}

TEST_F(TextCreatorTest, EmptyRunAfterAParagraphEndKeepsAnEmptyLine) {
  const std::unique_ptr<IDOMContainer> container = Create("{\\rtf1 oben\\par\\par unten}");
  ASSERT_EQ(container->GetCount(), 3);
  EXPECT_EQ(TextOf(container->GetElementAt(0)), u"oben");
  EXPECT_EQ(TextOf(container->GetElementAt(1)), u" ");
  EXPECT_GT(container->GetElementAt(1)->GetDirection().GetHeight(), 0);
  EXPECT_EQ(TextOf(container->GetElementAt(2)), u"unten");
}

TEST_F(TextCreatorTest, IndentsInTwipsBecomePoints) {
  m_base.SetWidth(150);
  const std::unique_ptr<IDOMContainer> container =
      Create("{\\rtf1\\li720\\fi360 Die Baugrube ist nach DIN 4124 herzustellen und zu sichern.\\par}");
  ASSERT_EQ(container->GetCount(), 1);
  const std::vector<IDOMText*> lines = Lines(container->GetElementAt(0));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NEAR(lines[0]->GetXOffset(), 18, 0.01);
  EXPECT_NEAR(lines[1]->GetXOffset(), 36, 0.01);
}

std::string Hex(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

TEST_F(TextCreatorTest, PicturesAreScaledOrSizedToTheirGoal) {
  const Bytes jpeg = FileBytes(std::string(PDF_TEST_DATA) + "/gray-300x200.jpg");
  const std::unique_ptr<IDOMContainer> plain = CImageFormatter::CreateImageFromMem(jpeg.data(), static_cast<int>(jpeg.size()), 1, 0, 0);
  const DOMDimension natural = plain->GetDirection();
  ASSERT_GT(natural.GetWidth(), 0);
  struct Case {
    std::string words;
    float width;
    float height;
  };
  const Case cases[] = {
      {"\\picscalex150\\picwgoal9999", natural.GetWidth() * 1.5f, natural.GetHeight() * 1.5f},
      {"\\picwgoal2880\\pichgoal1440", 144, 144 * natural.GetHeight() / natural.GetWidth()},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<IDOMContainer> container =
        Create("{\\rtf1 {\\*\\shppict{\\pict\\jpegblip" + c.words + " " + Hex(jpeg) + "}}}");
    ASSERT_EQ(container->GetCount(), 1) << c.words;
    auto* wrapper = dynamic_cast<IDOMContainer*>(container->GetElementAt(0));
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(wrapper->GetCount(), 1);
    auto* image = dynamic_cast<IDOMImage*>(wrapper->GetElementAt(0));
    ASSERT_NE(image, nullptr) << c.words;
    EXPECT_NEAR(image->GetDirection().GetWidth(), c.width, 0.01) << c.words;
    EXPECT_NEAR(image->GetDirection().GetHeight(), c.height, 0.01) << c.words;
  }
}

// A table or a picture after a paragraph begins right below the descenders of its last line, and
// the paragraph after it has its first line's ascent right below the table's or picture's bottom:
// no overlap and no gap. Laid out through the layouter alone, element by element as the generator
// places the container's elements.
TEST_F(TextCreatorTest, BlocksAfterAParagraphBeginBelowItsDescenders) {
  const Bytes jpeg = FileBytes(std::string(PDF_TEST_DATA) + "/gray-300x200.jpg");
  struct Case {
    const char* name;
    std::string block;
  };
  const Case cases[] = {
      {"table", "\\trowd\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx2000\\cellx4000"
                "\\pard\\intbl Zelle\\cell Zwei\\cell\\row\\pard "},
      {"picture", "{\\*\\shppict{\\pict\\jpegblip\\picwgoal1440\\pichgoal960 " + Hex(jpeg) + "}}"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<IDOMDocument> document = CreateDocumentModel(DOMDimension(595.28f, 841.89f), false);
    document->SetFontHandler(&m_fonts);
    const std::unique_ptr<CHCFLayouter> layouter(CreateHCFLayouter(document.get(), true));
    layouter->SetBorders(56, 56, 56, 56, CHCFLayouter::NormalPage);
    layouter->SetPosition(layouter->GetStartingPos());
    const std::unique_ptr<IDOMContainer> container =
        Create("{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs20 Oben gy\\par " + c.block + "Unten\\par}");
    IDOMTable* table = nullptr;
    for (int i = 0; i < container->GetCount(); ++i) {
      if (auto* rows = dynamic_cast<IDOMTable*>(container->GetElementAt(i))) {
        table = rows;
        layouter->AddTable(rows, false);
      } else {
        layouter->AddBox(container->GetElementAt(i), true);
      }
    }

    const IDOMText* above = nullptr;
    const IDOMText* below = nullptr;
    float top = -1;
    float bottom = 1e6f;
    IDOMContainer* page = document->GetActivePage()->GetContainer();
    for (int i = 0; i < page->GetCount(); ++i) {
      IDOMGraphicalElement* element = page->GetElementAt(i);
      if (const auto* text = dynamic_cast<const IDOMText*>(element)) {
        if (std::u16string(text->GetText()).rfind(u"Oben", 0) == 0) above = text;
        if (std::u16string(text->GetText()).rfind(u"Unten", 0) == 0) below = text;
      } else if (const auto* image = dynamic_cast<const IDOMImage*>(element)) {
        // A placed picture stands on its lower left corner.
        bottom = image->GetPosition().GetHeight();
        top = bottom + image->GetDirection().GetHeight();
      }
    }
    for (int i = 0; table && i < table->GetTableSize(); ++i) {
      const IDOMGraphicalElement* cell = table->GetTableElement(i);
      top = std::max(top, cell->GetPosition().GetHeight());
      bottom = std::min(bottom, cell->GetPosition().GetHeight() - cell->GetDirection().GetHeight());
    }
    ASSERT_TRUE(above && below) << c.name;
    ASSERT_GT(top, bottom) << c.name;
    // A text's position is its base line.
    const auto distances = [this](const IDOMText& text) {
      IDOMTextDistances d;
      EXPECT_GT(CTextCreator::CalculateOptimalTextDistances(&d, &m_fonts, text.GetFontName(), text.GetFontSize(),
                                                            text.GetBold(), text.GetItalic()),
                0);
      return d;
    };
    const float aboveBottom = above->GetPosition().GetHeight() - distances(*above).GetBaseLineToLowerDistance();
    const float belowTop = below->GetPosition().GetHeight() + distances(*below).GetBaseLineToUpperDistance();
    EXPECT_LE(top, aboveBottom + 0.001f) << c.name << ": overlaps the descenders of the line above";
    EXPECT_NEAR(top, aboveBottom, 0.01f) << c.name;
    EXPECT_LE(belowTop, bottom + 0.001f) << c.name << ": the line below reaches into it";
    EXPECT_NEAR(belowTop, bottom, 0.01f) << c.name;
  }
}

// Chinese character sets write their runs with the CMap of their encoding; a run of another font
// has no encoding of its own.
TEST_F(TextCreatorTest, ChineseCharacterSetsTakeTheirEncoding) {
  const std::unique_ptr<IDOMContainer> container =
      Create("{\\rtf1{\\fonttbl{\\f0\\fcharset134 Helvetica;}{\\f1\\fcharset136 Helvetica;}{\\f2\\fcharset0 Helvetica;}}"
             "\\f0 a\\par\\f1 b\\par\\f2 c\\par}");
  const std::vector<std::u16string> expected = {u"GB-EUC-H", u"ETen-B5-H", u""};
  ASSERT_EQ(container->GetCount(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::u16string(Lines(container->GetElementAt(static_cast<int>(i))).at(0)->GetTextEncoding()), expected[i])
        << i;
}

TEST_F(TextCreatorTest, FaceThatIsNotInstalledPrintsInHelvetica) {
  const int fontsBefore = m_fonts.GetFonts()->GetFontCount();
  const long lookupsBefore = CTextCreator::GetInstalledFontLookupCount();
  const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Nirgendwo Grotesk;}}\\f0 normal \\b fett\\b0\\par}";
  const std::unique_ptr<IDOMContainer> container = Create(rtf);
  // The system is asked once for the face, not for each run or value, until the next print.
  (void)Create(rtf);
  EXPECT_EQ(CTextCreator::GetInstalledFontLookupCount() - lookupsBefore, 1);
  CTextCreator::ForgetFacesNotInstalled();
  (void)Create(rtf);
  EXPECT_EQ(CTextCreator::GetInstalledFontLookupCount() - lookupsBefore, 2);
  ASSERT_EQ(container->GetCount(), 1);
  const std::vector<IDOMText*> lines = Lines(container->GetElementAt(0));
  ASSERT_EQ(lines.size(), 2u);
  for (const IDOMText* line : lines) EXPECT_EQ(std::u16string(line->GetFontName()), u"Helvetica");
  EXPECT_EQ(lines[1]->GetBold(), 700);
  EXPECT_EQ(m_fonts.GetFonts()->GetFontCount(), fontsBefore);
  EXPECT_TRUE(CTextCreator::m_mapFontMapper.empty());
}

// "simsun" in any case is the face "SimSun", whose recorded base-font name later runs use.
TEST_F(TextCreatorTest, SimsunInAnyCaseIsSimSun) {
  if (!FileExists(kLiberationSans)) GTEST_SKIP() << "fonts-liberation2 is not installed";
  CTextCreator::m_mapFontMapper[u"SimSun"] = u"Liberation Sans";
  const std::unique_ptr<IDOMContainer> container =
      Create("{\\rtf1{\\fonttbl{\\f0 simsun;}{\\f1 SIMSUN;}{\\f2 simsunx;}}\\f0 a\\par\\f1 b\\par\\f2 c\\par}");
  const std::vector<std::u16string> expected = {u"Liberation Sans", u"Liberation Sans", u"Helvetica"};
  ASSERT_EQ(container->GetCount(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::u16string(Lines(container->GetElementAt(static_cast<int>(i))).at(0)->GetFontName()), expected[i]);
}

struct FourStylesCase {
  const char* face;
  const char16_t* recordedAs;  // null when the regular style's full name is the face name
  const char16_t* regular;     // the name the regular style is found by
  const char16_t* bold;        // the base-font names recorded on the regular style
  const char16_t* italic;      // null where it depends on the styles the system has
  const char16_t* boldItalic;
};

// An installed face is read in four styles once; every run, in the first value and in later ones,
// finds a font of its own style, also when the regular style has a full name of its own under
// which it is recorded.
TEST_F(TextCreatorTest, InstalledFaceIsLoadedOnceInFourStyles) {
  if (!FileExists(kDejaVuSans) || !MadeFonts::Made()) GTEST_SKIP() << "test fonts are not installed";
  const FourStylesCase cases[] = {
      {"DejaVu Sans", nullptr, u"DejaVu Sans", u"DejaVu Sans Bold", nullptr, nullptr},
      // No italic style: the system gives the regular and the bold one for it.
      {"Hochschrift Mon", u"Hochschrift Std", u"Hochschrift Std", u"Hochschrift Mon Fett", u"Hochschrift Std",
       u"Hochschrift Mon Fett"},
  };
  for (const FourStylesCase& c : cases) {
    SCOPED_TRACE(c.face);
    CTextCreator::m_mapFontMapper.clear();
    CGlobalFontHandler fonts;
    m_base.SetFontHandler(&fonts);
    const int fontsBefore = fonts.GetFonts()->GetFontCount();
    const std::string rtf = std::string("{\\rtf1{\\fonttbl{\\f0 ") + c.face +
                            ";}}\\f0 normal \\b fett \\i fettkursiv\\b0  kursiv\\i0\\par}";
    const long lookupsBefore = CTextCreator::GetInstalledFontLookupCount();
    for (int value = 0; value < 2; ++value) {
      const std::unique_ptr<IDOMContainer> container = Create(rtf);
      EXPECT_EQ(fonts.GetFonts()->GetFontCount(), fontsBefore + 4) << value;
      ASSERT_EQ(container->GetCount(), 1);
      const std::vector<IDOMText*> lines = Lines(container->GetElementAt(0));
      ASSERT_EQ(lines.size(), 4u);
      for (const IDOMText* line : lines) {
        const CFontInformation* found = fonts.GetFonts()->FindFont(line->GetFontName(), line->GetBold(), line->GetItalic());
        ASSERT_NE(found, nullptr) << value;
        EXPECT_EQ(std::u16string(found->GetFontMetrics()->GetFontFamilyName()), Utf16(c.face)) << value;
        EXPECT_EQ(found->GetFontMetrics()->GetBold(), line->GetBold()) << value;
        EXPECT_EQ(found->GetFontMetrics()->GetItalic(), line->GetItalic()) << value;
      }
    }
    // Asked whether it is installed, then read in each style: once for both values.
    EXPECT_EQ(CTextCreator::GetInstalledFontLookupCount() - lookupsBefore, 5);
    if (c.recordedAs) {
      EXPECT_EQ(CTextCreator::m_mapFontMapper.at(Utf16(c.face)), c.recordedAs);
    } else {
      EXPECT_TRUE(CTextCreator::m_mapFontMapper.empty());
    }
    const CFontMetrics& regular = *fonts.GetFonts()->FindFont(c.regular, 400, false)->GetFontMetrics();
    EXPECT_EQ(std::u16string(regular.GetFontBoldName()), c.bold);
    if (c.italic) {
      EXPECT_EQ(std::u16string(regular.GetFontItalicName()), c.italic);
      EXPECT_EQ(std::u16string(regular.GetFontBoldItalicName()), c.boldItalic);
    }
    m_base.SetFontHandler(&m_fonts);
  }
}

// "Arial" is found on the system as Liberation Sans: runs of it print in that face from the first
// run on, also runs without a font, and the face is loaded once.
TEST_F(TextCreatorTest, ArialIsLoadedAsTheFaceTheSystemHasForIt) {
  if (!FileExists(kLiberationSans)) GTEST_SKIP() << "fonts-liberation2 is not installed";
  const int fontsBefore = m_fonts.GetFonts()->GetFontCount();
  for (const char* rtf : {"{\\rtf1 ohne Schrift \\b fett\\par}", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Arial \\b fett\\par}"}) {
    const std::unique_ptr<IDOMContainer> container = Create(rtf);
    const std::vector<IDOMText*> lines = Lines(container->GetElementAt(0));
    ASSERT_EQ(lines.size(), 2u) << rtf;
    for (const IDOMText* line : lines) {
      EXPECT_EQ(std::u16string(line->GetFontName()), u"Liberation Sans") << rtf;
      const CFontMetrics* font = FontOf(*line);
      ASSERT_NE(font, nullptr) << rtf;
      EXPECT_EQ(font->GetBold(), line->GetBold()) << rtf;
    }
    EXPECT_EQ(m_fonts.GetFonts()->GetFontCount(), fontsBefore + 4) << rtf;
  }
  EXPECT_EQ(CTextCreator::m_mapFontMapper.at(u"Arial"), u"Liberation Sans");
}

TEST_F(TextCreatorTest, FontReaderErrorIsPassedOnAndAddsNothing) {
  if (!MadeFonts::Made()) GTEST_SKIP() << "fonts-liberation2 is not installed";
  const int fontsBefore = m_fonts.GetFonts()->GetFontCount();
  EXPECT_THROW(Create("{\\rtf1{\\fonttbl{\\f0 Geschuetzt Mono;}}\\f0 Text}"), CPFException);
  EXPECT_EQ(m_fonts.GetFonts()->GetFontCount(), fontsBefore);
  EXPECT_TRUE(CTextCreator::m_mapFontMapper.empty());
}

struct DistanceCase {
  const char16_t* font;
  float up;
  float down;
};

TEST_F(TextCreatorTest, OptimalTextDistancesFromTheFontTables) {
  if (!FileExists(kDejaVuSans) || !MadeFonts::Made()) GTEST_SKIP() << "test fonts are not installed";
  Create("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 Liberation Sans;}{\\f2 Hochschrift Mon;}}\\f0 a\\f1 b\\f2 c}");
  // Font units of 2048 per em in thousandths of the em, then at 10 points.
  const DistanceCase cases[] = {
      {u"DejaVu Sans", 9.28f, 2.36f},      // ascent 928, descent 236, no line gap
      {u"Liberation Sans", 9.38f, 2.12f},  // ascent 905 and line gap 33, descent 212
      // Windows ascent 1025 and descent 300 beyond hhea's 833 and 300: no extra leading.
      {u"Hochschrift Std", 10.25f, 3.0f},
      {u"Helvetica", 9.31f, 2.25f},  // from the bounding box
  };
  for (const DistanceCase& c : cases) {
    IDOMTextDistances distances;
    EXPECT_NEAR(CTextCreator::CalculateOptimalTextDistances(&distances, &m_fonts, c.font, 10, 400, false),
                c.up + c.down, 0.001);
    EXPECT_NEAR(distances.GetBaseLineToUpperDistance(), c.up, 0.001);
    EXPECT_NEAR(distances.GetBaseLineToLowerDistance(), c.down, 0.001);
  }
  IDOMTextDistances distances;
  distances.SetBaseLineToUpperDistance(7);
  EXPECT_EQ(CTextCreator::CalculateOptimalTextDistances(&distances, &m_fonts, u"Keine Schrift", 10, 400, false), 0);
  EXPECT_EQ(CTextCreator::CalculateOptimalTextDistances(&distances, nullptr, u"Helvetica", 10, 400, false), 0);
  EXPECT_EQ(distances.GetBaseLineToUpperDistance(), 7);
  EXPECT_EQ(distances.GetBaseLineToLowerDistance(), 0);
}

TEST(SimpleTextCollector, CollectsThePlainText) {
  CSimpleTextCollector collector;
  const std::string rtf = "{\\rtf1 Eins \\b fett\\b0\\par Zwei\\line Drei}";
  CRTFParser parser(reinterpret_cast<const unsigned char*>(rtf.data()), static_cast<int>(rtf.size()), &collector,
                    nullptr);
  ASSERT_EQ(parser.RtfParse(), 0);
  EXPECT_EQ(collector.GetText(), u"Eins fett\r\nZwei\r\nDrei");
}

TEST(ConvertUnicodeToChar, AnsiCodePageByteOrZero) {
  struct Case {
    char16_t ch;
    unsigned char byte;
  };
  const Case cases[] = {
      {u'A', 'A'}, {u'\u00E4', 0xE4}, {u'\u20AC', 0x80}, {u'\u2013', 0x96}, {u'\u201E', 0x84},
      {u'\u0416', 0},  // Cyrillic: not in the code page
      {u'\u4E2D', 0},
  };
  CTextCreator creator;
  CSimpleTextCollector collector;
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned char>(creator.ConvertUnicodeToChar(c.ch)), c.byte) << static_cast<int>(c.ch);
    EXPECT_EQ(static_cast<unsigned char>(collector.ConvertUnicodeToChar(c.ch)), c.byte) << static_cast<int>(c.ch);
  }
}

// A value with styles, a colour, a list and a table laid out on a page and written as PDF: the
// installed face is embedded in its regular and bold style with a map back to the characters, and
// pdftotext gives the words of both the embedded and the standard fonts in order.
TEST_F(TextCreatorTest, LaidOutValueReadsBackFromThePdf) {
  if (!orvopdf::test::ToolAvailable("pdftotext", "-v") || !orvopdf::test::ToolAvailable("pdffonts", "-v"))
    GTEST_SKIP() << "poppler-utils are not installed";
  if (!FileExists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  TempFolder folder;
  const std::string path = folder.File("richtext.pdf");
  const std::unique_ptr<IDOMDocument> document = CreateDocumentModel(DOMDimension(595.28f, 841.89f), false);
  document->SetFontHandler(&m_fonts);
  const std::unique_ptr<CHCFLayouter> layouter(CreateHCFLayouter(document.get(), true));
  layouter->SetBorders(56, 56, 56, 56, CHCFLayouter::NormalPage);
  layouter->SetPosition(layouter->GetStartingPos());
  m_base.SetWidth(400);
  const std::unique_ptr<IDOMContainer> container = Create(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 Helvetica;}{\\f2 Nirgendwo;}}{\\colortbl;\\red200\\green0\\blue0;}"
      "{\\*\\listtable{\\list\\listsimple{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
      "\\f0\\fs24 Aushub \\b fett\\b0 , \\i kursiv\\i0 , \\cf1 rot\\cf0 .\\par\\f1"
      "\\pard{\\listtext 1.\\tab}\\ls1\\ilvl0 Erstens\\par\\pard{\\listtext 2.\\tab}\\ls1\\ilvl0 Zweitens\\par"
      "\\pard {\\trowd\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
      "\\cellx2400\\cellx6000\\pard\\intbl Menge\\cell Einheit\\cell\\row"
      "\\trowd\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
      "\\cellx2400\\cellx6000\\pard\\intbl 12,5\\cell m3\\cell\\row}"
      "\\pard\\f2 Ersatzschrift\\par}");
  // Element by element, as the generator places what it takes from the container.
  for (int i = 0; i < container->GetCount(); ++i) {
    if (auto* table = dynamic_cast<IDOMTable*>(container->GetElementAt(i))) {
      layouter->AddTable(table, false);
    } else {
      layouter->AddBox(container->GetElementAt(i), true);
    }
  }
  layouter->Finish();
  CFileOutputStream output(Utf16(path).c_str());
  ASSERT_TRUE(CreatePDFWriter()->WriteDocument(&output, document.get(), nullptr));
  if (const char* keep = std::getenv("TENDIRO_KEEP_TEST_PDF")) orvoxmln::test::WriteFile(keep, ReadFile(path));

  int status = 0;
  const std::string fonts = orvopdf::test::RunTool({"pdffonts", path}, status);
  ASSERT_EQ(status, 0) << fonts;
  for (const char* face : {"+DejaVuSans ", "+DejaVuSans-Bold "}) {
    const std::size_t line = fonts.find(face);
    ASSERT_NE(line, std::string::npos) << face << " in\n" << fonts;
    // Embedded, a subset, with a map back to the characters.
    EXPECT_NE(fonts.substr(line, fonts.find('\n', line) - line).find(" yes yes yes "), std::string::npos) << fonts;
  }
  const std::string text = orvopdf::test::RunTool({"pdftotext", "-enc", "UTF-8", path, "-"}, status);
  ASSERT_EQ(status, 0) << text;
  std::size_t at = 0;
  for (const char* word : {"Aushub", "fett,", "kursiv,", "rot.", "1.", "Erstens", "2.", "Zweitens", "Menge", "Einheit", "12,5", "m3", "Ersatzschrift"}) {
    const std::size_t found = text.find(word, at);
    ASSERT_NE(found, std::string::npos) << word << " in\n" << text;
    at = found + 1;
  }
}

}  // namespace
