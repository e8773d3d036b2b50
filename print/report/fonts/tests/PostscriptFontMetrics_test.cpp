// The AFM, PFM and Type 1 readers, against the URW fonts of fonts-urw-base35 and small files made
// here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "print/report/PFMessageKeys.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/PostscriptFontMetrics.h"
#include "print/report/fonts/tests/FontTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;
using orvoxmln::test::WriteFile;
using test::NumberOf;
using test::Raised;

// The AFM and .t1 files are read from this folder, the PFB files from the next. Both paths are
// absolute, so the tests that use them need the fonts installed there.
const std::string kUrwFonts = "/usr/share/fonts/type1/urw-base35/";
const std::string kUrwPfb = "/usr/share/fonts/X11/Type1/";

// Metrics that show whether a reader left its file open.
class OpenFileProbe : public CPostscriptFontMetrics {
 public:
  // The handle is -1 while no file is open. Deriving from the reader gives access to the member.
  bool FileOpen() const { return m_fileHandle != -1; }
};

int ReadAfm(CPostscriptFontMetrics& metrics, const std::string& path) {
  return Raised([&] { metrics.ReadAFM(Utf16(path).c_str()); });
}

// The header lines go between the font name and the character metrics. The second part must bring
// its own StartCharMetrics line, as only the end lines are added here.
std::string Afm(const std::string& header, const std::string& charMetrics) {
  return "StartFontMetrics 2.0\nFontName Test-Font\n" + header + charMetrics + "EndCharMetrics\nEndFontMetrics\n";
}

// The count matches the two C lines. The end line is left out so that a case can append a further
// C line and exceed the count. "A" has no B field, which the reader accepts.
const std::string kTwoChars = "StartCharMetrics 2\nC 32 ; WX 300 ; N space ; B 0 0 0 0 ;\nC 65 ; WX 700 ; N A ;\n";

// Lookup is case-sensitive, so "xheight" is unknown although "XHeight" is 44. "CH", which AFM uses
// for character codes in hex, is not in the table and gives -1 too.
TEST(AFMKeys, TheKeywordTableNumbersItsKeywords) {
  AFMKeys keys;
  EXPECT_EQ(keys.GetKeyNumber(u"Ascender"), 0);
  EXPECT_EQ(keys.GetKeyNumber(u"KPX"), 24);
  EXPECT_EQ(keys.GetKeyNumber(u"WX"), 42);
  EXPECT_EQ(keys.GetKeyNumber(u"XHeight"), 44);
  EXPECT_EQ(keys.GetKeyNumber(u"xheight"), -1);
  EXPECT_EQ(keys.GetKeyNumber(u"CH"), -1);
}

struct AfmCase {
  const char* name;
  std::string text;
  const char16_t* raises;  // null: reads
  std::function<void(const CPostscriptFontMetrics&)> check;
};

