/*
 * Drives CXMLSaxWriter through documents in memory and on disk and compares the resulting bytes.
 * The same sample goes out as writer calls and as a saved tree, which ties the streaming output to
 * CXMLDocument::Save. Call order matters throughout: StartDocument opens the output, elements nest
 * inside it, and EndDocument finishes it, after which the writer can take another document. The
 * file tests also look at the target path while a document is still open.
 */
#include "print/xml/XMLSaxWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "print/xml/XMLDocument.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::RaisedBy;
using test::Utf8;

// The false passed last to StartDocument leaves the stream with the caller, so `out` can still be
// read after EndDocument.
std::string Written(bool formatted, void (*write)(CXMLSaxWriter&)) {
  std::ostringstream out;
  CXMLSaxWriter writer;
  writer.StartDocument(&out, formatted, false);
  write(writer);
  writer.EndDocument();
  return out.str();
}

// a x="1" ( b("t"), c, d(binary 00 01 02) ) as writer calls and as a tree.
void WriteSample(CXMLSaxWriter& w) {
  CXMLAttribut x(u"x", u"1");
  // Attributes are passed as an array of pointers ended by a null; a null array means none.
  CXMLAttribut* attributes[] = {&x, nullptr};
  w.StartElement(u"a", attributes);
  w.StartElement(u"b", nullptr);
  w.Characters(u"t<&>");
  w.EndElement();
  w.StartElement(u"c", nullptr);
  w.EndElement();
  w.StartElement(u"d", nullptr);
  const unsigned char bytes[] = {0, 1, 2};
  // Three bytes fill one base64 group exactly, so 00 01 02 becomes AAEC without padding. The true
  // asks for the CDATA wrapping.
  w.Data(bytes, 3, true);
  w.EndElement();
  w.EndElement();
}

TEST(XMLSaxWriter, WritesTheBytesOfTheSavedTree) {
  auto document = test::NewDocument();
  CXMLNode* a = document->CreateRoot(u"a");
  a->SetAttribute(u"x", u"1");
  a->CreateChild(u"b", nullptr)->SetTextChildValue(u"t<&>");
  a->CreateChild(u"c", nullptr);
  const unsigned char bytes[] = {0, 1, 2};
  a->CreateChild(u"d", nullptr)->CreateBinChild()->SetData(bytes, 3);
  for (bool formatted : {true, false})
    EXPECT_EQ(Written(formatted, WriteSample), test::Saved(*document, formatted));
  // The literal is needed besides the comparison above, which would still pass if tree and writer
  // changed in the same way.
  EXPECT_EQ(Written(true, WriteSample),
            "<?xml version=\"1.0\"?>\n<a x=\"1\">\n\t<b>t&#x3c;&#x26;&#x3e;</b>\n\t<c/>\n\t<d><![CDATA[AAEC\n]]></d>\n</a>");
}

TEST(XMLSaxWriter, TypedValuesAndData) {
  // A negative day shortens the date to year and month. Empty data gives a bare CDATA section,
  // while "ab" gives YWI= plus a line feed.
  const struct {
    void (*write)(CXMLSaxWriter&);
    std::string body;
  } cases[] = {
      {[](CXMLSaxWriter& w) { w.Bool(true, false); }, "true"},
      {[](CXMLSaxWriter& w) { w.Bool(true, true); }, "1"},
      {[](CXMLSaxWriter& w) { w.Data(nullptr, 0, true); }, "<![CDATA[]]>"},
      {[](CXMLSaxWriter& w) { w.Data(reinterpret_cast<const unsigned char*>("ab"), 2, false); }, "YWI=\n"},
      {[](CXMLSaxWriter& w) { w.Date(2009, 12, -1); }, "2009-12"},
      {[](CXMLSaxWriter& w) { w.DateTime(2009, 12, 14, 8, 5, 0); }, "2009-12-14T08:05:00"},
      {[](CXMLSaxWriter& w) { w.Time(23, 59, 59); }, "23:59:59"},
      {[](CXMLSaxWriter& w) { w.Double(0.1); }, "0.1"},
      {[](CXMLSaxWriter& w) { w.Long(-7); }, "-7"},
      {[](CXMLSaxWriter& w) { w.Characters(nullptr); }, ""},
  };
  // The null text case has an empty body, yet expects <v leer=""></v> rather than <v leer=""/>:
  // the call closes the start tag even though it writes no characters.
  for (const auto& c : cases) {
    std::ostringstream out;
    CXMLSaxWriter writer;
    writer.StartDocument(&out, true, false);
    CXMLAttribut empty(u"leer", u"");
    CXMLAttribut* attributes[] = {&empty, nullptr};
    writer.StartElement(u"v", attributes);
    c.write(writer);
    writer.EndElement();
    writer.EndDocument();
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\"?>\n<v leer=\"\">" + c.body + "</v>");
  }
}

