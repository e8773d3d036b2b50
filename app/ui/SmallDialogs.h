// Small dialogs of the main window: a message in a scrollable text field (MessBox) and the
// Internet options (COptionen).
#pragma once

#include <QDialog>
#include <string>

class CAngebotsAbgabeApp;
class QLineEdit;

class MessBox : public QDialog {
 public:
  MessBox(const std::u16string& message, const std::u16string& caption, QWidget* parent);
};

// The address the Internet command opens ("url") or the program line it starts ("run"), both in
// the profile section "Internet"; OK writes them, cancelling writes nothing.
class COptionen : public QDialog {
 public:
  COptionen(CAngebotsAbgabeApp& app, QWidget* parent);
  void accept() override;
  QLineEdit* UrlField() const { return m_url; }
  QLineEdit* RunField() const { return m_run; }

 private:
  CAngebotsAbgabeApp& m_app;
  QLineEdit* m_url;
  QLineEdit* m_run;
};
