// A web page starts the program with a link to a tender ("-url tendiro://online/?open=..."): once
// the main window is shown, the tender is downloaded from a local HTTP server and opened.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/core/CommandLine.h"
#include "app/core/ModelAccess.h"
#include "app/core/OnlineSubmission.h"
#include "app/core/ProductSettings.h"
#include "app/core/tests/LocalHttpServer.h"
#include "app/ui/LeftView.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Startup.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

// Runs the program's main window inside the test process against a small local HTTP server and
// checks what a linked tender leaves behind. Each test calls Start, which parses a command line,
// runs the event loop while a timer polls the window, and returns a Seen snapshot for the checks.
// The fixture makes its temporary folder the working directory and gives a tmp subfolder to the
// download environment, so tests can tell which files stayed. Server handlers and progress
// callbacks act while Start is still running; the snapshot is read only after it returns.
std::string ReadFileBytes(const std::u16string& path) {
  std::ifstream in(platform::ToUtf8(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the running program showed: its main window's title, the document and the messages.
struct Seen {
  // Stays false when Start gives up waiting, and the other fields then hold their defaults, so
  // tests assert it first.
  bool windowShown = false;
  QString title;
  std::string documentPath;
  bool hasTender = false;
  int items = 0;
  bool treeShowsBill = false;  // the tree holds the imported bill of quantities
  std::string submission;
  std::string service;
  QStringList messages;
  bool progressShown = false;  // a progress dialog stood modal while the program waited
};

// Counts the node itself and then recurses into its children, so items at any depth of the tree
// are included.
int CountItems(GXML_Object* node) {
  int count = core::As<GXML_Item>(node) ? 1 : 0;
  for (int i = 0; i < core::ChildCount(node); ++i) count += CountItems(core::ChildAt(node, i));
  return count;
}

class TenderLink : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_cwd = fs::current_path();
    fs::create_directories(m_folder / "tmp");
    fs::current_path(m_folder);
    m_environment = std::make_unique<ScopedDownloadEnvironment>((m_folder / "tmp").string());
  }
  // The working directory belongs to the whole process, so it is put back before the base class
  // tears down, and the folder is then no longer in use as current directory.
  void TearDown() override {
    fs::current_path(m_cwd);
    m_environment.reset();
    WindowTest::TearDown();
  }

  // Starts the program's window with the command line and, once it stands with nothing modal
  // left open, notes what it shows and ends the event loop. Message boxes are noted and closed;
  // a progress dialog is left to its work, and handed to `onProgress` when given.
  Seen Start(const std::vector<std::u16string>& arguments, const std::string& expectedName,
             const std::function<void(QDialog*)>& onProgress = {}) {
    CTendiroCommandLineInfo commandLine(App());
    commandLine.ParseCommandLine(arguments);
    Seen seen;
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    // The lambda captures locals by reference. The timer is declared after the snapshot and the
    // clock, so it is destroyed first and cannot fire into dead variables.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // A modal dialog runs its own event loop, in which this timer keeps firing. Each such tick
      // returns early, so the snapshot waits until nothing modal is left.
      if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal->objectName() == QLatin1String("CProgress")) {
          seen.progressShown = true;
          if (onProgress) onProgress(static_cast<QDialog*>(modal));
          return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.messages << box->text();
        // Other dialogs are closed as well, though only message boxes leave their text. The cast
        // requires that a modal widget met here is a QDialog.
        static_cast<QDialog*>(modal)->reject();
        return;
      }
      CMainFrame* frame = nullptr;
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = dynamic_cast<CMainFrame*>(widget); candidate && candidate->isVisible()) frame = candidate;
      CAngebotsAbgabeDoc* document = App().GetDocument();
      // An empty expectedName is found at position 0 of any path, so such a start does not wait
      // for a particular document.
      const bool named = document && Utf8(document->GetPathName()).find(expectedName) != std::string::npos;
      // With a name given, polling goes on for up to 15 seconds; after that the snapshot is taken
      // anyway, so the test's own checks show what differs. Without a visible frame or a document
      // the loop ends with 1 after 30 seconds, which fails the check on RunInteractive. Both
      // limits are looked at only on ticks with nothing modal open.
      if (!frame || !document || (!named && clock.elapsed() < 15000 && !expectedName.empty())) {
        if (clock.elapsed() > 30000) QCoreApplication::exit(1);
        return;
      }
      seen.windowShown = true;
      seen.title = frame->windowTitle();
      seen.documentPath = Utf8(document->GetPathName());
      GXML_GAEB* root = App().GetModelRoot();
      seen.hasTender = root->Award() != nullptr;
      seen.items = CountItems(root);
      CLeftView* tree = frame->LeftView();
      // An empty document has no award, so each step is tested before the next is used.
      seen.treeShowsBill = tree && root->Award() && root->Award()->BoQ() && tree->FindItemOfObject(root->Award()->BoQ()).isValid();
      seen.submission = Utf8(GetProductSetting(root, u"online_submission", u""));
      seen.service = Utf8(GetProductSetting(root, u"online_service", u""));
      QCoreApplication::exit(0);
    });
    watch.start(20);
    EXPECT_EQ(RunInteractive(App(), commandLine, u"/usr/bin/Tendiro_L"), 0);
    return seen;
  }
  static std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

  fs::path m_cwd;
  std::unique_ptr<ScopedDownloadEnvironment> m_environment;
};

