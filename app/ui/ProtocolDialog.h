// The protocol dialog: the import protocol after a tender was read, and the findings of the
// checks before an export, which may offer "Export". "Drucken" writes the whole protocol into a
// ".log" file in the temporary folder and opens it with the desktop's program for text files,
// from which the bidder prints it.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class CFehlerMeldungenDialog : public QDialog {
 public:
  explicit CFehlerMeldungenDialog(QWidget* parent = nullptr);

  // Sets caption, heading, the shown text and the text that "Drucken" writes. When export is
  // offered the OK button reads "Abbrechen", and the Export button shows unless the program was
  // started with "no_export_button".
  void Setup(const std::u16string& caption, const std::u16string& heading, const std::u16string& shown,
             const std::u16string& printout, bool offerExport);
  // Runs the dialog: 2 (UI_PROTOCOL_EXPORT) when the bidder chose "Export", else 1.
  int Run();
  bool ExportChosen() const { return m_exportChosen; }

  // "Drucken": the protocol file, opened; the dialog stays open.
  void OnPrint();
  // Escape and the close box cancel: only the Export button chooses export.
  void reject() override { done(1); }

  QLabel* Heading() const { return m_heading; }
  QPlainTextEdit* ShownText() const { return m_text; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* PrintButton() const { return m_print; }
  QPushButton* ExportButton() const { return m_export; }

 private:
  QLabel* m_heading;
  QPlainTextEdit* m_text;
  QPushButton* m_ok;
  QPushButton* m_print;
  QPushButton* m_export;
  std::u16string m_printout;
  bool m_exportChosen = false;
};

// Writes the text as UTF-8 into a new file "Tendiro%04d.log" (0000 to 0099, else "Tendiro.log")
// of the temporary folder (TMPDIR, else the system's). Earlier protocol files there are deleted;
// the file is created afresh, only for the user, never through a link someone put in its place.
// Answers its path, empty when no file could be created.
std::string WriteProtocolFile(const std::u16string& text);