TEST(AFMReader, SmallFiles) {
  // Only 1023 of the 2000 letters are kept. The other 977 must be skipped with the word: read as a
  // header word of their own, they would raise the same message as "Foundry".
  const std::string longName(2000, 'N');
  // The pitch flag is compared case-sensitively, so "False" still reads as fixed pitch. A
  // character count must fit its lines: 0 raises, a third C line under a count of 2 raises, and so
  // does a count as large as 2000000000. KPX is a known keyword, but it raises when it stands in
  // the header.
  const std::vector<AfmCase> cases = {
      {"IsFixedPitch true", Afm("IsFixedPitch true\n", kTwoChars), nullptr,
       [](const auto& m) { EXPECT_TRUE(m.GetFixedPitch()); }},
      {"IsFixedPitch False", Afm("IsFixedPitch False\n", kTwoChars), nullptr,
       [](const auto& m) { EXPECT_TRUE(m.GetFixedPitch()); }},
      {"IsFixedPitch false", Afm("IsFixedPitch false\n", kTwoChars), nullptr,
       [](const auto& m) { EXPECT_FALSE(m.GetFixedPitch()); }},
      {"StandardEncoding renamed", Afm("EncodingScheme StandardEncoding\n", kTwoChars), nullptr,
       [](const auto& m) { EXPECT_EQ(Utf8(m.GetEncodingScheme()), "AdobeStandardEncoding"); }},
      {"no scheme", Afm("", kTwoChars), nullptr,
       [](const auto& m) { EXPECT_EQ(Utf8(m.GetEncodingScheme()), "FontSpecific"); }},
      {"KPX in the header", Afm("KPX A V -70\n", kTwoChars), PFKey::WrongGlobalIndentifier, nullptr},
      {"unknown header word", Afm("Foundry URW\n", kTwoChars), PFKey::WrongGlobalIndentifier, nullptr},
      {"count 2 with three C", Afm("", kTwoChars + "C 66 ; WX 600 ; N B ;\n"), PFKey::TooManyCharacterCodes,
       nullptr},
      {"count 0", Afm("", "StartCharMetrics 0\n"), PFKey::NoCharMetrics, nullptr},
      {"count beyond any font", Afm("", "StartCharMetrics 2000000000\n"), PFKey::TooManyCharacterCodes, nullptr},
      {"semicolons and a fraction",
       Afm("EncodingScheme AdobeStandardEncoding\n", "StartCharMetrics 1\nC 65;WX 722.9;N A;B -1 2 703 714;L A B;\n"),
       nullptr,
       [](const auto& m) {
         // Asserted first, because the next line dereferences entry 0.
         ASSERT_EQ(m.GetFontCharMetricsCount(), 1);
         const CFontCharMetricsInfo& a = *m.GetFontCharMetricsAt(0);
         EXPECT_EQ(a.GetCharCode(), 65);
         // The fraction of 722.9 is cut off, not rounded to 723.
         EXPECT_EQ(a.GetWX(), 722);
         EXPECT_EQ(Utf8(a.GetCharName()), "A");
         // The extra parentheses keep the commas inside the braces from splitting the macro's
         // arguments.
         EXPECT_EQ(a.GetBBox(), (std::array<float, 4>{-1, 2, 703, 714}));
         ASSERT_EQ(a.GetLigatures().size(), 1u);
         EXPECT_EQ(m.GetWidthAt(65), 722);
         // Codes without a glyph take the width of the space. This font has none, so they fall
         // back to 250; in the "header metrics" case the space gives 300.
         EXPECT_EQ(m.GetWidthAt(32), 250);  // no space glyph
         EXPECT_EQ(m.GetWidthAt(0), 250);
       }},
      {"weight Bold without StdVW", Afm("Weight Bold\n", kTwoChars), nullptr,
       [](const auto& m) { EXPECT_EQ(m.GetStemVW(), 165); }},
      {"weight Medium", Afm("Weight Medium\n", kTwoChars), nullptr, [](const auto& m) { EXPECT_EQ(m.GetStemVW(), 109); }},
      {"StdVW wins", Afm("Weight Light\nStdVW 88\n", kTwoChars), nullptr,
       [](const auto& m) { EXPECT_EQ(m.GetStemVW(), 88); }},
      {"overlong word cut", "StartFontMetrics 2.0\nFontName " + longName + "\n" + kTwoChars + "EndCharMetrics\n",
       nullptr, [](const auto& m) { EXPECT_EQ(std::u16string(m.GetBaseFont()).size(), 1023u); }},
      {"header metrics", Afm("Ascender 718\nDescender -207\nFontBBox -166 -225 1000 931\nItalicAngle -12.5\n", kTwoChars),
       nullptr,
       [](const auto& m) {
         EXPECT_EQ(m.GetAscender(), 718);
         EXPECT_EQ(m.GetDescender(), -207);
         EXPECT_EQ(m.GetBBoxURY(), 931);
         EXPECT_EQ(m.GetItalicAngle(), -12.5f);
         EXPECT_EQ(m.GetWidthAt(32), 300);  // the space's width
         EXPECT_EQ(m.GetWidthAt(65), 700);
         EXPECT_EQ(m.GetFontType(), CFontMetrics::Type1Font);
       }},
      {"font-specific widths by code",
       Afm("EncodingScheme FontSpecific\n", "StartCharMetrics 2\nC 32 ; WX 250 ; N space ;\nC 97 ; WX 631 ; N alpha ;\n"),
       nullptr, [](const auto& m) { EXPECT_EQ(m.GetWidthAt(97), 631); }},
  };
  TempFolder folder;
  // Each case overwrites the same file but gets new metrics, so no value of an earlier case can
  // satisfy a later check.
  for (const AfmCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder.File("case.afm"), c.text);
    OpenFileProbe metrics;
    // Raised answers 0 when nothing was raised, which is what a null key stands for here.
    EXPECT_EQ(ReadAfm(metrics, folder.File("case.afm")), c.raises ? NumberOf(c.raises) : 0);
    // Checked for failing cases too: the file must be closed even when reading ends in an
    // exception.
    EXPECT_FALSE(metrics.FileOpen());
    if (c.check && !c.raises) c.check(metrics);
  }
}

