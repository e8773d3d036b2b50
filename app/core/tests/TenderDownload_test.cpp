/*
 * Runs tender downloads against a local HTTP server and checks what reaches the import, the user
 * and the disk. A server handler picks its reply by request target; DownloadTender stores the body
 * in a temporary file and passes its path to a RecordingImport, which copies everything of
 * interest at once because the file is gone when the call returns. Failures are read back as
 * message texts from the user interface currently set on the application. The fixture changes
 * environment variables, the working directory and the profile, which belong to the whole process,
 * so SetUp and TearDown must stay symmetrical.
 */
#include "app/core/TenderDownload.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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
#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;

// The `i / 256` term keeps neighbouring stretches of 256 bytes different: byte 0 is 0, but byte
// 256 is (1792 + 1) & 0xFF = 1. With `i * 7` alone the pattern would repeat every 256 bytes, and a
// lost or doubled 2048-byte block in the middle could not be seen in the contents.
std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

// Records what the download hands to the import and the document.
class RecordingImport : public TenderImportTarget {
 public:
  // Has to read the contents, the mode and the lock state during the call, since the download
  // removes the file afterwards. One entry goes into each vector per call, so index 0 means the
  // same import in all of them.
  bool ImportTender(const std::u16string& path) override {
    paths.push_back(Utf8(path));
    std::ifstream in(Utf8(path), std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    struct stat info {};
    // Keeps the permission bits together with setuid, setgid and sticky, so a comparison with 0600
    // fails on an extra bit too. A failed stat is recorded as 0.
    modes.push_back(::stat(Utf8(path).c_str(), &info) == 0 ? (info.st_mode & 07777) : 0);
    const int file = ::open(Utf8(path).c_str(), O_RDONLY);
    // flock locks belong to the open file, not to the process, so this second open collides with
    // the download's lock even though both are in one process. LOCK_NB makes the attempt fail at
    // once instead of waiting for ourselves. If the file was not locked, the close below gives
    // back the lock just taken.
    locked.push_back(file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) != 0);
    if (file >= 0) ::close(file);
    return answer;
  }
  bool HasDocument() override { return hasDocument; }
  void SetDocumentPathName(const std::u16string& path) override { pathName = Utf8(path); }
  void SetProductSetting(const std::u16string& key, const std::u16string& value) override {
    settings[Utf8(key)] = Utf8(value);
  }

  // Returned from ImportTender; false plays an import that refuses the file.
  bool answer = true;
  bool hasDocument = true;
  std::vector<std::string> paths;
  std::vector<std::string> contents;
  std::vector<unsigned> modes;
  std::vector<bool> locked;  // by the download, while it is imported
  // Stays empty unless SetDocumentPathName is called, which is how the tests see that no document
  // was named.
  std::string pathName;
  std::map<std::string, std::string> settings;
};

// The message boxes among the calls: the download's progress dialog is no message.
std::vector<ScriptedUserInterface::Call> MessageCalls(const ScriptedUserInterface& ui) {
  std::vector<ScriptedUserInterface::Call> messages;
  for (const auto& call : ui.Calls())
    if (call.kind == ScriptedUserInterface::Call::Kind::Message) messages.push_back(call);
  return messages;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bound of the test servers' endless bodies, so that a download without a cap ends too.
constexpr size_t kEndlessBound = 64u << 20;

// A body without end: no length, sent until the client goes.
void SendEndless(LocalHttpConnection& connection, const std::string& headers = "") {
  // Each line in `headers` must bring its own CRLF, because the last CRLF here forms the empty
  // line that ends the header block. Without a length the client takes the close of the connection
  // as the end of the body.
  if (!connection.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n" + headers + "\r\n")) return;
  const std::string block(64 * 1024, 'x');
  // Ends at the bound or at the first failed Send, which is what a client that has hung up leads
  // to. The last block may overshoot the bound by less than 64 KiB.
  while (connection.Sent() < kEndlessBound && connection.Send(block)) {
  }
}

// The same as chunked transfer encoding.
void SendEndlessChunks(LocalHttpConnection& connection) {
  if (!connection.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")) return;
  // The size line is hexadecimal: 10000 is 65536, the same as the 0x10000 bytes that follow. Both
  // have to change together or the client sees broken framing. The closing zero-length chunk is
  // not sent, so the body never ends properly.
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'y') + "\r\n";
  while (connection.Sent() < kEndlessBound && connection.Send(chunk)) {
  }
}

// Headers announcing `length` and the first bytes of the body, then silence for up to `silence`
// milliseconds: a server that hangs.
void SendThenStall(LocalHttpConnection& connection, size_t length, size_t first, int silence = 30000) {
  // `first` must be smaller than `length`; otherwise the body is complete and the client has
  // nothing left to wait for.
  if (connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) +
                      "\r\nConnection: close\r\n\r\n" + std::string(first, 'z')))
    connection.Pause(silence);
}

