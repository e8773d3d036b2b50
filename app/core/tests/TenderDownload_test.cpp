#include "app/core/TenderDownload.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/core/Application.h"
#include "app/core/UserInterface.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/LocalHttpServer.h"
#include "app/core/tests/ScriptedUserInterface.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

// Records what the download hands to the import and the document.
class RecordingImport : public TenderImportTarget {
 public:
  bool ImportTender(const std::u16string& path) override {
    paths.push_back(Utf8(path));
    std::ifstream in(Utf8(path), std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    struct stat info {};
    modes.push_back(::stat(Utf8(path).c_str(), &info) == 0 ? (info.st_mode & 07777) : 0);
    return answer;
  }
  bool HasDocument() override { return hasDocument; }
  void SetDocumentPathName(const std::u16string& path) override { pathName = Utf8(path); }
  void SetProductSetting(const std::u16string& key, const std::u16string& value) override {
    settings[Utf8(key)] = Utf8(value);
  }

  bool answer = true;
  bool hasDocument = true;
  std::vector<std::string> paths;
  std::vector<std::string> contents;
  std::vector<unsigned> modes;
  std::string pathName;
  std::map<std::string, std::string> settings;
};

class TenderDownload : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tendiro-download-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_folder = tmpl;
    fs::create_directory(m_folder / "tmp");
    fs::create_directory(m_folder / "work");
    m_environment = std::make_unique<ScopedDownloadEnvironment>((m_folder / "tmp").string());
    m_cwd = fs::current_path();
    fs::current_path(m_folder / "work");
    m_app.SetUserInterface(&m_ui);
    m_app.submission = u"QUJD==";
    m_app.serviceAddress = u"https://abgabe.example/submit";
  }
  void TearDown() override {
    fs::current_path(m_cwd);
    m_environment.reset();
    fs::remove_all(m_folder);
  }
  bool TemporaryFolderEmpty() const { return fs::is_empty(m_folder / "tmp"); }
  std::string Work(const std::string& name) const { return (fs::canonical(m_folder / "work") / name).string(); }

  fs::path m_folder;
  fs::path m_cwd;
  std::unique_ptr<ScopedDownloadEnvironment> m_environment;
  CAngebotsAbgabeApp m_app;
  ScriptedUserInterface m_ui;
};

TEST_F(TenderDownload, FetchesImportsAndNamesTheDocumentAfterTheUrl) {
  const std::string tender = Bytes(300 * 1024 + 17);
  LocalHttpServer server([&](const std::string& target) {
    if (target == "/tenders/Los1.x83?token=a%2Fb") return Response("200 OK", tender);
    if (target == "/moved") return Response("302 Found", "", "Location: /tenders/Los1.x83?token=a%2Fb\r\n");
    return Response("404 Not Found", "nothing here");
  });
  ASSERT_NE(server.Port(), 0);
  RecordingImport import;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/tenders/Los1.x83?token=a%2Fb#Seite2")), import));
  EXPECT_TRUE(m_ui.Calls().empty());
  ASSERT_EQ(import.contents.size(), 1u);
  EXPECT_TRUE(import.contents[0] == tender);
  EXPECT_EQ(import.modes[0], 0600u);  // nobody else may read or replace it
  EXPECT_EQ(fs::path(import.paths[0]).parent_path(), m_folder / "tmp");
  EXPECT_TRUE(TemporaryFolderEmpty());
  EXPECT_EQ(import.pathName, Work("Los1.tdx"));
  EXPECT_EQ(import.settings["online_submission"], "QUJD==");
  EXPECT_EQ(import.settings["online_service"], "https://abgabe.example/submit");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(server.Requests()[0].find("User-Agent: Tendiro Online\r\n"), std::string::npos);

  // A redirect is followed; the name comes from the URL that was given, and no file is
  // overwritten: Los1.tdx exists now.
  std::ofstream(Work("Los1.tdx")) << "x";
  RecordingImport again;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/moved")), again));
  ASSERT_EQ(again.contents.size(), 1u);
  EXPECT_TRUE(again.contents[0] == tender);
  EXPECT_EQ(again.pathName, Work("moved.tdx"));
}

TEST_F(TenderDownload, SizesAroundTheBlockSize) {
  for (const size_t size : {0u, 1u, 2047u, 2048u, 2049u, 4096u}) {
    const std::string body = Bytes(size);
    LocalHttpServer server([&](const std::string&) { return Response("200 OK", body); });
    RecordingImport import;
    EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/a.d83")), import));
    ASSERT_EQ(import.contents.size(), 1u) << size;
    EXPECT_EQ(import.contents[0].size(), size);
    EXPECT_TRUE(import.contents[0] == body) << size;
  }
  EXPECT_TRUE(m_ui.Calls().empty());
}

