/*
 * Shows a centred text with the quoted view name and, if there is one, the name of the document's
 * current element on a second line. The constructor builds the text once, and a later Reload
 * rebuilds it from the document.
 */
#include "app/ui/PaneViews.h"

#include <QVBoxLayout>

#include "app/core/Document.h"
#include "gaeb/xml/GXML_Object.h"

CPlaceholderView::CPlaceholderView(const QString& viewName, CAngebotsAbgabeDoc* document, QWidget* parent)
    : CPaneView(parent), m_name(viewName), m_document(document), m_label(new QLabel(this)) {
  setObjectName(viewName);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  m_label->setAlignment(Qt::AlignCenter);
  m_label->setWordWrap(true);
  m_label->setForegroundRole(QPalette::PlaceholderText);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_label);
  Reload();
}

void CPlaceholderView::Reload() {
  QString text = QStringLiteral("Ansicht \u201E%1\u201C").arg(m_name);
  // A null document is allowed and leaves just the view name.
  if (m_document && m_document->GetCurrentObject())
    text += QStringLiteral("\n") + QString::fromUtf16(m_document->GetCurrentObject()->GetNamePointer());
  m_label->setText(text);
}
