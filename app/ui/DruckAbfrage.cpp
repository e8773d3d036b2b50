/*
 * Runs the print query on the application's current model. DoModal loads the stored options,
 * InitDialog fills the lists and applies the chosen print list's file to them, and the handlers
 * then keep the controls and m_options in step through UpdateData. "Drucken" writes a mark on each
 * listed category and lets DoModal store the options; the filter and the last print list are
 * stored as soon as they are chosen. Signals are blocked wherever code fills a list, so that no
 * handler runs on half-filled controls.
 */
#include "app/ui/DruckAbfrage.h"
#include "app/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/Application.h"
#include "app/core/ExportChecks.h"
#include "app/core/ItemFunctions.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "gaeb/model/GAEB_RtfParser.h"
#include "gaeb/xml/GXML_Classes.h"

namespace {

// InitDialog removes these marks and OnPrint writes them anew, so both must use the same name.
constexpr char16_t kMark[] = u"orvo:ItemPrintable";
constexpr char16_t kProfileSection[] = u"Defaults";
// Kept in the application's profile as a row number, whereas the filter below goes into the
// product settings.
constexpr char16_t kLastPrintList[] = u"LastPrintListEntry";
constexpr char16_t kFilterKey[] = u"PrintFilter";

struct FilterText {
  unsigned id;
  const char16_t* fallback;
};
// The position in this table is the number stored under PrintFilter; reordering the rows would
// change the meaning of values already stored.
constexpr FilterText kFilters[] = {
    {21790, u"Kein Filter"}, {21791, u"Nur EP-Anteile"}, {21792, u"Nur Nachunternehmer"}};


// A file of the installation that is there but cannot be taken: the print goes on without it.
void Report(const std::u16string& message) {
  TheApp().Ui().MessageBox(message, LoadResString(21531, u"Warnung"), UiButtons::Ok,
                           UiIcon::Warning);
}

QCheckBox* AddCheck(QWidget* parent, int id, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::number(id));
  return box;
}

QListWidget* AddList(QWidget* parent, int id, QAbstractItemView::SelectionMode mode) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::number(id));
  list->setSelectionMode(mode);
  return list;
}

