// Loads stay local and bounded: no address but a local file is read, entity expansion and the
// nesting of a tree are limited.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "print/xml/MySAXHandler.h"
#include "print/xml/XMLManager.h"
#include "print/xml/XMLSaxHandler.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoxmln {
namespace {

using test::LoadTree;
using test::RaisedBy;
using test::Utf8;

// A listening socket on the loopback; it tells whether anyone connected.
class Listener {
 public:
  Listener() {
    // The port stays 0, which lets the system pick a free one; getsockname then tells which. The
    // socket already listens, so a connection attempt is completed by the system and waits in the
    // queue until Connected looks.
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_fd, 4) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no loopback socket";
    m_port = ntohs(address.sin_port);
    ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
  }
  ~Listener() { ::close(m_fd); }
  std::string Url(const std::string& file) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + file; }
  // The socket does not block, so accept fails at once when nobody has come. Each call takes one
  // waiting connection from the queue, so a second call does not report the same one again.
  bool Connected() const {
    const int client = ::accept(m_fd, nullptr, nullptr);
    if (client >= 0) ::close(client);
    return client >= 0;
  }

 private:
  int m_fd = -1;
  int m_port = 0;
};

// Collects warnings for as long as it lives. The callback holds `this`, and the manager is shared
// by all tests, so the destructor has to take the callback away before the list is gone.
struct Warnings {
  std::vector<std::string> messages;
  Warnings() {
    CXMLManager::GetInstance().SetWarningCallback(
        [this](const char16_t*, uint64_t, const char16_t* message) { messages.push_back(Utf8(message)); });
  }
  ~Warnings() { CXMLManager::GetInstance().SetWarningCallback(nullptr); }
};