// One writer takes all the refusals in turn, so a refused call must leave its state fit for the
// correct calls that follow.
TEST(XMLSaxWriter, RefusesWrongSequences) {
  std::ostringstream out;
  CXMLSaxWriter writer;
  EXPECT_EQ(RaisedBy([&] { writer.StartElement(u"a", nullptr); }).id, 1);
  EXPECT_EQ(Utf8(RaisedBy([&] { writer.EndDocument(); }).message.c_str()), "Das Dokument wurde nicht geöffnet.");
  writer.StartDocument(&out, true, false);
  EXPECT_EQ(RaisedBy([&] { writer.StartDocument(&out, true, false); }).id, 1);
  const auto noElement = RaisedBy([&] { writer.EndElement(); });
  EXPECT_EQ(noElement.id, 1);
  EXPECT_EQ(Utf8(noElement.message.c_str()), "Falsches XML-Format beim Schreiben.");
  writer.StartElement(u"a", nullptr);
  EXPECT_EQ(RaisedBy([&] { writer.Characters(u"\u0001"); }).id, 5);
  EXPECT_EQ(RaisedBy([&] { writer.Date(2009, -1, 14); }).id, 7);
  // Element a is still open here. The refusal keeps the document open, which lets the next two
  // calls finish it.
  EXPECT_EQ(RaisedBy([&] { writer.EndDocument(); }).id, 8);
  writer.EndElement();
  writer.EndDocument();
  // The refused text had closed the start tag already.
  EXPECT_EQ(out.str(), "<?xml version=\"1.0\"?>\n<a>\n</a>");

  std::ostringstream bad;
  // The stream has already failed before the writer sees it, so StartDocument itself raises. A
  // stream has no path, hence the empty quotes in the message.
  bad.setstate(std::ios::failbit);
  const auto raised = RaisedBy([&] { writer.StartDocument(&bad, true, false); });
  EXPECT_EQ(raised.id, 1);
  EXPECT_EQ(Utf8(raised.message.c_str()), "Fehler beim Speichern von ''.");
}

TEST(XMLSaxWriter, OwnStreamIsDeletedAtTheEnd) {
  auto* stream = new std::ostringstream;  // the writer deletes it: a leak would show under ASan
  CXMLSaxWriter writer;
  writer.StartDocument(stream, false, true);
  writer.StartElement(u"a", nullptr);
  writer.EndElement();
  writer.EndDocument();
}

class XMLSaxWriterFile : public testing::Test {
 protected:
  test::TempFolder folder;
};

TEST_F(XMLSaxWriterFile, ReplacesTheFileOnlyWhenTheDocumentEnds) {
  const std::string path = folder.File("ausgabe.fo");
  test::WriteFile(path, "alt");
  {
    // The inner scope destroys the writer with root still open, before the checks below it run.
    CXMLSaxWriter writer;
    writer.StartDocument(test::Utf16(path).c_str(), true);
    writer.StartElement(u"root", nullptr);
    EXPECT_EQ(test::ReadFile(path), "alt");
  }  // destroyed unfinished: the previous file stays, no temporary is left
  EXPECT_EQ(test::ReadFile(path), "alt");
  EXPECT_EQ(folder.Listing(), "ausgabe.fo");

  CXMLSaxWriter writer;
  for (const char* text : {"eins", "zwei"}) {  // one writer, two documents
    writer.StartDocument(test::Utf16(path).c_str(), false);
    writer.StartElement(u"root", nullptr);
    writer.Characters(test::Utf16(text).c_str());
    writer.EndElement();
    writer.EndDocument();
    EXPECT_EQ(test::ReadFile(path), std::string("<?xml version=\"1.0\"?><root>") + text + "</root>");
  }
  EXPECT_EQ(folder.Listing(), "ausgabe.fo");

  // The folder fehlt does not exist, so opening fails at once, and the writer is left with no
  // document open.
  const std::string missing = folder.File("fehlt/x.fo");
  const auto raised = RaisedBy([&] { writer.StartDocument(test::Utf16(missing).c_str(), true); });
  EXPECT_EQ(raised.id, 1);
  EXPECT_EQ(Utf8(raised.message.c_str()), "Fehler beim Speichern von '" + missing + "'.");
  EXPECT_EQ(RaisedBy([&] { writer.StartElement(u"a", nullptr); }).id, 1);  // no document open
}

}  // namespace
}  // namespace orvoxmln
