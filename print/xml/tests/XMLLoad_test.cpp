/*
 * Loads small XML texts and test files through the CXMLManager singleton and compares the
 * resulting trees, events and errors with literal strings. Tree tests run LoadTree and flatten the
 * root with Dump, while event tests pass a Recorder to LoadEvents and read its log once the load
 * has returned. Failing loads go through RaisedBy, which hands back the id and message of the
 * exception. Source offsets and the warning callback are settings of the shared manager, so a test
 * that changes one puts it back before it makes its checks.
 */
#include <gtest/gtest.h>
#include <xercesc/util/Base64.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <stdexcept>
#include <string>

#include "print/xml/XMLDocument.h"
#include "print/xml/XMLManager.h"
#include "print/xml/XMLSaxHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::Dump;
using test::LoadTree;
using test::RaisedBy;
using test::Utf8;

const std::string kData = ORVOXML_TEST_DATA;

TEST(XMLLoadTree, BuildsTheTreeFromTheParsersEvents) {
  // Has 27 attributes: two namespace declarations, k0 to k19 and five prefixed ones. Without
  // qualified names the prefixes fall away and later attributes act on earlier ones: p:k3='p'
  // replaces the value of k3 in its old place, q:k5='' removes k5, q:z='q' adds z and p:z='' takes
  // it out again, and p:e='' finds nothing to remove.
  std::string many = "<a xmlns:p='u' xmlns:q='v'";
  for (int i = 0; i < 20; ++i) many += " k" + std::to_string(i) + "='" + std::to_string(i) + "'";
  many += " p:k3='p' q:k5='' q:z='q' p:z='' p:e=''/>";
  // White space between tags is dropped in the case where it holds a line break, but a lone space
  // stays as text. Text on both sides of a comment or processing instruction joins into one child.
  // CDATA that decodes as Base64 becomes bytes even if it was meant as a word: abcd gives the
  // six-bit values 26, 27, 28, 29 and so 69 b7 1d.
  const struct {
    std::string xml;
    // True keeps prefixes and xmlns attributes in the tree; false drops both, so p:x='1' and
    // q:x='2' meet as one x, and the later value 2 wins.
    bool qualified;
    // In Dump's notation attributes stand in square brackets, children in parentheses, text in
    // quotation marks and binary data as hexadecimal after a #.
    std::string tree;
  } cases[] = {
      {"<a>\n\t<b/>\n</a>", false, "a(b)"},
      {"<a> <b/></a>", false, "a(\" \",b)"},
      {"<a>x<!--c-->y<?pi z?></a>", false, "a(\"xy\")"},
      {"<a>&lt;&#x41;&amp;</a>", false, "a(\"<A&\")"},
      {"<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ENTITY e 'Ent'>]><a>x&e;y</a>", false, "a(\"xEnty\")"},
      {"<d><![CDATA[AAEC]]></d>", false, "d(#000102)"},
      {"<d><![CDATA[a<b]]></d>", false, "d(\"a<b\")"},
      {"<d><![CDATA[abcd]]></d>", false, "d(#69b71d)"},
      {"<d>t<![CDATA[AAEC]]>u</d>", false, "d(\"t\",#000102,\"u\")"},
      {"<a k=''/>", false, "a"},
      {"<p:a xmlns:p='u' p:x='1'/>", false, "a[x=1]"},
      {"<p:a xmlns:p='u' p:x='1'/>", true, "p:a[xmlns:p=u p:x=1]"},
      {"<a xmlns='u' xmlns:p='v'><b/></a>", true, "a[xmlns=u xmlns:p=v](b)"},
      {"<p:a xmlns:p='u' xmlns:q='v' p:x='1' q:x='2'/>", false, "a[x=2]"},
      // Over sixteen attributes take the indexed path with the same effect.
      {many, false, "a[k0=0 k1=1 k2=2 k3=p k4=4 k6=6 k7=7 k8=8 k9=9 k10=10 k11=11 k12=12 k13=13 k14=14 k15=15 "
                    "k16=16 k17=17 k18=18 k19=19]"},
  };
  for (const auto& c : cases) {
    const auto document = LoadTree(c.xml, c.qualified);
    EXPECT_EQ(Dump(document->GetRoot()), c.tree) << c.xml;
  }
}