// A sorted list box: the line goes before the first line that sorts after it, ignoring case.
QListWidgetItem* InsertSorted(QListWidget* list, const QString& text) {
  // Lines that differ only in case go behind those already there, so they keep their order of
  // insertion.
  int row = 0;
  while (row < list->count() &&
         QString::compare(list->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
    ++row;
  auto* item = new QListWidgetItem(text);
  list->insertItem(row, item);
  return item;
}

// The item holds a bare pointer and does not own the category, so the model must not be replaced
// while the dialog is open.
GXML_Object* CategoryOf(const QListWidgetItem* item) {
  return static_cast<GXML_Object*>(item->data(Qt::UserRole).value<void*>());
}

// The top-level categories of the application's bill, in order.
std::vector<GXML_BoQCtgy*> TopLevelCategories() {
  std::vector<GXML_BoQCtgy*> categories;
  GXML_GAEB* root = TheApp().GetModelRoot();
  // A model without a bill gives an empty list, and the dialog still opens.
  if (!root || !root->Award() || !root->Award()->BoQ() || !root->Award()->BoQ()->BoQBody()) return categories;
  for (GXML_Object* node = root->Award()->BoQ()->BoQBody()->BoQCtgy(); node; node = node->NextSibling())
    categories.push_back(static_cast<GXML_BoQCtgy*>(node));
  return categories;
}

}  // namespace

CDruckAbfrage::CDruckAbfrage(QWidget* parent)
    : QDialog(parent),
      m_printLists(std::make_unique<GXML_GAEB>()),
      m_filter(new QComboBox(this)),
      m_categories(AddList(this, 1116, QAbstractItemView::MultiSelection)),
      m_lists(AddList(this, 1115, QAbstractItemView::SingleSelection)),
      m_heading(new QLabel(this)),
      m_allBox(AddCheck(this, 1192, "Alle")),
      m_prices(AddCheck(this, 1107, "Preise")),
      m_longText(AddCheck(this, 1029, "Langtext")),
      m_shortText(AddCheck(this, 1039, "Kurztext")),
      m_signLine(AddCheck(this, 1109, "Unterschriftszeile")),
      m_items(AddCheck(this, 1059, "Positionen")),
      m_overview(AddCheck(this, 1112, "Zusammenstellung")),
      m_pageBreak(AddCheck(this, 1113, "Seitenwechsel nach Gruppenstufe")),
      m_shortOZ(AddCheck(this, 1114, "OZ ohne Hierarchie drucken")),
      m_tableOfContent(AddCheck(this, 1205, "Inhaltsverzeichnis")),
      m_projectPage(AddCheck(this, 1117, "Deckblatt")),
      m_print(new QPushButton(QStringLiteral("Drucken"), this)),
      m_cancel(new QPushButton(QStringLiteral("Abbruch"), this)) {
  setObjectName(QStringLiteral("CDruckAbfrage"));
  setWindowTitle(QStringLiteral("Druckart festlegen"));
  m_filter->setObjectName(QStringLiteral("1200"));
  m_heading->setObjectName(QStringLiteral("1193"));
  m_heading->setWordWrap(true);
  m_heading->setTextFormat(Qt::PlainText);
  m_print->setObjectName(QStringLiteral("1152"));
  m_cancel->setObjectName(QStringLiteral("1154"));
  m_print->setDefault(true);
  // Without this, Enter would press "Abbruch" whenever that button has the focus; now Enter goes
  // to the default button.
  m_cancel->setAutoDefault(false);

  auto group = [this](const char* title, QLayout* content) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    box->setLayout(content);
    return box;
  };
  auto* listLayout = new QVBoxLayout;
  listLayout->addWidget(m_lists);
  auto* filterLayout = new QVBoxLayout;
  filterLayout->addWidget(m_filter);
  auto* headingLayout = new QVBoxLayout;
  headingLayout->addWidget(m_heading);
  auto* rangeLayout = new QVBoxLayout;
  rangeLayout->addWidget(m_categories);
  rangeLayout->addWidget(m_allBox);
  auto* partsLayout = new QGridLayout;
  QCheckBox* const order[] = {m_prices,         m_longText,   m_shortText, m_signLine,
                              m_items,          m_overview,   m_pageBreak, m_shortOZ,
                              m_tableOfContent, m_projectPage};
  // Fills two columns of five from top to bottom: entry 6, m_pageBreak, lands in row 1 of column
  // 1.
  for (int i = 0; i < 10; ++i) partsLayout->addWidget(order[i], i % 5, i / 5);

  auto* left = new QVBoxLayout;
  left->addWidget(group("Druckliste", listLayout), 1);
  left->addWidget(group("Druckfilter", filterLayout));
  left->addWidget(group("Überschrift", headingLayout));
  auto* right = new QVBoxLayout;
  right->addWidget(group("Druckbereiche", rangeLayout), 1);
  right->addWidget(group("Im Druck enthalten", partsLayout));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_print);
  buttons->addWidget(m_cancel);
  auto* layout = new QGridLayout(this);
  layout->addLayout(left, 0, 0);
  layout->addLayout(right, 0, 1);
  layout->addLayout(buttons, 1, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  resize(540, 430);

  // Selection signals also fire when code changes a list, hence the blockers further down. The
  // check boxes are connected to clicked, which setChecked does not emit, so UpdateData can set
  // them without calling the handlers.
  connect(m_lists, &QListWidget::itemSelectionChanged, this, [this] { OnPrintListSelected(); });
  connect(m_categories, &QListWidget::itemSelectionChanged, this,
          [this] { OnCategoriesSelected(); });
  connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { OnFilterSelected(); });
  connect(m_longText, &QCheckBox::clicked, this, [this] { OnLongText(); });
  connect(m_shortText, &QCheckBox::clicked, this, [this] { OnShortText(); });
  connect(m_prices, &QCheckBox::clicked, this, [this] {
    UpdateData(true);
    UpdateData(false);
  });
  connect(m_allBox, &QCheckBox::clicked, this, [this] { OnAll(); });
  connect(m_print, &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Defined here because the header only forward-declares GXML_GAEB, and the unique_ptr needs the
// complete type to delete it.
CDruckAbfrage::~CDruckAbfrage() = default;

// Gives -1 while the filter list is empty, that is before DoModal has filled it.
int CDruckAbfrage::Filter() const { return m_filter->currentIndex(); }

// The stored settings are read before InitDialog, since the print list's file is read into the
// same m_options afterwards and can replace them. Only these four come from the settings, each on
// by default; the other options keep the values m_options already has.
int CDruckAbfrage::DoModal() {
  m_options.longText = GetProductSettingInt(u"PrintLangtext", 1);
  m_options.shortText = GetProductSettingInt(u"PrintKurztext", 1);
  m_options.prices = GetProductSettingInt(u"PrintPreise", 1);
  m_options.signLine = GetProductSettingInt(u"PrintUnterschrift", 1);
  InitDialog();
  const int result = exec();
  if (result == kPrint) StorePrintOptions(m_options);
  return result;
}

void CDruckAbfrage::InitDialog() {
  // The controls show the dialog's values before anything below reads them back.
  UpdateData(false);
  // Needed before OnPrintListSelected, which looks for the option files in this folder.
  m_templatesFolder = PrintTemplatesFolder();

  {
    // Without the block each selected line would call OnCategoriesSelected on a list still being
    // filled.
    const QSignalBlocker block(m_categories);
    m_categories->clear();
    for (GXML_BoQCtgy* category : TopLevelCategories()) {
      // Every old mark goes, so that "Drucken" leaves exactly one.
      while (GXML_Object* mark = category->FindQualifiedChild(kMark, 0)) mark->RemoveFromParent();
      // Stays empty when the category has no label text or no plain-text line comes back; the line
      // then shows the OZ part and a space.
      std::u16string label;
      if (category->LblTx()) {
        const char16_t* line = GAEB_PlainTextLine(category->LblTx()->GetPlainText(3).GetWide());
        label = line ? line : u"";
      }
      // Part "02" with label "Dach" becomes "02 Dach". The order is that of text, not of numbers:
      // "10 ..." stands before "2 ...".
      QListWidgetItem* item = InsertSorted(m_categories, Q(GetOZPart(category) + u" " + label));
      item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(category)));
      item->setSelected(true);
    }
  }
  // Set by hand, because the blocked signals kept OnCategoriesSelected from working it out.
  m_all = 1;

  {
    // Choosing the stored row must not start OnPrintListSelected yet; it runs once, after the
    // block ends.
    const QSignalBlocker block(m_lists);
    m_lists->clear();
    std::u16string message;
    if (ReadPrintListFile(*m_printLists, PrintListFilePath(), &message) == PrintFileStatus::Broken)
      Report(message);
    for (const PrintListEntry& entry : PrintListEntries(*m_printLists))
      InsertSorted(m_lists, Q(entry.name));
    // The number is a row of the sorted list, so it can point to another entry once names are
    // added to or removed from the file. A row out of range selects nothing, and
    // OnPrintListSelected then takes the first.
    const int last = TheApp().GetProfileInt(kProfileSection, kLastPrintList, 0);
    if (last >= 0 && last < m_lists->count()) m_lists->setCurrentRow(last);
  }
  OnPrintListSelected();

  {
    // A combo box selects its first item as soon as one is added. Unblocked, that would make
    // OnFilterSelected store 0 before the saved filter has been read.
    const QSignalBlocker block(m_filter);
    m_filter->clear();
    for (const FilterText& text : kFilters)
      m_filter->addItem(Q(LoadResString(text.id, text.fallback)));
    // A stored position the list does not have would leave nothing chosen: the first is taken.
    int filter = GetProductSettingInt(kFilterKey, 0);
    if (filter < 0 || filter >= m_filter->count()) filter = 0;
    m_filter->setCurrentIndex(filter);
    // Stored explicitly, as the handler is blocked here. With three filters a stored 3 becomes 0,
    // and the setting is corrected with it.
    SetProductSettingInt(kFilterKey, filter);
  }
  UpdateData(false);
}

