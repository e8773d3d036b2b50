// The bidder text-addition dialog ("Bietertextergänzung"): shows the bidder's text complements of
// one long text one at a time and stores what the bidder types into their ComplBody. Additions
// are stored when the bidder switches to another one and on "Einfügen"; "Abbruch" drops only what
// was typed into the one shown.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class GXML_Object;

class CTextErgaenzung : public QDialog {
 public:
  explicit CTextErgaenzung(QWidget* parent = nullptr);

  // Runs the dialog on the first Description of the element; 1 "Einfügen", 2 "Abbruch", 0 after
  // the message that there is nothing to edit.
  int EditTextAdditions(GXML_Object* element);

  void OnSelChange();
  void accept() override;

 private:
  void InitDialog();
  void UpdateData(bool save);
  void Store(GXML_Object* complement);

  QComboBox* m_combo;
  QLabel* m_countLabel;
  QPlainTextEdit* m_captionEdit;
  QPlainTextEdit* m_bodyEdit;
  QPlainTextEdit* m_tailEdit;
  GXML_Object* m_description = nullptr;
  std::vector<GXML_Object*> m_additions;
  int m_shown = -1;
  bool m_changed = false;
  std::u16string m_addition, m_tail, m_caption, m_count;
};

// Opens the dialog for the element over the main window; what the tree and the table call.
int RunTextAdditionsDialog(GXML_Object* element);
