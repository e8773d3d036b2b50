// The general-information view shown for the tree's root item: the sheet with the bidder, client,
// GAEB file, project and award pages above the note on fields that GAEB 90 cannot carry.
#pragma once

#include <memory>

#include "app/ui/GeneralPages.h"
#include "app/ui/PaneViews.h"
#include "app/ui/PropertyPages.h"

class CAngebotsAbgabeDoc;

class CAllgemeinPropertySheet : public CPropertySheet {
 public:
  explicit CAllgemeinPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CAllgemeinPropertySheet() override { blockSignals(true); }
  // Opens the first tab; its page fills itself.
  void Start() { SetActivePage(&m_an); }
  AN_View& Auftragnehmer() { return m_an; }
  AG_View& Auftraggeber() { return m_ag; }
  GaebInfoView& GaebInfo() { return m_gaeb; }
  CPrjInfoView& PrjInfo() { return m_project; }
  VergabeInfoView& VergabeInfo() { return m_award; }

 protected:
  bool PreTranslateMessage(QEvent* event) override;

 private:
  AN_View m_an;
  AG_View m_ag;
  GaebInfoView m_gaeb;
  CPrjInfoView m_project;
  VergabeInfoView m_award;
};

class CAllgemeinInfos : public CPaneView {
 public:
  explicit CAllgemeinInfos(CAngebotsAbgabeDoc* document, QWidget* parent = nullptr);
  ~CAllgemeinInfos() override;

  // Creates the sheet on first use; the pages refill themselves when they are activated, and the
  // shown page also when the document replaced its model.
  void Refresh();
  void Reload() override { Refresh(); }
  void OnModelReplaced() override { m_stale = true; }
  // Applies every page in tab order; pages never shown write nothing.
  void CommitEdits() override;
  void FocusInput() override { FocusFirstField(); }
  void FocusFirstField();
  CAllgemeinPropertySheet* Sheet() const { return m_sheet.get(); }

 private:
  CAngebotsAbgabeDoc* m_document;
  QWidget* m_placeholder;
  std::unique_ptr<CAllgemeinPropertySheet> m_sheet;
  bool m_stale = false;  // the pages show a model that was replaced
};
