#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaeb/formats/G2K_ReaderWriter.h"
#include "gaeb/formats/tests/FormatsTestData.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/tests/FixedClock.h"
#include "gaeb/model/tests/GAEB_FailingSink.h"
#include "platform/codepage.h"

namespace {

// A fixed clock, so whole files can be compared.
class G2kWriter : public testing::Test {
 protected:
  void SetUp() override {
    GAEB_SetClock(GAEB_FixedClock(2024, 3, 5, 9, 7));
    m_folder = G2K_TempFolder();
  }
  void TearDown() override {
    GAEB_ResetWriterHooks();
    GAEB_SetClock({});
    std::filesystem::remove_all(m_folder);
  }
  std::string Write(GAEB_GAEB& root, const std::string& name = "out.p83") {
    const std::string path = m_folder + "/" + name;
    EXPECT_TRUE(root.WriteFile(Wide(path).c_str()));
    return G2K_ReadBytes(path);
  }
  // A long text of these ANSI bytes written once as held and once from its wide form.
  std::pair<std::string, std::string> WriteHeldNarrowAndWide(const std::string& bytes) {
    GAEB_GAEB narrow, wide;
    for (GAEB_GAEB* root : {&narrow, &wide}) {
      GAEB_String value(bytes.c_str());
      if (root == &wide) value.GetWide();
      root->AddVergabe()->AddLV()->AddLVBereich()->AddPosition()->AddBeschreibung()->Langtext().SetText(value);
    }
    return {Write(narrow, "narrow.p83"), Write(wide, "wide.p83")};
  }
  std::string m_folder;
};

const std::string kStamp =
    "  [Version]1.2[end]\r\n  [VersMon]3[end]\r\n  [VersJahr]2002[end]\r\n"
    "  [Datum]05.03.2024[end]\r\n  [Uhrzeit]09:07[end]\r\n"
    "  [ProgSystem]/ GAEB Kestrak V3.11 G90 R20090216[end]\r\n";

TEST_F(G2kWriter, EmptyInfoGivesTheStampAndTheCounts) {
  GAEB_GAEB root;
  root.AddGAEBInfo();
  EXPECT_EQ(Write(root), "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n" + kStamp +
                             " #end[GAEBInfo]\r\n#end[GAEB]2|6\r\n");
}

TEST_F(G2kWriter, BlocksFieldsInlineLinesCommentsAndUnknownChildren) {
  GAEB_GAEB root;
  root.SetComment(u"Kopf\r\nohne Zeilenende");
  root.AddGAEBInfo();
  GAEB_PrjInfo* prj = root.AddPrjInfo();
  prj->SetComment(u"Projekt\n");
  prj->Name() = u"P[1]";
  GAEB_Kommunikation* talk = prj->AddKommunikation();
  talk->Frage() = u"Tel|Fax";
  talk->Antwort() = u"C:\\x";
  prj->NewUnknownElement(u"_Leer", u"");
  GAEB_LV* lv = root.AddVergabe()->AddLV();
  GAEB_LVBereich* range = lv->AddLVBereich();
  range->OZ() = u"01";
  range->Bez() = u"Erste\r\nZweite #2";
  GAEB_KatZuord* zuord = range->AddKatZuord();
  zuord->KatSchl() = u"330";
  GAEB_CPVSchl* cpv = range->AddCPVSchl();
  cpv->CPVZahl() = u"45000000";
  range->NewUnknownObject(u"_Eigen")->NewUnknownElement(u"_Wert", u"a&b");
  EXPECT_EQ(Write(root),
            "#begin[GAEB]\r\n"
            "##Kopf\r\n"
            " #begin[GAEBInfo]\r\n" +
                kStamp +
                " #end[GAEBInfo]\r\n"
                " ##Projekt\r\n"
                " #begin[PrjInfo]\r\n"
                "  [Name]P&#91;1&#93;[end]\r\n"
                "  [Kommunikation]Tel&#124;Fax|C:&#92;x[end]\r\n"
                "  [_Leer][end]\r\n"
                " #end[PrjInfo]\r\n"
                " #begin[Vergabe]\r\n"
                "  #begin[LV]\r\n"
                "   #begin[LVBereich]\r\n"
                "    [OZ]01[end]\r\n"
                "    [Bez]Erste\r\n"
                "    Zweite &#35;2[end]\r\n"
                "    #begin[KatZuord]\r\n"
                "     [KatSchl]330[end]\r\n"
                "    #end[KatZuord]\r\n"
                "    [CPVSchl]45000000|[end]\r\n"
                "    #begin[_Eigen]\r\n"
                "     [_Wert]a&#38;b[end]\r\n"
                "    #end[_Eigen]\r\n"
                "   #end[LVBereich]\r\n"
                "  #end[LV]\r\n"
                " #end[Vergabe]\r\n"
                "#end[GAEB]8|12\r\n");
}

TEST_F(G2kWriter, Utf16OutputIsTheSameTextWithAByteOrderMark) {
  GAEB_GAEB narrow, wide;
  for (GAEB_GAEB* root : {&narrow, &wide}) root->AddPrjInfo()->Bez() = u"Größe";
  wide.SetOptions(u"utf16");
  const std::string eight = Write(narrow, "a.p83");
  const std::string sixteen = Write(wide, "b.p83");
  ASSERT_GE(sixteen.size(), 2u);
  EXPECT_EQ(sixteen.substr(0, 2), "\xFF\xFE");
  std::u16string units;
  for (std::size_t i = 2; i + 1 < sixteen.size(); i += 2)
    units += static_cast<char16_t>(static_cast<unsigned char>(sixteen[i]) |
                                   (static_cast<unsigned char>(sixteen[i + 1]) << 8));
  EXPECT_EQ(platform::FromUtf16(platform::CodePage::Ansi, units), eight);
}

// Long texts as the text converter leaves them: ANSI bytes. They are written from their bytes;
// the file must be the one the same text held wide gives, line by line and byte by byte, and
// the expected line shows what that is.
struct AnsiTextCase {
  const char* name;
  const char* bytes;
  const char* line;  // the element line as written (without indentation)
};

const AnsiTextCase kAnsiTexts[] = {
    {"PlainRtf", "{\\rtf1\\ansi Boden}", "[Langtext]{\\rtf1\\ansi Boden}[end]"},
    {"SpecialsAreReferences", "a&b #1 [x] |y\\z", "[Langtext]a&#38;b &#35;1 &#91;x&#93; |y\\z[end]"},
    {"CrLfAndLoneLfSplitLines", "eins\r\nzwei\ndrei\r\n\r\nf\xFC" "nf\r",
     "[Langtext]eins\r\n      zwei\r\n      drei\r\n      \r\n      f\xFC" "nf\r[end]"},
    {"UmlautsStayBytes", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF \xB0 \xA7", "[Langtext]\xC4\xD6\xDC\xE4\xF6\xFC\xDF \xB0 \xA7[end]"},
    {"EuroIsAReference", "10 \x80 netto", "[Langtext]10 &#128; netto[end]"},
    {"UndefinedBytesStay", "x\x81y\x8Dz\x9D", "[Langtext]x\x81y\x8Dz\x9D[end]"},
    {"SpecialsBetweenUmlauts", "\xE4[\xF6]&\xFC#", "[Langtext]\xE4&#91;\xF6&#93;&#38;\xFC&#35;[end]"},
    {"EndMarkInsideTheText", "a[end]b", "[Langtext]a&#91;end&#93;b[end]"},
};

void PrintTo(const AnsiTextCase& c, std::ostream* out) { *out << c.name; }

class G2kAnsiTexts : public G2kWriter, public testing::WithParamInterface<AnsiTextCase> {};

TEST_P(G2kAnsiTexts, WrittenAsTheSameTextHeldWide) {
  const AnsiTextCase& c = GetParam();
  GAEB_GAEB narrow, wide;
  for (GAEB_GAEB* root : {&narrow, &wide}) {
    GAEB_String value(c.bytes);
    if (root == &wide) value.GetWide();
    root->AddVergabe()->AddLV()->AddLVBereich()->AddPosition()->AddBeschreibung()->Langtext().SetText(value);
  }
  ASSERT_TRUE(narrow.Vergabe->LV->LVBereich->Position->Beschreibung->Langtext().GetValue()->IsNarrow());
  const std::string fromBytes = Write(narrow, "narrow.p83");
  EXPECT_EQ(fromBytes, Write(wide, "wide.p83"));
  EXPECT_NE(fromBytes.find("\n      " + std::string(c.line) + "\r\n"), std::string::npos) << fromBytes;
}

INSTANTIATE_TEST_SUITE_P(Bytes, G2kAnsiTexts, testing::ValuesIn(kAnsiTexts),
                         [](const testing::TestParamInfo<AnsiTextCase>& info) { return std::string(info.param.name); });

// A long text's bytes are scanned for characters to escape a block at a time: each of them, and
// each byte above ASCII, at every place of a text longer than several blocks, before, inside and
// after the blocks and at their edges, must give the line the same text held wide gives.
TEST_F(G2kWriter, EveryEscapedByteAtEveryPlaceOfALongTextIsWrittenAsHeldWide) {
  const std::string plainText = "{\\rtf1\\ansi Mauerwerk aus Kalksandstein, 24 cm dick}|x";
  const struct {
    char byte;
    const char* written;
  } specials[] = {{'&', "&#38;"}, {'#', "&#35;"}, {'[', "&#91;"}, {']', "&#93;"},
                  {'\x80', "&#128;"}, {'\xE4', "\xE4"}, {'\x81', "\x81"}, {'|', "|"}, {'\\', "\\"}};
  for (const auto& special : specials) {
    for (std::size_t at = 0; at <= plainText.size(); ++at) {
      std::string bytes = plainText;
      bytes.insert(at, 1, special.byte);
      const auto [fromBytes, fromWide] = WriteHeldNarrowAndWide(bytes);
      ASSERT_EQ(fromBytes, fromWide) << int(static_cast<unsigned char>(special.byte)) << " at " << at;
      const std::string line = "[Langtext]" + plainText.substr(0, at) + special.written + plainText.substr(at) + "[end]";
      ASSERT_NE(fromBytes.find("\n      " + line + "\r\n"), std::string::npos) << fromBytes;
    }
  }
}

// Two escaped bytes at every pair of places: the scan of a run ends at the first byte that is not
// plain, wherever in the blocks, the block that ends the text or the bytes behind the blocks the
// run begins and ends.
TEST_F(G2kWriter, TwoEscapedBytesAtEveryPairOfPlacesAreWrittenAsHeldWide) {
  const std::string plainText = "Beton C25/30, Schalung glatt, 24 cm dick.";
  for (std::size_t first = 0; first <= plainText.size(); ++first) {
    for (std::size_t second = first; second <= plainText.size(); second += 3) {
      std::string bytes = plainText;
      bytes.insert(second, 1, '\xE4');
      bytes.insert(first, 1, ']');
      const auto [fromBytes, fromWide] = WriteHeldNarrowAndWide(bytes);
      ASSERT_EQ(fromBytes, fromWide) << first << " " << second;
      std::string line = plainText;
      line.insert(second, 1, '\xE4');
      line.insert(first, "&#93;");
      ASSERT_NE(fromBytes.find("\n      [Langtext]" + line + "[end]\r\n"), std::string::npos) << fromBytes;
    }
  }
}

// The scan copies a run while it reads it, a whole block a step: a text of several blocks with
// one byte to escape or to read through the code page at each place, or none, must give the line
// the same text held wide gives, with every plain byte in its place.
TEST_F(G2kWriter, AByteToTreatAtEachPlaceOfATextOfSeveralBlocksIsWrittenAsHeldWide) {
  std::string plainText;
  while (plainText.size() < 140) plainText += "Kalksandstein-Mauerwerk 24 cm, ";
  for (const char special : {']', '\xE4'}) {
    for (std::size_t at = 0; at <= plainText.size() + 1; ++at) {
      std::string bytes = plainText;
      if (at <= plainText.size()) bytes.insert(at, 1, special);
      const auto [fromBytes, fromWide] = WriteHeldNarrowAndWide(bytes);
      ASSERT_EQ(fromBytes, fromWide) << at;
      std::string line = plainText;
      if (at <= plainText.size()) line.insert(at, special == ']' ? "&#93;" : "\xE4");
      ASSERT_NE(fromBytes.find("\n      [Langtext]" + line + "[end]\r\n"), std::string::npos) << at;
    }
  }
}

// A line far longer than the writer's block, behind enough lines to have filled a block
// before it, held narrow and held wide: the block grows with what it holds, and the file has
// every line whole. A second write of the same model gives the same file.
TEST_F(G2kWriter, ALineLongerThanTheBlockBehindFullBlocksIsWrittenWhole) {
  std::string longLine;
  while (longLine.size() < 300000) longLine += "Kalksandstein-Mauerwerk, 24 cm dick; ";
  std::string expected;
  for (const bool wide : {false, true}) {
    GAEB_GAEB root;
    GAEB_LVBereich* group = root.AddVergabe()->AddLV()->AddLVBereich();
    for (int n = 0; n < 2000; ++n) {
      GAEB_String value(("Zeile " + std::to_string(n) + " des Textes").c_str());
      if (wide) value.GetWide();
      group->AddPosition()->AddBeschreibung()->Langtext().SetText(value);
    }
    GAEB_String value(longLine.c_str());
    if (wide) value.GetWide();
    group->AddPosition()->AddBeschreibung()->Langtext().SetText(value);
    const std::string written = Write(root, wide ? "wide.p83" : "narrow.p83");
    EXPECT_EQ(written.compare(0, 14, "#begin[GAEB]\r\n"), 0);
    for (const int n : {0, 999, 1999})
      EXPECT_NE(written.find("[Langtext]Zeile " + std::to_string(n) + " des Textes[end]\r\n"), std::string::npos) << n;
    EXPECT_NE(written.find("      [Langtext]" + longLine + "[end]\r\n"), std::string::npos);
    EXPECT_EQ(written.substr(written.rfind("\r\n#end[GAEB]")), "\r\n#end[GAEB]4007|2007\r\n");
    if (expected.empty()) expected = written;
    EXPECT_EQ(written, expected) << "held wide";
    EXPECT_EQ(Write(root, "again.p83"), written);
  }
}

// The writer hands its sink whole blocks of 64 KiB from the start of the file and the rest in
// one last piece, whatever the lines (short ones, one longer than several blocks) and the
// encoding: the file sink writes such blocks at block bounds. The pieces make up the file.
TEST_F(G2kWriter, TheSinkGetsWholeBlocksAndThenTheRest) {
  std::string longLine;
  while (longLine.size() < 200000) longLine += "Kalksandstein-Mauerwerk, 24 cm dick; ";
  struct Case {
    int items;
    bool withLongLine;
    bool utf16;
  };
  for (const Case c : {Case{3000, false, false}, Case{5000, true, false}, Case{2000, true, true}, Case{10, false, false}}) {
    SCOPED_TRACE(std::to_string(c.items) + (c.withLongLine ? " long" : "") + (c.utf16 ? " utf16" : ""));
    GAEB_GAEB root;
    if (c.utf16) root.SetOptions(u"utf16");
    GAEB_LVBereich* group = root.AddVergabe()->AddLV()->AddLVBereich();
    for (int n = 0; n < c.items; ++n) {
      group->AddPosition()->AddBeschreibung()->Langtext().SetText(
          GAEB_String(("Zeile " + std::to_string(n) + " des Textes").c_str()));
      if (c.withLongLine && n == c.items / 3) {
        group->AddPosition()->AddBeschreibung()->Langtext().SetText(GAEB_String(longLine.c_str()));
      }
    }
    // Passes the writes on and keeps them.
    class RecordingSink : public GAEB_ByteSink {
     public:
      RecordingSink(std::unique_ptr<GAEB_ByteSink> next, std::string& bytes, std::vector<std::size_t>& sizes)
          : m_next(std::move(next)), m_bytes(bytes), m_sizes(sizes) {}
      bool Write(const void* data, std::size_t size) override {
        m_bytes.append(static_cast<const char*>(data), size);
        m_sizes.push_back(size);
        return m_next->Write(data, size);
      }
      bool Close() override { return m_next->Close(); }

     private:
      std::unique_ptr<GAEB_ByteSink> m_next;
      std::string& m_bytes;
      std::vector<std::size_t>& m_sizes;
    };
    std::string passed;
    std::vector<std::size_t> sizes;
    GAEB_GetWriterHooks().wrapSink = [&](std::unique_ptr<GAEB_ByteSink> sink) {
      return std::unique_ptr<GAEB_ByteSink>(std::make_unique<RecordingSink>(std::move(sink), passed, sizes));
    };
    const std::string written = Write(root);
    GAEB_ResetWriterHooks();
    EXPECT_TRUE(passed == written) << "the pieces are not the file";
    ASSERT_FALSE(sizes.empty());
    EXPECT_GT(sizes.back(), 0u);
    EXPECT_LT(sizes.back(), std::size_t{1} << 16) << "the last piece";
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
      EXPECT_EQ(sizes[i] % (std::size_t{1} << 16), 0u) << "piece " << i << " of " << sizes[i];
    if (c.items >= 2000) {
      EXPECT_GE(sizes.size(), 2u);
    }
  }
}

// A write inside a write (here from the outer file's sink, while the outer writer holds a full
// block and its stream holds bytes not yet written): each file is the one its model gives alone.
TEST_F(G2kWriter, AWriteInsideAWriteLeavesBothFilesWhole) {
  const auto model = [](GAEB_GAEB& root, const char* word, int items) {
    GAEB_LVBereich* group = root.AddVergabe()->AddLV()->AddLVBereich();
    for (int n = 0; n < items; ++n)
      group->AddPosition()->AddBeschreibung()->Langtext().SetText(
          GAEB_String((std::string(word) + " " + std::to_string(n) + " mit etwas mehr Text, der Zeile zu fuellen").c_str()));
  };
  GAEB_GAEB outer, inner;
  model(outer, "Aussen", 6000);
  model(inner, "Innen", 3000);
  const std::string outerAlone = Write(outer, "outer-alone.p83");
  const std::string innerAlone = Write(inner, "inner-alone.p83");
  ASSERT_GT(outerAlone.size(), std::size_t{3} << 16);
  ASSERT_GT(innerAlone.size(), std::size_t{1} << 16);

  // Passes the outer writes on; before the second one it writes the inner model.
  class NestingSink : public GAEB_ByteSink {
   public:
    NestingSink(std::unique_ptr<GAEB_ByteSink> next, std::function<void()> nested)
        : m_next(std::move(next)), m_nested(std::move(nested)) {}
    bool Write(const void* data, std::size_t size) override {
      if (++m_writes == 2) m_nested();
      return m_next->Write(data, size);
    }
    bool Close() override { return m_next->Close(); }

   private:
    std::unique_ptr<GAEB_ByteSink> m_next;
    std::function<void()> m_nested;
    int m_writes = 0;
  };
  const std::string innerPath = m_folder + "/inner.p83";
  bool nestedWritten = false;
  bool wrapped = false;
  GAEB_GetWriterHooks().wrapSink = [&](std::unique_ptr<GAEB_ByteSink> sink) {
    if (std::exchange(wrapped, true)) return sink;  // the inner write gets the plain sink
    return std::unique_ptr<GAEB_ByteSink>(std::make_unique<NestingSink>(std::move(sink), [&] {
      nestedWritten = inner.WriteFile(Wide(innerPath).c_str());
    }));
  };
  const std::string outerNested = Write(outer, "outer.p83");
  EXPECT_TRUE(nestedWritten);
  EXPECT_TRUE(outerNested == outerAlone) << "the outer file changed";
  EXPECT_TRUE(G2K_ReadBytes(innerPath) == innerAlone) << "the inner file changed";
}

// The progress positions the write reports, in order.
struct RecordedProgress : GAEB_Progress {
  int SetRange(int, int) override { return 1; }
  int SetPos(int position) override {
    positions.push_back(position);
    return 1;
  }
  std::vector<int> positions;
};

// Ranges of many items, far more than the writer reads ahead, of which some hold a comment or an
// attribute (their children then lie behind an extension) and whose long texts are held narrow
// or wide, short or of several lines and blocks: each item is written whole and in order, and
// the progress counts every block.
TEST_F(G2kWriter, ManyItemsWithCommentsAttributesAndLongTextsAreWrittenWholeInOrder) {
  GAEB_GAEB root;
  root.AddGAEBInfo();
  GAEB_LV* lv = root.AddVergabe()->AddLV();
  std::string expected = "#begin[GAEB]\r\n #begin[GAEBInfo]\r\n" + kStamp +
                         " #end[GAEBInfo]\r\n #begin[Vergabe]\r\n  #begin[LV]\r\n";
  int blocks = 3;
  int fields = 6;
  const int sizes[] = {0, 1, 9, 23, 2};
  for (int r = 0; r < 5; ++r) {
    GAEB_LVBereich* range = lv->AddLVBereich();
    const std::string rangeNumber = std::to_string(r + 1);
    range->OZ() = Wide(rangeNumber).c_str();
    expected += "   #begin[LVBereich]\r\n    [OZ]" + rangeNumber + "[end]\r\n";
    ++blocks;
    ++fields;
    for (int i = 0; i < sizes[r]; ++i) {
      GAEB_Position* item = range->AddPosition();
      const std::string number = rangeNumber + "." + std::to_string(i + 1);
      if (i % 3 == 1) item->SetAttribute(u"ID", Wide("P" + number).c_str());
      if (i % 4 == 2) {
        item->SetComment(Wide("Hinweis " + number + "\n").c_str());
        expected += "    ##Hinweis " + number + "\r\n";
      }
      item->OZ() = Wide(number).c_str();
      std::string text = "Text #" + number;
      std::string written = "Text &#35;" + number;
      for (int line = 0; line < i % 4; ++line) {
        const std::string more(static_cast<std::size_t>(40 + 70 * line), static_cast<char>('a' + line));
        text += "\r\n" + more;
        written += "\r\n      " + more;
      }
      GAEB_String value(text.c_str());
      if (i % 2) value.GetWide();
      GAEB_Beschreibung* description = item->AddBeschreibung();
      description->Langtext().SetText(value);
      description->Kurztext() = Wide("Kurz " + number).c_str();
      expected += "    #begin[Position]\r\n     [OZ]" + number + "[end]\r\n     #begin[Beschreibung]\r\n" +
                  "      [Langtext]" + written + "[end]\r\n      [Kurztext]Kurz " + number +
                  "[end]\r\n     #end[Beschreibung]\r\n    #end[Position]\r\n";
      blocks += 2;
      fields += 3;
    }
    expected += "   #end[LVBereich]\r\n";
  }
  expected += "  #end[LV]\r\n #end[Vergabe]\r\n#end[GAEB]" + std::to_string(blocks + 1) + "|" +
              std::to_string(fields) + "\r\n";
  RecordedProgress progress;
  root.SetProgress(&progress);
  EXPECT_EQ(Write(root), expected);
  std::vector<int> positions;
  for (int block = 1; block <= blocks; ++block) positions.push_back(block * 100 / blocks);
  EXPECT_EQ(progress.positions, positions);
}

// A progress that shows no positions gets none and the objects are not counted for it; the file
// is the same, and a progress that shows them gets one position per block written.
TEST_F(G2kWriter, ProgressWithoutPositionsGetsNoneAndTheSameFile) {
  struct Sink : RecordedProgress {
    explicit Sink(bool shows) : shows(shows) {}
    bool ShowsPositions() const override { return shows; }
    bool shows;
  };
  for (const int items : {0, 1, 7}) {
    SCOPED_TRACE(items);
    std::string written[2];
    Sink progress[2] = {Sink(true), Sink(false)};
    int blocks = 0;
    for (int run = 0; run < 2; ++run) {
      GAEB_GAEB root;
      root.AddGAEBInfo();
      GAEB_LVBereich* range = root.AddVergabe()->AddLV()->AddLVBereich();
      range->OZ() = u"1";
      for (int i = 0; i < items; ++i) {
        GAEB_Position* item = range->AddPosition();
        item->OZ() = Wide("1." + std::to_string(i + 1)).c_str();
        item->AddBeschreibung()->Kurztext() = u"Kurz";
      }
      blocks = 4 + 2 * items;  // GAEBInfo, Vergabe, LV, LVBereich and two per item
      root.SetProgress(&progress[run]);
      written[run] = Write(root);
    }
    EXPECT_EQ(written[0], written[1]);
    // The root's block is counted in the file, not in the progress.
    EXPECT_NE(written[1].find("#end[GAEB]" + std::to_string(blocks + 1) + "|"), std::string::npos) << written[1];
    std::vector<int> positions;
    for (int block = 1; block <= blocks; ++block) positions.push_back(block * 100 / blocks);
    EXPECT_EQ(progress[0].positions, positions);
    EXPECT_EQ(progress[1].positions, std::vector<int>{});
  }
}

// A one-line field is written as its plain text line: RTF read, line breaks joined, blanks at
// the ends trimmed; a value that needs none of it is written as held.
TEST_F(G2kWriter, OneLineFieldIsWrittenAsItsPlainTextLine) {
  const struct {
    const char16_t* value;
    const char* written;
  } cases[] = {
      {u"Rohbau West", "Rohbau West"},         {u" Rohbau", "Rohbau"},
      {u"Rohbau ", "Rohbau"},                  {u"Roh\r\nbau", "Roh bau"},
      {u"Roh\nbau", "Roh bau"},                 {u"{\\rtf1\\ansi Roh{\\b bau}}", "Rohbau"},
      {u"x", "x"},                             {u"[1] & #2", "&#91;1&#93; &#38; &#35;2"},
  };
  for (const auto& c : cases) {
    GAEB_GAEB root;
    root.AddPrjInfo()->Name().SetText(c.value);
    const std::string written = Write(root);
    EXPECT_NE(written.find("\r\n  [Name]" + std::string(c.written) + "[end]\r\n"), std::string::npos) << written;
  }
}

// Names are written as Put writes any text: ANSI bytes, "?" for a character the code page lacks.
// More names than the writer keeps apart, each written twice in one file, keep their own bytes.
TEST_F(G2kWriter, NamesAboveAsciiAndManyDifferentNamesAreWrittenAsTheirText) {
  GAEB_GAEB root;
  GAEB_PrjInfo* prj = root.AddPrjInfo();
  std::string expected;
  for (int round = 0; round < 2; ++round) {
    GAEB_ObjectBase* block = prj->NewUnknownObject(u"_Gr\u00F6\u00DFe\u20AC\u03A9");
    expected += "  #begin[_Gr\xF6\xDF" "e\x80?]\r\n";
    for (int n = 0; n < 300; ++n) {
      const std::string number = std::to_string(n);
      std::u16string name = u"_F\u00E4" + std::u16string(number.begin(), number.end());
      if (n % 7 == 0) name += u"\u0394";
      block->NewUnknownElement(name.c_str(), u"v");
      expected += "   [_F\xE4" + number + (n % 7 == 0 ? "?" : "") + "]v[end]\r\n";
    }
    expected += "  #end[_Gr\xF6\xDF" "e\x80?]\r\n";
  }
  const std::string written = Write(root);
  EXPECT_NE(written.find(" #begin[PrjInfo]\r\n" + expected + " #end[PrjInfo]\r\n"), std::string::npos) << written;
}

struct EscapeCase {
  const char16_t* text;
  bool bar;
  bool narrow;
  const char16_t* expected;
};

TEST(G2kEscape, WritesSpecialAndUnrepresentableCharactersAsReferences) {
  const EscapeCase cases[] = {
      {u"[end]", false, true, u"&#91;end&#93;"},
      {u"#", false, true, u"&#35;"},
      {u"&", false, true, u"&#38;"},
      {u"a|b", false, true, u"a|b"},
      {u"a|b", true, true, u"a&#124;b"},
      {u"a\\b", false, true, u"a\\b"},
      {u"a\\b", true, true, u"a&#92;b"},
      {u"5 €", false, true, u"5 &#128;"},
      {u"5 €", false, false, u"5 €"},
      {u"Größe – ‚x‘", false, true, u"Größe – ‚x‘"},
      {u"Ω", false, true, u"&#937;"},
      {u"Ω", false, false, u"Ω"},
      {u"\U0001F600", false, true, u"&#128512;"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(G2K_EscapeValue(c.text, c.bar, c.narrow), c.expected) << platform::ToUtf8(c.text);
    // What the writer escapes, the reader gives back.
    EXPECT_EQ(G2K_UnescapeValue(G2K_EscapeValue(c.text, c.bar, c.narrow), c.bar), c.text);
  }
}

TEST_F(G2kWriter, ProgramBannerKeepsTheProgramName) {
  const struct {
    const char16_t* before;
    const char16_t* after;
  } cases[] = {
      {u"Tool X/ old banner", u"Tool X/ GAEB Kestrak V3.11 G90 R20090216"},
      {u"", u"/ GAEB Kestrak V3.11 G90 R20090216"},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ/ GAEB Kestrak V3.11 G90 R20090216"},
  };
  for (const auto& c : cases) {
    GAEB_GAEB root;
    root.AddGAEBInfo()->ProgSystem() = c.before;
    G2K_StampGaebInfo(root);
    EXPECT_EQ(std::u16string(root.GAEBInfo->ProgSystem().GetWideValue()), c.after);
  }
}

TEST_F(G2kWriter, StampReplacesVersionAndItsRepetition) {
  GAEB_GAEB root;
  GAEB_GAEBInfo* info = root.AddGAEBInfo();
  info->Version().AppendValue(u"1.0");
  info->Version().AppendValue(u"1.1");
  G2K_StampGaebInfo(root);
  EXPECT_EQ(G2K_Value(&root, "GAEBInfo/Version"), "1.2");
  EXPECT_EQ(G2K_Value(&root, "GAEBInfo/Version#1"), "<none>");
  EXPECT_EQ(G2K_Value(&root, "GAEBInfo/Datum"), "05.03.2024");
}

// ---------------------------------------------------------------- failures

TEST_F(G2kWriter, AFailedWriteKeepsTheOldFileAndReportsIt) {
  const std::string path = m_folder + "/bid.p84";
  G2K_WriteBytes(path, "old content");
  chmod(path.c_str(), 0640);
  const struct {
    std::size_t budget;
    bool failClose;
  } cases[] = {{0, false}, {100, false}, {1 << 20, true}};
  for (const auto& c : cases) {
    GAEB_FailingWrites failing(c.budget, c.failClose);
    GAEB_GAEB root;
    root.AddPrjInfo()->Name() = u"P1";
    EXPECT_FALSE(root.WriteFile(Wide(path).c_str())) << c.budget;
    EXPECT_EQ(G2K_MessageList(root), "1 18 33 0:0\n");
    EXPECT_EQ(G2K_ReadBytes(path), "old content");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder)) ++files;
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
  }
  GAEB_GAEB root;
  root.AddPrjInfo()->Name() = u"P1";
  ASSERT_TRUE(root.WriteFile(Wide(path).c_str()));
  EXPECT_NE(G2K_ReadBytes(path).find("[Name]P1[end]"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
}

TEST_F(G2kWriter, AnUnopenableTargetIsReportedAndTheModelIsNotStamped) {
  GAEB_GAEB root;
  root.AddPrjInfo();
  EXPECT_FALSE(root.WriteFile(Wide(m_folder + "/no/such/folder/x.p83").c_str()));
  EXPECT_EQ(G2K_MessageList(root), "1 18 34 0:0\n");
  EXPECT_EQ(root.GAEBInfo, nullptr);
  EXPECT_FALSE(root.WriteFile(u""));
  EXPECT_EQ(root.CountMessages(), 1);  // an empty path gives no message
}

TEST_F(G2kWriter, OtherTargetsSwitchTheOtherFormatsOff) {
  GAEB_GAEB root;
  root.SetOptions(u"enableGaeb90");
  root.GetOptions().gaeb2000 = true;
  root.GetOptions().gaebXml = true;
  EXPECT_FALSE(root.WriteFile(Wide(m_folder + "/x.d83").c_str()));  // an empty model has no bill
  EXPECT_FALSE(root.GetOptions().gaeb2000);
  EXPECT_FALSE(root.GetOptions().gaebXml);
}

}  // namespace
