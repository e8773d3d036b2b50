// Small dialogs: the question whether the bid becomes an alternative bid (CNebenAngebotsAbfrage,
// asked before the bill changes in its structure), the question whether the bidder keeps the
// stored address or takes the file's (CAdressuebernahmeDlg) and the notice that no program opens
// the finished PDF file (CPDFFehler).
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

// A centred question with two buttons (ids 1 and 2) that answer 1 and 2; the first is the default.
// Escape and the close box answer 2.
class CTwoButtonQuestion : public QDialog {
 public:
  struct Texts {
    const char* objectName;
    const char* title;
    const char* text;
    const char* first;
    const char* second;
    int width;
  };
  CTwoButtonQuestion(const Texts& texts, QWidget* parent);
  void reject() override { done(2); }
};

// Result 1 "Nebenangebot abgeben": the bid becomes an alternative bid; 2 "Nur Einheitspreise
// abgeben".
class CNebenAngebotsAbfrage : public CTwoButtonQuestion {
 public:
  explicit CNebenAngebotsAbfrage(QWidget* parent = nullptr);
};

// "Adressübernahme": result 1 keeps the bidder address stored in the program, 2 takes the file's
// (so do Escape and the close box: the file stays as it is).
class CAdressuebernahmeDlg : public CTwoButtonQuestion {
 public:
  explicit CAdressuebernahmeDlg(QWidget* parent = nullptr);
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
