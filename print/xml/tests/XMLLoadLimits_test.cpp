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
  bool Connected() const {
    const int client = ::accept(m_fd, nullptr, nullptr);
    if (client >= 0) ::close(client);
    return client >= 0;
  }

 private:
  int m_fd = -1;
  int m_port = 0;
};

struct Warnings {
  std::vector<std::string> messages;
  Warnings() {
    CXMLManager::GetInstance().SetWarningCallback(
        [this](const char16_t*, uint64_t, const char16_t* message) { messages.push_back(Utf8(message)); });
  }
  ~Warnings() { CXMLManager::GetInstance().SetWarningCallback(nullptr); }
};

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
  const std::string cases[] = {
      "<!DOCTYPE a SYSTEM \"" + dtd + "\"><a><b/></a>",
      "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><a><b/></a>",
  };
  for (const auto& xml : cases) {
    Warnings warnings;
    testing::internal::CaptureStderr();
    const auto document = LoadTree(xml);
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
  for (int i = 1; i <= 10; ++i) {
    xml += "<!ENTITY l" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) xml += "&l" + std::to_string(i - 1) + ";";
    xml += "'>";
  }
  xml += "]><l>&l10;</l>";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RaisedBy([&] { LoadTree(xml); }).id, 2);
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
  EXPECT_EQ(RaisedBy([] { LoadTree(Nested(kMaxTreeDepth + 1)); }).id, 2);

  // An event load leaves depth to its handler.
  struct Depth : CXMLSaxHandler {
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
  std::string path = "e";
  for (int i = 1; i < kMaxTreeDepth; ++i) path += "/e";
  EXPECT_NE(document->GetNodes(test::Utf16(path).c_str())[0], nullptr);
  const std::string saved = test::Saved(*document, true);
  test::DocumentPtr clone(document->Clone());
  EXPECT_EQ(test::Saved(*clone, true), saved);
  clone->GetRoot()->CopyChild(document->GetRoot(), nullptr);
  const auto again = LoadTree(test::Saved(*document, false));
  EXPECT_EQ(test::Saved(*again, true), saved);
}

}  // namespace
}  // namespace orvoxmln
