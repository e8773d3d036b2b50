// The splash window shown while the program starts (product picture, version, build and terms of
// use), and the about box with the same texts.
#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <QPixmap>

class QPlainTextEdit;
class QPushButton;

// "Build: 20100823".
QString BuildText();
// The terms of use: the texts 40000 to 40009, each but the last followed by an empty line.
QString TermsOfUseText();
// The product picture.
QPixmap ProductPicture(QSize size);

// Closes itself after 51 ticks of 100 ms (11 with the batch switch), at once on a click or "OK";
// scrolling the terms stops the countdown for good.
class CDisplayLogo : public QDialog {
 public:
  static constexpr int kTickMs = 100;
  CDisplayLogo(QWidget* parent, bool batchSwitch);
  // Fills the texts and shows the window.
  void ShowTexts();
  void Close();
  int Ticks() const { return m_ticks; }
  bool Counting() const { return m_timer.isActive(); }

 protected:
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void OnTermsScrolled();

  QBasicTimer m_timer;
  int m_ticks = 0;
  int m_lastTick;
  QPlainTextEdit* m_terms;
  QPushButton* m_ok;
  bool m_closed = false;
};

// Command 57664: "Info über Orvo Tendiro_L".
class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
};
