// The views of elements that are only text: performance descriptions and their descriptions
// (CAusfBeschrView), additional texts (CBeschreibungView) and notes (CHinweisView). Each shows the
// short text read-only and hands the long text to the long-text editor locked, so that only the
// bidder's text additions can be edited there; the performance-description and note views write
// an edited long text back.
#pragma once

#include <string>

#include "app/ui/PaneViews.h"

class CAngebotsAbgabeDoc;
class GXML_Object;
class QLabel;
class QString;
class QLineEdit;
class QPlainTextEdit;

// Writes a changed long text of the editor into the element's Description (the element itself
// when it is one, else its Description member, created when missing), marks the document
// modified and relabels the element in the tree. The element's outline text stays as it is: the
// short text shown is read-only and may be an automatic one. False when the editor reports no
// change.
bool WriteBackEditorText(CAngebotsAbgabeDoc* document, GXML_Object* element);

// What the views with a property sheet share (sub-descriptions, surcharge items): a read-only
// number field at the top, the read-only short text 1039 and the placeholder 1037 that holds the
// sheet, and the write-back of an edited long text.
class CSheetHostView : public CPaneView {
 public:
  CSheetHostView(CAngebotsAbgabeDoc* document, const QString& name, const QString& numberLabel, int numberId,
                 QWidget* parent = nullptr);

 protected:
  GXML_Object* CurrentElement() const;
  // Puts the sheet over the placeholder.
  void HostSheet(QWidget* sheet);
  // Members to controls.
  void ShowTexts();
  // After the sheet's apply: a changed long text goes into the current element when it has the
  // view's type, else only the document is marked modified.
  void CommitEditorText(int typeId);

  CAngebotsAbgabeDoc* m_document;
  QLineEdit* m_numberEdit;
  QPlainTextEdit* m_shortEdit;
  QWidget* m_placeholder;
  std::u16string m_number, m_shortText;
};

// What the three text views share: the document, the read-only short-text field 1039 and its label.
class CTextFormView : public CPaneView {
 public:
  explicit CTextFormView(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  void Reload() override { Refresh(); }
  virtual void Refresh() = 0;
  const std::u16string& ShortText() const { return m_shortText; }

 protected:
  GXML_Object* CurrentElement() const;
  // Members to controls (false) or controls to members (true).
  virtual void UpdateData(bool save);
  QPlainTextEdit* ShortTextEdit() const { return m_shortEdit; }
  // The label and the short text as the only controls.
  void LayOutShortTextOnly();

  CAngebotsAbgabeDoc* m_document;
  QLabel* m_shortLabel;
  QPlainTextEdit* m_shortEdit;
  std::u16string m_shortText;
};

class CAusfBeschrView : public CTextFormView {
 public:
  explicit CAusfBeschrView(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  void Refresh() override;
  void CommitEdits() override;

 protected:
  void UpdateData(bool save) override;

 private:
  QLineEdit* m_numberEdit;
  QLineEdit* m_labelEdit;
  std::u16string m_label;
  int m_number = 0;
};

class CBeschreibungView : public CTextFormView {
 public:
  explicit CBeschreibungView(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  void Refresh() override;
};

class CHinweisView : public CTextFormView {
 public:
  explicit CHinweisView(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  void Refresh() override;
  void CommitEdits() override;
};
