// The long-text pane below the element view: CLangtext_Gtc hosts the program's rich-text editor
// (CGTCuiX) and exchanges the long text with it as GAEB DA XML; CLangtext_Rtf is the rich-edit
// variant that goes through RTF and the text converter kit. The application's long-text facade
// forwards the requests of views, pages and the item table to the view of its editor kind.
#pragma once

#include <string>

#include "app/core/Application.h"
#include "app/ui/PaneViews.h"

class CGTCuiX;
class GXML_Object;
class QPlainTextEdit;

class CLangtext_Gtc : public CPaneView, public LongTextEditor {
 public:
  explicit CLangtext_Gtc(CAngebotsAbgabeApp& app, QWidget* parent = nullptr);
  ~CLangtext_Gtc() override;

  // LongTextEditor
  void SetLongText(GXML_Object* element, const std::u16string& text, bool editable) override;
  void SetDetailText(GXML_Object* element, const std::u16string& inner) override;
  bool IsTextModified() const override;
  void SetEditMode(bool editable) override;
  bool ShowEditor(bool show) override;
  void FocusEditor() override;
  std::u16string GetLongText() const override;

  // CPaneView: the text-addition command goes to the table or the tree.
  bool OnCommand(int id) override;
  void FocusInput() override { FocusEditor(); }

  // The first initial update sizes the editor; later ones do nothing.
  void OnInitialUpdate();
  CGTCuiX* Control() const { return m_control; }
  GXML_Object* CurrentElement() const { return m_element; }
  bool IsEditorShown() const { return m_shown; }
  // The control is placed by hand, not by a layout: the pane's sizes come from here.
  QSize sizeHint() const override { return {300, 120}; }
  QSize minimumSizeHint() const override { return {60, 40}; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void PlaceControl();

  CAngebotsAbgabeApp& m_app;
  CGTCuiX* m_control;
  bool m_shown = true;
  bool m_initialised = false;
  GXML_Object* m_element = nullptr;
};

class CLangtext_Rtf : public CPaneView, public LongTextEditor {
 public:
  explicit CLangtext_Rtf(CAngebotsAbgabeApp& app, QWidget* parent = nullptr);
  ~CLangtext_Rtf() override;

  void SetLongText(GXML_Object* element, const std::u16string& text, bool editable) override;
  void SetDetailText(GXML_Object* element, const std::u16string& inner) override {
    SetLongText(element, u"<DetailTxt>" + inner + u"</DetailTxt>", false);
  }
  bool IsTextModified() const override;
  void SetEditMode(bool) override {}
  bool ShowEditor(bool) override { return false; }
  void FocusEditor() override;
  std::u16string GetLongText() const override;

  QPlainTextEdit* Control() const { return m_control; }

 private:
  CAngebotsAbgabeApp& m_app;
  // The rich-edit control's content stream: RTF from the converter, or the text as given.
  QPlainTextEdit* m_control;
};