// CDATA becomes a binary child exactly when Xerces-C++ decodes it as RFC 2045 Base64, with the same
// bytes; the loader's own one-pass decoder must never differ.
TEST(XMLLoadTree, CdataIsBinaryExactlyWhenXercesDecodesIt) {
  namespace xc = XERCES_CPP_NAMESPACE;
  // The direct call of the Xerces-C++ decoder below uses fgMemoryManager, which is not set until
  // the platform has been initialized.
  CXMLManager::GetInstance();  // the Xerces-C++ platform
  // Covers full and padded groups, white space inside and around them, misplaced or surplus
  // padding, incomplete groups and a character outside the alphabet. AB== and AAF= carry set bits
  // that padding leaves unused: B is 000001, of which just the top two bits belong to the decoded
  // byte.
  const std::string texts[] = {"AAEC",  "AAE=",     "AA==",   "AB==",     "AAF=",      " A A\nE C\t", "AAECAAEC",
                               "AAEC=", "A===",     "====",   "AAE",      "AA=A",      "=AAE",        "AAEC AA==",
                               "AA==AAEC", "AAE-",  "/+9z", "AAEC\n\n", "", " ", "AAEC==", "AAE==", "AA="};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::u16string wide = test::Utf16(text);
    XMLSize_t length = 0;
    XMLByte* bytes = xc::Base64::decodeToXMLByte(wide.c_str(), &length, xc::XMLPlatformUtils::fgMemoryManager,
                                                 xc::Base64::Conf_RFC2045);
    // A decode that succeeds with no bytes does not count as binary, so both conditions are
    // needed.
    const bool binary = bytes && length > 0;
    const std::string expected = binary ? std::string(reinterpret_cast<const char*>(bytes), length) : "";
    // The decoder took this buffer from the memory manager passed to it, so it goes back there.
    // The bytes have been copied into expected by now.
    if (bytes) xc::XMLPlatformUtils::fgMemoryManager->deallocate(bytes);
    const test::DocumentPtr document = LoadTree("<d><![CDATA[" + text + "]]></d>");
    const CXMLNode* child = document->GetRoot()->GetFirstChild();
    // The child may be null, for which the left side is false. This has to be an ASSERT: if a
    // binary child was expected and another type came, the static_cast below would be invalid.
    ASSERT_EQ(child && child->GetNodeType() == CXMLNode::BINARY_NODE, binary);
    if (!binary) continue;
    const unsigned char* data = nullptr;
    int32_t count = 0;
    static_cast<const CXMLBinNode*>(child)->GetData(data, count);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count)), expected);
  }
}

TEST(XMLLoadTree, DefaultNamespaceReadsBackAfterASave) {
  // With qualified names the xmlns declaration is kept as an ordinary attribute of the root. The
  // save has to write it once, on the root alone, or the second dump would show it missing or
  // repeated on b.
  const auto document = LoadTree("<a xmlns='u'><b x='1'/></a>", true);
  const auto again = LoadTree(test::Saved(*document, true), true);
  EXPECT_EQ(Dump(again->GetRoot()), "a[xmlns=u](b[x=1])");
}

// Records the events of a load as one line.
class Recorder : public CXMLSaxHandler {
 public:
  std::string log;
  // One entry for each start tag, in document order.
  std::vector<uint32_t> offsets;
  void StartDocument() override { Add("SD"); }
  void EndDocument() override { Add("ED"); }
  void StartElement(const char16_t*, const char16_t* localName, const char16_t*, CXMLSaxAttribut** attributes) override {
    std::string entry = "SE(" + Utf8(localName);
    // The attribute array has no count; a null pointer ends it.
    for (; *attributes; ++attributes) entry += " " + Utf8((*attributes)->GetQName()) + "=" + Utf8((*attributes)->GetValue());
    Add(entry + ")");
    // The offset has to be read inside the callback, because it is 0 again once the load is over.
    offsets.push_back(GetSourceOffset());
  }
  void EndElement(const char16_t*, const char16_t* localName, const char16_t*) override {
    Add("EE(" + Utf8(localName) + ")");
  }
  void Characters(const char16_t* text) override { Add("C(" + Utf8(text) + ")"); }
  void StartCDATA() override { Add("SC"); }
  void EndCDATA() override { Add("EC"); }
  void StartDTD(const char16_t* name, const char16_t*, const char16_t* systemId) override {
    // An absent system id shows up as <null> in the log, as for a DOCTYPE with just an internal
    // subset.
    Add("DTD(" + Utf8(name) + "," + Utf8(systemId) + ")");
  }
  void StartNamespace(const char16_t* prefix, const char16_t* uri) override {
    Add("NS(" + Utf8(prefix) + "=" + Utf8(uri) + ")");
  }
  void EndNamespace(const char16_t* prefix) override { Add("EN(" + Utf8(prefix) + ")"); }

