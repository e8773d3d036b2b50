/*
 * Shows general bill data as a sheet of five property pages inside a pane. The sheet is built on
 * the first Refresh, and later calls reuse it. Until then CommitEdits and FocusFirstField do
 * nothing.
 */
#include "app/ui/AllgemeinInfos.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/MainFrame.h"
#include "app/ui/Shortcuts.h"

CAllgemeinPropertySheet::CAllgemeinPropertySheet(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPropertySheet(document, parent) {
  AddPage(&m_an);
  AddPage(&m_ag);
  AddPage(&m_gaeb);
  AddPage(&m_project);
  AddPage(&m_award);
}

// Shortcuts are tried first; the base class sees the event only if none took it.
bool CAllgemeinPropertySheet::PreTranslateMessage(QEvent* event) {
  return TranslateShortcutEvent(event, MainFrame()) || CPropertySheet::PreTranslateMessage(event);
}

CAllgemeinInfos::CAllgemeinInfos(CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPaneView(parent), m_document(document), m_placeholder(new QWidget(this)) {
  setObjectName(QStringLiteral("Allgemein"));
  m_placeholder->setObjectName(QStringLiteral("1133"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_placeholder, 1);
  auto* note = new QLabel(QStringLiteral("Mit 1 gekennzeichnete Felder sind nicht mit GAEB 90 übertragbar. "), this);
  note->setWordWrap(true);
  layout->addWidget(note);
  // The layout installs itself on the placeholder, so layout() is valid on the next line and when
  // Refresh adds the sheet.
  new QVBoxLayout(m_placeholder);
  m_placeholder->layout()->setContentsMargins(0, 0, 0, 0);
}

// The pages go with the sheet before the view's controls.
CAllgemeinInfos::~CAllgemeinInfos() { m_sheet.reset(); }

void CAllgemeinInfos::Refresh() {
  if (m_sheet) {
    // Pages filled from a replaced model would show, and on commit write, the old file's data.
    if (m_stale)
      if (CPropertyPage* page = m_sheet->GetActivePage()) page->OnSetActive();
    m_stale = false;
    return;
  }
  m_stale = false;
  // The sheet has two owners, this pointer and its Qt parent. Deleting it through the pointer
  // first detaches it from the parent, which therefore does not delete it again.
  m_sheet = std::make_unique<CAllgemeinPropertySheet>(m_document, m_placeholder);
  m_placeholder->layout()->addWidget(m_sheet.get());
  m_sheet->show();
  m_sheet->Start();
}

// Applies all five pages, not just the active one, so edits on a page the user has left are
// included.
void CAllgemeinInfos::CommitEdits() {
  if (!m_sheet) return;
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_sheet->Auftragnehmer(), &m_sheet->Auftraggeber(),
                                                                   &m_sheet->GaebInfo(), &m_sheet->PrjInfo(),
                                                                   &m_sheet->VergabeInfo()})
    page->OnApply();
}

void CAllgemeinInfos::FocusFirstField() {
  if (m_sheet) m_sheet->Auftragnehmer().FocusFirstField();
}
