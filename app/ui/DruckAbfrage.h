// The print query ("Druckart festlegen"): before the bill is printed the bidder chooses a print
// list of the installation, a print filter, the top-level categories and the parts of the
// printout. The options go into the document's product settings, the choice of categories into a
// mark "orvo:ItemPrintable" on each top-level category; the bid printing reads both back.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "app/core/PrintLists.h"

class GXML_GAEB;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class CDruckAbfrage : public QDialog {
 public:
  // DoModal's results.
  static constexpr int kPrint = 11;
  static constexpr int kCancel = 10;
  static constexpr int kClosed = 2;

  explicit CDruckAbfrage(QWidget* parent = nullptr);
  ~CDruckAbfrage() override;

  // Runs the dialog on the application's model: kPrint after "Drucken" (the options are stored
  // then), kCancel after "Abbruch", kClosed for Escape or the close box.
  int DoModal();

  // The options as the dialog holds them; after kPrint what was stored.
  const PrintOptions& Options() const { return m_options; }
  int Filter() const;

  // Escape and the close box.
  void reject() override { done(kClosed); }

 private:
  void InitDialog();
  // Moves the options between the dialog and its controls: true reads the controls.
  void UpdateData(bool save);
  void OnPrintListSelected();
  void OnLongText();
  void OnShortText();
  void OnAll();
  void OnCategoriesSelected();
  void OnFilterSelected();
  void OnPrint();
  void OnCancel();

  std::unique_ptr<GXML_GAEB> m_printLists;  // the print-list file as read
  std::u16string m_templatesFolder;
  PrintOptions m_options;
  int m_all = 1;

  QComboBox* m_filter;
  QListWidget* m_categories;
  QListWidget* m_lists;
  QLabel* m_heading;
  QCheckBox* m_allBox;
  QCheckBox* m_prices;
  QCheckBox* m_longText;
  QCheckBox* m_shortText;
  QCheckBox* m_signLine;
  QCheckBox* m_items;
  QCheckBox* m_overview;
  QCheckBox* m_pageBreak;
  QCheckBox* m_shortOZ;
  QCheckBox* m_tableOfContent;
  QCheckBox* m_projectPage;
  QPushButton* m_print;
  QPushButton* m_cancel;
};