// The scheme is compared without case. A file address is local with no host or with localhost, and
// remote with any other host. Without a scheme the text is a path, even if a colon follows later,
// as in "/tmp/a:b.dtd".
TEST(XMLLoadLimits, RecognisesRemoteAddresses) {
  const struct {
    const char16_t* id;
    bool remote;
  } cases[] = {{u"http://h/a.dtd", true},   {u"FTP://h/a", true},       {u"https://h", true},
               {u"file:///tmp/a.dtd", false}, {u"file://localhost/a", false}, {u"file://server/a", true},
               {u"a.dtd", false},           {u"/tmp/a:b.dtd", false},   {u"../a.dtd", false},
               {u"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsRemoteSystemId(c.id), c.remote) << Utf8(c.id);
}

TEST(XMLLoadLimits, RemoteDtdIsNotFetched) {
  Listener listener;
  const std::string dtd = listener.Url("vorlage.dtd");
  // The same address once as the external subset and once as a parameter entity. Neither is needed
  // to read the content, so the load goes on without it and gives one warning that names the
  // address.
  const std::string cases[] = {
      "<!DOCTYPE a SYSTEM \"" + dtd + "\"><a><b/></a>",
      "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><a><b/></a>",
  };
  for (const auto& xml : cases) {
    Warnings warnings;
    testing::internal::CaptureStderr();
    const auto document = LoadTree(xml);
    // The warning belongs to the callback alone; nothing may be printed besides.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(test::Dump(document->GetRoot()), "a(b)");  // unvalidated: undeclared elements pass
    ASSERT_EQ(warnings.messages.size(), 1u) << xml;
    EXPECT_NE(warnings.messages[0].find(dtd), std::string::npos) << warnings.messages[0];
    EXPECT_FALSE(listener.Connected());
  }
  // Without a callback the warning is dropped.
  testing::internal::CaptureStderr();
  LoadTree(cases[0]);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(XMLLoadLimits, RemoteEntityOfTheContentEndsTheLoad) {
  Listener listener;
  const std::string address = listener.Url("text.xml");
  // Other than a declaration, a reference in the content cannot be left out without losing part of
  // the document, so the load raises instead of warning.
  const auto raised = RaisedBy([&] {
    LoadTree("<!DOCTYPE a [<!ELEMENT a ANY><!ENTITY e SYSTEM \"" + address + "\">]>\n<a>&e;</a>");
  });
  EXPECT_EQ(raised.id, 2);
  const std::string message = Utf8(raised.message.c_str());
  EXPECT_EQ(message.rfind("Fehler beim Einlesen:\nDatei: 'Memfile'  Zeile '2':", 0), 0u) << message;
  EXPECT_NE(message.find(address), std::string::npos) << message;
  EXPECT_FALSE(listener.Connected());
}

TEST(XMLLoadLimits, EntityExpansionIsBounded) {
  std::string xml = "<!DOCTYPE l [<!ELEMENT l (#PCDATA)><!ENTITY l0 'ha'>";
  // Each level holds ten references to the one below, so l10 stands for 10^10 times "ha".
  for (int i = 1; i <= 10; ++i) {
    xml += "<!ENTITY l" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) xml += "&l" + std::to_string(i - 1) + ";";
    xml += "'>";
  }
  xml += "]><l>&l10;</l>";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RaisedBy([&] { LoadTree(xml); }).id, 2);
  // The same text as an event load: the bound must not depend on a tree being built.
  struct Nothing : CXMLSaxHandler {} handler;
  EXPECT_EQ(RaisedBy([&] {
              CXMLManager::GetInstance().LoadDocument(reinterpret_cast<const unsigned char*>(xml.data()),
                                                      static_cast<uint32_t>(xml.size()), &handler, false, false,
                                                      nullptr, false, false);
            }).id,
            2);
  // Unbounded, the ten levels would expand 10^10 times; the bound is loose, so that a loaded
  // machine does not fail it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// A text from the document type declaration used more often than any count of references would
// allow, in text and in attributes, load after load of the same kept reader.
TEST(XMLLoadLimits, AnEntityMayBeUsedAsOftenAsTheDocumentLikes) {
  std::string xml =
      "<!DOCTYPE Daten [<!ELEMENT Daten (Firma*)><!ELEMENT Firma (#PCDATA)><!ATTLIST Firma Name CDATA #IMPLIED>"
      "<!ENTITY firma 'Muster Bau GmbH'>]><Daten>";
  // Each element uses the entity twice, which makes 10,000 references of 15 characters, or 150,000
  // characters per load. That is far below the 10,000,000 named in the messages of the next test:
  // the amount of text counts, not the number of references.
  for (int i = 0; i < 5000; ++i) xml += "<Firma Name=\"&firma;\">&firma;</Firma>";
  xml += "</Daten>";
  for (int load = 0; load < 3; ++load) {
    const auto document = LoadTree(xml);
    ASSERT_NE(document, nullptr);
    CXMLNode** children = document->GetRoot()->GetChildren();
    int count = 0;
    for (CXMLNode** c = children; *c; ++c) ++count;
    EXPECT_EQ(count, 5000) << load;
    EXPECT_EQ(test::Dump(children[4999]), "Firma[Name=Muster Bau GmbH](\"Muster Bau GmbH\")") << load;
  }
  // Adds up lengths because a text may arrive in more than one call.
  struct Texts : CXMLSaxHandler {
    std::size_t characters = 0;
    void Characters(const char16_t* text) override { characters += std::char_traits<char16_t>::length(text); }
  } handler;
  CXMLManager::GetInstance().LoadDocument(reinterpret_cast<const unsigned char*>(xml.data()),
                                          static_cast<uint32_t>(xml.size()), &handler, true, false, nullptr, false,
                                          false);
  // "Muster Bau GmbH" has 15 characters. Only the element texts arrive here; the attribute values
  // go to StartElement.
  EXPECT_EQ(handler.characters, 5000u * 15u);
}

// What entity references expand to is bounded in text and in attribute values, however the
// document builds it up: nested entities of text, elements, comments or nothing, or one large
// entity used often.
TEST(XMLLoadLimits, EntityBombsAreRefused) {
  // Builds a document type in which l0 is the leaf and each further level refers ten times to the
  // one below, so the highest stands for 10^levels leaves. With 0 levels only l0 is declared.
  auto nested = [](const std::string& leaf, int levels) {
    std::string dtd = "<!DOCTYPE l [<!ELEMENT l ANY><!ELEMENT e EMPTY><!ATTLIST l a CDATA #IMPLIED>";
    dtd += "<!ENTITY l0 '" + leaf + "'>";
    for (int i = 1; i <= levels; ++i) {
      dtd += "<!ENTITY l" + std::to_string(i) + " '";
      for (int j = 0; j < 10; ++j) dtd += "&l" + std::to_string(i - 1) + ";";
      dtd += "'>";
    }
    return dtd + "]>";
  };
  std::string references;
  // 2000 references to 100,000 characters make 200 million, although the entity alone is far below
  // the bound.
  for (int i = 0; i < 2000; ++i) references += "&l0;";
  test::TempFolder folder;
  test::WriteFile(folder.File("gross.txt"), std::string(100000, 'x'));
  const std::string big = nested(std::string(100000, 'x'), 0);
  // The first entity, in the order of the declarations, that alone expands to too much: l7 has
  // 10^7 leaves and the texts of the references around them.
  auto alone = [](const char* entity) {
    return std::string("Die Entit\u00E4t '") + entity + "' ergibt mehr als 10000000 Zeichen.";
  };
  // References count with their own text. l6 contains 1,111,110 of them at four characters, about
  // 4.4 million, so even an empty leaf passes 10 million at l7. A comment leaf has nine
  // characters: a million of them add 9 million, and l6 is already too much. The large entity in
  // an attribute meets the memory bound instead, since 200 million UTF-16 characters take 400 MB.
  const struct {
    const char* name;
    std::string xml;
    std::string message;  // the end of the message
  } cases[] = {
      {"nested in an attribute", nested("ha", 9) + "<l a=\"&l9;\"/>", alone("l7")},
      {"nested elements", nested("<e/>", 9) + "<l>&l9;</l>", alone("l7")},
      {"nested comments", nested("<!--ha-->", 9) + "<l>&l9;</l>", alone("l6")},
      {"nested nothing", nested("", 9) + "<l>&l9;</l>", alone("l7")},
      {"nested nothing in an attribute", nested("", 9) + "<l a=\"&l9;\"/>", alone("l7")},
      {"one large entity in text", big + "<l>" + references + "</l>",
       "Die Entit\u00E4ten des Dokuments ergeben mehr als 10000000 Zeichen."},
      {"one large entity in an attribute", big + "<l a=\"" + references + "\"/>",
       "Das Dokument braucht beim Einlesen mehr als 256 MB Speicher."},
      {"one large file in text",
       "<!DOCTYPE l [<!ELEMENT l ANY><!ENTITY l0 SYSTEM \"" + folder.File("gross.txt") + "\">]><l>" + references +
           "</l>",
       "Die Entit\u00E4ten des Dokuments ergeben mehr als 10000000 Zeichen."},
  };
  struct Nothing : CXMLSaxHandler {} handler;
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    for (bool events : {false, true}) {
      const auto raised = RaisedBy([&] {
        if (!events) LoadTree(c.xml);
        CXMLManager::GetInstance().LoadDocument(reinterpret_cast<const unsigned char*>(c.xml.data()),
                                                static_cast<uint32_t>(c.xml.size()), &handler, false, false,
                                                nullptr, false, false);
      });
      const std::string message = Utf8(raised.message.c_str());
      EXPECT_NE(raised.id, 0) << c.name;
      EXPECT_TRUE(message.size() >= c.message.size() &&
                  message.find(c.message) != std::string::npos)
          << c.name << ": " << message;
    }
    // Loose, so that a loaded machine does not fail it; unbounded, each would take hours or all memory.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << c.name;
  }
  // A document of its own loads after them.
  EXPECT_EQ(test::Dump(LoadTree("<!DOCTYPE l [<!ELEMENT l (#PCDATA)><!ENTITY e 'x'>]><l>&e;</l>")->GetRoot()),
            "l(\"x\")");
}

// The line break after each start tag puts the element of depth n on line n, so the line in an
// error message tells the depth reached.
std::string Nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<e>\n";
  for (int i = 0; i < depth; ++i) xml += "</e>";
  return xml;
}

