// The print data of one print run of the bill of quantities: the builder walks the bid's model
// and appends report zones (value holders named by the report template's keys) to two work
// trees, the list ("tendiro.prn") and the title page ("tendiroD.prn"). Zones follow one another
// in the order they are written, which is the order the print generator prints them in.
#pragma once

#include <memory>
#include <string>

#include "gaeb/xml/GXML_Classes.h"

class GAEB_Progress;
class ReferenceIndexScope;

// What the builder asks of the print generator: the font the list template gives a value
// holder of a zone. False when the template has no such value holder.
class LVPFontSource {
 public:
  virtual ~LVPFontSource() = default;
  virtual bool GetFontInfoFromValueHolder(const std::u16string& key, const std::u16string& zone,
                                          std::u16string& fontName, double& fontSize) = 0;
};

// Counts the categories of a model before the print walk (progress per category).
class CountLVBereich : public GXML_Callback {
 public:
  int OnComment(GXML_Object*, const char16_t*) override { return 1; }
  int OnStart(GXML_Object* node, const char16_t* name) override { return StartNode(node, name); }
  int OnEnd(GXML_Object*, const char16_t*) override { return 1; }
  int StartNode(GXML_Object* node, const char16_t* name);
  int count = 0;
};

// Date and time of the model in the print form: "dd.mm.yyyy" and "hh:mm"; parts that cannot be
// read are 0.
std::u16string FormatDateText(const std::u16string& modelDate);
std::u16string FormatTimeText(const std::u16string& modelTime);
// "Stl-Nr" followed by the groups of a standard-description number.
std::u16string FormatStlNo(const std::u16string& number);
// CtlgName, VersDate, WCtg, Group and CostGrp of an STLB-Bau catalogue joined by blanks.
std::u16string FormatStlbCatalogue(GXML_Object* catalogue);
// The Rd of a unit price or price share: "3" when its third decimal is not 0, else "2".
std::u16string UnitPriceDecimals(const std::u16string& number);
// The value holders "PL.StdEinheit" and "PL.Stunden" of an item with time values, or empty.
std::u16string MakeHoursVHs(GXML_Object* item);
// A text placed inside a value holder: the five XML specials as character references, and the
// characters XML 1.0 does not allow (control characters, unpaired surrogates) dropped, so every
// fragment the builder writes stays readable.
std::u16string PrintValueText(std::u16string_view text);

class LVPCallback : public GXML_Callback {
 public:
  LVPCallback(bool printLongText, bool printShortText, bool printPrices, bool printSignature, std::u16string title,
              bool printItems, bool printSummary, bool pageBreakPerCategory, bool shortOz, bool printProjectPage,
              bool printPreambleTexts, GAEB_Progress* progress, int categoryCount, bool filterPriceShares,
              bool filterSubcontractor);
  ~LVPCallback() override;
  LVPCallback(const LVPCallback&) = delete;
  LVPCallback& operator=(const LVPCallback&) = delete;

  // --- the walk ---
  int OnComment(GXML_Object*, const char16_t*) override { return 1; }
  int OnStart(GXML_Object* node, const char16_t* name) override { return StartNode(node, name); }
  int OnEnd(GXML_Object* node, const char16_t* name) override { return EndNode(node, name); }
  int StartNode(GXML_Object* node, const char16_t* name);
  int EndNode(GXML_Object* node, const char16_t* name);

  // --- whole-document zones, called by the print job ---
  bool WriteTitlePage(GXML_GAEB* root);
  bool WriteContents(GXML_GAEB* root);
  bool WriteSummaryOnce(GXML_GAEB* root, const std::u16string& title);
  bool WriteSummary(GXML_GAEB* root, const std::u16string& title);
  bool WriteClosingZones(GXML_GAEB* root);

  // --- zones of the walk ---
  bool WriteListHeader(const std::u16string& title, bool pageBreak);
  std::u16string MakeSummaryHeader(const std::u16string& title);
  std::u16string MakeTextElementHeader(const std::u16string& title, const std::u16string& kind);
  bool WriteCategoryHeading(GXML_Object* category);
  bool WriteCategorySumLine(GXML_Object* category);
  bool WriteItem(GXML_Object* item);
  bool WriteMarkupItem(GXML_Object* markupItem);
  bool WriteRemark(GXML_Object* remark);
  bool WriteAddText(GXML_Object* text);
  bool WriteDescriptionTexts(GXML_Object* description);
  bool WritePerfDescr(GXML_Object* perfDescr);

  // --- shared steps ---
  bool BeginPage();
  std::u16string GetOzText(GXML_Object* element, bool forceFull);
  std::u16string MakeShortTextVH(const std::u16string& text, const std::u16string& attributes);
  std::u16string MakeTextVH(const std::u16string& text);
  std::u16string MakeLongTextVH(const std::u16string& text);
  std::u16string MakeStandardNumberVHs(GXML_Object* description);
  std::u16string GetMarkupItemRefs(GXML_Object* markupItem);
  std::u16string FindMarkupItemRefs(GXML_Object* parent, GXML_Object* markupItem);
  void GetFontInfo(const std::u16string& key, const std::u16string& zone, std::u16string& fontName,
                   double& fontSize);

  GXML_GAEB& MainTree() { return mainTree; }
  GXML_GAEB& TitleTree() { return titleTree; }
  // A fragment the tree's reader could not take: the print data lacks it, so the print must not
  // go on. Set by the first such fragment; the print job reports it.
  bool HasUnreadableFragment() const { return m_unreadableFragment; }

  bool printLongText;
  bool printShortText;
  bool printPrices;
  bool printSignature;
  std::u16string title;
  bool printItems;
  bool printSummary;
  bool pageBreakPerCategory;
  bool shortOz;
  bool printProjectPage;
  bool printPreambleTexts;
  bool filterPriceShares;
  bool filterSubcontractor;
  GAEB_Progress* progress;
  int categoryCount;
  int categoriesDone = 0;
  bool summaryWritten = false;
  bool preambleBreak = false;
  bool preambleBreakDone = false;
  bool trailerSeen = false;
  bool trailerHeaderWritten = false;
  bool preambleHeaderWritten = false;
  bool listHeaderWritten = false;
  bool printableState = true;
  bool breakPending = false;
  bool categoryZoneWritten = false;
  GXML_GAEB mainTree;
  GXML_GAEB titleTree;
  LVPFontSource* printGenerator = nullptr;  // lent by the print job, not owned

  // Appends one fragment of zones to a work tree; a fragment the tree's reader cannot take marks
  // the print data unreadable.
  void Append(GXML_GAEB& tree, std::u16string&& fragment);

 private:
  GXML_GAEB* ModelRoot();
  std::u16string ListIdentification(const std::u16string& title, bool currency);
  std::u16string TextValues(GXML_Object* element, const std::u16string& zone, const std::u16string& fontKey,
                            bool textVH, bool elementRtf);
  std::u16string DescriptionTexts(GXML_Object* firstDescription);
  std::u16string ItemKindVHs(GXML_Object* element, bool markup, bool& counts);
  std::u16string ReferenceVHs(GXML_Object* element);
  std::u16string ProvisVHs(GXML_Object* element, bool& counts);
  std::u16string CatalogueVHs(GXML_Object* firstAssignment);
  std::u16string PriceShareVHs(GXML_Item* item);
  GXML_Object* FindReferenced(GXML_Object* reference);
  bool CategorySelected(GXML_Object* category) const;

  GXML_GAEB* m_modelRoot = nullptr;
  std::unique_ptr<ReferenceIndexScope> m_references;
  bool m_unreadableFragment = false;
};
