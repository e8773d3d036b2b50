// What the window tests share: a fresh profile folder and application object per test, the one
// model root, a document and a scripted user interface, and helpers that wait for the event loop.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/core/Application.h"
#include "app/core/Document.h"
#include "app/core/tests/ScriptedUserInterface.h"

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The sample tender of the repository.
  static std::u16string Example(const char* extension);
  std::filesystem::path Path(const std::string& name) const { return m_folder / name; }

  CAngebotsAbgabeApp& App() { return TheApp(); }
  std::filesystem::path m_folder;
  ScriptedUserInterface m_ui;
  std::unique_ptr<CAngebotsAbgabeDoc> m_document;
};

std::string Utf8(const std::u16string& text);
std::u16string Wide(const std::string& text);
// A file's whole content; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// Replaces the field's text by keys, as the user would: focus, select all, delete, type.
void TypeInto(QLineEdit* edit, const QString& text);

// Shows the window as the active one, so that keys and focus reach it; a fatal failure when it
// never becomes active (wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test there).
void ShowActive(QWidget& window);

// Runs the event loop until `done` holds or `ms` milliseconds have passed; answers `done()`.
bool WaitUntil(const std::function<bool()>& done, int ms = 3000);
