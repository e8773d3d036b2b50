/*
 * Builds documents through the node interface, saves them and compares the result with exact bytes
 * or with the id of the exception raised. Saves go to a string through Saved, to a stream, or to a
 * file in a temporary folder. The table tests give each case a new document and a function that
 * fills it. The file tests share a fixture with a ready document, and besides the return of SaveTo
 * they check the content and the folder listing, so that a changed target or a leftover file is
 * noticed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

#include "print/xml/XMLDocument.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::RaisedBy;
using test::Saved;
using test::Utf8;

// Begins each expected output except that of a document without a root, which is empty. The
// formatted form goes on with a line break, the compact form with the next tag.
const std::string kDecl = "<?xml version=\"1.0\"?>";

// Pairs one way of building a document with both of its written forms.
struct SaveCase {
  const char* name;
  std::function<void(CXMLDocument&)> build;
  std::string formatted;
  std::string compact;
};

TEST(XMLSave, WritesTheTreeByteForByte) {
  // Encoded, these 24 bits split into the six-bit values 0, 0, 4, 2, which are the letters AAEC.
  // The writer puts a line feed after them in both forms.
  const unsigned char bytes[] = {0, 1, 2};
  const SaveCase cases[] = {
      {"elements", [](CXMLDocument& d) {
         CXMLNode* a = d.CreateRoot(u"a");
         a->CreateChild(u"b", nullptr)->SetTextChildValue(u"t");
         a->CreateChild(u"c", nullptr);
       },
       kDecl + "\n<a>\n\t<b>t</b>\n\t<c/>\n</a>", kDecl + "<a><b>t</b><c/></a>"},
      {"text first", [](CXMLDocument& d) {
         // Text as the first child turns off indentation inside p, since added white space would
         // become part of its content.
         CXMLNode* p = d.CreateRoot(u"p");
         p->CreateTextChild(u"x");
         p->CreateChild(u"i", nullptr)->SetTextChildValue(u"y");
       },
       kDecl + "\n<p>x<i>y</i></p>", kDecl + "<p>x<i>y</i></p>"},
      {"text after an element", [](CXMLDocument& d) {
         // The element comes first and gets its own line, but after the text x the end tag follows
         // directly, even in the formatted form.
         CXMLNode* p = d.CreateRoot(u"p");
         p->CreateChild(u"i", nullptr)->SetTextChildValue(u"y");
         p->CreateTextChild(u"x");
       },
       kDecl + "\n<p>\n\t<i>y</i>x</p>", kDecl + "<p><i>y</i>x</p>"},
      {"empty binary", [](CXMLDocument& d) { d.CreateRoot(u"d")->CreateBinChild(); },
       kDecl + "\n<d><![CDATA[]]></d>", kDecl + "<d><![CDATA[]]></d>"},
      {"binary", [&](CXMLDocument& d) { d.CreateRoot(u"d")->CreateBinChild()->SetData(bytes, 3); },
       kDecl + "\n<d><![CDATA[AAEC\n]]></d>", kDecl + "<d><![CDATA[AAEC\n]]></d>"},
      {"attributes and escapes", [](CXMLDocument& d) {
         // Markup characters and both kinds of quotes become hexadecimal references in values and
         // in text alike, while Ä is written as its two UTF-8 bytes.
         CXMLNode* e = d.CreateRoot(u"e");
         e->SetAttribute(u"k", u"x<y>&'\"");
         e->SetAttribute(u"u", u"Ä");
         e->CreateTextChild(u"a<b & 'c'");
       },
       kDecl + "\n<e k=\"x&#x3c;y&#x3e;&#x26;&#x27;&#x22;\" u=\"\xC3\x84\">a&#x3c;b &#x26; &#x27;c&#x27;</e>",
       kDecl + "<e k=\"x&#x3c;y&#x3e;&#x26;&#x27;&#x22;\" u=\"\xC3\x84\">a&#x3c;b &#x26; &#x27;c&#x27;</e>"},
      {"nested", [](CXMLDocument& d) {
         d.CreateRoot(u"a")->CreateChild(u"b", nullptr)->CreateChild(u"c", nullptr);
       },
       kDecl + "\n<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>", kDecl + "<a><b><c/></b></a>"},
      {"doctype", [](CXMLDocument& d) {
         // A system id is not parsed for references, so its & has to be written as it stands and
         // not escaped.
         d.SetDTDRef(u"a", u"a&b.dtd");
         d.CreateRoot(u"a");
       },
       kDecl + "\n<!DOCTYPE a SYSTEM \"a&b.dtd\">\n<a/>", kDecl + "<!DOCTYPE a SYSTEM \"a&b.dtd\"><a/>"},
      {"doctype with a quotation mark", [](CXMLDocument& d) {
         // A quotation mark inside the path makes the writer enclose it in apostrophes.
         d.SetDTDRef(u"a", u"sa\"gt.dtd");
         d.CreateRoot(u"a");
       },
       kDecl + "\n<!DOCTYPE a SYSTEM 'sa\"gt.dtd'>\n<a/>", kDecl + "<!DOCTYPE a SYSTEM 'sa\"gt.dtd'><a/>"},
      {"doctype removed by an empty path", [](CXMLDocument& d) {
         d.SetDTDRef(u"a", u"a.dtd");
         d.SetDTDRef(u"a", u"");
         d.CreateRoot(u"a");
       },
       kDecl + "\n<a/>", kDecl + "<a/>"},
      {"no root", [](CXMLDocument&) {}, "", ""},
  };
  for (const auto& c : cases) {
    auto document = test::NewDocument();
    // The document is built once and saved twice, so the first save must leave the tree as it was.
    c.build(*document);
    EXPECT_EQ(Saved(*document, true), c.formatted) << c.name;
    EXPECT_EQ(Saved(*document, false), c.compact) << c.name;
  }
}

TEST(XMLSave, RefusesWhatCannotBeWritten) {
  const struct {
    const char* name;
    std::function<void(CXMLDocument&)> build;
    // Characters that XML cannot hold give 5; a DOCTYPE that cannot be written gives 3.
    int id;
  } cases[] = {
      {"attribute value", [](CXMLDocument& d) { d.CreateRoot(u"a")->SetAttribute(u"k", u"\u0001"); }, 5},
      {"unpaired surrogate in a value", [](CXMLDocument& d) { d.CreateRoot(u"a")->SetAttribute(u"k", u"\xDC00"); },
       5},
      {"doctype name", [](CXMLDocument& d) {
         // An XML name must not begin with a digit.
         d.SetDTDRef(u"1a", u"a.dtd");
         d.CreateRoot(u"a");
       },
       3},
      {"doctype path with both quotes", [](CXMLDocument& d) {
         // Either quote can enclose a system id, but not when the id contains both.
         d.SetDTDRef(u"a", u"'\".dtd");
         d.CreateRoot(u"a");
       },
       3},
  };
  for (const auto& c : cases) {
    auto document = test::NewDocument();
    // Runs outside RaisedBy, because the setters accept these values and the refusal is expected
    // from the save.
    c.build(*document);
    EXPECT_EQ(RaisedBy([&] { Saved(*document, true); }).id, c.id) << c.name;
  }
}

// A stream that takes `room` bytes and then fails.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::size_t room) : m_room(room) {}

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    // With room for 10, a write of 21 bytes returns 10 and leaves no room. The stream takes the
    // short count as a failure and sets its badbit.
    const std::streamsize taken = std::min<std::streamsize>(n, static_cast<std::streamsize>(m_room));
    m_room -= static_cast<std::size_t>(taken);
    return taken;
  }
  // Refuses single characters even while there is room left.
  int_type overflow(int_type) override { return traits_type::eof(); }

 private:
  std::size_t m_room;
};

TEST(XMLSave, StreamFailuresAreReported) {
  auto document = test::NewDocument();
  document->CreateRoot(u"a")->SetTextChildValue(u"Inhalt");
  std::ostringstream bad;
  // The stream is already bad before the save starts, so this covers the failure at the outset;
  // the buffer below covers one during output.
  bad.setstate(std::ios::badbit);
  const auto before = RaisedBy([&] { document->Save(bad, true); });
  EXPECT_EQ(before.id, 1);
  EXPECT_EQ(Utf8(before.message.c_str()), "Fehler beim Speichern von 'Stream'.");

  // Ten bytes are fewer than the 21 of the XML declaration, so the failure comes whatever the size
  // of the single writes.
  FailingBuffer buffer(10);
  std::ostream full(&buffer);
  EXPECT_EQ(RaisedBy([&] { document->Save(full, true); }).id, 1);
}

// GoogleTest makes a new fixture for each test, so each has its own folder and its own document
// with the root neu.
class XMLSaveFile : public testing::Test {
 protected:
  test::TempFolder folder;
  test::DocumentPtr document = test::NewDocument();
  void SetUp() override { document->CreateRoot(u"neu")->SetAttribute(u"k", u"v"); }
  // Saves in the compact form; an id of 0 in the result means that nothing was raised.
  test::Raised SaveTo(const std::string& path) {
    const std::u16string wide = test::Utf16(path);
    return RaisedBy([&] { document->Save(wide.c_str(), false); });
  }
};

TEST_F(XMLSaveFile, ReplacesTheFileAndKeepsItsPermissions) {
  const std::string path = folder.File("vorlage.xml");
  test::WriteFile(path, "alt");
  ::chmod(path.c_str(), 0640);
  EXPECT_EQ(SaveTo(path).id, 0);
  EXPECT_EQ(test::ReadFile(path), kDecl + "<neu k=\"v\"/>");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask removes the file type bits and leaves the permissions. They must be those set by
  // chmod above, not the defaults of a newly created file.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The target is the one name in the folder, so the save left no other file behind.
  EXPECT_EQ(folder.Listing(), "vorlage.xml");

  // Without a path or a root nothing happens.
  document->Save(static_cast<const char16_t*>(nullptr), true);
  test::NewDocument()->Save(test::Utf16(folder.File("leer.xml")).c_str(), true);
  EXPECT_EQ(folder.Listing(), "vorlage.xml");
}

TEST_F(XMLSaveFile, MissingFolderNamesThePath) {
  // The folder fehlt does not exist, and the save has to report that rather than create it.
  const std::string path = folder.File("fehlt/x.xml");
  const auto raised = SaveTo(path);
  EXPECT_EQ(raised.id, 1);
  EXPECT_EQ(Utf8(raised.message.c_str()), "Fehler beim Speichern von '" + path + "'.");
}

// Read-only means no write bit for the owner, even for root, who passes access().
TEST_F(XMLSaveFile, ReadOnlyFileStaysAsItWas) {
  const std::string path = folder.File("schreibgeschuetzt.xml");
  test::WriteFile(path, "alt");
  ::chmod(path.c_str(), 0444);
  const auto raised = SaveTo(path);
  EXPECT_EQ(raised.id, 1);
  EXPECT_EQ(Utf8(raised.message.c_str()), "Fehler beim Speichern von '" + path + "'.");
  // The old content and an unchanged listing together show that the refused save neither wrote to
  // the file nor left another one beside it.
  EXPECT_EQ(test::ReadFile(path), "alt");
  EXPECT_EQ(folder.Listing(), "schreibgeschuetzt.xml");
}

TEST_F(XMLSaveFile, FailedSaveLeavesThePreviousFile) {
  const std::string path = folder.File("vorlage.xml");
  test::WriteFile(path, "alt");
  // The root itself can be written, and the forbidden character sits in its child, later in
  // document order. The existing file must therefore not be emptied or overwritten before the
  // whole document has proved writable.
  document->GetRoot()->CreateChild(u"kind", nullptr)->SetAttribute(u"k", u"a\u0001");
  EXPECT_EQ(SaveTo(path).id, 5);
  EXPECT_EQ(test::ReadFile(path), "alt");
  EXPECT_EQ(folder.Listing(), "vorlage.xml");
}

}  // namespace
}  // namespace orvoxmln
