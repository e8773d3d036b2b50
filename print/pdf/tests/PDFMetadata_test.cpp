// The XMP metadata stream: framed by the packet header, the padding and the trailer and never
// compressed; the packet built from the report's metadata record reads back as XML with the
// title, subject, creator, keywords, custom pairs and the creation date in XMP form. Texts XML
// cannot carry lose only their own place in the packet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFInfo.h"
#include "print/pdf/PDFMetadata.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/report/Metadata.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvopdf::test;
using orvoxmln::test::Dump;
using orvoxmln::test::LoadTree;
using orvoxmln::test::Utf8;

// The three escaped bytes are U+FEFF in UTF-8, so this constant is 53 bytes long; Packet() and the
// size check below both build on that length.
const std::string kHeader = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
const std::string kTrailer = "<?xpacket end='w'?>";

// A record as the print generator fills it for a bill.
CMetadata BillRecord() {
  CMetadata metadata;
  metadata.SetTitle(u"LV Rohbau");
  metadata.SetAuthor(u"M\u00FCller");
  metadata.SetSubject(u"Angebot <Los 2> & mehr");
  metadata.SetCreator(u"Tendiro");
  metadata.AddKeyword(u"Rohbau");
  metadata.AddKeyword(u"Stra\u00DFe");
  metadata.AddKeyValuePair(u"Bauvorhaben Nr", u"B 12");
  metadata.AddKeyValuePair(u"Vergabe", u"\u20AC 3");
  return metadata;
}

class MetadataTest : public ::testing::Test {
 protected:
  // The creation date goes into the Info dictionary and the packet, so the clock is pinned before
  // anything is written.
  void SetUp() override { platform::SetClock(FixedClock); }
  void TearDown() override { platform::SetClock(nullptr); }

  // Writes a one-page document with the record (none for null) and takes it apart.
  void Write(const CMetadata* metadata, bool compress = false) {
    COrvoPDFLib writer;
    CMemOutputStream output(4096);
    writer.SetOutputStream(&output);
    // The ASSERT macros return from the function they stand in, which is why this helper has to be
    // void and keeps its results in members.
    ASSERT_TRUE(writer.BeginOutput());
    writer.SetCompression(compress);
    writer.SetMetadata(metadata);
    ASSERT_TRUE(writer.CloseFile());
    // The date is taken from the writer itself, so a test can derive the expected XMP date without
    // knowing the time zone.
    m_date = Utf8(writer.GetPDFInfo()->GetCreationDate());
    m_file = Bytes(output.GetData(), output.GetLength());
    m_parsed = ParsePDF(m_file);
    ASSERT_EQ(m_parsed.error, "");
    // Object 2 is the catalog. Its /Metadata entry is the only way to the stream here, so a stream
    // the catalog does not name counts as absent.
    const std::string catalog = ObjectAt(m_file, m_parsed, 2);
    const std::size_t at = catalog.find("/Metadata ");
    // Skips the 10 characters of "/Metadata " and reads the object number behind them; atoi stops
    // at the blank before the generation number. Without the entry the text stays empty, which the
    // test without a record relies on.
    m_metadata = at == std::string::npos ? "" : ObjectAt(m_file, m_parsed, std::atoi(catalog.c_str() + at + 10));
  }
  // The packet between the header's line end and the padding.
  std::string Packet() const {
    const std::string body = StreamBody(m_metadata);
    const std::size_t start = kHeader.size() + 1;
    // Only the first row of the padding has 100 blanks between two line feeds; the later rows have
    // 99. The line feed found first still belongs to the packet, hence the + 1 in the cut below.
    const std::size_t padding = body.find("\n" + std::string(100, ' ') + "\n", start);
    return padding == std::string::npos ? "" : body.substr(start, padding + 1 - start);
  }
  // The packet read back by the XML library, as one line.
  std::string PacketTree() const {
    const std::string packet = Packet();
    const auto document = LoadTree(packet, true);
    return Dump(document->GetRoot());
  }

  std::string m_file;
  ParsedPDF m_parsed;
  std::string m_metadata;  // the metadata object's text
  std::string m_date;      // of the Info dictionary
};

