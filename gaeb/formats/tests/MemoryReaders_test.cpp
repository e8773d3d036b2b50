// The readers' memory entries read as their file entries do: the same tree and the same messages
// for a file and for its bytes (GXML_Root::ReadBytes), or a memory stream of them
// (GAEB_GAEB_Root::ReadGaeb2000 and ReadGaeb90).
#include <gtest/gtest.h>

#include <stdio.h>

#include <memory>
#include <string>

#include "gaeb/formats/G2K_FormatDispatch.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

enum class Format { Xml, Gaeb2000, Gaeb90 };

struct Case {
  const char* path;
  Format format;
};

// GoogleTest prints the parameter of a failing case through this operator; without it the struct
// would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.path; }

const Case kCases[] = {
    {GXML_TEST_DATA "/x83-latin1-declared.x83", Format::Xml},
    {GXML_TEST_DATA "/wrong-end-tag.x83", Format::Xml},
    {G2K_TEST_DATA "/tender-3.1.x83", Format::Xml},
    {TENDIRO_EXAMPLES "/Einfamilienhaus.x83", Format::Xml},
    {G2K_TEST_DATA "/utf16-le.p83", Format::Gaeb2000},
    {G2K_TEST_DATA "/utf16-be.p83", Format::Gaeb2000},
    {G2K_TEST_DATA "/charset-oem.p83", Format::Gaeb2000},
    {G2K_TEST_DATA "/mismatched-end.p83", Format::Gaeb2000},
    {TENDIRO_EXAMPLES "/Einfamilienhaus.p83", Format::Gaeb2000},
    {G2K_TEST_DATA "/record-81-columns.d83", Format::Gaeb90},
    {G2K_TEST_DATA "/complement-body-not-closed.d83", Format::Gaeb90},
    {TENDIRO_EXAMPLES "/Einfamilienhaus.d83", Format::Gaeb90},
};

// Severity, code, position and text of every message, one line each.
std::string XmlMessages(GXML_GAEB& root) {
  // The lines follow the order of the list, so comparing two results also compares the order in
  // which the messages were raised.
  std::string out;
  for (const GAEB_Error* e = root.GetMessages(); e; e = e->next) {
    GAEB_String text;
    e->FormatText(text);
    out += std::to_string(e->severity) + " " + std::to_string(e->code) + " " + std::to_string(e->line) + ":" +
           std::to_string(e->column) + " " + platform::ToUtf8(text.GetWide()) + "\n";
  }
  return out;
}

std::string XmlText(GXML_GAEB& root) {
  GAEB_String text;
  return platform::ToUtf8(root.ToXmlString(text).GetWide());
}

// Lets unique_ptr close the stream on every way out of the test. The deleter is not called for a
// null pointer, so a failed fmemopen does not reach fclose.
struct StreamCloser {
  void operator()(FILE* file) const { fclose(file); }
};

class MemoryReaders : public testing::TestWithParam<Case> {};

TEST_P(MemoryReaders, ReadAsTheFileReads) {
  const std::string path = GetParam().path;
  const std::u16string name = platform::FromUtf8(path);
  std::string bytes = G2K_ReadBytes(path);
  // Stops on a missing or empty fixture. Otherwise both entries might fail alike and the case
  // would pass without having compared anything.
  ASSERT_FALSE(bytes.empty());
  if (GetParam().format == Format::Xml) {
    GXML_GAEB fromFile, fromBytes;
    const bool fileRead = fromFile.ReadFile(name.c_str(), u"");
    // The expectation is the file entry's own answer and not true, so a file that is refused is a
    // valid case as long as both entries refuse it with the same tree and messages.
    EXPECT_EQ(fromBytes.ReadBytes(bytes), fileRead);
    EXPECT_EQ(XmlText(fromBytes), XmlText(fromFile));
    EXPECT_EQ(XmlMessages(fromBytes), XmlMessages(fromFile));
    return;
  }
  const bool gaeb90 = GetParam().format == Format::Gaeb90;
  GAEB_GAEB fromFile, fromStream;
  // Both roots get the same settings before reading, so that a later difference can only come from
  // the entry used.
  for (GAEB_GAEB* root : {&fromFile, &fromStream}) {
    root->ResetCharsetConversion();
    if (gaeb90) root->SetOptions(u"enableGaeb90");
  }
  const bool fileRead = fromFile.ReadFile(name.c_str());
  // fmemopen works directly on the buffer it is given, so `bytes` must outlive the stream and stay
  // unchanged meanwhile. It is declared earlier and therefore destroyed later.
  std::unique_ptr<FILE, StreamCloser> stream(fmemopen(bytes.data(), bytes.size(), "rb"));
  ASSERT_TRUE(stream);
  bool streamRead;
  if (gaeb90) {
    streamRead = fromStream.ReadGaeb90(stream.get(), name.c_str(), nullptr);
    G2K_DecodeStlbBau(fromStream);  // as ReadFile does after the GAEB 90 reader
  } else {
    streamRead = fromStream.ReadGaeb2000(stream.get(), name.c_str());
  }
  EXPECT_EQ(streamRead, fileRead);
  // The difference is a text that is empty for equal models, so a failure prints what differs.
  EXPECT_EQ(G2K_ModelDifference(fromFile, fromStream), "");
  EXPECT_EQ(G2K_MessageList(fromStream), G2K_MessageList(fromFile));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MemoryReaders, testing::ValuesIn(kCases));

}  // namespace