TEST(AFMReader, ArgumentsAndFiles) {
  CPostscriptFontMetrics metrics;
  // A null or empty path is a wrong parameter, while a path that leads to no file is a read
  // failure. The three readers share the checks among them, one call each.
  EXPECT_EQ(Raised([&] { metrics.ReadAFM(nullptr); }), NumberOf(PFKey::WrongParameter));
  EXPECT_EQ(Raised([&] { metrics.ReadPFM(u""); }), NumberOf(PFKey::WrongParameter));
  EXPECT_EQ(Raised([&] { metrics.ReadPFBPFA(u"/nonexistent/font.pfb"); }), NumberOf(PFKey::ReadFileFailure));
}

TEST(AFMReader, NimbusSansRegular) {
  CPostscriptFontMetrics metrics;
  ASSERT_EQ(ReadAfm(metrics, kUrwFonts + "NimbusSans-Regular.afm"), 0);
  EXPECT_EQ(Utf8(metrics.GetBaseFont()), "NimbusSans-Regular");
  EXPECT_EQ(Utf8(metrics.GetEncodingScheme()), "AdobeStandardEncoding");
  EXPECT_EQ(metrics.GetStemVW(), 109);
  EXPECT_EQ(metrics.GetAscender(), 0);
  EXPECT_EQ(metrics.GetDescender(), 0);
  EXPECT_EQ(metrics.GetFontCharMetricsCount(), 855);
  EXPECT_EQ(metrics.GetWidthAt(32), 278);
  EXPECT_EQ(metrics.GetWidthAt(65), 667);
  // AdobeStandardEncoding assigns neither 128 nor 228, whereas Windows-1252 has the Euro sign and
  // "a" with dieresis there. Getting 556 and not the space's 278 shows that widths of such a font
  // do not simply follow the file's own codes, unlike those of a FontSpecific font.
  EXPECT_EQ(metrics.GetWidthAt(128), 556);
  EXPECT_EQ(metrics.GetWidthAt(228), 556);
  // The control codes have no glyph and get the width of the space.
  for (int code = 0; code < 32; ++code) EXPECT_EQ(metrics.GetWidthAt(code), 278) << code;
  EXPECT_EQ(metrics.GetFontPairKerningDataCount(), 0);

  // A second file into the same metrics lists its own characters only.
  ASSERT_EQ(ReadAfm(metrics, kUrwFonts + "NimbusSans-Bold.afm"), 0);
  EXPECT_EQ(metrics.GetFontCharMetricsCount(), 855);
  EXPECT_EQ(metrics.GetStemVW(), 165);
  // Bit 18 counted from zero, as in the flags of a PDF font descriptor, where it is numbered 19.
  EXPECT_NE(metrics.GetFlags() & (1 << 18), 0);  // ForceBold

  CPostscriptFontMetrics bookman;
  ASSERT_EQ(ReadAfm(bookman, kUrwFonts + "URWBookman-Light.afm"), 0);
  // A light font gives 71, so the 88 in the "StdVW wins" case can only come from its StdVW line.
  EXPECT_EQ(bookman.GetStemVW(), 71);
}

TEST(AFMReader, EveryAfmFileOfThePackageReads) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kUrwFonts)) {
    if (entry.path().extension() != ".afm") continue;
    SCOPED_TRACE(entry.path().filename().string());
    CPostscriptFontMetrics metrics;
    EXPECT_EQ(ReadAfm(metrics, entry.path().string()), 0);
    EXPECT_GT(metrics.GetFontCharMetricsCount(), 0);
    ++files;
  }
  // Without this count the test would also pass on a folder with no AFM files, where the loop body
  // never runs.
  EXPECT_EQ(files, 35);
}

// ------------------------------------------------------------------------------------------ PFM

