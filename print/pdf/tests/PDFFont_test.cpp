// Fonts written as PDF objects into a memory stream and read back as text: the dictionaries of
// standard, Type 1, TrueType, symbol and CID fonts, their widths, encodings, descriptors, font
// programs (opened again with FreeType) and CIDToGIDMaps, object numbering and subset tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFFont.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/PFException.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/fonts/TrueTypeFile.h"

namespace {

using orvopdf::test::Bytes;
using orvopdf::test::FileCheckSum;
using orvopdf::test::FreeTypeGlyphs;
using orvopdf::test::kDejaVuSans;
using orvopdf::test::kNimbusAfm;
using orvopdf::test::kNimbusPfb;
using orvopdf::test::Lines;
using orvopdf::test::LocaGlyphs;
using orvopdf::test::U16;
using orvopdf::test::Inflate;
using orvopdf::test::StreamBody;

// Every object of the output by number, from "N 0 obj" to "endobj".
std::map<int, std::string> Objects(const std::string& file) {
  // The map sorts by object number, so its first entry is the lowest number whatever order the
  // objects were written in. A number that came twice would keep only its later text.
  std::map<int, std::string> objects;
  std::size_t pos = 0;
  while (pos < file.size()) {
    const std::size_t head = file.find(" 0 obj\n", pos);
    if (head == std::string::npos) break;
    // The number begins after the last line break before " 0 obj", or at offset 0 when the output
    // opens with an object and no line break comes before it.
    const std::size_t start = file.rfind('\n', head) == std::string::npos ? 0 : file.rfind('\n', head) + 1;
    const int number = std::stoi(file.substr(start, head - start));
    // A stream's body may hold anything: skip it by its length.
    std::size_t end = file.find("endobj\n", head);
    // The dictionary's end and the stream keyword are searched together. The match counts only
    // when it lies before the nearest "endobj", since otherwise it belongs to a later object.
    const std::size_t stream = file.find(">>\nstream\n", head);
    if (stream != std::string::npos && stream < end) {
      const std::string dictionary = file.substr(head, stream - head);
      // The space after "/Length" keeps "/Length1 896" and its like from matching: there a digit
      // stands where the space is looked for.
      const std::size_t length = dictionary.find("/Length ");
      // ">>\nstream\n" is 10 characters long, so the body starts right behind it.
      const std::size_t bodyStart = stream + 10;
      // The 8 skips "/Length " itself, and std::stoul stops at the first character after the
      // digits. The end of the object is then searched from behind the body, so an "endobj" among
      // the bytes of a font program cannot cut it short.
      const std::size_t bodyEnd = bodyStart + std::stoul(dictionary.substr(length + 8));
      end = file.find("endobj\n", bodyEnd);
    }
    // The 7 is the length of "endobj\n", which stays part of the text. Tests that count lines
    // therefore have "endobj" as the last one.
    objects[number] = file.substr(start, end + 7 - start);
    pos = end + 7;
  }
  return objects;
}

// The object with the lowest number: the first font's dictionary, as the writer's own objects
// are not written here.
const std::string& FirstObject(const std::map<int, std::string>& objects) { return objects.begin()->second; }

// The dictionary lines of an object (everything before "stream").
std::vector<std::string> DictionaryLines(const std::string& object) {
  // The 3 keeps ">>\n" and drops the stream keyword with the body. An object without a stream is
  // split whole, "endobj" included.
  const std::size_t stream = object.find(">>\nstream\n");
  return Lines(stream == std::string::npos ? object : object.substr(0, stream + 3));
}

// The dictionary of the font whose resource name is "/F<number>".
std::string FontDictionary(const std::map<int, std::string>& objects, int number) {
  // The line breaks on both sides make the match exact, so that number 1 does not find "/F10".
  const std::string name = "\n/Name /F" + std::to_string(number) + "\n";
  for (const auto& [id, text] : objects) {
    if (text.find(name) != std::string::npos) return text;
  }
  // No font of that number gives an empty string. Looking up a reference in it gives -1, and
  // objects.at then throws, which ends the test as failed.
  return {};
}

// Compares whole lines: "/DW 0" is not found in "/DW 05", and a key with anything after the
// expected value counts as missing.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The number of the object a dictionary line "/Key N 0 R" names, -1 when the key is missing.
int Reference(const std::string& object, const std::string& key) {
  // The key has to start a line and be followed by a space, so "/FontFile" does not answer for
  // "/FontFile2".
  const std::size_t at = object.find("\n" + key + " ");
  if (at == std::string::npos) return -1;
  // The 2 stands for the line break before the key and the space after it. From
  // "\n/DescendantFonts [7 0 R]" this leaves "[7 0 R]"; the bracket is dropped next and std::stoi
  // reads 7, stopping at the space.
  std::string rest = object.substr(at + key.size() + 2);
  if (!rest.empty() && rest[0] == '[') rest = rest.substr(1);
  return std::stoi(rest);
}

// A writer on a memory stream and the font handler the fonts come from; each font is added to
// the writer's font list as the writer's font look-up adds it.
class FontTest : public ::testing::Test {
 protected:
  // The counter behind the subset tags is shared by all fonts of the process. Without the reset a
  // test's first tag would depend on the tests run before it, and "AAAAAA+" could not be expected.
  FontTest() {
    m_writer.SetOutputStream(&m_output);
    CPDFFont::ResetUniqueCounterForTests();
  }
  // The compression function is set for the whole process, not for one writer, so a test that
  // replaces it must not leave its own behind for the next test.
  ~FontTest() override { SetPDFCompressFunction(nullptr); }