// One table serves both directions, so a new option needs just one more row. A flag of any value
// but 0 shows as ticked and is read back as 1. The title goes only to the heading, never back from
// it.
void CDruckAbfrage::UpdateData(bool save) {
  const std::pair<QCheckBox*, int*> flags[] = {{m_prices, &m_options.prices},
                                               {m_longText, &m_options.longText},
                                               {m_shortText, &m_options.shortText},
                                               {m_signLine, &m_options.signLine},
                                               {m_items, &m_options.items},
                                               {m_overview, &m_options.overview},
                                               {m_pageBreak, &m_options.pageBreak},
                                               {m_shortOZ, &m_options.shortOZ},
                                               {m_tableOfContent, &m_options.tableOfContent},
                                               {m_projectPage, &m_options.projectPage},
                                               {m_allBox, &m_all}};
  for (const auto& [box, flag] : flags) {
    if (save)
      *flag = box->isChecked() ? 1 : 0;
    else
      box->setChecked(*flag != 0);
  }
  if (!save) m_heading->setText(Q(m_options.title));
}

void CDruckAbfrage::OnPrintListSelected() {
  // Takes over ticks made by hand, so that the file is read into the current state and not into an
  // older one.
  UpdateData(true);
  if (m_lists->count() == 0) return;  // no print list: the options stay as read from the document
  QList<QListWidgetItem*> selected = m_lists->selectedItems();
  if (selected.isEmpty()) {
    // Nothing chosen (a stored position beyond the list): the first line is taken, and shown so.
    const QSignalBlocker block(m_lists);
    // Blocked, because selecting the row would otherwise call this method again from within
    // itself.
    m_lists->setCurrentRow(0);
    selected = {m_lists->item(0)};
  }
  const int position = m_lists->row(selected.front());
  const std::u16string name = selected.front()->text().toStdU16String();
  // The rows are sorted and do not match positions in the file, so the entry is found by name. The
  // loop does not stop at the first match: if several entries share the name, their files are read
  // one after the other into the same options.
  for (const PrintListEntry& entry : PrintListEntries(*m_printLists)) {
    if (entry.name != name) continue;
    // An entry that names no file leaves the options as they are.
    if (entry.file.empty()) continue;
    const std::u16string path = PrintOptionsPath(m_templatesFolder, entry.file);
    if (path.empty()) {
      Report(FormatMessage(
          u"Die Druckliste \"%s\" nennt die Datei \"%s\", die nicht im Ordner der Druckvorlagen "
          u"liegt; sie wird nicht gelesen.",
          {entry.name, entry.file}));
      continue;
    }
    std::u16string message;
    // A status other than Read or Broken brings no message and the loop goes on.
    const PrintFileStatus status = ReadPrintOptionsFile(path, m_options, &message);
    if (status == PrintFileStatus::Read) UpdateData(false);
    if (status == PrintFileStatus::Broken) Report(message);
  }
  // Stores the row even when its file could not be read, so the same list is preselected next
  // time.
  TheApp().WriteProfileInt(kProfileSection, kLastPrintList, position);
  UpdateData(false);
}