// A PFM file of a WinAnsi font with the widths of codes 32 to 34 (600 each) and the name
// "Test-PFM", offsets and fields at their places.
std::vector<unsigned char> Pfm() {
  // Bytes not set below stay zero, and these zeros also end the two names: the device name fills
  // 199 to 208, the font name 240 to 247.
  std::vector<unsigned char> pfm(260, 0);
  // Low byte first: 718 is 0x02CE and is stored as CE 02.
  auto put16 = [&pfm](std::size_t at, unsigned value) {
    pfm[at] = value & 0xFF;
    pfm[at + 1] = (value >> 8) & 0xFF;
  };
  auto put32 = [&](std::size_t at, unsigned value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
  };
  put16(0, 0x0100);
  put16(74, 718);   // ascent
  put16(83, 400);   // weight
  pfm[85] = 0;      // character set
  // The low bit is clear, which in a PFM file means fixed pitch, so the "as made" case expects
  // true.
  pfm[90] = 0x20;   // pitch and family
  put16(93, 1000);  // maximum width
  // First and last code, both included: 34 - 32 + 1 = 3 widths. They take six bytes from 220 and
  // so end before the font name at 240.
  pfm[95] = 32;
  pfm[96] = 34;
  put32(123, 220);  // extent table
  put32(139, 240);  // driver information
  put16(161, 718);
  put16(163, 523);
  // Stored as a positive number; the reader reports it as the descender -207.
  put16(167, 207);  // lower-case descent
  put16(179, 100);
  put16(181, 50);
  const std::string device = "PostScript";
  std::copy(device.begin(), device.end(), pfm.begin() + 199);
  for (int i = 0; i < 3; ++i) put16(220 + 2 * i, 600);
  const std::string name = "Test-PFM";
  std::copy(name.begin(), name.end(), pfm.begin() + 240);
  return pfm;
}

TEST(PFMReader, FieldsMadeHere) {
  struct Case {
    const char* name;
    // Changes single bytes of the valid file, so a failing case differs from a readable one in
    // just the field it names.
    std::function<void(std::vector<unsigned char>&)> change;
    const char16_t* raises;
    std::function<void(const CPostscriptFontMetrics&)> check;
  };
  // The bounds cases work by arithmetic. A last code of 255 asks for 224 widths, or 448 bytes from
  // 220 on, in a file of 260. Setting byte 140 turns the name offset 240 into 0x10F0, which is
  // 4336. A length of 198 ends before the device name, and 205 leaves six of its ten letters. In
  // the italic case 0xFF88 is -120 as a signed number, in tenths of a degree, hence -12.
  const std::vector<Case> cases = {
      {"as made", [](auto&) {}, nullptr,
       [](const auto& m) {
         EXPECT_EQ(Utf8(m.GetBaseFont()), "Test-PFM");
         EXPECT_EQ(m.GetStemVW(), 87);
         EXPECT_EQ(m.GetAscender(), 718);
         EXPECT_EQ(m.GetDescender(), -207);
         EXPECT_EQ(m.GetWidthAt(33), 600);
         // Code 35 lies just past the last width in the file and gets the default.
         EXPECT_EQ(m.GetWidthAt(35), 250);
         EXPECT_TRUE(m.GetFixedPitch());
         EXPECT_EQ(m.GetBBoxLLY(), -207);
         // The box takes its right edge from the maximum width and, above, its lower edge from the
         // descent.
         EXPECT_EQ(m.GetBBoxURX(), 1000);
         EXPECT_EQ(Utf8(m.GetEncoding()), "winansi1252");
       }},
      {"version 0x0300", [](auto& p) { p[1] = 3; }, PFKey::IncorrectPFMFile, nullptr},
      {"198 bytes", [](auto& p) { p.resize(198); }, PFKey::IncorrectPFMFile, nullptr},
      {"device name cut off", [](auto& p) { p.resize(205); }, PFKey::IncorrectPFMFile, nullptr},
      {"another device", [](auto& p) { p[199] = 'p'; }, PFKey::IncorrectPFMFile, nullptr},
      {"character set 238", [](auto& p) { p[85] = 238; }, PFKey::IncorrectPFMFile, nullptr},
      {"width table past the end", [](auto& p) { p[96] = 255; }, PFKey::IncorrectPFMFile, nullptr},
      {"name outside the file", [](auto& p) { p[140] = 0x10; }, PFKey::IncorrectPFMFile, nullptr},
      {"weight 700", [](auto& p) { p[83] = 700 & 0xFF, p[84] = 700 >> 8; }, nullptr,
       [](const auto& m) { EXPECT_EQ(m.GetStemVW(), 165); }},
      {"pitch and family 0x52", [](auto& p) { p[90] = 0x52, p[85] = 238; }, nullptr,
       [](const auto& m) {
         // Character set 238 is accepted here but raises in the case with pitch and family 0x20,
         // so the family is what lets it through.
         EXPECT_EQ(Utf8(m.GetEncoding()), "fontspecific");
         EXPECT_EQ(Utf8(m.GetEncodingScheme()), "FontSpecific");
       }},
      {"italic", [](auto& p) { p[80] = 1, p[169] = 0x88, p[170] = 0xFF; }, nullptr,
       [](const auto& m) { EXPECT_EQ(m.GetItalicAngle(), -12.0f); }},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> pfm = Pfm();
    c.change(pfm);
    // Built from iterators, since the zero bytes in the file would end a C string.
    WriteFile(folder.File("case.pfm"), std::string(pfm.begin(), pfm.end()));
    OpenFileProbe metrics;
    EXPECT_EQ(Raised([&] { metrics.ReadPFM(Utf16(folder.File("case.pfm")).c_str()); }),
              c.raises ? NumberOf(c.raises) : 0);
    EXPECT_FALSE(metrics.FileOpen());
    if (c.check && !c.raises) c.check(metrics);
  }
}