  // The caller chooses the encoding name, while the base font and family names come from the
  // metrics. Tests of Unicode fonts pass an empty encoding and find "Identity-H" in the output.
  CPDFFont* AddFont(CFontInformation* information, const char* encoding, int weight = 400) {
    auto* font = new CPDFFont();
    const CFontMetrics* m = information->GetFontMetrics();
    font->SetBaseFont(NarrowPDFText(m->GetBaseFont()).c_str());
    font->SetFontFamilyName(NarrowPDFText(m->GetFontFamilyName()).c_str());
    font->SetEncoding(encoding);
    font->SetBold(weight);
    // The number is the list's size before the font is added, so fonts count from 0 in the order
    // of the calls. The second font is written as "/Name /F1", which is what
    // FontDictionary(objects, 1) looks for.
    font->SetFontNumber(m_writer.GetFontCache().Size());
    font->SetFontInformation(information);
    m_writer.GetFontCache().Add(font);
    return font;
  }
  // Looks in the handler's own list, here for weight 400. The entry belongs to that list and so
  // does not go into m_owned.
  CFontInformation* BuiltIn(const char16_t* name) { return m_handler.GetFonts()->FindFont(name, 400, false); }
  // A TrueType font read from its file, owned by the test.
  CFontInformation* TrueType(const char16_t* path, const char16_t* codePage, bool unicode, int weight = 400) {
    // The vector holds pointers, so the address handed out stays valid when later calls make the
    // vector grow.
    m_owned.push_back(std::make_unique<CFontInformation>(m_handler.GetFonts()));
    m_owned.back()->ReadTT(nullptr, path, codePage, unicode, false, weight, false);
    return m_owned.back().get();
  }
  // Finds the font by its name among the installed ones, where TrueType takes a path. The name is
  // looked up only after the font folders have been set.
  CFontInformation* Installed(const char16_t* name, bool unicode) {
    // Only the Debian font folders, as in the font reader's tests.
    static const bool configured = [] {
      // Runs once in the process, at the first call, as the initializer of a static. The variable
      // has to be set before the reload, which is what makes the font list be read again.
      setenv("FONTCONFIG_FILE", FONT_TEST_CONFIG, 1);
      platform::ReloadInstalledFonts();
      return true;
    }();
    static_cast<void>(configured);
    m_owned.push_back(std::make_unique<CFontInformation>(m_handler.GetFonts()));
    m_owned.back()->ReadTT(name, nullptr, nullptr, unicode, false, 400, false);
    return m_owned.back().get();
  }
  // Lets the fonts write themselves in the order they were added and returns the whole stream.
  // Nothing else is dumped to it, no header and no cross-reference, so the text starts with the
  // first font's objects.
  std::string DumpAll() {
    for (int i = 0; i < m_writer.GetFontCache().Size(); ++i) EXPECT_TRUE(m_writer.GetFontCache().GetAt(i)->DumpData());
    return Bytes(m_output.GetData(), m_output.GetLength());
  }