TEST_F(TenderLink, TheLinkedTenderIsDownloadedAndOpenedInTheShownWindow) {
  const std::string tender = ReadFileBytes(Example("x83"));
  ASSERT_FALSE(tender.empty());
  LocalHttpServer server([&](const std::string& target) {
    if (target == "/ausschreibung/Los1.x83") return Response("200 OK", tender);
    return Response("404 Not Found", "nichts");
  });
  ASSERT_NE(server.Port(), 0);
  // The inner addresses are encoded so that their own characters cannot be read as part of the
  // outer query.
  const std::u16string query = u"open=" + URLEncode(Wide(server.Url("/ausschreibung/Los1.x83"))) +
                               u"&submission=AB%2012&service=" + URLEncode(u"https://angebote.example/abgabe");
  // The URL protocol's start and the older "/Online" start with the bare query.
  const std::vector<std::vector<std::u16string>> starts = {{u"-url", u"tendiro://online/?" + query},
                                                           {u"/Online", query}};
  for (const auto& arguments : starts) {
    SCOPED_TRACE(Utf8(arguments[0]));
    // Both starts share one server, so the growth is compared: from 0 to 1 requests for the first
    // start, from 1 to 2 for the second.
    const std::size_t requests = server.Requests().size();
    const Seen seen = Start(arguments, "Los1");

    ASSERT_TRUE(seen.windowShown);
    EXPECT_TRUE(seen.messages.isEmpty()) << seen.messages.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(server.Requests().size(), requests + 1);
    EXPECT_TRUE(seen.hasTender);
    EXPECT_GT(seen.items, 0);
    EXPECT_TRUE(seen.treeShowsBill);
    // The canonical form resolves symbolic links, which a temporary folder's path may contain.
    EXPECT_EQ(seen.documentPath, (fs::canonical(m_folder) / "Los1.tdx").string());
    EXPECT_TRUE(seen.title.startsWith(QStringLiteral("Los1.tdx"))) << seen.title.toStdString();
    // Kept for the online submission after the bid.
    EXPECT_EQ(seen.submission, "AB 12");
    EXPECT_EQ(seen.service, "https://angebote.example/abgabe");
    EXPECT_TRUE(fs::is_empty(m_folder / "tmp"));  // the downloaded file is gone again
  }
}

