// Readers serve one load after another on a thread: what a load gives must not depend on the loads
// before it, and a load started from a handler's callback gets a reader of its own.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "print/xml/XMLManager.h"
#include "print/xml/XMLSaxHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::Utf8;

// Start and end tags, attributes and texts as one line.
class ReuseRecorder : public CXMLSaxHandler {
 public:
  std::string log;
  void StartElement(const char16_t*, const char16_t*, const char16_t* qName, CXMLSaxAttribut** attributes) override {
    log += "<" + Utf8(qName);
    for (; *attributes; ++attributes) log += " " + Utf8((*attributes)->GetQName()) + "=" + Utf8((*attributes)->GetValue());
    log += ">";
  }
  void EndElement(const char16_t*, const char16_t*, const char16_t* qName) override { log += "</" + Utf8(qName) + ">"; }
  void Characters(const char16_t* text) override { log += "'" + Utf8(text) + "'"; }
};

enum class Mode { ValidatedTree, Tree, ValidatedEvents };

std::string Raised(const CXMLException& e) { return "raised " + std::to_string(e.GetID()) + ": " + Utf8(e.GetMessageW()); }

std::string Outcome(const std::string& xml, Mode mode) {
  CXMLManager& manager = CXMLManager::GetInstance();
  const auto* bytes = reinterpret_cast<const unsigned char*>(xml.data());
  const auto size = static_cast<uint32_t>(xml.size());
  try {
    if (mode == Mode::ValidatedEvents) {
      ReuseRecorder recorder;
      manager.LoadDocument(bytes, size, &recorder, true, false, nullptr, false, false);
      return recorder.log;
    }
    const test::DocumentPtr document(manager.LoadDocument(bytes, size, mode == Mode::ValidatedTree, false, nullptr, false, false));
    return test::Dump(document->GetRoot());
  } catch (const CXMLException& e) {
    return Raised(e);
  }
}

// About 1,100 entity expansions: twice that would pass the bound of one load.
std::string ManyExpansions() {
  std::string xml = "<!DOCTYPE l [<!ELEMENT l (#PCDATA)><!ENTITY l0 'h'><!ENTITY l1 '";
  for (int i = 0; i < 10; ++i) xml += "&l0;";
  xml += "'><!ENTITY l2 '";
  for (int i = 0; i < 10; ++i) xml += "&l1;";
  xml += "'>]><l>";
  for (int i = 0; i < 10; ++i) xml += "&l2;";
  return xml + "</l>";
}

const std::vector<std::string>& Documents() {
  static const std::vector<std::string> documents = {
      "<!DOCTYPE a [<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ATTLIST b k CDATA 'dflt'><!ENTITY e 'Ent'>]><a><b/></a>",
      "<a><b/></a>",
      "<a>&e;</a>",
      "<!DOCTYPE a [<!ELEMENT a ((  ><!ENTITY e \"x\">]><a/>",
      "<?xml version=\"1.0\"?>\n<a>\n<b>\n</c></a>",
      "<p:a xmlns:p='u'><p:b x='1'/></p:a>",
      "<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a><b/></a>",
      "<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b (#PCDATA)><!ATTLIST a id ID #REQUIRED>]>\n<a id='x'><b>t</b></a>",
      ManyExpansions(),
  };
  return documents;
}

constexpr Mode kModes[] = {Mode::ValidatedTree, Mode::Tree, Mode::ValidatedEvents};

TEST(XMLReaderReuse, OutcomeDoesNotDependOnEarlierLoads) {
  const auto& documents = Documents();
  // What each document gives as the first load of a new thread, on readers of that thread alone.
  std::vector<std::string> first(documents.size() * std::size(kModes));
  for (std::size_t d = 0; d < documents.size(); ++d)
    for (std::size_t m = 0; m < std::size(kModes); ++m)
      std::thread([&, d, m] { first[d * std::size(kModes) + m] = Outcome(documents[d], kModes[m]); }).join();
  // The outcomes differ, so the comparison below can tell a leftover of an earlier load.
  EXPECT_NE(first[0], first[1 * std::size(kModes)]);
  EXPECT_EQ(first[2 * std::size(kModes)].rfind("raised 2:", 0), 0u) << first[2 * std::size(kModes)];
  EXPECT_NE(first[4 * std::size(kModes)].find("'4'"), std::string::npos) << first[4 * std::size(kModes)];
  EXPECT_EQ(first[8 * std::size(kModes)].rfind("l(", 0), 0u) << first[8 * std::size(kModes)];

  // On this thread every document after every other one, forward and backward, twice over.
  for (int pass = 0; pass < 4; ++pass) {
    for (std::size_t i = 0; i < documents.size(); ++i) {
      const std::size_t d = pass % 2 ? documents.size() - 1 - i : i;
      for (std::size_t m = 0; m < std::size(kModes); ++m)
        EXPECT_EQ(Outcome(documents[d], kModes[m]), first[d * std::size(kModes) + m])
            << "pass " << pass << ", mode " << m << ": " << documents[d];
    }
  }
}

// Loads a second document of the same kind while its own load is at "inner".
class Nesting : public ReuseRecorder {
 public:
  std::string nested;
  void StartElement(const char16_t* uri, const char16_t* localName, const char16_t* qName,
                    CXMLSaxAttribut** attributes) override {
    ReuseRecorder::StartElement(uri, localName, qName, attributes);
    if (Utf8(qName) != "inner") return;
    nested = Outcome(Documents()[0], Mode::ValidatedEvents) + " | " + Outcome(Documents()[3], Mode::ValidatedEvents);
  }
};

TEST(XMLReaderReuse, LoadFromACallbackGetsItsOwnReader) {
  const std::string outer =
      "<!DOCTYPE o [<!ELEMENT o (inner, after)><!ELEMENT inner EMPTY><!ELEMENT after (#PCDATA)>"
      "<!ATTLIST after k CDATA 'v'>]>\n<o><inner/><after>t</after></o>";
  for (int round = 0; round < 2; ++round) {
    Nesting handler;
    CXMLManager::GetInstance().LoadDocument(reinterpret_cast<const unsigned char*>(outer.data()),
                                            static_cast<uint32_t>(outer.size()), &handler, true, false, nullptr,
                                            false, false);
    EXPECT_EQ(handler.log, "<o><inner></inner><after k=v>'t'</after></o>");
    EXPECT_EQ(handler.nested, Outcome(Documents()[0], Mode::ValidatedEvents) + " | " +
                                  Outcome(Documents()[3], Mode::ValidatedEvents));
    EXPECT_EQ(handler.nested.rfind("<a><b k=dflt></b></a> | raised 2:", 0), 0u) << handler.nested;
  }
}

}  // namespace
}  // namespace orvoxmln