 private:
  void Add(const std::string& entry) { log += (log.empty() ? "" : " ") + entry; }
};

// Runs one validating load of a text in memory. The bytes are passed by pointer, so xml has to
// outlive the call, and the events have been delivered when it returns.
void LoadEvents(const std::string& xml, CXMLSaxHandler* handler) {
  CXMLManager::GetInstance().LoadDocument(reinterpret_cast<const unsigned char*>(xml.data()),
                                          static_cast<uint32_t>(xml.size()), handler, true, false, nullptr, false,
                                          false);
}

TEST(XMLLoadEvents, DeliversSimplifiedEvents) {
  // Events differ from the tree in places: an attribute with an empty value is still reported, as
  // k= shows. White space with a line break is left out between tags but kept inside CDATA. A
  // namespace is announced before the text that precedes its element, hence NS(p=u) ahead of C(t).
  const struct {
    std::string xml;
    std::string events;
  } cases[] = {
      {"<a>x<!--c-->y</a>", "SD SE(a) C(xy) EE(a) ED"},
      {"<a>\n\t<b k='' l='1'/>  </a>", "SD SE(a) SE(b k= l=1) EE(b) C(  ) EE(a) ED"},
      {"<d><![CDATA[AAEC]]></d>", "SD SE(d) SC C(AAEC) EC EE(d) ED"},
      {"<d><![CDATA[ \n ]]></d>", "SD SE(d) SC C( \n ) EC EE(d) ED"},
      {"<r>t<p:a xmlns:p='u'/></r>", "SD SE(r) NS(p=u) C(t) SE(a) EE(a) EN(p) EE(r) ED"},
      {"<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>&#x263a;</a>", "SD DTD(a,<null>) SE(a) C(\xE2\x98\xBA) EE(a) ED"},
  };
  for (const auto& c : cases) {
    // A new Recorder for each case, since the log keeps growing over its lifetime.
    Recorder recorder;
    LoadEvents(c.xml, &recorder);
    EXPECT_EQ(recorder.log, c.events) << c.xml;
  }
}

TEST(XMLLoadEvents, SourceOffsetGrowsDuringALoadWithOffsetsOn) {
  const std::string xml = "<r><a/><b/><c/></r>";
  Recorder recorder;
  CXMLManager::GetInstance().SetCalculateSourceOffsets(true);
  LoadEvents(xml, &recorder);
  // Switched off before the first check, because a failing ASSERT leaves the test at once and
  // would keep offsets on for the tests that follow.
  CXMLManager::GetInstance().SetCalculateSourceOffsets(false);
  // The start tags of r, a, b and c.
  ASSERT_EQ(recorder.offsets.size(), 4u);
  for (std::size_t i = 1; i < recorder.offsets.size(); ++i) EXPECT_GT(recorder.offsets[i], recorder.offsets[i - 1]);
  EXPECT_EQ(recorder.GetSourceOffset(), 0u);

  Recorder off;
  LoadEvents(xml, &off);
  // Constructs four zeros: with the setting off, callbacks still arrive but each reads offset 0.
  EXPECT_EQ(off.offsets, std::vector<uint32_t>(4, 0));
}