TEST(XMLLoadLimits, TreeNestingIsLimited) {
  const auto raised = RaisedBy([] { LoadTree(Nested(100000)); });
  EXPECT_EQ(raised.id, 2);
  EXPECT_EQ(Utf8(raised.message.c_str()).rfind("Fehler beim Einlesen:\nDatei: 'Memfile'  Zeile '501':", 0), 0u)
      << Utf8(raised.message.c_str());
  // One level over the limit is refused, while the last test loads exactly kMaxTreeDepth; together
  // they fix the limit from both sides.
  EXPECT_EQ(RaisedBy([] { LoadTree(Nested(kMaxTreeDepth + 1)); }).id, 2);

  // An event load leaves depth to its handler.
  struct Depth : CXMLSaxHandler {
    // `depth` rises on each start and falls on each end, so `deepest` holds the greatest number of
    // elements open at once.
    int depth = 0, deepest = 0;
    void StartElement(const char16_t*, const char16_t*, const char16_t*, CXMLSaxAttribut**) override {
      deepest = std::max(deepest, ++depth);
    }
    void EndElement(const char16_t*, const char16_t*, const char16_t*) override { --depth; }
  } handler;
  const std::string deep = Nested(20000);
  CXMLManager::GetInstance().LoadDocument(reinterpret_cast<const unsigned char*>(deep.data()),
                                          static_cast<uint32_t>(deep.size()), &handler, true, false, nullptr, false,
                                          false);
  EXPECT_EQ(handler.deepest, 20000);
}

// The deepest tree a load allows survives every recursive operation.
TEST(XMLLoadLimits, DeepestAllowedTreeSurvivesRecursion) {
  const auto document = LoadTree(Nested(kMaxTreeDepth));
  // One step for the root and one for each further level, so the path leads to the innermost
  // element and the query goes through the whole depth.
  std::string path = "e";
  for (int i = 1; i < kMaxTreeDepth; ++i) path += "/e";
  EXPECT_NE(document->GetNodes(test::Utf16(path).c_str())[0], nullptr);
  const std::string saved = test::Saved(*document, true);
  test::DocumentPtr clone(document->Clone());
  EXPECT_EQ(test::Saved(*clone, true), saved);
  // Makes the clone one level deeper than a load would accept. The limit applies to loading, and a
  // tree changed in memory may go beyond it; destroying this one has to work too.
  clone->GetRoot()->CopyChild(document->GetRoot(), nullptr);
  // Saved in the other form and loaded again, the tree must give the same text as before, so
  // nothing is lost at full depth.
  const auto again = LoadTree(test::Saved(*document, false));
  EXPECT_EQ(test::Saved(*again, true), saved);
}

}  // namespace
}  // namespace orvoxmln
