#include "app/core/BatchValidation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/core/Application.h"
#include "app/core/ModelAccess.h"
#include "app/core/tests/CoreTestSupport.h"
#include "gaeb/model/tests/FixedClock.h"
#include "gaeb/xml/GXML_Error.h"

namespace {

class BatchValidation : public testing::Test {
 protected:
  void SetUp() override { ResetTheApp(); }
  void TearDown() override { ResetTheApp(); }
};

struct EscapeCase {
  std::u16string in;
  std::u16string out;
};

TEST_F(BatchValidation, LogTextIsXmlCharacterDataWithOneLineEndEach) {
  const EscapeCase cases[] = {
      {u"Los & \"Bau\" <1> 'A'", u"Los &amp; &quot;Bau&quot; &lt;1&gt; &apos;A&apos;"},
      {u"a\r\nb\rc\nd\r\n", u"a\nb\nc\nd\n"},
      {u"\r\r\n", u"\n\n"},
      {u"\x01\x08\x0b\x0c\x1f\tx", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\tx"},
      {u"\uFFFE\uFFFF\uFFFD", u"\uFFFD\uFFFD\uFFFD"},
      {std::u16string(u"a\xD800" u"b"), u"a\uFFFDb"},     // lone high surrogate
      {std::u16string(u"\xDC00"), u"\uFFFD"},             // lone low surrogate
      {std::u16string(u"x\xD800"), u"x\uFFFD"},           // high surrogate at the end
      {u"Straße \U0001F3E0", u"Straße \U0001F3E0"},       // a pair stays
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(Utf8(XmlLogText(c.in)), Utf8(c.out)) << Utf8(c.in);
}

// A text escaped in pieces is escaped as the whole, wherever it is cut: also between the CR and
// LF of a line end and between the halves of a surrogate pair.
TEST_F(BatchValidation, LogTextInPiecesIsEscapedAsTheWhole) {
  const std::u16string texts[] = {
      u"a\r\nb\rc\nd",
      u"\r\r\n\r",
      u"Haus \U0001F3E0 & <Garten>\r\n",
      std::u16string(u"x\xD800\r\n\xD800\xD800y\xDC00"),  // lone halves beside CR LF and each other
      std::u16string(u"\xD83C\xDFE0\xD83C"),               // a pair, then a high surrogate at the end
      u"\x01\uFFFE\"'\t",
  };
  for (const std::u16string& text : texts) {
    const std::string whole = Utf8(XmlLogText(text));
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      std::u16string out;
      XmlLogEscaper escaper;
      escaper.Put(std::u16string_view(text).substr(0, cut), out);
      escaper.Put(u"", out);
      escaper.Put(std::u16string_view(text).substr(cut), out);
      escaper.Finish(out);
      EXPECT_EQ(Utf8(out), whole) << Utf8(text) << " cut at " << cut;
    }
    std::u16string single;
    XmlLogEscaper escaper;
    for (char16_t c : text) escaper.Put(std::u16string_view(&c, 1), single);
    escaper.Finish(single);
    EXPECT_EQ(Utf8(single), whole) << Utf8(text) << " one character at a time";
    // Finish readies the escaper for the next text: nothing pending leaks into it.
    single.clear();
    escaper.Put(u"\r", single);
    escaper.Finish(single);
    escaper.Put(u"\nz", single);
    escaper.Finish(single);
    EXPECT_EQ(Utf8(single), "\n\nz");
  }
}

TEST_F(BatchValidation, FileBytesAreUtf8WithCrLf) {
  EXPECT_EQ(LogFileBytes(u"Prüf\nx\n"), "Pr\xC3\xBC" "f\r\nx\r\n");
  EXPECT_EQ(LogFileBytes(u"ohne"), "ohne");
  // Runs beyond ASCII next to line ends; pairs and lone surrogates as the UTF-8 conversion has them.
  EXPECT_EQ(LogFileBytes(u"\u00E4\n\U0001F3E0x\u20AC"), "\xC3\xA4\r\n\xF0\x9F\x8F\xA0x\xE2\x82\xAC");
  EXPECT_EQ(LogFileBytes(std::u16string(u"\xD800\n\xDC00")), "\xEF\xBF\xBD\r\n\xEF\xBF\xBD");
  EXPECT_EQ(LogFileBytes(std::u16string(u"\xD800\u00E9\xDC00")), "\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD");
}

std::tm Noon() { return GAEB_TestTime(2026, 1, 5, 9, 7); }

void Report(GXML_GAEB* root, int severity, int line, int column, const char16_t* text) {
  GXML_ReportMessage(root, nullptr, severity, 9000, line, column, GAEB_String(u""), 159, GAEB_String(text));
}

const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<TendiroLog><Info>Prüfprotokoll der Datei \"C:&amp;D\\Los &lt;1&gt;.x83\" am 05.01.2026 um 09:07</Info>\n";

TEST_F(BatchValidation, LogHoldsMessagesFindingsAndTotals) {
  auto doc = BoQDocument(
      "<Itemlist><Item ID=\"I1\" RNoPart=\"0010\"><Qty>2</Qty><UP>10.5</UP></Item>"
      "<Item ID=\"I2\" RNoPart=\"0020\"><Qty>1</Qty></Item></Itemlist>",
      "<Totals><DiscountPcnt>0</DiscountPcnt><VAT>19</VAT></Totals>");
  ASSERT_TRUE(doc);
  doc->ReleaseMessages();
  Report(doc.get(), 1, 4, 7, u"Wert <falsch> & \"zu lang\"");
  Report(doc.get(), 3, -1, -1, u"nur ein Hinweis");
  Report(doc.get(), 2, -1, -1, u"Warnung\r\nzweite Zeile");
  Report(doc.get(), 4, 0, 0, u"Logik\x01");

  const std::string log = Utf8(ValidationLogText(*doc, u"C:&D\\Los <1>.x83", Noon(), true));
  EXPECT_EQ(log, std::string(kHeader) +
                     "<Error>Zeile 5, Spalte 8: Wert &lt;falsch&gt; &amp; &quot;zu lang&quot;</Error>\n"
                     "<Warning>Warnung\nzweite Zeile</Warning>\n"
                     "<Logic>Zeile 1, Spalte 1: Logik\xEF\xBF\xBD</Logic>\n"
                     "<D84Errors>In der Position OZ=&quot;20&quot; fehlt der EP.\n</D84Errors>\n"
                     "<Summen>\n"
                     "<Summenbildung>aus Menge mal Einheitspreis</Summenbildung>\n"
                     "<Summe>21.00</Summe>\n"
                     "<NachlassProz>0.00</NachlassProz>\n"
                     "<SummeNachNL>21.00</SummeNachNL>\n"
                     "<USt>19.00</USt>\n"
                     "<SummeBrutto>24.99</SummeBrutto>\n"
                     "</Summen>\n"
                     "</TendiroLog>");
}

TEST_F(BatchValidation, OnlyHintsGiveNoEntriesAndVatLineOnlyWithCheck) {
  auto doc = BoQDocument("<Itemlist><Item ID=\"I1\" RNoPart=\"0010\"><Qty>2</Qty><UP>10.5</UP></Item></Itemlist>",
                         "<Totals><VAT>19</VAT></Totals>");
  ASSERT_TRUE(doc);
  doc->ReleaseMessages();
  Report(doc.get(), 3, -1, -1, u"Hinweis");
  const std::string log = Utf8(ValidationLogText(*doc, u"a.x84", Noon(), false));
  EXPECT_EQ(log.substr(log.find("</Info>\n") + 8),
            "<NoD84Errors/>\n<Summen>\n<Summenbildung>aus Menge mal Einheitspreis</Summenbildung>\n<Summe>21.00</Summe>\n<SummeBrutto>24.99</SummeBrutto>\n</Summen>\n</TendiroLog>");
}

TEST_F(BatchValidation, NoAwardGivesNoTotalsBlock) {
  auto doc = ParseDocument("<?xml version=\"1.0\"?><GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\"/>");
  ASSERT_TRUE(doc);
  doc->ReleaseMessages();
  const std::string log = Utf8(ValidationLogText(*doc, u"a.x83", Noon(), true));
  EXPECT_EQ(log.substr(log.find("</Info>\n") + 8),
            "<NoErrors/>\n<D84Errors>Es ist keine Vergabe vorhanden.\nVermutlich ist keine D83 Importiert worden.\n"
            "</D84Errors>\n</TendiroLog>");
}

// The log written while it is made holds the bytes of the whole log's text, also when it is far
// longer than the writer's buffer: many findings, messages beyond ASCII and with markup.
TEST_F(BatchValidation, LogWrittenWhileMadeHasTheBytesOfTheWholeText) {
  std::string items;
  for (int n = 1; n <= 6000; ++n) {
    const std::string number = std::to_string(n * 10);
    // Every third item has its price; the others are findings.
    items += "<Item ID=\"I" + number + "\" RNoPart=\"" + number + "\"><Qty>1</Qty>" +
             (n % 3 == 0 ? "<UP>2.5</UP>" : "") + "</Item>";
  }
  auto made = [&] {
    auto doc = BoQDocument("<Itemlist>" + items + "</Itemlist>", "<Totals><VAT>19</VAT></Totals>");
    if (!doc) return doc;
    doc->ReleaseMessages();
    Report(doc.get(), 1, 12, 3, u"Maß <falsch> & \"zu lang\"\r\n\U0001F3E0");
    Report(doc.get(), 2, -1, -1, u"Warnung");
    return doc;
  };
  auto forText = made();
  auto forFile = made();
  ASSERT_TRUE(forText && forFile);
  const std::string expected = LogFileBytes(ValidationLogText(*forText, u"Los & <1>.x83", Noon(), true));
  ASSERT_GT(expected.size(), 150000u) << "the log must outgrow the writer's buffer";

  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(WriteValidationLogFile(*forFile, u"Los & <1>.x83", Noon(), true, stream));
  std::fclose(stream);
  const std::string written(buffer, size);
  std::free(buffer);
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "first difference at "
                                   << std::mismatch(written.begin(), written.end(), expected.begin(), expected.end())
                                              .first -
                                          written.begin();
  // The file's model was checked as the text's: the totals were added to both.
  EXPECT_NE(written.find("<Summe>5000.00</Summe>"), std::string::npos) << written.substr(written.size() - 300);
}

// Without a stream nothing is written and the run says so, but the model is still checked.
TEST_F(BatchValidation, LogWithoutStreamIsNotWritten) {
  auto doc = BoQDocument("<Itemlist><Item ID=\"I1\" RNoPart=\"0010\"><Qty>2</Qty><UP>10.5</UP></Item></Itemlist>",
                         "<Totals><VAT>19</VAT></Totals>");
  ASSERT_TRUE(doc);
  EXPECT_FALSE(WriteValidationLogFile(*doc, u"a.x83", Noon(), true, nullptr));
  ASSERT_TRUE(doc->Award() && doc->Award()->BoQ() && doc->Award()->BoQ()->BoQInfo() && doc->Award()->BoQ()->BoQInfo()->Totals());
  EXPECT_TRUE(core::Present(doc->Award()->BoQ()->BoQInfo()->Totals()->Total()));
}

}  // namespace