TEST(XMLLoadFailures, FileThatBreaksItsDtd) {
  const std::string path = kData + "/dtd-missing-attribute.xml";
  CXMLDocument* document = nullptr;
  const auto raised = RaisedBy([&] {
    document = CXMLManager::GetInstance().LoadDocument(test::Utf16(path).c_str(), true, false, nullptr, false, false);
  });
  // The exception leaves LoadDocument before the assignment, so the pointer keeps its initial null
  // and there is nothing to release.
  EXPECT_EQ(document, nullptr);
  EXPECT_EQ(raised.id, 2);
  const std::string message = Utf8(raised.message.c_str());
  // Searching backwards from position 0 can match just at the start, which makes this a prefix
  // test. The loader's own text gives the path and line, and the parser's message follows in
  // quotation marks.
  EXPECT_EQ(message.rfind("Fehler beim Einlesen:\nDatei: '" + path + "'  Zeile '5':\n\n'", 0), 0u) << message;
  EXPECT_NE(message.find("Nr"), std::string::npos) << message;  // the parser's own text

  // Valid, and without a DOCTYPE (not validated) both load with validate on.
  for (const char* name : {"/dtd-valid.xml", "/no-doctype.xml"}) {
    // LoadDocument returns a raw pointer that the caller owns; DocumentPtr releases it at the end
    // of each round.
    test::DocumentPtr loaded(
        CXMLManager::GetInstance().LoadDocument(test::Utf16(kData + name).c_str(), true, false, nullptr, false, false));
    EXPECT_EQ(Utf8(loaded->GetRoot()->GetTagName()), "Vorlage");
  }
  Recorder recorder;
  CXMLManager::GetInstance().LoadDocument(test::Utf16(kData + "/dtd-valid.xml").c_str(), &recorder, true, false,
                                          nullptr, false, false);
  // The line breaks and indentation between elements give no C entries, and the system id is the
  // bare file name without the folder.
  EXPECT_EQ(recorder.log, "SD DTD(Vorlage,vorlage.dtd) SE(Vorlage) SE(Name) C(Angebot) EE(Name) SE(Wert Nr=1) "
                          "C(12.5) EE(Wert) EE(Vorlage) ED");
}

TEST(XMLLoadFailures, BuffersAndParameters) {
  const auto syntax = RaisedBy([] { LoadTree("<a>\n<b></a>"); });
  EXPECT_EQ(syntax.id, 2);
  EXPECT_EQ(Utf8(syntax.message.c_str()).rfind("Fehler beim Einlesen:\nDatei: 'Memfile'  Zeile '2':", 0), 0u);

  Recorder recorder;
  auto& manager = CXMLManager::GetInstance();
  // The array has five elements with its terminating zero; the loads below pass 4, the length of
  // the markup.
  const unsigned char bytes[] = "<a/>";
  // Four bad calls: null data for events, size 0, null data for a tree and a null handler. Each
  // has to be refused with id 1 before parsing, which the empty log confirms for the three that
  // could reach a handler or share it.
  for (const auto& load : std::initializer_list<std::function<void()>>{
           [&] { manager.LoadDocument(nullptr, 4, &recorder, true, false, nullptr, false, false); },
           [&] { manager.LoadDocument(bytes, 0, &recorder, true, false, nullptr, false, false); },
           [&] { test::DocumentPtr(manager.LoadDocument(nullptr, 4, true, false, nullptr, false, false)); },
           [&] { manager.LoadDocument(bytes, 4, static_cast<CXMLSaxHandler*>(nullptr), true, false, nullptr, false, false); },
       }) {
    const auto raised = RaisedBy(load);
    EXPECT_EQ(raised.id, 1);
    EXPECT_EQ(Utf8(raised.message.c_str()), "ungültige Parameter");
  }
  EXPECT_EQ(recorder.log, "");  // no parse began

  const auto missing = RaisedBy([&] {
    test::DocumentPtr(manager.LoadDocument(u"/nicht/da.xml", true, false, nullptr, false, false));
  });
  // An id of 0 from RaisedBy means that nothing was raised. The exact id is left open here, but
  // the message has to name the path.
  EXPECT_NE(missing.id, 0);
  EXPECT_NE(Utf8(missing.message.c_str()).find("/nicht/da.xml"), std::string::npos);

  // Comes last because the checks above need a working platform. From here on a tree load and an
  // event load both have to raise id 4.
  test::UninitializedPlatform uninitialized;
  EXPECT_EQ(RaisedBy([] { LoadTree("<a/>"); }).id, 4);
  EXPECT_EQ(RaisedBy([&] { LoadEvents("<a/>", &recorder); }).id, 4);
}

TEST(XMLLoadFailures, WarningsDoNotStopALoad) {
  std::vector<std::string> warnings;
  // The callback captures the local vector by reference, so it must be removed again before the
  // test ends; a later warning would otherwise write to a destroyed object.
  CXMLManager::GetInstance().SetWarningCallback(
      [&](const char16_t*, uint64_t, const char16_t* message) { warnings.push_back(Utf8(message)); });
  const auto document = LoadTree(
      "<!DOCTYPE a [<!ELEMENT a EMPTY><!ATTLIST a k CDATA #IMPLIED><!ATTLIST a k CDATA #IMPLIED>]><a k='1'/>");
  CXMLManager::GetInstance().SetWarningCallback(nullptr);
  EXPECT_EQ(Dump(document->GetRoot()), "a[k=1]");
  // Declaring attribute k twice is legal but draws a warning. Its wording belongs to the parser,
  // so the test asks just that one arrived.
  EXPECT_FALSE(warnings.empty());
}

