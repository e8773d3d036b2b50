// Entry of the ordinal number (OZ) of a category or item the bidder added to an alternative bid:
// the dialog "TeilOZ" proposes a part for an element without one, checks every change against the
// bill's breakdown (length, numeric level, index length) and refuses on OK a part (and index) a
// sibling already has. COZEdit is the OZ field of the category form and of the item view: a click
// into it opens the dialog for an element the bidder added.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <string>

class GXML_Object;
class QCheckBox;

class TeilOZ : public QDialog {
 public:
  explicit TeilOZ(QWidget* parent = nullptr);

  // Runs the dialog for the element: the element when the bidder confirmed with OK, null when he
  // cancelled. `placedAfter` (1 after the selection, 0 before) does not change anything.
  GXML_Object* EditOZ(GXML_Object* element, int placedAfter);
  // OK: the duplicate test, then the attributes; the dialog stays open after a refusal.
  void accept() override;

  // The part proposed for an element without one, from its neighbours of the same kind.
  static std::u16string ProposePart(GXML_Object* element);

  QLineEdit* PartField() const { return m_partEdit; }
  QLineEdit* IndexField() const { return m_indexEdit; }
  QCheckBox* NumericBox() const { return m_numericBox; }

 private:
  void OnInitDialog();
  void OnChange();
  // Data exchange with the controls; notifications are blocked while the fields are written.
  void UpdateData(bool save);
  void Refuse(unsigned id, const char16_t* fallback);

  GXML_Object* m_element = nullptr;
  std::u16string m_part;
  std::u16string m_index;
  int m_numeric = 0;
  QCheckBox* m_numericBox;
  QLineEdit* m_partEdit;
  QLineEdit* m_indexEdit;
};

class COZEdit : public QLineEdit {
 public:
  explicit COZEdit(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