// ---------------------------------------------------------------------------------- PFB and PFA

struct Program {
  int length1, length2, length3;
  std::string bytes;
};

// Reads with new metrics and copies the program out, because the font data is reached through an
// object that ends with this function. After an error the result is empty with zero lengths; a
// caller that needs the error number passes `raised`.
Program ReadType1(const std::string& path, int* raised = nullptr) {
  OpenFileProbe metrics;
  const int error = Raised([&] { metrics.ReadPFBPFA(Utf16(path).c_str()); });
  EXPECT_FALSE(metrics.FileOpen());
  if (raised) *raised = error;
  const CFontData* data = metrics.GetFontData();
  if (error || !data) return {};
  return {data->GetLength1(), data->GetLength2(), data->GetLength3(),
          std::string(reinterpret_cast<const char*>(data->GetData()), static_cast<std::size_t>(data->GetLength()))};
}

TEST(Type1Reader, PfbAndThePfaT1asciiMakesOfIt) {
  const std::string pfb = kUrwPfb + "NimbusSans-Regular.pfb";
  const Program binary = ReadType1(pfb);
  // The lengths count the clear text, the encrypted part and the trailer, without the six-byte
  // segment headers of the PFB file. Together they are 104001 bytes.
  EXPECT_EQ(binary.length1, 896);
  EXPECT_EQ(binary.length2, 102573);
  EXPECT_EQ(binary.length3, 532);
  EXPECT_EQ(binary.bytes.size(), 896u + 102573u + 532u);

  TempFolder folder;
  const std::string pfa = folder.File("NimbusSans-Regular.pfa");
  // Needs the t1ascii program on the path. If it is missing, the test stops here instead of
  // reading a file that was not made.
  ASSERT_EQ(std::system(("t1ascii '" + pfb + "' '" + pfa + "'").c_str()), 0);
  const Program ascii = ReadType1(pfa);
  EXPECT_EQ(ascii.length1, 896);
  EXPECT_EQ(ascii.length2, 102573);
  EXPECT_EQ(ascii.length3, 532);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary programs of 104001
  // bytes each.
  EXPECT_TRUE(ascii.bytes == binary.bytes);

  // A "G" among the hex digits.
  std::string text = orvoxmln::test::ReadFile(pfa);
  // One past the line end is the first hex digit, so five past it is the fifth, well inside the
  // encrypted part.
  const std::size_t hex = text.find('\n', text.find("currentfile eexec")) + 5;
  text[hex] = 'G';
  WriteFile(folder.File("broken.pfa"), text);
  int raised = 0;
  ReadType1(folder.File("broken.pfa"), &raised);
  EXPECT_EQ(raised, NumberOf(PFKey::IncorrectPFAPFBFile));
}

