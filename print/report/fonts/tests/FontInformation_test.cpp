// The font list: its built-in fonts, finding fonts, name translations, and font entries saved and
// loaded with their programs in the font pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "print/report/IDManager.h"
#include "print/report/PFException.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontInformation.h"
#include "print/report/fonts/FontPool.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/fonts/PostscriptFontMetrics.h"
#include "print/report/fonts/TrueTypeFontMetrics.h"
#include "print/report/fonts/tests/FontTestSupport.h"
#include "print/report/fonts/tests/TrueTypeTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using orvoxmln::CXMLNode;
using orvoxmln::test::Dump;
using orvoxmln::test::NewDocument;
using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;
using test::NumberOf;
using test::Raised;

// Folder prefix with its trailing slash; Afm() appends the bare file name directly.
const std::string kUrwAfm = "/usr/share/fonts/type1/urw-base35/";

// GoogleTest builds a new fixture for each test, so entries added to the list by one test are not
// seen by the next. The handler is made by a member initialiser and therefore exists before SetUp
// calls UseTestFonts and sets the language.
class FontList : public ::testing::Test {
 protected:
  // 0x0409 is US English. Fixing it keeps the names chosen by language independent of the machine,
  // and the pool starts empty whatever ran before.
  void SetUp() override {
    test::UseTestFonts();
    platform::SetSystemDefaultLangID(0x0409);
    CFontPool::GetInstance().Reset();
  }
  void TearDown() override {
    m_handler.reset();  // entries may borrow pooled programs
    CFontPool::GetInstance().Reset();
    // Both settings are global. Tests here set the language to 0x0804 and install a finder that
    // finds nothing, and later tests must not inherit either.
    platform::SetSystemDefaultLangID(std::nullopt);
    platform::SetInstalledFontFinder(nullptr);
  }
  // The reference is good only while m_handler lives, that is until TearDown resets it.
  CFonts& Fonts() { return *m_handler->GetFonts(); }
  // A PostScript entry named by hand, added to the list.
  CFontInformation* AddNamed(const char16_t* base, const char16_t* family, int weight, bool italic) {
    // The list takes the entry over in AddFont, so nothing here deletes it. The returned pointer
    // serves for comparing and further setup while the handler lives.
    auto* entry = new CFontInformation(&Fonts());
    CFontMetrics& m = *entry->GetFontMetrics();
    m.SetBaseFont(base);
    m.SetFontFamilyName(family);
    m.SetBold(weight);
    m.SetItalic(italic);
    Fonts().AddFont(entry);
    return entry;
  }
  // A failed read is reported with EXPECT because the ASSERT macros need a function returning
  // void. The caller then still receives the metrics object and its own comparisons fail as well.
  static std::unique_ptr<CPostscriptFontMetrics> Afm(const std::string& file) {
    auto metrics = std::make_unique<CPostscriptFontMetrics>();
    EXPECT_EQ(Raised([&] { metrics->ReadAFM(Utf16(kUrwAfm + file).c_str()); }), 0) << file;
    return metrics;
  }

  std::unique_ptr<CGlobalFontHandler> m_handler = std::make_unique<CGlobalFontHandler>();
  // Save and Load of one test share this object.
  CIDManager m_ids;
};

// The order is part of the expectation: the 14 standard fonts take indexes 0 to 13 and the 11 CJK
// fonts 14 to 24. Other tests rely on it, for example Helvetica at 4, Times-Bold at 9 and
// STSong-Light at 23.
const std::vector<std::string> kBuiltInNames = {
    "Courier", "Courier-Bold", "Courier-BoldOblique", "Courier-Oblique", "Helvetica", "Helvetica-Bold",
    "Helvetica-BoldOblique", "Helvetica-Oblique", "Times-Roman", "Times-Bold", "Times-BoldItalic", "Times-Italic",
    "Symbol", "ZapfDingbats", "HeiseiKakuGo-W5", "HeiseiMin-W3", "KozMinPro-Regular-Acro", "HYGoThic-Medium",
    "HYSMyeongJo-Medium", "HYSMyeongJoStd-Medium-Acro", "MHei-Medium", "MSung-Light", "MSungStd-Light-Acro",
    "STSong-Light", "STSongStd-Light-Acro"};