// One byte every three seconds, far below a byte a second.
void SendTrickle(LocalHttpConnection& connection) {
  if (!connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n")) return;
  // The whole body would take 20 * 3 = 60 seconds. Bytes do keep coming, so a client that merely
  // waits for total silence has to judge gaps of three seconds. The loop stops early once Send or
  // Pause returns false.
  for (int i = 0; i < 20; ++i)
    if (!connection.Send("t") || !connection.Pause(3000)) return;
}

// A process that has ended (and been reaped): its id names no running process.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio flushing inherited from the test process, which would
  // otherwise run a second time in the child.
  if (child == 0) ::_exit(0);
  // Without the wait the child would remain as a zombie, and its id would still count as an
  // existing process.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Gives each test its own folder with `tmp` for the temporary files, `work` as the current
// directory in which documents are named, and `profile` for the limits.
class TenderDownload : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tendiro-download-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_folder = tmpl;
    fs::create_directory(m_folder / "tmp");
    fs::create_directory(m_folder / "work");
    // The limits come from the profile: the test's own.
    setenv("TENDIRO_CONFIG_DIR", (m_folder / "profile").c_str(), 1);
    // Follows the setenv, so that the profile in the fresh folder is the one in use; TearDown
    // reloads again after removing the variable.
    platform::RegistryReload();
    // Held by pointer so that it starts only when the `tmp` folder exists and ends in TearDown
    // before that folder is deleted.
    m_environment = std::make_unique<ScopedDownloadEnvironment>((m_folder / "tmp").string());
    m_cwd = fs::current_path();
    fs::current_path(m_folder / "work");
    m_app.SetUserInterface(&m_ui);
    // These two values are expected again in the import's product settings, under
    // online_submission and online_service.
    m_app.submission = u"QUJD==";
    m_app.serviceAddress = u"https://abgabe.example/submit";
  }
  void TearDown() override {
    // The working directory has to leave the folder before remove_all deletes it.
    fs::current_path(m_cwd);
    m_environment.reset();
    unsetenv("TENDIRO_CONFIG_DIR");
    platform::RegistryReload();
    fs::remove_all(m_folder);
  }
  bool TemporaryFolderEmpty() const { return fs::is_empty(m_folder / "tmp"); }
  // A failing ASSERT leaves only this helper, not the test that called it. The value goes through
  // the profile because ReadDownloadLimits takes it from there.
  void SetLimit(const std::u16string& name, int value) { ASSERT_TRUE(m_app.WriteProfileInt(u"Defaults", name, value)); }
  // Downloads with a fresh scripted interface, checks that nothing was imported and no file is
  // left, and answers the one message shown.
  std::string FailedDownload(const std::string& url) {
    // A fresh interface per call keeps the count at one message per download, even when a test
    // loops over several URLs.
    ScriptedUserInterface ui;
    m_app.SetUserInterface(&ui);
    RecordingImport import;
    // True even though the download failed: the failure has been reported to the user, and false
    // is what the tests expect for a refused import.
    EXPECT_TRUE(DownloadTender(m_app, Wide(url), import)) << url;
    // Put back before `ui` goes out of scope, as the application was given its address.
    m_app.SetUserInterface(&m_ui);
    EXPECT_TRUE(import.paths.empty()) << url;
    EXPECT_TRUE(import.pathName.empty()) << url;
    EXPECT_TRUE(TemporaryFolderEmpty()) << url;
    const auto messages = MessageCalls(ui);
    EXPECT_EQ(messages.size(), 1u) << url;
    // A missing message has already been counted as a failure above; the check avoids indexing an
    // empty vector.
    return messages.empty() ? std::string() : Utf8(messages[0].text);
  }
  // Resolves symbolic links in the folder, since the current directory is reported in resolved
  // form and a plain string comparison would fail where /tmp is a link.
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
    // Matches the target exactly: the query arrives with its %2F still escaped, while the fragment
    // `#Seite2` is never sent to a server.
    if (target == "/tenders/Los1.x83?token=a%2Fb") return Response("200 OK", tender);
    if (target == "/moved") return Response("302 Found", "", "Location: /tenders/Los1.x83?token=a%2Fb\r\n");
    return Response("404 Not Found", "nothing here");
  });
  ASSERT_NE(server.Port(), 0);
  RecordingImport import;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/tenders/Los1.x83?token=a%2Fb#Seite2")), import));
  EXPECT_TRUE(MessageCalls(m_ui).empty());
  ASSERT_EQ(import.contents.size(), 1u);
  EXPECT_TRUE(import.contents[0] == tender);
  EXPECT_EQ(import.modes[0], 0600u);  // nobody else may read or replace it
  EXPECT_EQ(fs::path(import.paths[0]).parent_path(), m_folder / "tmp");
  // Named after this process, so that a later start can tell whether the download still runs.
  const std::string name = fs::path(import.paths[0]).filename().string();
  const std::string own = "TendiroDownload-" + std::to_string(getpid()) + "-";
  EXPECT_EQ(name.rfind(own, 0), 0u) << name;
  // Six varying characters and the four of `.tmp`. The clean-up at the next start recognises files
  // by this same shape, so the two must change together.
  EXPECT_EQ(name.size(), own.size() + 6 + 4) << name;
  EXPECT_TRUE(import.locked[0]);
  ASSERT_EQ(m_ui.Progresses().size(), 1u);
  EXPECT_TRUE(m_ui.Progresses()[0]->closed);
  EXPECT_TRUE(TemporaryFolderEmpty());
  EXPECT_EQ(import.pathName, Work("Los1.tdx"));
  EXPECT_EQ(import.settings["online_submission"], "QUJD==");
  EXPECT_EQ(import.settings["online_service"], "https://abgabe.example/submit");
  // One request per download: no probing request beforehand and no repeat.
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
  // The sizes sit on both sides of one 2048-byte block, and 4096 fills exactly two. An empty body
  // counts as a successful download and is imported as an empty file.
  for (const size_t size : {0u, 1u, 2047u, 2048u, 2049u, 4096u}) {
    const std::string body = Bytes(size);
    LocalHttpServer server([&](const std::string&) { return Response("200 OK", body); });
    RecordingImport import;
    EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/a.d83")), import));
    ASSERT_EQ(import.contents.size(), 1u) << size;
    EXPECT_EQ(import.contents[0].size(), size);
    EXPECT_TRUE(import.contents[0] == body) << size;
  }
  EXPECT_TRUE(MessageCalls(m_ui).empty());
}

