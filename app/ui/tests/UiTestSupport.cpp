/*
 * Builds a separate folder, application state and document around each window test, and drives
 * widgets through key events and a polled event loop. SetUp sets the environment variable before
 * reloading the registry, then creates the document on the reset application; TearDown releases
 * the document before that application is reset.
 */
#include "app/ui/tests/UiTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage.h"
#include "platform/registry.h"

void WindowTest::SetUp() {
  // The process id keeps runs of other build trees on the same machine out of this folder.
  m_folder = std::filesystem::path(testing::TempDir()) /
             ("ui-" + std::to_string(getpid()) + "-" +
              std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  // A folder left by an aborted run with the same process id would otherwise leak its files into
  // this test.
  std::filesystem::remove_all(m_folder);
  std::filesystem::create_directories(m_folder / "config");
  setenv("TENDIRO_CONFIG_DIR", (m_folder / "config").c_str(), 1);
  platform::RegistryReload();
  ResetTheApp();
  App().CreateModelRoot();
  App().SetUserInterface(&m_ui);
  m_document = std::make_unique<CAngebotsAbgabeDoc>(App());
}

void WindowTest::TearDown() {
  m_document.reset();
  ResetTheApp();
  unsetenv("TENDIRO_CONFIG_DIR");
  platform::RegistryReload();
  std::filesystem::remove_all(m_folder);
}

std::u16string WindowTest::Example(const char* extension) {
  return platform::FromUtf8(std::string(TENDIRO_EXAMPLES) + "/Einfamilienhaus." + extension);
}

void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    // Objects given to deleteLater() are destroyed here, so a condition that waits for a window to
    // vanish can come true.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(10);
  }
  // Asked once more because the last wait may pass the deadline just as the condition becomes
  // true; `done` must therefore tolerate repeated calls.
  return done();
}

void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  // With an empty `text` no further keys follow, so this key alone clears the field.
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

std::u16string Wide(const std::string& text) { return platform::FromUtf8(text); }

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