TEST_F(MetadataTest, TheStreamIsFramedAndNeverCompressed) {
  const CMetadata record = BillRecord();
  // The stream has to come out the same with compression switched on, so both settings run through
  // identical checks.
  for (const bool compress : {false, true}) {
    Write(&record, compress);
    ASSERT_NE(m_metadata, "") << compress;
    EXPECT_NE(m_metadata.find("<<\n/Type /Metadata\n/Subtype /XML\n/Length "), std::string::npos) << m_metadata;
    EXPECT_EQ(m_metadata.find("/Filter"), std::string::npos);
    const std::string body = StreamBody(m_metadata);
    const std::string packet = Packet();
    ASSERT_NE(packet, "");
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(packet.rfind("<x:xmpmeta ", 0), 0u) << packet;
    EXPECT_EQ(packet.substr(packet.size() - 13), "</x:xmpmeta>\n");
    // 53 bytes of header, 1 line feed, 2001 bytes of padding and 19 bytes of trailer make 2074.
    EXPECT_EQ(body.size(), 2074 + packet.size());
    std::string padding(2001, ' ');
    // Line feeds stand at 100, 200 and so on up to 2000, so the padding ends with one and the
    // trailer starts a line of its own.
    for (std::size_t at = 100; at <= 2000; at += 100) padding[at] = '\n';
    EXPECT_EQ(body, kHeader + "\n" + packet + padding + kTrailer);
    EXPECT_NE(m_metadata.find(kTrailer + "\nendstream\nendobj\n"), std::string::npos);
  }
}

TEST_F(MetadataTest, ThePacketCarriesTheRecord) {
  const CMetadata record = BillRecord();
  Write(&record);
  const std::string createDate = Utf8(CPDFMetadata::XMPDateFromPDFDate(orvoxmln::test::Utf16(m_date)).c_str());
  // The character at index 14 of a PDF date is the zone sign. With Z the XMP form ends there and
  // has 20 characters; with + or - an offset such as +01:00 follows and makes it 25.
  ASSERT_EQ(createDate.size(), m_date.size() == 21 && m_date[14] == 'Z' ? 20u : 25u) << m_date;
  // attributes in the order set; the reader below lists the declarations sorted
  EXPECT_NE(Packet().find("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                          "xmlns:iX=\"http://ns.adobe.com/iX/1.0/\">"),
            std::string::npos)
      << Packet();
  // a reader takes the keywords' line end as a line feed
  const std::string expected =
      "x:xmpmeta[xmlns:x=adobe:ns:meta/ x:xmptk=XMP toolkit 2.9.1-14, framework 1.6]("
      "rdf:RDF[xmlns:iX=http://ns.adobe.com/iX/1.0/ xmlns:rdf=http://www.w3.org/1999/02/22-rdf-syntax-ns#]("
      "rdf:Description[xmlns:pdf=http://ns.adobe.com/pdf/1.3/ pdf:Producer=Orvo PDFLib 4.0 Unicode]("
      "pdf:Keywords(\"Rohbau\nStraße\")),"
      "rdf:Description[xmlns:pdfx=http://ns.adobe.com/pdfx/1.3/ Bauvorhaben\u21820020Nr=B 12 Vergabe=€ 3],"
      "rdf:Description[xmlns:xap=http://ns.adobe.com/xap/1.0/ xap:CreateDate=" + createDate + "],"
      "rdf:Description[xmlns:dc=http://purl.org/dc/elements/1.1/ dc:format=application/pdf]("
      "dc:title(rdf:Alt(rdf:li[xml:lang=x-default](\"LV Rohbau\"))),"
      "dc:description(rdf:Alt(rdf:li[xml:lang=x-default](\"Angebot <Los 2> & mehr\"))),"
      "dc:creator(rdf:Seq(rdf:li(\"Tendiro\"))))))";
  // The comparison covers the whole tree, so an added, missing or moved element fails it.
  // dc:creator holds the record's creator, and the author text appears nowhere. The blank in the
  // key "Bauvorhaben Nr" cannot stand in an XML name and is written as U+2182 followed by its code
  // in four hex digits, 0020.
  EXPECT_EQ(PacketTree(), expected);
}

TEST_F(MetadataTest, EmptyTextsKeepTheirElementsAndBadOnesLoseOnlyTheirPlace) {
  struct Case {
    const char* name;
    std::u16string title;
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    std::string expectedPart;    // in the packet tree
    std::string unexpectedPart;  // not in the packet tree
    std::string infoPart;        // in the Info dictionary
  };
  // A name in XML may not start with a digit, and U+0001 is no XML character at all. A bad key or
  // value drops its whole pair while the next pair stays; a bad title leaves its element empty.
  // The Info dictionary keeps all of these texts, with the blank in a key written as #20. The
  // literal "\x01" "b)" is split because b would otherwise be read as a further hex digit.
  const std::vector<Case> cases = {
      {"empty title", u"", {}, "dc:title(rdf:Alt(rdf:li[xml:lang=x-default])),", "pdfx", "/CreationDate"},
      {"a key XML refuses as a name",
       u"T",
       {{u"1 Nr", u"refused"}, {u"Los", u"kept"}},
       "xmlns:pdfx=http://ns.adobe.com/pdfx/1.3/ Los=kept]",
       "refused",
       "/1#20Nr(refused)/Los(kept)"},
      {"a control character in a value", u"T", {{u"A", u"x\u0001y"}, {u"B", u"kept"}}, "/1.3/ B=kept]", "A=", "/A(x"},
      {"a control character in the title", u"a\u0001b", {}, "dc:title(rdf:Alt(rdf:li[xml:lang=x-default])),",
       "\"a", "/Title (a\x01" "b)"},
  };
  for (const Case& c : cases) {
    CMetadata record;
    record.SetTitle(c.title.c_str());
    for (const auto& [key, value] : c.pairs) record.AddKeyValuePair(key.c_str(), value.c_str());
    Write(&record);
    const std::string tree = PacketTree();
    EXPECT_NE(tree.find(c.expectedPart), std::string::npos) << c.name << "\n" << tree;
    EXPECT_EQ(tree.find(c.unexpectedPart), std::string::npos) << c.name << "\n" << tree;
    // Object 3 is the Info dictionary, which shows that the text was lost in the packet alone.
    EXPECT_NE(ObjectAt(m_file, m_parsed, 3).find(c.infoPart), std::string::npos) << c.name;
  }
}