TEST_F(TenderDownload, FailuresAreReportedAndNothingIsImported) {
  LocalHttpServer server([](const std::string& target) -> std::string {
    if (target == "/missing.x83") return Response("404 Not Found", "<html>Fehlerseite</html>");
    if (target == "/error.x83") return Response("500 Internal Server Error", "oops");
    // The protocol rule holds for redirect targets as well, not just for the URL that was passed
    // in.
    if (target == "/to-file") return Response("302 Found", "", "Location: file:///etc/passwd\r\n");
    if (target == "/loop") return Response("302 Found", "", "Location: /loop\r\n");
    // Announces more than it sends, then closes: a partial file.
    return "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" + Bytes(5000);
  });
  // Finds a port where nobody listens: binding to port 0 lets the system choose a free one,
  // getsockname tells which, and closing the socket without a listen leaves connections to it
  // refused.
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
  // The first five reach the server and fail by status, by a short body or by redirect; the sixth
  // finds no listener; the last four are turned down for their protocol, including an address
  // without any scheme and an empty URL.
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
    ASSERT_EQ(MessageCalls(ui).size(), 1u) << c.url;
    const std::string text = Utf8(MessageCalls(ui)[0].text);
    // The message quotes the URL as given, so for redirects it names the first address and not the
    // one that failed.
    EXPECT_NE(text.find("Die Datei " + c.url + " konnte nicht geöffnet werden."), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
  m_app.SetUserInterface(&m_ui);
}

TEST_F(TenderDownload, UnwritableTemporaryFolder) {
  LocalHttpServer server([](const std::string&) { return Response("200 OK", "x"); });
  // The variable is changed after SetUp, so this relies on the download looking up the temporary
  // folder when it runs.
  setenv("TMPDIR", (m_folder / "missing").c_str(), 1);
  RecordingImport import;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/a.x83")), import));
  EXPECT_TRUE(import.paths.empty());
  ASSERT_EQ(MessageCalls(m_ui).size(), 1u);
  EXPECT_NE(MessageCalls(m_ui)[0].text.find(u"temporäre Datei"), std::u16string::npos);
  // The temporary file is created before the connection, so a folder that cannot be written costs
  // no request.
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TenderDownload, FailedImportAndMissingDocument) {
  LocalHttpServer server([](const std::string&) { return Response("200 OK", "kein GAEB"); });
  RecordingImport refused;
  // A refused import is the case in which DownloadTender returns false. Path and settings stay
  // untouched, yet the temporary file still has to go.
  refused.answer = false;
  EXPECT_FALSE(DownloadTender(m_app, Wide(server.Url("/a.x83")), refused));
  EXPECT_EQ(refused.paths.size(), 1u);
  EXPECT_TRUE(refused.pathName.empty());
  EXPECT_TRUE(refused.settings.empty());
  EXPECT_TRUE(TemporaryFolderEmpty());

  RecordingImport withoutDocument;
  // An accepted import that leaves no document gets no path name, but both product settings are
  // written all the same, even with an empty submission.
  withoutDocument.hasDocument = false;
  m_app.submission.clear();
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/a.x83")), withoutDocument));
  EXPECT_TRUE(withoutDocument.pathName.empty());
  // Needed besides the next check: operator[] would create a missing key with an empty value, and
  // the comparison with "" would then pass.
  EXPECT_EQ(withoutDocument.settings.size(), 2u);
  EXPECT_EQ(withoutDocument.settings["online_submission"], "");
  EXPECT_TRUE(MessageCalls(m_ui).empty());
}

TEST_F(TenderDownload, DocumentNameFromTheUrl) {
  // With both names taken, `Los.d83` has to move on to `Los_2.tdx`.
  std::ofstream(Work("Los.tdx")) << "x";
  std::ofstream(Work("Los_1.tdx")) << "x";
  struct Case {
    const char* url;
    const char* name;
  };
  // Query and fragment are cut off before the last slash is looked for, or the second case would
  // be named after `y` or `z`. Slashes at the end are ignored, a backslash separates like a slash,
  // and a URL without a path falls back to the host. Where nothing usable remains, as with `..` or
  // a bare extension, the name is `unbekannt`.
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

TEST_F(TenderDownload, TheSizeCapStopsEveryBodyAboveIt) {
  SetLimit(u"DownloadMaxMB", 1);
  // A megabyte of the limit is 1048576 bytes; the cases for exactly the cap and one byte more
  // depend on it.
  constexpr size_t kCap = 1u << 20;
  // Written by the server's handler and read by the test, hence atomic.
  std::atomic<size_t> sent{0};
  LocalHttpServer server([&](const std::string& target, LocalHttpConnection& connection) {
    if (target == "/endless") SendEndless(connection);
    if (target == "/chunks") SendEndlessChunks(connection);
    // Twice the cap, in contrast to the endless bodies, which give no total in advance.
    if (target == "/announced") connection.Send(Response("200 OK", std::string(2 * kCap, 'a')));
    if (target == "/cap") connection.Send(Response("200 OK", std::string(kCap, 'b')));
    if (target == "/cap+1") connection.Send(Response("200 OK", std::string(kCap + 1, 'c')));
    if (target == "/cap+1-unannounced") {
      // One byte over the cap with no announced length, so only counting the received bytes can
      // reveal it.
      if (connection.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) connection.Send(std::string(kCap + 1, 'd'));
    }
    sent = connection.Sent();
  });
  for (const char* target : {"/endless", "/chunks", "/announced", "/cap+1", "/cap+1-unannounced"}) {
    const std::string text = FailedDownload(server.Url(target));
    EXPECT_NE(text.find("Die Datei ist größer als die erlaubten 1 MB."), std::string::npos) << target << ": " << text;
    // The transfer stopped at the cap, not at the end of the test server's body.
    EXPECT_LT(sent.load(), kEndlessBound / 4) << target;
  }
  // The cap is inclusive: a body of exactly 1048576 bytes is imported.
  RecordingImport import;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/cap")), import));
  ASSERT_EQ(import.contents.size(), 1u);
  EXPECT_EQ(import.contents[0].size(), kCap);
  EXPECT_TRUE(TemporaryFolderEmpty());
  EXPECT_TRUE(MessageCalls(m_ui).empty());
}

TEST_F(TenderDownload, TheCapDefaultsTo512MegabytesAndTakesNoValueOutOfRange) {
  // Read before any limit is written, so these are the values for an empty profile.
  const DownloadLimits standard = ReadDownloadLimits(m_app);
  EXPECT_EQ(standard.maxMegabytes, 512u);
  EXPECT_EQ(standard.connectSeconds, 30);
  EXPECT_EQ(standard.stallSeconds, 60);
  struct Case {
    int value;
    uint32_t megabytes;
  };
  // A value out of range falls back to the default instead of being clamped: 1048577 gives 512,
  // not the nearest permitted number. 2048 MB is 2^31 bytes, more than a signed 32-bit count
  // holds, and is still accepted.
  for (const Case c : {Case{1, 1}, Case{2048, 2048}, Case{0, 512}, Case{-5, 512}, Case{(1 << 20) + 1, 512}}) {
    SetLimit(u"DownloadMaxMB", c.value);
    EXPECT_EQ(ReadDownloadLimits(m_app).maxMegabytes, c.megabytes) << c.value;
  }
  SetLimit(u"DownloadStallSeconds", 0);  // would switch libcurl's check off
  SetLimit(u"DownloadConnectSeconds", 0);
  EXPECT_EQ(ReadDownloadLimits(m_app).stallSeconds, 60);
  EXPECT_EQ(ReadDownloadLimits(m_app).connectSeconds, 30);
}

TEST_F(TenderDownload, AServerThatStopsSendingTimesOut) {
  SetLimit(u"DownloadStallSeconds", 2);
  LocalHttpServer server([&](const std::string& target, LocalHttpConnection& connection) {
    // 5000 of 100000 announced bytes arrive, so the stall begins in the middle of the body.
    if (target == "/stalled") SendThenStall(connection, 100000, 5000);
    if (target == "/silent") connection.Pause(30000);  // not even a status line
    if (target == "/trickle") SendTrickle(connection);
  });
  for (const char* target : {"/stalled", "/silent", "/trickle"}) {
    const auto start = std::chrono::steady_clock::now();
    const std::string text = FailedDownload(server.Url(target));
    EXPECT_NE(text.find("Zeitüberschreitung: Der Server hat 2 Sekunden lang keine Daten gesendet."), std::string::npos)
        << target << ": " << text;
    // Well below the 30-second pauses and the 60 seconds of the trickle, so a download that merely
    // outlasted the server would fail here.
    EXPECT_LT(SecondsSince(start), 15.0) << target;
  }
}

TEST_F(TenderDownload, AServerThatTakesNoConnectionTimesOut) {
  SetLimit(u"DownloadConnectSeconds", 2);
  // A listening socket that accepts nothing: once its queue is full, further connection requests
  // go unanswered.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The smallest queue, so that the few connections below are enough to fill it.
  ASSERT_EQ(::listen(listener, 0), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::vector<int> queued;
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, because a connect that finds the queue full would otherwise hang the test
    // itself. The result of connect is not looked at: a pending connection is what is wanted.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The sockets stay open until the download is over, so that they keep occupying the queue.
    queued.push_back(client);
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string text =
      FailedDownload("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/Los.x83");
  EXPECT_NE(text.find("Zeitüberschreitung: Der Server war in 2 Sekunden nicht zu erreichen."), std::string::npos)
      << text;
  // Half of the default 30 seconds, so the test also shows that the configured 2 seconds were
  // used.
  EXPECT_LT(SecondsSince(start), 15.0);
  for (const int client : queued) ::close(client);
  ::close(listener);
}

TEST_F(TenderDownload, RedirectsFollowTheSameRules) {
  SetLimit(u"DownloadMaxMB", 1);
  SetLimit(u"DownloadStallSeconds", 2);
  const std::string tender = Bytes(5000);
  LocalHttpServer server([&](const std::string& target, LocalHttpConnection& connection) {
    // `/toendless` redirects to `/endless`: substr(3) drops `/to` and the slash is added again.
    // The return keeps a redirect from being followed by a second reply on the same connection.
    if (target.rfind("/to", 0) == 0) {
      connection.Send(Response("302 Found", "", "Location: /" + target.substr(3) + "\r\n"));
      return;
    }
    if (target == "/endless") SendEndless(connection);
    if (target == "/stalled") SendThenStall(connection, 100000, 10);
    if (target == "/Los3.x83") connection.Send(Response("200 OK", tender));
  });
  struct Case {
    const char* target;
    const char* reason;
  };
  // Cap and stall limit must also work on the response after the redirect, with the same messages
  // as for a direct download.
  for (const Case c : {Case{"/toendless", "größer als die erlaubten 1 MB"},
                       Case{"/tostalled", "2 Sekunden lang keine Daten"}}) {
    const std::string text = FailedDownload(server.Url(c.target));
    EXPECT_NE(text.find(c.reason), std::string::npos) << c.target << ": " << text;
  }
  RecordingImport import;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/toLos3.x83")), import));
  ASSERT_EQ(import.contents.size(), 1u);
  EXPECT_TRUE(import.contents[0] == tender);
  EXPECT_EQ(import.pathName, Work("toLos3.tdx"));
  EXPECT_TRUE(TemporaryFolderEmpty());
  EXPECT_TRUE(MessageCalls(m_ui).empty());
}

// Presses "Abbrechen" while it waits, once `press` says so, as a user at the window would.
class CancellingUserInterface : public ScriptedUserInterface {
 public:
  // Must be set before the download starts, as calling an empty std::function throws. It is asked
  // again on every round of the wait.
  std::function<bool()> press;
  std::atomic<int> waits{0};

  // Wraps the scripted dialog instead of replacing it, so that the base class still records its
  // calls.
  std::unique_ptr<UiProgress> OpenProgress(const std::u16string& title) override {
    class Cancelling : public UiProgress {
     public:
      Cancelling(std::unique_ptr<UiProgress> shown, CancellingUserInterface& ui) : m_shown(std::move(shown)), m_ui(ui) {}
      void SetRange(int low, int high) override { m_shown->SetRange(low, high); }
      void SetPos(int position) override { m_shown->SetPos(position); }
      void WaitFor(UiBackgroundWork& work) override {
        ++m_ui.waits;
        // Cancel only asks the work to stop; the loop goes on until WaitFinished reports the end,
        // so nothing is left running when WaitFor returns. While `press` stays true, Cancel is
        // called again on each round and has to tolerate that.
        while (!work.WaitFinished(10))
          if (m_ui.press()) work.Cancel();
      }

     private:
      std::unique_ptr<UiProgress> m_shown;
      CancellingUserInterface& m_ui;
    };
    return std::make_unique<Cancelling>(ScriptedUserInterface::OpenProgress(title), *this);
  }
};

TEST_F(TenderDownload, AbbrechenStopsTheTransferAndLeavesNoFile) {
  std::atomic<size_t> sent{0};
  std::atomic<bool> asked{false};
  std::atomic<bool> ended{false};
  LocalHttpServer server([&](const std::string& target, LocalHttpConnection& connection) {
    // Tells the `/silent` case that the request has arrived, so that the cancel hits a transfer
    // waiting for its answer and not one still connecting.
    asked = true;
    if (target == "/flowing") {
      connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kEndlessBound) + "\r\n\r\n");
      // 64 MiB in blocks of 16 KiB are 4096 blocks, and with 5 ms after each the body needs over
      // 20 seconds. It therefore cannot finish within the 10 seconds allowed below. `sent` is
      // updated after each block because `press` watches it during the transfer.
      const std::string block(16 * 1024, 'f');
      while (connection.Sent() < kEndlessBound && connection.Send(block) && connection.Pause(5)) sent = connection.Sent();
    }
    if (target == "/silent") connection.Pause(30000);
    ended = true;
  });
  struct Case {
    const char* target;
    std::function<bool()> press;
  };
  const Case cases[] = {
      {"/flowing", [&] { return sent > 256 * 1024; }},  // while bytes arrive
      {"/silent", [&] { return asked.load(); }},        // while the server says nothing
  };
  for (const Case& c : cases) {
    // The flags are shared by both cases; a leftover `asked` or `sent` would press the button
    // before the new request is under way.
    sent = 0;
    asked = false;
    ended = false;
    CancellingUserInterface ui;
    ui.press = c.press;
    m_app.SetUserInterface(&ui);
    RecordingImport import;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url(c.target)), import));
    EXPECT_LT(SecondsSince(start), 10.0) << c.target;
    EXPECT_EQ(ui.waits, 1) << c.target;
    EXPECT_TRUE(import.paths.empty()) << c.target;
    EXPECT_TRUE(TemporaryFolderEmpty()) << c.target;
    const auto messages = MessageCalls(ui);
    ASSERT_EQ(messages.size(), 1u) << c.target;
    EXPECT_NE(Utf8(messages[0].text).find("Der Download wurde abgebrochen."), std::string::npos)
        << Utf8(messages[0].text);
    // The connection went down with the cancel: the server stopped long before its end.
    for (int i = 0; i < 250 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The loop above gives the handler up to 250 * 20 ms = 5 seconds to notice the closed
    // connection, since that can happen after DownloadTender has returned.
    EXPECT_TRUE(asked) << c.target;
    EXPECT_TRUE(ended) << c.target;
    EXPECT_LT(sent.load(), kEndlessBound / 4) << c.target;
  }
  m_app.SetUserInterface(&m_ui);
}