  COrvoPDFLib m_writer;
  CMemOutputStream m_output;
  CGlobalFontHandler m_handler;
  // Fonts added to the writer are given plain pointers to these entries, so the entries are kept
  // here until the test ends and not just for the call that reads them.
  std::vector<std::unique_ptr<CFontInformation>> m_owned;
};

TEST_F(FontTest, StandardFontsWriteTheirDictionaryOnly) {
  struct Case {
    const char16_t* name;
    std::string encodingLine;  // empty: no encoding key
  };
  for (const Case& c : {Case{u"Helvetica", "/Encoding /WinAnsiEncoding\n"}, Case{u"ZapfDingbats", ""}}) {
    // A writer and stream for each case: the comparison below takes in the whole output, so a font
    // left from the case before would break it.
    COrvoPDFLib writer;
    CMemOutputStream output;
    writer.SetOutputStream(&output);
    const CFontMetrics* m = BuiltIn(c.name)->GetFontMetrics();
    auto* font = new CPDFFont();
    font->SetBaseFont(NarrowPDFText(m->GetBaseFont()).c_str());
    // The encoding comes from the font's metrics here, not from the test. For ZapfDingbats it must
    // lead to no "/Encoding" key at all.
    font->SetEncoding(NarrowPDFText(m->GetEncoding()).c_str());
    font->SetFontNumber(0);
    font->SetFontInformation(BuiltIn(c.name));
    writer.GetFontCache().Add(font);
    ASSERT_TRUE(font->DumpData());
    // Comparing the full text also fixes the order of the keys and rules out any further object in
    // the output.
    EXPECT_EQ(Bytes(output.GetData(), output.GetLength()),
              std::to_string(font->GetObjectID()) + " 0 obj\n<<\n/Type /Font\n/Subtype /Type1\n" + c.encodingLine +
                  "/Name /F0\n/BaseFont /" + NarrowPDFText(c.name) + "\n>>\nendobj\n");
    // No widths, descriptor or program took a number.
    EXPECT_EQ(writer.GetLastObjectNr(), font->GetObjectID());
  }
}

TEST_F(FontTest, SymbolFontWritesLowBytesAndWidthLinesEndAtMultiplesOf16) {
  // A font made up in memory with no file behind it. With embedding switched off as well, no
  // program is written, which leaves the three objects counted below.
  CFontInformation symbol(m_handler.GetFonts());
  CFontMetrics& m = *symbol.GetFontMetrics();
  m.SetBaseFont(u"PrivateSymbols");
  m.SetSymbolFont(true);
  m.SetEncoding(u"fontspecific");
  m.SetFontEmbedding(CFontMetrics::EmbedNone);
  // The codes lie in the range symbol fonts use, 0xF000 and up, but a simple PDF font has one-byte
  // codes. The low bytes are written: 0xF020 becomes 32 and 0xF0FF becomes 255.
  m.SetFirstChar(0xF020);
  m.SetLastChar(0xF0FF);
  // The width tells its own code: low byte 32 gets 1032 and low byte 255 gets 1255. A width
  // written at the wrong place then shows up by its value.
  for (int code = 0xF020; code <= 0xF0FF; ++code) m.SetWidthAt(code, static_cast<uint16_t>(code - 0xF000 + 1000));
  AddFont(&symbol, "fontspecific");
  const auto objects = Objects(DumpAll());
  ASSERT_EQ(objects.size(), 3u);  // dictionary, widths, descriptor
  const std::vector<std::string> font = Lines(FirstObject(objects));
  EXPECT_TRUE(Has(font, "/FirstChar 32"));
  EXPECT_TRUE(Has(font, "/LastChar 255"));
  EXPECT_FALSE(FirstObject(objects).find("/Encoding") != std::string::npos);
  const int widths = Reference(FirstObject(objects), "/Widths");
  const std::vector<std::string> lines = Lines(objects.at(widths));
  // "N 0 obj", the first line 32..48, then 16 widths a line up to 240, then 241..255 and "]".
  ASSERT_EQ(lines.size(), 1u + 1 + 12 + 1 + 1);
  std::string first = "[";
  for (int code = 32; code < 48; ++code) first += std::to_string(code + 1000) + " ";
  // A line ends after a code divisible by 16. The first one starts at 32, which does not end it,
  // and so runs on to 48 with 17 widths; the last width of a line has no space after it.
  EXPECT_EQ(lines[1], first + "1048");
  EXPECT_EQ(lines[2].substr(0, 5), "1049 ");
  EXPECT_EQ(lines[2].substr(lines[2].size() - 5), " 1064");
  std::string last;
  for (int code = 241; code <= 255; ++code) last += std::to_string(code + 1000) + " ";
  EXPECT_EQ(lines[14], last + "]");
  EXPECT_EQ(lines[15], "endobj");
}

TEST_F(FontTest, EncodingByNameOrDifferences) {
  // Gives the handler the glyph names of code page 1250. The next test leaves this call out to see
  // the names come from the font instead.
  m_handler.GetEncodings()->AddCP1250Encoding();
  struct Case {
    const char* name;
    const char16_t* codePage;
    const char* fontEncoding;
    std::string encodingLine;  // "object" for an encoding object
  };
  // The third case is a name that stands for no known encoding, on a font read without a code
  // page: WinAnsiEncoding is written for it, not the unknown name.
  const Case cases[] = {
      {"winansi1252 by its PDF name", nullptr, "winansi1252", "/Encoding /WinAnsiEncoding"},
      {"winansi1250 as differences", u"1250", "winansi1250", "object"},
      {"a custom name without encoding", nullptr, "house-encoding", "/Encoding /WinAnsiEncoding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COrvoPDFLib writer;
    CMemOutputStream output;
    writer.SetOutputStream(&output);
    CFontInformation* information = TrueType(kDejaVuSans, c.codePage, false);
    auto* font = new CPDFFont();
    font->SetEncoding(c.fontEncoding);
    font->SetFontNumber(0);
    font->SetFontInformation(information);
    writer.GetFontCache().Add(font);
    font->DumpData();
    const auto objects = Objects(Bytes(output.GetData(), output.GetLength()));
    const std::string& dictionary = FirstObject(objects);
    if (c.encodingLine != "object") {
      EXPECT_TRUE(Has(Lines(dictionary), c.encodingLine)) << dictionary;
      // A font with a named encoding must not leave an encoding object behind either, so all
      // objects are searched and not only the dictionary.
      for (const auto& [number, text] : objects) EXPECT_EQ(text.find("/Differences"), std::string::npos);
      continue;
    }
    // Above 0 means the key names an object. A missing key gives -1, and the test stops here
    // before that is used as a number.
    const int encoding = Reference(dictionary, "/Encoding");
    ASSERT_GT(encoding, 0) << dictionary;
    const std::vector<std::string> lines = Lines(objects.at(encoding));
    // "N 0 obj", "<<", "/Type /Encoding", "/Differences[0", 256 names, "]", ">>", "endobj".
    ASSERT_EQ(lines.size(), 4u + 256 + 3);
    EXPECT_EQ(lines[3], "/Differences[0");
    EXPECT_EQ(lines[4 + 0x41], "/A");
    EXPECT_EQ(lines[4 + 0x8A], "/Scaron");
    // This is the name that tells the code pages apart: 0xE8 is "egrave" in Windows-1252, while
    // 0x8A is "Scaron" in both.
    EXPECT_EQ(lines[4 + 0xE8], "/ccaron");
    EXPECT_EQ(lines[4 + 256], "]");
  }
}

// A handler that lacks the code page 1250 encoding: the font's own glyph names are written.
TEST_F(FontTest, EncodingTheHandlerLacksComesFromTheFont) {
  // Each test has a handler of its own, so the encoding added in the test before is not known
  // here. The names can only come from the font, which was read with code page 1250.
  AddFont(TrueType(kDejaVuSans, u"1250", false), "winansi1250");
  const auto objects = Objects(DumpAll());
  const int encoding = Reference(FirstObject(objects), "/Encoding");
  ASSERT_GT(encoding, 0);
  const std::vector<std::string> lines = Lines(objects.at(encoding));
  ASSERT_EQ(lines.size(), 4u + 256 + 3);
  EXPECT_EQ(lines[4 + 0x8A], "/Scaron");
}

TEST_F(FontTest, TrueTypeAndType1ProgramsAreEmbeddedWhole) {
  CFontInformation* dejaVu = TrueType(kDejaVuSans, nullptr, false);
  // emplace_back returns a reference to the new unique_ptr, and &* turns it into the plain
  // pointer. The font needs two reads, so the TrueType helper does not serve.
  CFontInformation* nimbus = &*m_owned.emplace_back(std::make_unique<CFontInformation>(m_handler.GetFonts()));
  // A Type 1 font comes in two files: the AFM holds the metrics, the PFB the program to embed.
  nimbus->ReadAFM(kNimbusAfm);
  nimbus->ReadPFBPFA(kNimbusPfb);
  AddFont(dejaVu, "winansi1252");
  AddFont(nimbus, "winansi1252");
  const std::string file = DumpAll();
  const auto objects = Objects(file);
  // Dictionary, widths, descriptor, program for each: numbers without gaps.
  ASSERT_EQ(objects.size(), 8u);
  // Eight different numbers whose highest and lowest are 7 apart can only be consecutive.
  EXPECT_EQ(objects.rbegin()->first - objects.begin()->first, 7);

  const std::vector<std::string> trueType = Lines(FirstObject(objects));
  EXPECT_TRUE(Has(trueType, "/Subtype /TrueType"));
  EXPECT_TRUE(Has(trueType, "/BaseFont /DejaVuSans"));
  EXPECT_TRUE(Has(trueType, "/FirstChar 0"));
  EXPECT_TRUE(Has(trueType, "/LastChar 255"));
  const int descriptor = Reference(FirstObject(objects), "/FontDescriptor");
  const std::vector<std::string> descriptorLines = Lines(objects.at(descriptor));
  EXPECT_TRUE(Has(descriptorLines, "/FontName /DejaVuSans"));
  EXPECT_TRUE(Has(descriptorLines, "/MissingWidth 500"));
  // The program is reached as a PDF reader reaches it, from the font to its descriptor and on to
  // the stream. A broken link gives a number the map lacks, and at() throws.
  const std::string& program = objects.at(Reference(objects.at(descriptor), "/FontFile2"));
  const CFontData* data = dejaVu->GetFontMetrics()->GetFontData();
  EXPECT_TRUE(Has(DictionaryLines(program), "/Length1 " + std::to_string(data->GetLength())));
  // The stream is not compressed in this test, so its body can be compared with the font's data
  // byte by byte.
  EXPECT_EQ(StreamBody(program), Bytes(data->GetData(), data->GetLength()));

  const std::string type1 = FontDictionary(objects, 1);
  const std::vector<std::string> type1Lines = Lines(type1);
  EXPECT_TRUE(Has(type1Lines, "/Subtype /Type1"));
  EXPECT_TRUE(Has(type1Lines, "/BaseFont /NimbusSans-Regular"));
  EXPECT_TRUE(Has(type1Lines, "/LastChar 255"));
  const std::string& type1Program = objects.at(Reference(objects.at(Reference(type1, "/FontDescriptor")), "/FontFile"));
  const std::vector<std::string> lengths = DictionaryLines(type1Program);
  // A Type 1 program has a clear-text part, an encrypted part and a closing part, and PDF asks for
  // the length of each. The three values belong to the font file installed at kNimbusPfb and
  // change with it.
  EXPECT_TRUE(Has(lengths, "/Length1 896"));
  EXPECT_TRUE(Has(lengths, "/Length2 102573"));
  EXPECT_TRUE(Has(lengths, "/Length3 532"));
}

TEST_F(FontTest, CJKFontsTakeTheirCMap) {
  struct Case {
    const char16_t* font;
    const char* encoding;  // the font's encoding name as the look-up set it
    CFontMetrics::CharColl collection;
    std::string cmap;
    std::string widths;  // the descendant's "/W" line, empty for none
  };
  const Case cases[] = {
      {u"HeiseiKakuGo-W5", "", CFontMetrics::Japan1, "UniJIS-UCS2-H", ""},
      {u"STSong-Light", "GB-EUC-H", CFontMetrics::GB1, "GB-EUC-H", "/W [ 1 95 500 814 939 500 7712 [ 500 ] 7716 [ 500 ] ]"},
      {u"STSong-Light", "UniGB-UCS2-H", CFontMetrics::GB1, "UniGB-UCS2-H", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmap);
    COrvoPDFLib writer;
    CMemOutputStream output;
    writer.SetOutputStream(&output);
    auto* font = new CPDFFont();
    font->SetBaseFont(NarrowPDFText(c.font).c_str());
    font->SetEncoding(c.encoding);
    font->SetFontNumber(0);
    font->SetFontInformation(BuiltIn(c.font));
    writer.GetFontCache().Add(font);
    font->DumpData();
    const auto objects = Objects(Bytes(output.GetData(), output.GetLength()));
    // Only holds after DumpData: the font takes over the CMap it was written with. The first case
    // starts with an empty name and ends with "UniJIS-UCS2-H".
    EXPECT_EQ(font->GetEncoding(), c.cmap);
    // Both the Type 0 font and its descendant carry the CMap in their name, as in
    // "STSong-Light-GB-EUC-H".
    const std::string name = "/BaseFont /" + NarrowPDFText(c.font) + "-" + c.cmap;
    const std::vector<std::string> type0 = Lines(FirstObject(objects));
    EXPECT_TRUE(Has(type0, "/Subtype /Type0"));
    EXPECT_TRUE(Has(type0, name));
    EXPECT_TRUE(Has(type0, "/Encoding /" + c.cmap));
    const std::string& cid = objects.at(Reference(FirstObject(objects), "/DescendantFonts"));
    const std::vector<std::string> cidLines = Lines(cid);
    EXPECT_TRUE(Has(cidLines, "/Subtype /CIDFontType0"));
    EXPECT_TRUE(Has(cidLines, name));
    // Ordering and supplement are read from the handler's table, so the expected line follows that
    // table.
    const CPDFCharCollName* collection = m_handler.GetEncodings()->GetCharCollNameAt(c.collection);
    EXPECT_TRUE(Has(cidLines, "/CIDSystemInfo <</Registry(Adobe)/Ordering(" + NarrowPDFText(collection->GetOrdering()) +
                                  ")/Supplement " + std::to_string(collection->GetSupplement()) + ">>"))
        << cid;
    if (c.widths.empty()) {
      EXPECT_EQ(cid.find("/W "), std::string::npos);
    } else {
      // In a "/W" array "1 95 500" gives CIDs 1 to 95 the width 500, and "7712 [ 500 ]" gives a
      // list of widths starting at CID 7712, here of one.
      EXPECT_TRUE(Has(cidLines, c.widths));
    }
    // Dictionary, descendant, descriptor; no program.
    EXPECT_EQ(objects.size(), 3u);
    // No space follows the key here, so "/FontFile2" and "/FontFile3" would be found as well.
    EXPECT_EQ(objects.at(Reference(cid, "/FontDescriptor")).find("/FontFile"), std::string::npos);
  }
}

TEST_F(FontTest, SubsetFontsGetTagsWidthsOfTheUsedGlyphsAndAProgramFreeTypeOpens) {
  // Two entries read from one file. They keep separate sets of used glyphs, so they are written as
  // two subsets with a tag each.
  CFontInformation* regular = TrueType(kDejaVuSans, nullptr, true);
  CFontInformation* bold = TrueType(kDejaVuSans, nullptr, true, 700);
  // Mapping a character marks its glyph as used and gives it a number in the subset. This has to
  // happen before the dump, which writes only what has been used.
  for (char16_t c : std::u16string(u"Ä Ö Ü ä ö ü ß € č Ǆ")) regular->GetFontMetrics()->MapChar(c);
  // The character is already mapped, so this only asks for its number. That number is the CID in
  // the text, the place in the width list and the code in the map back to characters.
  const uint16_t aUmlaut = regular->GetFontMetrics()->MapChar(u'ä');
  bold->GetFontMetrics()->MapChar(u'x');
  AddFont(regular, "");
  AddFont(bold, "", 700);
  const auto objects = Objects(DumpAll());
  EXPECT_EQ(CPDFFont::GetUniqueCounter(), 2);

  const std::string& type0 = FirstObject(objects);
  EXPECT_TRUE(Has(Lines(type0), "/BaseFont /AAAAAA+DejaVuSans"));
  EXPECT_TRUE(Has(Lines(type0), "/Encoding /Identity-H"));
  const std::string& cid = objects.at(Reference(type0, "/DescendantFonts"));
  const std::vector<std::string> cidLines = Lines(cid);
  EXPECT_TRUE(Has(cidLines, "/Subtype /CIDFontType2"));
  EXPECT_TRUE(Has(cidLines, "/BaseFont /AAAAAA+DejaVuSans"));
  EXPECT_TRUE(Has(cidLines, "/DW 0"));
  EXPECT_TRUE(Has(cidLines, "/CIDSystemInfo <</Registry(Adobe)/Ordering(UCS)/Supplement 0>>"));
  // The glyphs are renumbered in the subset, so a CID is already the glyph's index in the program.
  // Without the key a PDF reader takes the two as equal.
  EXPECT_EQ(cid.find("/CIDToGIDMap"), std::string::npos);
  // One run of widths from CID 0, as the metrics measure them: 612 for "ä".
  std::string widths;
  for (const std::string& line : cidLines) {
    if (line.rfind("/W [ 0 [", 0) == 0) widths = line;
  }
  // "/W [ 0 [" is 8 characters long. If no line began with it, widths is empty and substr throws,
  // so the test fails and does not go on with an empty list.
  std::istringstream numbers(widths.substr(8));
  std::vector<int> values;
  // Reading stops at the first "]", which is no number, so the values are those of the first run
  // alone.
  for (int v; numbers >> v;) values.push_back(v);
  ASSERT_EQ(static_cast<int>(values.size()), regular->GetFontMetrics()->GetUsedGlyphsCount()) << widths;
  EXPECT_EQ(values[aUmlaut], 612);
  EXPECT_EQ(widths.substr(widths.size() - 4), " ] ]");

  const std::string& descriptor = objects.at(Reference(cid, "/FontDescriptor"));
  EXPECT_TRUE(Has(Lines(descriptor), "/FontName /AAAAAA+DejaVuSans"));
  const std::string program = StreamBody(objects.at(Reference(descriptor, "/FontFile2")));
  EXPECT_EQ(FreeTypeGlyphs(program), LocaGlyphs(program));
  // At least as many, not equally many: the program may hold glyphs beyond those the text used.
  EXPECT_GE(LocaGlyphs(program), regular->GetFontMetrics()->GetUsedGlyphsCount());

  // Each subset glyph maps back to the character it was shown for, a space too; glyph 0 and the
  // three glyphs every subset has stay out.
  const std::string cmap = StreamBody(objects.at(Reference(type0, "/ToUnicode")));
  char entry[32];
  // Codes are two bytes, written as four hexadecimal digits; 00E4 is "ä" in UTF-16. The line takes
  // 14 characters, well within the buffer.
  std::snprintf(entry, sizeof entry, "<%04X> <00E4>\n", aUmlaut);
  EXPECT_NE(cmap.find(entry), std::string::npos) << cmap;
  EXPECT_NE(cmap.find("> <20AC>\n"), std::string::npos) << cmap;
  EXPECT_NE(cmap.find("> <0020>\n"), std::string::npos) << cmap;
  EXPECT_NE(cmap.find("/CMapType 2 def"), std::string::npos) << cmap;
  // The number before "beginbfchar" is the count of entries that follow, so it shows that the
  // glyphs without a character were left out of the count as well as of the list.
  EXPECT_NE(cmap.find(std::to_string(regular->GetFontMetrics()->GetUsedGlyphsCount() - 3) + " beginbfchar"),
            std::string::npos)
      << cmap;
  // The search starts at the entries because a CMap's code space range, which comes before them,
  // can also begin with "<0000> <".
  EXPECT_EQ(cmap.find("<0000> <", cmap.find("beginbfchar")), std::string::npos) << cmap;

  // The second subset: the next tag, and ",Bold" on the descendant only.
  const std::string boldType0 = FontDictionary(objects, 1);
  EXPECT_TRUE(Has(Lines(boldType0), "/BaseFont /AAAAAB+DejaVuSans"));
  const std::vector<std::string> boldCid = Lines(objects.at(Reference(boldType0, "/DescendantFonts")));
  EXPECT_TRUE(Has(boldCid, "/BaseFont /AAAAAB+DejaVuSans,Bold"));
}

TEST_F(FontTest, SubsetTagsCountInBase26) {
  // The last letter counts fastest, with A as 0. 111 is 4 * 26 + 7, so E and H; 1000 is 1 * 676 +
  // 12 * 26 + 12, so B, M and M. 308915775 is 26^6 - 1, the highest number six letters can hold.
  const std::pair<int, const char*> cases[] = {{0, "AAAAAA+"},   {1, "AAAAAB+"},         {11, "AAAAAL+"},
                                               {25, "AAAAAZ+"},  {26, "AAAABA+"},        {111, "AAAAEH+"},
                                               {1000, "AAABMM+"}, {308915775, "ZZZZZZ+"}};
  for (const auto& [counter, tag] : cases) EXPECT_EQ(CPDFFont::MakeSubsetTag(counter), tag) << counter;
}

TEST_F(FontTest, WholeUnicodeFontWritesAnUncompressedCIDToGIDMapAndNoWidths) {
  CFontInformation* dejaVu = TrueType(kDejaVuSans, nullptr, true);
  // Set after reading and before the dump. The same font read the same way would otherwise be
  // written as a subset, as the tests above show.
  dejaVu->GetFontMetrics()->SetFontEmbedding(CFontMetrics::EmbedWhole);
  AddFont(dejaVu, "");
  m_writer.SetCompression(true);
  const auto objects = Objects(DumpAll());
  // A font embedded whole gets no tag, so the counter stays where the constructor set it.
  EXPECT_EQ(CPDFFont::GetUniqueCounter(), 0);
  EXPECT_TRUE(Has(Lines(FirstObject(objects)), "/BaseFont /DejaVuSans"));
  const std::string& cid = objects.at(Reference(FirstObject(objects), "/DescendantFonts"));
  EXPECT_EQ(cid.find("/W "), std::string::npos);
  EXPECT_EQ(cid.find("/DW"), std::string::npos);
  const std::string& map = objects.at(Reference(cid, "/CIDToGIDMap"));
  // Two bytes for each of the 65536 possible CIDs make 131072. The dictionary stands on one line
  // behind the object's head and has no "/Filter", although compression is on.
  EXPECT_EQ(DictionaryLines(map)[1], "<< /Length 131072 >>");
  const std::string body = StreamBody(map);
  ASSERT_EQ(body.size(), 131072u);
  uint16_t glyph = 0;
  ASSERT_TRUE(dejaVu->GetFontMetrics()->FindGlyphIndex(u'ä', glyph));
  // The CID is the character's own code here, and the map leads to the glyph in the file. "ä" is
  // 228, so its glyph number stands at byte 456.
  EXPECT_EQ(U16(body, 2 * u'ä'), glyph);
  // The program is compressed all the same.
  const std::string& program = objects.at(Reference(objects.at(Reference(cid, "/FontDescriptor")), "/FontFile2"));
  EXPECT_TRUE(Has(DictionaryLines(program), "/Filter /FlateDecode"));
  bool inflated = false;
  const CFontData* data = dejaVu->GetFontMetrics()->GetFontData();
  // The length of the font's data is passed as the size to expect, and the result must equal that
  // data: compression changes the stream but not the program in it.
  EXPECT_EQ(Inflate(StreamBody(program), static_cast<std::size_t>(data->GetLength()), inflated),
            Bytes(data->GetData(), data->GetLength()));
  EXPECT_TRUE(inflated);
  // Dictionary, descendant, map, descriptor, program.
  EXPECT_EQ(objects.size(), 5u);
}

TEST_F(FontTest, FailedCompressionLeavesEveryLaterStreamPlain) {
  // Zlib's functions answer 0 for success, so -1 stands for a failure. The lambda captures nothing
  // and can therefore be passed as a plain function pointer.
  SetPDFCompressFunction([](unsigned char*, unsigned long*, const unsigned char*, unsigned long) { return -1; });
  m_writer.SetCompression(true);
  AddFont(TrueType(kDejaVuSans, nullptr, false), "winansi1252");
  // A second font, so that streams follow the one whose compression failed: the subset's program
  // and its map to characters.
  AddFont(TrueType(kDejaVuSans, nullptr, true), "");
  const std::string file = DumpAll();
  // The failure has switched compression off in the writer itself. The stream that failed is
  // written plain too, as no "/Filter" is found anywhere in the output.
  EXPECT_FALSE(m_writer.GetCompression());
  EXPECT_EQ(file.find("/Filter"), std::string::npos);
  // The subset's four objects and its map back to the characters.
  EXPECT_EQ(Objects(file).size(), 4u + 5u);
}

// A face of a collection goes in as a font of its own, which FreeType opens.
TEST_F(FontTest, CollectionFaceIsEmbeddedAsItsOwnFont) {
  CFontInformation* zenHei = Installed(u"WenQuanYi Zen Hei", false);
  const CFontMetrics& m = *zenHei->GetFontMetrics();
  // Makes sure the test has its subject: with a font in a file of its own the checks below would
  // say nothing about collections.
  ASSERT_TRUE(CTrueTypeFile::IsCollection(*m.GetFontData()));
  AddFont(zenHei, "winansi1252");
  const auto objects = Objects(DumpAll());
  const std::string& program = objects.at(Reference(objects.at(Reference(FirstObject(objects), "/FontDescriptor")), "/FontFile2"));
  const std::string body = StreamBody(program);
  ASSERT_GT(body.size(), 12u);
  // A single TrueType font starts with version 1.0 as four bytes, a collection with "ttcf". The
  // length is given because the string would otherwise end at its first zero byte.
  EXPECT_EQ(body.substr(0, 4), std::string("\0\1\0\0", 4));
  EXPECT_TRUE(Has(DictionaryLines(program), "/Length1 " + std::to_string(body.size())));
  // The metrics still hold the whole collection, so one face taken out of it must be smaller.
  EXPECT_LT(body.size(), static_cast<std::size_t>(m.GetFontData()->GetLength()));
  // TrueType sets the adjustment in the head table so that the 32-bit sum over the whole font
  // gives this constant. The extracted face meets it only if its adjustment fits the bytes as
  // written here.
  EXPECT_EQ(FileCheckSum(body), 0xB1B0AFBAu);
  // The face has as many glyphs as its table of widths, so none were dropped: it is embedded whole
  // and not as a subset.
  EXPECT_EQ(FreeTypeGlyphs(body), static_cast<int>(m.GetTTFile()->hmtx->glyphs.size()));
}

}  // namespace
