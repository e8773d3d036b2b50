// Real input: the RTF that the text converter writes for the long texts of the sample tender,
// generated once and kept as fixtures. Each reads with result 0, and its runs hold the characters of
// the XML text it was written from, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "print/report/rtf/RTFParser.h"
#include "print/report/rtf/tests/RTFTestSupport.h"

namespace orvoreport::rtf {
namespace {

const std::filesystem::path kData = std::filesystem::path(RTF_TEST_DATA_DIR);

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The text without its white space: the XML's markup and the RTF's paragraphs place breaks
// differently (a text complement sits between two words without a space in the RTF), while the
// characters and their order must agree.
std::string Letters(const std::string& text) {
  std::istringstream in(text);
  std::string letters;
  for (std::string word; in >> word;) letters += word;
  return letters;
}

TEST(RtfRealInput, ConverterLongTextsGiveTheirWordsInOrder) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kData)) {
    if (entry.path().extension() != ".rtf" || entry.path().filename().string().rfind("longtext", 0) != 0) continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    test::RecordingHandler handler;
    ASSERT_EQ(test::Parse(ReadFile(entry.path()), handler), 0);
    std::u16string text;
    for (const test::Run& run : handler.runs) {
      text += run.text;
      if (run.newParagraph || run.lineBreak || run.tableEnd || run.state.parProps.inTable) text += u' ';
    }
    std::u16string spaced;
    for (char16_t c : text) spaced.push_back(c == u'\t' || c == u'\n' || c == u'\u00A0' ? u' ' : c);
    std::filesystem::path words = entry.path();
    words.replace_extension(".words");
    const std::string expected = Letters(ReadFile(words));
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(Letters(platform::ToUtf8(spaced)), expected);
  }
  EXPECT_GT(files, 5);
}

// The word processor's files (scripts/make-rtf-fixtures.sh): LibreOffice writes every paragraph
// with \\pard, a paragraph's {\\listtext} before its \\ilvl and \\ls, and each character outside
// ASCII as \\u with an escape as fallback.
struct Paragraph {
  std::string text;
  int listId;  // -1 without list
  std::string listText;
};

std::vector<Paragraph> Paragraphs(const std::vector<test::Run>& runs) {
  std::vector<Paragraph> paragraphs;
  for (const test::Run& run : runs) {
    if (run.text.empty()) continue;
    paragraphs.push_back({platform::ToUtf8(run.text), run.list ? run.list->GetListId() : -1,
                          run.listLevel ? platform::ToUtf8(run.listText) : "<no level>"});
  }
  return paragraphs;
}

TEST(RtfRealInput, WordProcessorListsKeepTheirLevelsAndRestart) {
  test::RecordingHandler handler;
  test::Reader reader(ReadFile(kData / "lo-lists.rtf"), handler);
  ASSERT_EQ(reader.parser().RtfParse(), 0);
  // List 1 is the bulleted list, list 2 the numbered one; the second numbered list is list 2
  // again, its numbers starting anew in the list texts LibreOffice writes.
  const std::vector<Paragraph> expected = {
      {"Leistungsumfang der Maßnahme:", -1, "<no level>"},
      {"Baustelleneinrichtung vorhalten", 1, "\u2022\t"},
      {"Gerüst für Fassadenarbeiten", 1, "\u2022\t"},
      {"Entsorgung der Abfälle", 1, "\u2022\t"},
      {"Erster Bauabschnitt:", -1, "<no level>"},
      {"Altputz abschlagen", 2, "1.\t"},
      {"Untergrund prüfen", 2, "2.\t"},
      {"Grundierung auftragen", 2, "3.\t"},
      {"Zweiter Bauabschnitt:", -1, "<no level>"},
      {"Dämmplatten kleben", 2, "1.\t"},
      {"Armierung einbetten", 2, "2.\t"},
      {"Ende der Aufzählung.", -1, "<no level>"},
  };
  const std::vector<Paragraph> actual = Paragraphs(handler.runs);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].text, expected[i].text) << i;
    EXPECT_EQ(actual[i].listId, expected[i].listId) << expected[i].text;
    EXPECT_EQ(actual[i].listText, expected[i].listText) << expected[i].text;
  }
  // The levels themselves: a bullet (format 23) and arabic numbers (format 0) from 1.
  const test::Run* bullet = nullptr;
  const test::Run* number = nullptr;
  for (const test::Run& run : handler.runs) {
    if (run.list && run.list->GetListId() == 1 && !bullet) bullet = &run;
    if (run.list && run.list->GetListId() == 2 && !number) number = &run;
  }
  ASSERT_TRUE(bullet && number && bullet->listLevel && number->listLevel);
  EXPECT_EQ(bullet->listLevel, bullet->list->GetListLevelEntryAt(0));
  EXPECT_EQ(bullet->listLevel->GetLevelnfc(), 23);
  EXPECT_EQ(number->listLevel, number->list->GetListLevelEntryAt(0));
  EXPECT_EQ(number->listLevel->GetLevelnfc(), 0);
  EXPECT_EQ(number->listLevel->GetLevelstartat(), 1);
}