TEST_F(TenderDownload, ARunWithoutWindowWaitsAndWritesTheReason) {
  SetLimit(u"DownloadMaxMB", 1);
  const std::string tender = Bytes(70000);
  LocalHttpServer server([&](const std::string& target, LocalHttpConnection& connection) {
    if (target == "/endless") SendEndless(connection);
    if (target == "/Los4.x83") connection.Send(Response("200 OK", tender));
  });
  const std::string log = (m_folder / "batch.log").string();
  std::FILE* out = std::fopen(log.c_str(), "w");
  ASSERT_NE(out, nullptr);
  // Writes to `out` and has no window, so the reason for a failure has to turn up in the log
  // instead of a message box.
  BatchUserInterface batch(BatchPolicy{}, out);
  m_app.SetUserInterface(&batch);
  RecordingImport fetched;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/Los4.x83")), fetched));
  RecordingImport refused;
  EXPECT_TRUE(DownloadTender(m_app, Wide(server.Url("/endless")), refused));
  m_app.SetUserInterface(&m_ui);
  // Closing flushes the buffered text; the log is read only after this.
  std::fclose(out);
  ASSERT_EQ(fetched.contents.size(), 1u);
  EXPECT_TRUE(fetched.contents[0] == tender);
  EXPECT_TRUE(refused.paths.empty());
  EXPECT_TRUE(TemporaryFolderEmpty());
  std::ifstream in(log);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("größer als die erlaubten 1 MB"), std::string::npos) << written;
}