TEST_F(TenderLink, ALinkThatCannotBeFetchedIsReportedAndTheWindowStaysEmpty) {
  LocalHttpServer server([](const std::string&) { return Response("404 Not Found", "nichts"); });
  ASSERT_NE(server.Port(), 0);
  const std::u16string link = u"tendiro://online/?open=" + URLEncode(Wide(server.Url("/fehlt/Los2.x83")));
  const Seen seen = Start({u"-url", link}, "");

  ASSERT_TRUE(seen.windowShown);
  ASSERT_EQ(seen.messages.size(), 1);
  EXPECT_TRUE(seen.messages[0].contains(QStringLiteral("konnte nicht geöffnet werden"))) << seen.messages[0].toStdString();
  EXPECT_FALSE(seen.hasTender);
  EXPECT_EQ(seen.documentPath.find("Los2"), std::string::npos);
}

TEST_F(TenderLink, AbbrechenInTheProgressDialogStopsTheDownload) {
  std::atomic<size_t> sent{0};
  std::atomic<bool> ended{false};
  // A tender that never ends, a little at a time: only the cancel can stop it.
  LocalHttpServer server([&](const std::string&, LocalHttpConnection& connection) {
    // Without a Content-Length the body ends only when the connection closes, so the client cannot
    // take it as complete earlier.
    connection.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    // The loop's limit of 64 MiB, 4096 of these blocks, keeps the test finite should the cancel
    // have no effect.
    const std::string block(16 * 1024, 'x');
    while (connection.Sent() < (64u << 20) && connection.Send(block) && connection.Pause(10)) sent = connection.Sent();
    ended = true;
  });
  ASSERT_NE(server.Port(), 0);
  const std::u16string link = u"tendiro://online/?open=" + URLEncode(Wide(server.Url("/endlos/Los5.x83")));
  bool pressed = false;
  const Seen seen = Start({u"-url", link}, "", [&](QDialog* progress) {
    auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    // Called again on every tick with the dialog open, this waits until 256 KiB, or 16 blocks, are
    // out, so the press falls in the middle of the transfer.
    if (pressed || sent < 256 * 1024 || !cancel || !cancel->isVisible() || !cancel->isEnabled()) return;
    EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
    QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
    EXPECT_TRUE(progress->grab().save(QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/CProgress-download.png"), "PNG"));
    // Set before the click, so a tick arriving while the click is handled turns back at the guard
    // above.
    pressed = true;
    QTest::mouseClick(cancel, Qt::LeftButton);
  });

  ASSERT_TRUE(seen.windowShown);
  EXPECT_TRUE(seen.progressShown);
  EXPECT_TRUE(pressed);
  ASSERT_EQ(seen.messages.size(), 1);
  EXPECT_TRUE(seen.messages[0].contains(QStringLiteral("Der Download wurde abgebrochen."))) << seen.messages[0].toStdString();
  EXPECT_FALSE(seen.hasTender);
  EXPECT_EQ(seen.documentPath.find("Los5"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(m_folder / "tmp"));
  // The handler may notice the closed connection only at a later send, so its end is awaited.
  EXPECT_TRUE(WaitUntil([&] { return ended.load(); }, 5000));
  // Half the handler's own limit: staying below it shows that the cancel, not the limit, ended the
  // sending.
  EXPECT_LT(sent.load(), 32u << 20);
}

TEST_F(TenderLink, TheStartRemovesDownloadFilesOfEndedProcessesOnly) {
  // Yields the id of a process that has ended. Waiting for it matters, since an unreaped child
  // still occupies its id; _exit keeps the child from running the test program's cleanup.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const fs::path ended = m_folder / "tmp" / ("TendiroDownload-" + std::to_string(child) + "-k1lLed.tmp");
  // The parent process outlives this test, so its id stands for a download still in progress.
  const fs::path running = m_folder / "tmp" / ("TendiroDownload-" + std::to_string(getppid()) + "-rUn123.tmp");
  // Carries the ended process's id too, so only the different prefix can spare it.
  const fs::path foreign = m_folder / "tmp" / ("Download-" + std::to_string(child) + "-k1lLed.tmp");
  for (const fs::path& file : {ended, running, foreign}) std::ofstream(file) << "Teil";

  const Seen seen = Start({}, "");
  ASSERT_TRUE(seen.windowShown);
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(foreign));
}

}  // namespace