TEST_F(FontList, HoldsTheBuiltInFontsInOrder) {
  // A fatal check, since the loop dereferences GetFontAt(i) and an index past the end gives null.
  ASSERT_EQ(Fonts().GetFontCount(), 25);
  for (int i = 0; i < 25; ++i) {
    const CFontMetrics& m = *Fonts().GetFontAt(i)->GetFontMetrics();
    EXPECT_EQ(Utf8(m.GetBaseFont()), kBuiltInNames[static_cast<std::size_t>(i)]);
    EXPECT_EQ(m.GetBase14Font(), i < 14) << i;
    EXPECT_EQ(m.GetCJKFont(), i >= 14) << i;
  }
  EXPECT_EQ(Fonts().GetFontAt(25), nullptr);
  EXPECT_EQ(Fonts().GetFontAt(-1), nullptr);
  // The handler's list already holds both groups, so adding them again must leave the count at 25
  // and create no duplicates.
  Fonts().AddBase14FontInformations();
  Fonts().AddCJKFontInformations();
  EXPECT_EQ(Fonts().GetFontCount(), 25);

  const CFontMetrics& helvetica = *Fonts().GetFontAt(4)->GetFontMetrics();
  EXPECT_EQ(helvetica.GetAscender(), 718);
  EXPECT_EQ(helvetica.GetBBoxLLX(), -166);
  EXPECT_EQ(helvetica.GetUnderlinePosition(), -100);
  EXPECT_EQ(Utf8(helvetica.GetEncoding()), "winansi1252");
  const CFontMetrics& symbol = *Fonts().GetFontAt(12)->GetFontMetrics();
  EXPECT_EQ(Utf8(symbol.GetEncoding()), "fontspecific");
  EXPECT_EQ(Utf8(symbol.GetEncodingScheme()), "FontSpecific");

  // A CJK font has one width for the whole table: 1000 for an ideograph, for the letter A and for
  // the last code 0xFFFF. The first code beyond the table, 0x10000, gives 0.
  const CFontMetrics& msung = *Fonts().FindFont(u"MSung-Light", 400, false)->GetFontMetrics();
  EXPECT_EQ(msung.GetCharColl(), CFontMetrics::CNS1);
  EXPECT_EQ(msung.GetWidthAt(0x4E00), 1000);
  EXPECT_EQ(msung.GetWidthAt(0x41), 1000);
  EXPECT_EQ(msung.GetWidthAt(0xFFFF), 1000);
  EXPECT_EQ(msung.GetWidthAt(0x10000), 0);
  EXPECT_EQ(Utf8(msung.GetEncoding()), "cid");
  EXPECT_EQ(msung.GetFontType(), CFontMetrics::CJKFont);
  EXPECT_TRUE(msung.GetUnicodeFont());
  const CFontMetrics& stSong = *Fonts().GetFontAt(23)->GetFontMetrics();
  EXPECT_EQ(stSong.GetStemHW(), 91);
  EXPECT_EQ(stSong.GetFlags(), 4);
}