TEST(Type1Reader, SmallFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    const char16_t* raises;
    Program expected;
  };
  // A segment is 0x80, its type, a length of four bytes with the low byte first, then the data;
  // here type 1 with three bytes. The explicit 6 keeps the zero bytes of the length. The end
  // segment below has a type but no length.
  const std::string pfbHead = std::string("\x80\x01\x03\0\0\0", 6) + "abc";
  const std::string pfbBinary = std::string("\x80\x02\x02\0\0\0", 6) + "\x01\x02";
  const std::string pfbTrailer = std::string("\x80\x01\x01\0\0\0", 6) + "z";
  const std::string pfbEnd = "\x80\x03";
  // In the PFA case leading blanks go and CR LF becomes LF, so the clear text is 5 + 18 = 23
  // bytes. Hex digits of either case are paired across blanks and line ends into three bytes. The
  // line of zeros starts the trailer, which is 5 + 12 = 17 bytes, and the text after "cleartomark"
  // is not kept. A lone last digit is dropped. The expected string is split after \x0F because the
  // zeros would otherwise belong to the escape.
  const std::vector<Case> cases = {
      {"pfb", pfbHead + pfbBinary + pfbTrailer + pfbEnd, nullptr, {3, 2, 1, "abc\x01\x02z"}},
      {"pfb without end segment", pfbHead + pfbBinary + pfbTrailer, nullptr, {3, 2, 1, "abc\x01\x02z"}},
      {"pfb segment past the end", pfbHead + std::string("\x80\x02\x09\0\0\0", 6) + "\x01", PFKey::IncorrectPFAPFBFile,
       {}},
      {"pfb binary after the trailer", pfbHead + pfbBinary + pfbTrailer + pfbBinary, PFKey::IncorrectPFAPFBFile, {}},
      {"pfb unknown segment", pfbHead + "\x80\x07", PFKey::IncorrectPFAPFBFile, {}},
      {"pfa", "%!PS\r\n  currentfile eexec\nA1 b2\n0F\n0000\ncleartomark\nlast line", nullptr,
       {23, 3, 17, "%!PS\ncurrentfile eexec\n\xA1\xB2\x0F" "0000\ncleartomark\n"}},
      {"pfa odd digit", "currentfile eexec\nA1B\n", nullptr, {18, 1, 0, "currentfile eexec\n\xA1"}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder.File("case"), c.bytes);
    int raised = 0;
    const Program program = ReadType1(folder.File("case"), &raised);
    EXPECT_EQ(raised, c.raises ? NumberOf(c.raises) : 0);
    // A failing case has no expected program to compare.
    if (c.raises) continue;
    EXPECT_EQ(program.length1, c.expected.length1);
    EXPECT_EQ(program.length2, c.expected.length2);
    EXPECT_EQ(program.length3, c.expected.length3);
    EXPECT_EQ(program.bytes, c.expected.bytes);
  }
}

// The package's ".t1" files are binary after "eexec": neither PFB nor hex.
TEST(Type1Reader, BinaryAfterEexecIsNoPfa) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kUrwFonts)) {
    if (entry.path().extension() != ".t1") continue;
    SCOPED_TRACE(entry.path().filename().string());
    int raised = 0;
    ReadType1(entry.path().string(), &raised);
    EXPECT_EQ(raised, NumberOf(PFKey::IncorrectPFAPFBFile));
    ++files;
  }
  // Guards against a folder without such files, for which the loop would check nothing.
  EXPECT_EQ(files, 35);
}

// Metrics and font program come from two files read into one object. The second read may add the
// program but must not reset the name or the widths that the AFM file supplied.
TEST(Type1Reader, LeavesTheOtherMetricsAlone) {
  CPostscriptFontMetrics metrics;
  ASSERT_EQ(ReadAfm(metrics, kUrwFonts + "NimbusSans-Regular.afm"), 0);
  ASSERT_EQ(Raised([&] { metrics.ReadPFBPFA(Utf16(kUrwPfb + "NimbusSans-Regular.pfb").c_str()); }), 0);
  EXPECT_EQ(Utf8(metrics.GetBaseFont()), "NimbusSans-Regular");
  EXPECT_EQ(metrics.GetWidthAt(65), 667);
  EXPECT_EQ(metrics.GetFontData()->GetLength1(), 896);
}

}  // namespace
}  // namespace orvoreport::fonts