TEST_F(TenderDownload, FailuresAreReportedAndNothingIsImported) {
  LocalHttpServer server([](const std::string& target) -> std::string {
    if (target == "/missing.x83") return Response("404 Not Found", "<html>Fehlerseite</html>");
    if (target == "/error.x83") return Response("500 Internal Server Error", "oops");
    if (target == "/to-file") return Response("302 Found", "", "Location: file:///etc/passwd\r\n");
    if (target == "/loop") return Response("302 Found", "", "Location: /loop\r\n");
    // Announces more than it sends, then closes: a partial file.
    return "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" + Bytes(5000);
  });
  int closedPort = 0;
  {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closedPort = ntohs(address.sin_port);
    ::close(s);
  }
  struct Case {
    std::string url;
    const char* reason;
  };
  const Case cases[] = {
      {server.Url("/missing.x83"), "Status 404"},
      {server.Url("/error.x83"), "Status 500"},
      {server.Url("/cut.x83"), "vorzeitig abgebrochen"},
      {server.Url("/to-file"), "kein erlaubtes Protokoll"},
      {server.Url("/loop"), "Zu viele Weiterleitungen"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/a.x83", "nicht erreichbar"},
      {"file:///etc/passwd", "kein erlaubtes Protokoll"},
      {"tendiro://online/?open=x", "kein erlaubtes Protokoll"},
      {"127.0.0.1/a.x83", "kein erlaubtes Protokoll"},
      {"", "kein erlaubtes Protokoll"},
  };
  for (const Case& c : cases) {
    ScriptedUserInterface ui;
    m_app.SetUserInterface(&ui);
    RecordingImport import;
    EXPECT_TRUE(DownloadTender(m_app, Wide(c.url), import)) << c.url;
    EXPECT_TRUE(import.paths.empty()) << c.url;
    EXPECT_TRUE(import.settings.empty()) << c.url;
    EXPECT_TRUE(import.pathName.empty()) << c.url;
    EXPECT_TRUE(TemporaryFolderEmpty()) << c.url;
    ASSERT_EQ(ui.Calls().size(), 1u) << c.url;
    const std::string text = Utf8(ui.Calls()[0].text);
    EXPECT_NE(text.find("Die Datei " + c.url + " konnte nicht geöffnet werden."), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
  m_app.SetUserInterface(&m_ui);
}

TEST_F(TenderDownload, UnwritableTemporaryFolder) {
  LocalHttpServer server([](const std::string&) { return Response("200 OK", "x"); });
  setenv("TMPDIR", (m_folder / "missing").c_str(), 1);
  RecordingImport import;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/a.x83")), import));
  EXPECT_TRUE(import.paths.empty());
  ASSERT_EQ(m_ui.Calls().size(), 1u);
  EXPECT_NE(m_ui.Calls()[0].text.find(u"temporäre Datei"), std::u16string::npos);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TenderDownload, FailedImportAndMissingDocument) {
  LocalHttpServer server([](const std::string&) { return Response("200 OK", "kein GAEB"); });
  RecordingImport refused;
  refused.answer = false;
  EXPECT_FALSE(DownloadTender(m_app, Wide(server.Url("/a.x83")), refused));
  EXPECT_EQ(refused.paths.size(), 1u);
  EXPECT_TRUE(refused.pathName.empty());
  EXPECT_TRUE(refused.settings.empty());
  EXPECT_TRUE(TemporaryFolderEmpty());

  RecordingImport withoutDocument;
  withoutDocument.hasDocument = false;
  m_app.submission.clear();
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/a.x83")), withoutDocument));
  EXPECT_TRUE(withoutDocument.pathName.empty());
  EXPECT_EQ(withoutDocument.settings.size(), 2u);
  EXPECT_EQ(withoutDocument.settings["online_submission"], "");
  EXPECT_TRUE(m_ui.Calls().empty());
}

TEST_F(TenderDownload, DocumentNameFromTheUrl) {
  std::ofstream(Work("Los.tdx")) << "x";
  std::ofstream(Work("Los_1.tdx")) << "x";
  struct Case {
    const char* url;
    const char* name;
  };
  const Case cases[] = {
      {"http://h/a/Los1.x83", "Los1.tdx"},
      {"https://h/a/Los1.x83?file=/x/y.d83#top/z", "Los1.tdx"},
      {"http://h/a/Los1/", "Los1.tdx"},
      {"ftp://h\\a\\Teil.d83", "Teil.tdx"},
      {"http://h/a/Los.d83", "Los_2.tdx"},
      {"http://h/", "h.tdx"},
      {"http://h/a/..", "unbekannt.tdx"},
      {"http://h/a/.d83", "unbekannt.tdx"},
      {"http://h/a/Los%2F1.x83", "Los%2F1.tdx"},  // escapes stay: no folder can come out of them
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(DownloadDocumentPath(Wide(c.url))), Work(c.name)) << c.url;
}

}  // namespace
