#include "app/ui/RightView.h"

#include <cstring>
#include <iterator>

#include "app/core/Application.h"
#include "app/ui/AllgemeinInfos.h"
#include "app/ui/LVBereich.h"
#include "app/ui/LVInfoView.h"
#include "app/ui/LVTabelle.h"
#include "app/ui/PositionView.h"

const CRightView::ViewKind CRightView::kViews[] = {
    {"Allgemein", false},   {"Tabelle", true},      {"Position", true},  {"ZuschlPosition", true},
    {"Beschreibung", true}, {"Hinweis", true},      {"UnterBeschr", true}, {"AusfBeschr", true},
    {"LV", false},          {"LVBereich", true},
};

CRightView::CRightView(CAngebotsAbgabeApp& app, CAngebotsAbgabeDoc& document, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), m_app(app), m_document(document) {
  setObjectName(QStringLiteral("CRightView"));
  setChildrenCollapsible(true);
  m_view = CreateView(kViews[0].name);
  addWidget(m_view);
  m_editor = new CPlaceholderView(QStringLiteral("Langtext"), &m_document);
  addWidget(m_editor);
}

CPaneView* CRightView::CreateView(const char* name) {
  if (std::strcmp(name, "Allgemein") == 0) return new CAllgemeinInfos(&m_document);
  if (std::strcmp(name, "LV") == 0) return new LVInfoView(m_document);
  if (std::strcmp(name, "LVBereich") == 0) return new CLVBereich(m_document);
  if (std::strcmp(name, "Tabelle") == 0) return new CLVTabelle(&m_document);
  if (std::strcmp(name, "Position") == 0) return new CPositionView(&m_document);
  return new CPlaceholderView(QString::fromLatin1(name), &m_document);
}

CRightView::~CRightView() {
  for (const QPointer<QWidget>& old : m_retired) delete old.data();
}

void CRightView::Initialize() {
  m_kind = 0;
  m_upperShare = 6;
  m_editor->hide();
}

const char* CRightView::ActiveViewName() const { return kViews[m_kind].name; }

CPaneView* CRightView::GetTableView() const { return std::strcmp(ActiveViewName(), "Tabelle") == 0 ? m_view : nullptr; }

void CRightView::SaveUpperShare() {
  const QList<int> heights = sizes();
  if (heights.size() < 2 || heights[0] + heights[1] <= 0 || !m_editor->isVisible()) return;
  m_upperShare = static_cast<int>(heights[0] * 100 / (heights[0] + heights[1]) * 0.1);
}

bool CRightView::ShowView(const char* name) {
  int kind = -1;
  for (int i = 0; i < static_cast<int>(std::size(kViews)); ++i)
    if (std::strcmp(kViews[i].name, name) == 0) kind = i;
  if (kind < 0) return false;
  if (kind == m_kind && m_view) return true;

  // Before the first layout the pane has no height; the splitter then keeps the sizes as weights,
  // so weights out of a nominal height give the share once it is laid out.
  const int total = height() > 0 ? height() : 1000;
  const int tenth = total / 10;
  if (kViews[m_kind].hasShare) SaveUpperShare();
  // The old view may be the sender of the signal that got us here: detach it now, delete it later.
  CPaneView* view = CreateView(name);
  if (QWidget* old = replaceWidget(0, view)) {
    // Out of the splitter the old view has no parent: it must not outlive the pane (its timers
    // would reach a document that is gone).
    old->hide();
    old->deleteLater();
    std::erase_if(m_retired, [](const QPointer<QWidget>& w) { return w.isNull(); });
    m_retired.emplace_back(old);
  }
  m_view = view;
  m_kind = kind;

  const bool share = kViews[kind].hasShare;
  m_editor->setVisible(share);
  m_app.ShowLongTextEditor(share);
  if (share)
    setSizes({m_upperShare * tenth, total - m_upperShare * tenth});
  else
    setSizes({total, 0});
  m_view->Reload();
  return true;
}

void CRightView::UpdateActiveView() {
  if (m_view) m_view->Reload();
}