void CDruckAbfrage::OnLongText() {
  UpdateData(true);
  // At least one of the two texts stays on: if only the long text is ticked and gets cleared, the
  // short text is switched on. OnShortText does the reverse, so the box just clicked keeps its new
  // state and the other gives way.
  if (!m_options.longText && !m_options.shortText) m_options.shortText = 1;
  UpdateData(false);
}

void CDruckAbfrage::OnShortText() {
  UpdateData(true);
  if (!m_options.longText && !m_options.shortText) m_options.longText = 1;
  UpdateData(false);
}

void CDruckAbfrage::OnAll() {
  UpdateData(true);
  // Clearing the box deselects nothing; the selection stays and the user removes lines one by one.
  if (m_all) m_categories->selectAll();
}

void CDruckAbfrage::OnCategoriesSelected() {
  // An empty list counts as fully selected, so the box is ticked then.
  bool every = true;
  for (int row = 0; row < m_categories->count(); ++row)
    every = every && m_categories->item(row)->isSelected();
  m_all = every ? 1 : 0;
  // setChecked emits no click, so this does not lead back into OnAll.
  m_allBox->setChecked(every);
}

void CDruckAbfrage::OnFilterSelected() {
  // Written at once and not undone by "Abbruch", unlike the options, which wait for kPrint.
  SetProductSettingInt(kFilterKey, m_filter->currentIndex());
}

void CDruckAbfrage::OnPrint() {
  // Brings m_options up to date before done ends exec, after which DoModal stores them.
  UpdateData(true);
  // Categories left out are marked too, with "false". Each run adds a mark, so InitDialog must
  // have removed the earlier ones before this is called.
  for (int row = 0; row < m_categories->count(); ++row) {
    QListWidgetItem* item = m_categories->item(row);
    if (GXML_Object* category = CategoryOf(item))
      category->CreateQualifiedChild(kMark, item->isSelected() ? u"true" : u"false");
  }
  done(kPrint);
}

void CDruckAbfrage::OnCancel() {
  // After "Abbruch" Options() still returns what the controls showed, though none of it was
  // stored.
  UpdateData(true);
  done(kCancel);
}
