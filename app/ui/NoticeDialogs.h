// Small dialogs: the question whether the bid becomes an alternative bid (CNebenAngebotsAbfrage,
// asked before the bill changes in its structure), the question whether the bidder keeps the
// stored address or takes the file's (CAdressuebernahmeDlg) and the notice that no program opens
// the finished PDF file (CPDFFehler).
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

// Result 1 "Nebenangebot abgeben": the bid becomes an alternative bid; 2 "Nur Einheitspreise
// abgeben". Escape and the close box answer 2 too.
class CNebenAngebotsAbfrage : public QDialog {
 public:
  explicit CNebenAngebotsAbfrage(QWidget* parent = nullptr);
  void reject() override { done(2); }
};

// "Adressübernahme": result 1 keeps the bidder address stored in the program, 2 takes the file's.
// Escape and the close box answer 2 as well: the file stays as it is.
class CAdressuebernahmeDlg : public QDialog {
 public:
  explicit CAdressuebernahmeDlg(QWidget* parent = nullptr);
  void reject() override { done(2); }
};

// The web address from which a PDF reader can be installed, and its host named on the button.
inline constexpr char16_t kPdfReaderAddress[] = u"https://get.adobe.com/de/reader/";
inline constexpr char kPdfReaderHost[] = "get.adobe.com";

class CPDFFehler : public QDialog {
 public:
  explicit CPDFFehler(QWidget* parent = nullptr);
  // The message shown centred above the picture.
  void SetMessage(const std::u16string& text);
  // Opens the reader's web site, then closes.
  void accept() override;
  // The picture: opens the web site; the dialog stays open.
  void OnPicture();
  QLabel* MessageLabel() const { return m_message; }
  QPushButton* Picture() const { return m_picture; }

 private:
  QLabel* m_message;
  QPushButton* m_picture;
};