TEST(RtfRealInput, WordProcessorTableGivesItsCellsInOrder) {
  test::RecordingHandler handler;
  test::Reader reader(ReadFile(kData / "lo-table.rtf"), handler);
  ASSERT_EQ(reader.parser().RtfParse(), 0);
  struct Cell {
    std::string text;
    int row;
    int cell;
    bool bold;
  };
  const std::vector<Cell> expected = {
      {"Pos.", 0, 0, true},          {"Leistung", 0, 1, true},
      {"Menge", 0, 2, true},         {"01.01", 1, 0, false},
      {"Mauerwerk abbrechen", 1, 1, false}, {"12,5 m³", 1, 2, false},
      {"01.02", 2, 0, false},        {"Schutt entsorgen", 2, 1, false},
      {"8 t", 2, 2, false},
  };
  std::vector<const test::Run*> cells;
  const test::Run* tableEnd = nullptr;
  for (const test::Run& run : handler.runs) {
    if (run.tableEnd) tableEnd = &run;
    else if (run.state.parProps.inTable && !run.text.empty()) cells.push_back(&run);
  }
  ASSERT_EQ(cells.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const test::Run& run = *cells[i];
    EXPECT_EQ(platform::ToUtf8(run.text), expected[i].text);
    EXPECT_EQ(run.rowIndex, expected[i].row) << expected[i].text;
    EXPECT_EQ(run.cellIndex, expected[i].cell) << expected[i].text;
    EXPECT_EQ(run.state.charProps.bold != 0, expected[i].bold) << expected[i].text;
    // Three cells a row, their right edges ascending.
    ASSERT_EQ(run.cells.size(), 3u) << expected[i].text;
    EXPECT_GT(run.cells[0].rightEdge, 0);
    EXPECT_LT(run.cells[0].rightEdge, run.cells[1].rightEdge);
    EXPECT_LT(run.cells[1].rightEdge, run.cells[2].rightEdge);
  }
  // The table ends before the paragraph after it, which comes as a paragraph of its own.
  ASSERT_NE(tableEnd, nullptr);
  EXPECT_TRUE(tableEnd->text.empty()) << test::Render(handler.runs);
  std::u16string after;
  for (const test::Run* run = tableEnd + 1; run <= &handler.runs.back(); ++run) {
    after += run->text;
    EXPECT_FALSE(run->state.parProps.inTable);
    EXPECT_FALSE(run->tableEnd);
  }
  EXPECT_EQ(platform::ToUtf8(after), "Summe siehe Anlage.");
  EXPECT_TRUE(handler.runs.back().newParagraph);
}

TEST(RtfRealInput, WordProcessorPictureComesBetweenItsWords) {
  test::RecordingHandler handler;
  ASSERT_EQ(test::Parse(ReadFile(kData / "lo-picture.rtf"), handler), 0);
  std::vector<std::string> texts;
  const test::Run* picture = nullptr;
  for (const test::Run& run : handler.runs) {
    if (run.hasPicture) {
      EXPECT_EQ(picture, nullptr);  // one picture: the \\nonshppict copy is not taken
      picture = &run;
      texts.push_back("<picture>");
    } else if (!run.text.empty()) {
      texts.push_back(platform::ToUtf8(run.text));
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Lageplan ", "<picture>", " beachten."}));
  ASSERT_NE(picture, nullptr);
  // The 4 x 4 PNG of the document, byte for byte: signature, IHDR with width and height, IEND.
  const std::vector<unsigned char>& png = picture->picture;
  ASSERT_EQ(png.size(), 81u);
  EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[19], 4);  // width
  EXPECT_EQ(png[23], 4);  // height
  EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
}

}  // namespace
}  // namespace orvoreport::rtf