// Spot checks of the built-in width tables against literal numbers, so they need no font files on
// the machine.
TEST_F(FontList, SampleWidths) {
  struct Row {
    const char16_t* font;
    std::vector<int> widths;  // at 32, 39, 65, 97, 128, 149, 223, 228
  };
  const Row rows[] = {
      {u"Helvetica", {278, 191, 667, 556, 556, 350, 611, 556}},
      {u"Helvetica-Bold", {278, 238, 722, 556, 556, 350, 611, 556}},
      {u"Times-Roman", {250, 180, 722, 444, 500, 350, 500, 444}},
      {u"Times-Italic", {250, 214, 611, 500, 500, 350, 500, 500}},
      {u"Symbol", {250, 439, 722, 631, 250, 250, 603, 786}},
      {u"ZapfDingbats", {278, 790, 692, 789, 390, 278, 834, 917}},
  };
  // The columns of every row follow this order; the third width, 667 for Helvetica, belongs to
  // code 65.
  const int codes[] = {32, 39, 65, 97, 128, 149, 223, 228};
  for (const Row& row : rows) {
    const CFontMetrics& m = *Fonts().FindFont(row.font, 400, false)->GetFontMetrics();
    for (std::size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(m.GetWidthAt(codes[i]), row.widths[i]) << Utf8(row.font) << " " << codes[i];
  }
  EXPECT_EQ(Fonts().FindFont(u"Courier-Oblique", 400, false)->GetFontMetrics()->GetWidthAt(32), 600);
  // Codes without a character of their own still have a width. Times-Bold gives 350 at 127, the
  // width the text fonts above have at 149, and the control codes get the width of the space: 278
  // in Helvetica, 250 in Symbol.
  EXPECT_EQ(Fonts().FindFont(u"Times-Bold", 400, false)->GetFontMetrics()->GetWidthAt(127), 350);
  EXPECT_EQ(Fonts().FindFont(u"Helvetica", 400, false)->GetFontMetrics()->GetWidthAt(5), 278);
  EXPECT_EQ(Fonts().FindFont(u"Symbol", 400, false)->GetFontMetrics()->GetWidthAt(1), 250);
  EXPECT_EQ(Fonts().FindFont(u"Symbol", 400, false)->GetFontMetrics()->GetWidthAt(160), 750);
}

// The metric-compatible URW faces, read with our own AFM reader, give the same widths.
TEST_F(FontList, TextFontWidthsEqualTheUrwFaces) {
  // Only the twelve text fonts are listed. Symbol and ZapfDingbats follow a looser rule and have
  // the next test to themselves.
  const std::pair<const char16_t*, const char*> faces[] = {
      {u"Courier", "NimbusMonoPS-Regular"},        {u"Courier-Bold", "NimbusMonoPS-Bold"},
      {u"Courier-BoldOblique", "NimbusMonoPS-BoldItalic"}, {u"Courier-Oblique", "NimbusMonoPS-Italic"},
      {u"Helvetica", "NimbusSans-Regular"},        {u"Helvetica-Bold", "NimbusSans-Bold"},
      {u"Helvetica-BoldOblique", "NimbusSans-BoldItalic"}, {u"Helvetica-Oblique", "NimbusSans-Italic"},
      {u"Times-Roman", "NimbusRoman-Regular"},     {u"Times-Bold", "NimbusRoman-Bold"},
      {u"Times-BoldItalic", "NimbusRoman-BoldItalic"}, {u"Times-Italic", "NimbusRoman-Italic"},
  };
  for (const auto& [font, urw] : faces) {
    const CFontMetrics& builtIn = *Fonts().FindFont(font, 400, false)->GetFontMetrics();
    const auto metrics = Afm(std::string(urw) + ".afm");
    // Both sides are asked through GetWidthAt for all 256 codes, so the widths given to codes
    // without a glyph have to agree too, and not just those of the listed characters.
    for (int code = 0; code < 256; ++code) EXPECT_EQ(builtIn.GetWidthAt(code), metrics->GetWidthAt(code)) << urw << " " << code;
  }
}

TEST_F(FontList, SymbolFontsAgreeWithTheUrwCodes) {
  // The pairs deduce pointer types from the literals, which lets two pairs with names of different
  // length share one list.
  for (const auto& [font, urw] : {std::pair{u"Symbol", "StandardSymbolsPS"}, std::pair{u"ZapfDingbats", "D050000L"}}) {
    const CFontMetrics& builtIn = *Fonts().FindFont(font, 400, false)->GetFontMetrics();
    const auto metrics = Afm(std::string(urw) + ".afm");
    int compared = 0;
    // Walks the records of the AFM file instead of all codes, so only codes for which the URW font
    // has a glyph are compared.
    for (int i = 0; i < metrics->GetFontCharMetricsCount(); ++i) {
      const CFontCharMetricsInfo& entry = *metrics->GetFontCharMetricsAt(i);
      const int code = entry.GetCharCode();
      // An AFM file gives glyphs outside the encoding the code -1; they have no place in a
      // single-byte width table.
      if (code < 0 || code > 255) continue;
      ++compared;
      if (code == 128 && std::u16string_view(font) == u"Symbol") {
        EXPECT_EQ(builtIn.GetWidthAt(code), 250);  // URW's Symbol has a glyph there
        continue;
      }
      EXPECT_EQ(builtIn.GetWidthAt(code), entry.GetWX()) << urw << " " << code;
    }
    // Keeps the test from passing on a file that yielded few or no records, in which case the loop
    // would have compared almost nothing.
    EXPECT_GT(compared, 180);
  }
}

// The lookup skips a leading @, ignores the case of Latin letters and, for the Arial entry, wants
// weight and italic to match. Built-in fonts and localized names are found whatever the style:
// Helvetica asked for as 700 italic gives the plain entry at index 4, and the Chinese name at 700
// italic gives the entry of weight 400.
TEST_F(FontList, FindFont) {
  CFontInformation* arial = AddNamed(u"Arial", u"Arial", 400, false);
  CFontInformation* localized = AddNamed(u"WQY-Base", u"WQY Family", 400, false);
  localized->GetFontMetrics()->AddLocalizedFontName(u"文泉驿正黑");
  EXPECT_EQ(Fonts().FindFont(u"@Arial", 400, false), arial);
  EXPECT_EQ(Fonts().FindFont(u"arial", 400, false), arial);
  EXPECT_EQ(Fonts().FindFont(u"arial", 700, false), nullptr);
  EXPECT_EQ(Fonts().FindFont(u"Arial", 400, true), nullptr);
  EXPECT_EQ(Fonts().FindFont(u"Helvetica", 700, true), Fonts().GetFontAt(4));
  EXPECT_EQ(Fonts().FindFont(u"times-bold", 400, false), Fonts().GetFontAt(9));
  EXPECT_EQ(Fonts().FindFont(u"文泉驿正黑", 700, true), localized);
  EXPECT_EQ(Fonts().FindFont(u"@文泉驿正黑", 400, false), localized);
  EXPECT_EQ(Fonts().FindFont(u"", 400, false), nullptr);
  // Once the @ is skipped nothing is left, so this ends like the empty name above.
  EXPECT_EQ(Fonts().FindFont(u"@", 400, false), nullptr);
  EXPECT_EQ(Fonts().FindFont(nullptr, 400, false), nullptr);
}

TEST_F(FontList, NameTranslations) {
  // For a name no entry has, the answer depends on the style asked for: null at 400 upright, the
  // given name itself at 700 italic. Callers must be ready for null.
  EXPECT_EQ(Fonts().GetLocalizedFontName(u"Nowhere Sans", 400, false), nullptr);
  EXPECT_EQ(Utf8(Fonts().GetLocalizedFontName(u"Nowhere Sans", 700, true)), "Nowhere Sans");
  EXPECT_EQ(Utf8(m_handler->GetUniqueFontName(u"Helvetica", 700, false)), "Helvetica");
  EXPECT_EQ(Utf8(m_handler->GetLocalizedFontName(u"STSong-Light", 400, false)), "STSong-Light");
  EXPECT_EQ(m_handler->GetUniqueFontName(u"Nowhere Sans", 400, false), nullptr);

  // 0x0804 is Simplified Chinese. With it set, the font's Chinese name is the one given as its
  // localized name below.
  platform::SetSystemDefaultLangID(0x0804);
  auto* zenHei = new CFontInformation(&Fonts());
  // With a name and no file path, ReadTT looks the font up among the installed ones.
  ASSERT_EQ(Raised([&] { zenHei->ReadTT(u"WenQuanYi Zen Hei", nullptr, nullptr, true, false, 400, false); }), 0);
  Fonts().AddFont(zenHei);
  // The two calls are each other's inverse for this entry: unique name to localized name, then
  // back.
  EXPECT_EQ(Utf8(m_handler->GetLocalizedFontName(u"WenQuanYi Zen Hei", 400, false)), "文泉驿正黑");
  EXPECT_EQ(Utf8(m_handler->GetUniqueFontName(u"文泉驿正黑", 400, false)), "WenQuanYi Zen Hei");
  // An installed font the list lacks is read to learn its name.
  EXPECT_EQ(Utf8(m_handler->GetUniqueFontName(u"DejaVu Sans", 400, false)), "DejaVu Sans");
}

TEST_F(FontList, ReadTTFailuresRaiseTheirKeys) {
  CFontInformation entry(&Fonts());
  // Raised gives the number of the error thrown, or 0 when nothing was thrown, so it can be
  // compared with the number of a message key.
  EXPECT_EQ(Raised([&] { entry.ReadTT(u"Nowhere Sans", nullptr, nullptr, false, false, 400, false); }),
            NumberOf(PFKey::TrueTypeCreationFailed));
  // The entry has changed to TrueType metrics although the read failed; a caller that catches the
  // error must not expect the metrics it had before.
  EXPECT_NE(dynamic_cast<CTrueTypeFontMetrics*>(entry.GetFontMetrics()), nullptr);
  CFontInformation file(&Fonts());
  // A file given by path has its own error: the path cannot be read, as opposed to a name that no
  // installed font answers to.
  EXPECT_EQ(Raised([&] { file.ReadTT(nullptr, u"/nonexistent.ttf", nullptr, false, false, 400, false); }),
            NumberOf(PFKey::ReadFileFailure));
}

TEST_F(FontList, SaveWritesMetricsAndNoBuiltIns) {
  auto document = NewDocument();
  CXMLNode* root = document->CreateRoot(u"Template");
  // Built-in entries are saved like others by the caller and write nothing, which leaves the root
  // without children.
  for (int i = 0; i < Fonts().GetFontCount(); ++i) Fonts().GetFontAt(i)->Save(root, m_ids);
  EXPECT_EQ(root->GetFirstChild(), nullptr);

  CFontInformation* entry = AddNamed(u"Test-Font", u"Test", 700, true);
  entry->GetFontMetrics()->SetFontType(CFontMetrics::Type1Font);
  entry->GetFontMetrics()->SetWidthAt(32, 278);
  // The metrics take over this record and the empty one added after it, so neither is deleted
  // here.
  auto* a = new CFontCharMetricsInfo;
  a->SetCharName(u"f");
  a->AddLigature(u"i", u"fi");
  a->AddLigature(u"l", u"fl");
  entry->GetFontMetrics()->AddFontCharMetricsInfo(a);
  // A record with no name and no ligatures is still written and counted, hence two CharMetricsInfo
  // elements below.
  entry->GetFontMetrics()->AddFontCharMetricsInfo(new CFontCharMetricsInfo);
  entry->Save(root, m_ids);
  CXMLNode* saved = root->GetFirstChild();
  ASSERT_NE(saved, nullptr);
  const std::string dump = Dump(saved);
  EXPECT_EQ(dump.find("FontData"), std::string::npos);
  CXMLNode** children = saved->GetChildren();
  std::vector<std::string> tags;
  // The child array ends with a null pointer, which is the only stop for this loop.
  for (int i = 0; children[i]; ++i) tags.push_back(Utf8(children[i]->GetTagName()));
  EXPECT_EQ(std::count(tags.begin(), tags.end(), "CharMetricsInfo"), 2);
  // One width was set by hand, but all 256 single-byte codes are written, since a reader assigns
  // the widths to codes by their order.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), "Widths"), 256);
  EXPECT_EQ(tags.front(), "BaseFont");
  // FontType has to stay the fourth child. Load looks at that position to choose the kind of
  // metrics, so an element written ahead of it would break the reading of TrueType entries.
  EXPECT_EQ(tags[3], "FontType");
  EXPECT_EQ(tags.back(), "FontFamilyName");
  EXPECT_NE(dump.find("Ligatures(Successor(\"i\"),Ligature(\"fi\")),Ligatures(Successor(\"l\"),Ligature(\"fl\"))"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("Bold(\"700\"),Italic(\"1\")"), std::string::npos);

  // Read back into a new entry.
  CFontInformation loaded(&Fonts());
  // Fatal on failure, as the checks below would otherwise look at an entry that was read only in
  // part.
  ASSERT_EQ(Raised([&] { loaded.Load(saved, m_ids); }), 0);
  const CFontMetrics& m = *loaded.GetFontMetrics();
  EXPECT_EQ(Utf8(m.GetBaseFont()), "Test-Font");
  EXPECT_EQ(m.GetBold(), 700);
  EXPECT_TRUE(m.GetItalic());
  ASSERT_EQ(m.GetFontCharMetricsCount(), 2);
  // The ligatures return with their own record: the first has the two for f, the second was saved
  // empty.
  EXPECT_EQ(m.GetFontCharMetricsAt(0)->GetLigatures().size(), 2u);
  EXPECT_EQ(m.GetWidthAt(32), 278);
  EXPECT_EQ(m.GetFontType(), CFontMetrics::Type1Font);
}

// The value 2 means TrueType, but here it is in the fifth child and the fourth is TTName. Position
// decides, so the entry keeps its PostScript metrics.
TEST_F(FontList, LoadKeepsPostscriptUnlessTheFourthChildSaysTrueType) {
  auto document = NewDocument();
  CXMLNode* element = document->CreateRoot(u"FontInformation");
  for (const char16_t* tag : {u"BaseFont", u"Encoding", u"Flags", u"TTName", u"FontType"}) {
    CXMLNode* child = element->CreateChild(tag, nullptr);
    // Flags receives the text x as well; a value that is no number must not make Load fail.
    child->SetTextChildValue(std::u16string_view(tag) == u"FontType" ? u"2" : u"x");
  }
  CFontInformation entry(&Fonts());
  EXPECT_EQ(Raised([&] { entry.Load(element, m_ids); }), 0);
  EXPECT_NE(dynamic_cast<CPostscriptFontMetrics*>(entry.GetFontMetrics()), nullptr);
  EXPECT_EQ(Utf8(entry.GetFontMetrics()->GetBaseFont()), "x");
}

// More "Widths" than there are codes: the surplus is passed over.
TEST_F(FontList, LoadIgnoresWidthsBeyondTheTable) {
  auto document = NewDocument();
  CXMLNode* element = document->CreateRoot(u"FontInformation");
  element->CreateChild(u"BaseFont", nullptr)->SetTextChildValue(u"Wide");
  // Width elements carry no code: the nth one belongs to code n, counted from 0. So the 777
  // written at 65 must come back for code 65, and the last three have no slot in the table.
  for (int i = 0; i < CFontMetrics::kCodeCount + 3; ++i)
    element->CreateChild(u"Widths", nullptr)->SetTextChildValue(i == 65 ? u"777" : u"5");
  CFontInformation entry(&Fonts());
  EXPECT_EQ(Raised([&] { entry.Load(element, m_ids); }), 0);
  EXPECT_EQ(entry.GetFontMetrics()->GetWidthAt(65), 777);
  EXPECT_EQ(entry.GetFontMetrics()->GetWidthAt(65535), 5);
}

// A DejaVu Sans entry travels without its program, which the pool keeps.
TEST_F(FontList, TrueTypeProgramGoesThroughThePool) {
  TempFolder pool;
  CFontPool::GetInstance().SetFontPoolPath(Utf16(pool.Path()).c_str());
  // The font file as it is on disk, to compare with what comes back from the pool.
  const test::Bytes program = test::FileBytes(test::kDejaVuSans);

  auto document = NewDocument();
  CXMLNode* root = document->CreateRoot(u"Template");
  {
    // The block ends the entry before the pool is emptied further down, because its metrics may
    // point to a program the pool owns.
    CFontInformation entry(&Fonts());
    ASSERT_EQ(Raised([&] { entry.ReadTT(u"DejaVu Sans", nullptr, nullptr, false, false, 400, false); }), 0);
    // Saving a TrueType entry has two results: the element without font bytes, and a .fd file in
    // the pool folder named after the font.
    entry.Save(root, m_ids);
  }
  CXMLNode* saved = root->GetFirstChild();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(Dump(saved).find("FontData"), std::string::npos);
  EXPECT_EQ(pool.Listing(), "DejaVu Sans.fd");

  // Returns the entry together with the error number, so each block below holds the entry just as
  // long as it needs it and lets go before the pool is emptied again.
  auto load = [&] {
    auto entry = std::make_unique<CFontInformation>(&Fonts());
    const int raised = Raised([&] { entry->Load(saved, m_ids); });
    return std::pair{std::move(entry), raised};
  };
  // Emptied so that the load cannot be answered with the program that saving left in the pool.
  CFontPool::GetInstance().DeleteFontPool();
  {
    auto [entry, raised] = load();
    ASSERT_EQ(raised, 0);
    const CFontData* data = entry->GetFontMetrics()->GetFontData();
    // The same pointer, not merely equal bytes: the metrics borrow the pool's object. This is why
    // entries must be destroyed before DeleteFontPool or Reset.
    ASSERT_EQ(data, CFontPool::GetInstance().GetFontData(u"DejaVu Sans"));
    EXPECT_TRUE(std::equal(program.begin(), program.end(), data->GetData()) &&
                data->GetLength() == static_cast<int>(program.size()));
    // Loading also parses the program, so the entry can be used without another ReadTT.
    EXPECT_NE(entry->GetFontMetrics()->GetTTFile(), nullptr);
    EXPECT_EQ(entry->GetFontMetrics()->GetWidthAt('A'), 684);
  }
  // The pool file gone: the installed font is read and pooled again.
  CFontPool::GetInstance().DeleteFontPool();
  std::filesystem::remove(pool.File("DejaVu Sans.fd"));
  {
    auto [entry, raised] = load();
    ASSERT_EQ(raised, 0);
    // Falling back to the installed font writes the pool file anew, so the next load finds it
    // there.
    EXPECT_EQ(pool.Listing(), "DejaVu Sans.fd");
    EXPECT_EQ(entry->GetFontMetrics()->GetFontData()->GetLength(), static_cast<int>(program.size()));
  }
  // Neither pool nor installed font.
  CFontPool::GetInstance().DeleteFontPool();
  std::filesystem::remove(pool.File("DejaVu Sans.fd"));
  // An empty InstalledFont stands for not found. With the pool file removed too, Load has no
  // source left for the program.
  platform::SetInstalledFontFinder([](const platform::InstalledFontRequest&) { return platform::InstalledFont{}; });
  {
    CFontInformation entry(&Fonts());
    // Caught by hand instead of through Raised, because the message text is checked along with the
    // number.
    try {
      entry.Load(saved, m_ids);
      ADD_FAILURE() << "loaded without a program";
    } catch (const CPFException& e) {
      EXPECT_EQ(e.GetErrorNr(), NumberOf(PFKey::FontPoolIncomplete));
      // The message lists the font on a line of its own, which tells the user what to install.
      EXPECT_NE(Utf8(e.GetErrorMessage()).find("\nDejaVu Sans"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace orvoreport::fonts