TEST_F(TenderDownload, FilesOfEndedDownloadsGoAtTheNextStartAndNoOtherFile) {
  // The id of a real process that is gone, so the name is valid in form and only the missing
  // process makes the file stale.
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(getpid());
  const std::string parent = std::to_string(getppid());
  const fs::path tmp = m_folder / "tmp";
  struct Case {
    std::string name;
    bool removed;
  };
  // Exactly one name may go. The others each break one part of the pattern: six letters or digits,
  // the exact ending, upper and lower case, and a plain process id. `0` or `+` before the id still
  // parses to the same number, so converting it alone would not tell these names apart.
  const Case cases[] = {
      {"TendiroDownload-" + ended + "-a1B2c3.tmp", true},
      {"TendiroDownload-" + running + "-a1B2c3.tmp", false},  // this very process
      {"TendiroDownload-" + parent + "-Zz9Zz9.tmp", false},   // another process still running
      {"TendiroDownload" + ended + ".tmp", false},            // not named after a process
      {"TendiroDownload-" + ended + "-a1B2c.tmp", false},
      {"TendiroDownload-" + ended + "-a1B2c3d.tmp", false},
      {"TendiroDownload-" + ended + "-a1B2.3.tmp", false},
      {"TendiroDownload-0" + ended + "-a1B2c3.tmp", false},
      {"TendiroDownload-+" + ended + "-a1B2c3.tmp", false},
      {"TendiroDownload--a1B2c3.tmp", false},
      {"TendiroDownload-" + ended + "-a1B2c3.tmp.x83", false},
      {"tendirodownload-" + ended + "-a1B2c3.tmp", false},
      {"Los-" + ended + "-a1B2c3.tmp", false},
  };
  for (const Case& c : cases) std::ofstream(tmp / c.name) << "Teil einer Ausschreibung";
  // Still locked by its download: a process this one cannot see (another process id namespace).
  const fs::path locked = tmp / ("TendiroDownload-" + ended + "-L0cked.tmp");
  std::ofstream(locked) << "Teil";
  // A separate open file, so the clean-up meets a foreign lock although it runs in the same
  // process. flock grants an exclusive lock on a read-only descriptor too.
  const int lock = ::open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  // Named like ours but no plain file: a folder and a link to a file outside stay untouched.
  fs::create_directory(tmp / ("TendiroDownload-" + ended + "-Folder.tmp"));
  std::ofstream(m_folder / "target.x83") << "fremd";
  fs::create_symlink(m_folder / "target.x83", tmp / ("TendiroDownload-" + ended + "-Linked.tmp"));

  // Counts the removed files: the first case only, not the locked file, the folder or the link.
  EXPECT_EQ(RemoveStaleDownloadFiles(), 1);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(tmp / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(tmp / ("TendiroDownload-" + ended + "-Folder.tmp")));
  // is_symlink looks at the link itself; the next check makes sure that its target was not deleted
  // through it.
  EXPECT_TRUE(fs::is_symlink(tmp / ("TendiroDownload-" + ended + "-Linked.tmp")));
  EXPECT_TRUE(fs::exists(m_folder / "target.x83"));
  EXPECT_TRUE(fs::exists(locked));
  // A second run finds nothing more to remove while the lock is held.
  EXPECT_EQ(RemoveStaleDownloadFiles(), 0);
  ::close(lock);  // as when that process ends
  // Closing the descriptor released the lock, and now the same file counts as stale.
  EXPECT_EQ(RemoveStaleDownloadFiles(), 1);
  EXPECT_FALSE(fs::exists(locked));

  // A temporary folder that does not exist yields 0 instead of an error.
  setenv("TMPDIR", (m_folder / "missing").c_str(), 1);
  EXPECT_EQ(RemoveStaleDownloadFiles(), 0);
}

}  // namespace
