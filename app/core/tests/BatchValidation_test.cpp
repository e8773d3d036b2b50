#include "app/core/BatchValidation.h"

#include <gtest/gtest.h>

#include "app/core/Application.h"
#include "app/core/tests/CoreTestSupport.h"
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

TEST_F(BatchValidation, FileBytesAreUtf8WithCrLf) {
  EXPECT_EQ(LogFileBytes(u"Prüf\nx\n"), "Pr\xC3\xBC" "f\r\nx\r\n");
  EXPECT_EQ(LogFileBytes(u"ohne"), "ohne");
  // Runs beyond ASCII next to line ends; pairs and lone surrogates as the UTF-8 conversion has them.
  EXPECT_EQ(LogFileBytes(u"\u00E4\n\U0001F3E0x\u20AC"), "\xC3\xA4\r\n\xF0\x9F\x8F\xA0x\xE2\x82\xAC");
  EXPECT_EQ(LogFileBytes(std::u16string(u"\xD800\n\xDC00")), "\xEF\xBF\xBD\r\n\xEF\xBF\xBD");
  EXPECT_EQ(LogFileBytes(std::u16string(u"\xD800\u00E9\xDC00")), "\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD");
}

std::tm Noon() {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 5;
  when.tm_hour = 9;
  when.tm_min = 7;
  return when;
}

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
            "<NoD84Errors/>\n<Summen>\n<Summe>21.00</Summe>\n<SummeBrutto>24.99</SummeBrutto>\n</Summen>\n</TendiroLog>");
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

}  // namespace