TEST_F(MetadataTest, WithoutARecordThereIsNoStream) {
  Write(nullptr);
  EXPECT_EQ(m_metadata, "");
  EXPECT_EQ(m_file.find("/Metadata"), std::string::npos);
  // a record taken back again leaves no stream either
  const CMetadata record = BillRecord();
  // Write() sets the record just once, so the change from a record to null needs a writer driven
  // by hand.
  COrvoPDFLib writer;
  CMemOutputStream output;
  writer.SetOutputStream(&output);
  writer.BeginOutput();
  writer.SetMetadata(&record);
  writer.SetMetadata(nullptr);
  EXPECT_EQ(writer.GetXMPMetadata(), nullptr);
  writer.CloseFile();
  const std::string file = Bytes(output.GetData(), output.GetLength());
  EXPECT_EQ(file.find("/Metadata"), std::string::npos);
  EXPECT_EQ(ParsePDF(file).error, "");
}

TEST(XMPDate, ThePDFDateBecomesAnXMPDate) {
  struct Case {
    const char* pdf;
    const char* xmp;
  };
  // The first four are well formed: the apostrophes of the offset become a colon, and Z drops the
  // zero offset. Apart from the empty text, the others each break one thing, namely the closing
  // apostrophe, a digit of the seconds or the zone sign, and give an empty result instead of a
  // partial date.
  for (const Case& c : {Case{"20261213101500+01'00'", "2026-12-13T10:15:00+01:00"},
                        Case{"20260715140000+02'00'", "2026-07-15T14:00:00+02:00"},
                        Case{"20260115063000-05'30'", "2026-01-15T06:30:00-05:30"},
                        Case{"20260115120000Z00'00'", "2026-01-15T12:00:00Z"}, Case{"", ""},
                        Case{"20260115120000Z00'00", ""}, Case{"2026011512000xZ00'00'", ""},
                        Case{"20260115120000?00'00'", ""}}) {
    // Widens the text character by character, which is enough because the dates are plain ASCII.
    const std::u16string pdf(c.pdf, c.pdf + std::char_traits<char>::length(c.pdf));
    EXPECT_EQ(Utf8(CPDFMetadata::XMPDateFromPDFDate(pdf).c_str()), c.xmp) << c.pdf;
  }
}

TEST_F(MetadataTest, PdfinfoPrintsAPacketThatParsesAsXML) {
  if (!ToolAvailable("pdfinfo", "-v")) GTEST_SKIP() << "pdfinfo is not installed";
  orvoxmln::test::TempFolder folder;
  const std::string path = folder.File("meta.pdf");
  const CMetadata record = BillRecord();
  {
    // The block ends the life of the writer and the file stream before pdfinfo opens the path.
    COrvoPDFLib writer;
    CFileOutputStream output(orvoxmln::test::Utf16(path).c_str());
    writer.SetOutputStream(&output);
    ASSERT_TRUE(writer.BeginOutput());
    writer.SetMetadata(&record);
    ASSERT_TRUE(writer.CloseFile());
  }
  int status = 0;
  const std::string meta = RunTool({"pdfinfo", "-meta", path}, status);
  ASSERT_EQ(status, 0) << meta;
  // The tool's output is parsed as it comes, without Packet() cutting anything away first.
  const auto document = LoadTree(meta, true);
  const std::string tree = Dump(document->GetRoot());
  for (const char* part : {"(\"LV Rohbau\")", "(\"Angebot <Los 2> & mehr\")", "(\"Tendiro\")",
                           "pdf:Keywords(\"Rohbau\nStraße\")"}) {
    EXPECT_NE(tree.find(part), std::string::npos) << part << "\n" << tree;
  }
}

}  // namespace