// Has no base class, so a handler for CXMLException or std::exception does not catch it.
struct OtherFailure {
  int code;
};

TEST(XMLLoadFailures, HandlerExceptionsPassUnchanged) {
  struct Throwing : CXMLSaxHandler {
    int kind = 0;
    void StartElement(const char16_t*, const char16_t* name, const char16_t*, CXMLSaxAttribut**) override {
      // Waits for b, so the exception is thrown in the middle of a load, with a still open.
      if (std::u16string_view(name) != u"b") return;
      if (kind == 0) throw CXMLException(42, u"vom Leser");
      throw OtherFailure{7};
    }
  } handler;
  const auto raised = RaisedBy([&] { LoadEvents("<a><b/></a>", &handler); });
  // Id and text must be those of the handler, not id 2 with the loader's own message around them.
  EXPECT_EQ(raised.id, 42);
  EXPECT_EQ(Utf8(raised.message.c_str()), "vom Leser");
  handler.kind = 1;
  try {
    LoadEvents("<a><b/></a>", &handler);
    // Without this a load that swallowed the exception would pass the test.
    ADD_FAILURE() << "nothing raised";
  } catch (const OtherFailure& e) {
    EXPECT_EQ(e.code, 7);
  }
}

TEST(XMLLoadRoundTrip, DocTypesAndTemplates) {
  test::DocumentPtr local(CXMLManager::GetInstance().LoadDocument(test::Utf16(kData + "/dtd-valid.xml").c_str(),
                                                                  true, false, nullptr, false, false));
  EXPECT_EQ(Utf8(local->GetDTDPath()), "vorlage.dtd");
  // The 69 characters are 21 of the declaration, 39 of the DOCTYPE and 9 of the root's start tag.
  EXPECT_EQ(test::Saved(*local, false).substr(0, 69),
            "<?xml version=\"1.0\"?><!DOCTYPE Vorlage SYSTEM \"vorlage.dtd\"><Vorlage>");
  const auto internal = LoadTree("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>");
  // A DOCTYPE with just an internal subset leaves no DTD name in the document, so the save writes
  // none.
  EXPECT_EQ(internal->GetDTDName(), nullptr);
  EXPECT_EQ(test::Saved(*internal, false), "<?xml version=\"1.0\"?><a/>");

  auto document = test::NewDocument(u"Vorlage", u"vorlage.dtd");
  CXMLNode* root = document->CreateRoot(u"Vorlage");
  root->CreateChild(u"Name", nullptr)->SetTextChildValue(u"Größe <A&B> \"x\" 'y'");
  root->CreateChild(u"Leer", nullptr)->SetAttribute(u"Maß", u"ä&ö");
  // A zero byte, line ends and the code of < could not pass through XML text unchanged; as Base64
  // they can.
  const unsigned char bytes[] = {0, 255, 10, 13, 60};
  root->CreateChild(u"Bild", nullptr)->CreateBinChild()->SetData(bytes, 5);
  CXMLNode* mixed = root->CreateChild(u"Text", nullptr);
  mixed->CreateTextChild(u"a\tb");
  // Two spaces without a line break are content and must survive the load, unlike the indentation
  // of a formatted save.
  mixed->CreateChild(u"i", nullptr)->SetTextChildValue(u"  ");
  for (bool formatted : {true, false}) {
    const std::string saved = test::Saved(*document, formatted);
    // The DTD reference is removed from a clone, so the original keeps its own and saved still
    // shows the DOCTYPE if a check fails.
    CXMLDocument* copy = document->Clone();
    copy->SetDTDRef(nullptr, nullptr);  // the DTD file is not there to read
    const auto loaded = LoadTree(test::Saved(*copy, formatted));
    copy->Delete();
    // Both forms must give the same tree, which shows that the line breaks and tabs of the
    // formatted form are not read back as text.
    EXPECT_EQ(Dump(loaded->GetRoot()), Dump(root)) << saved;
  }
}

}  // namespace
}  // namespace orvoxmln
