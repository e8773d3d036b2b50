// Checks before a bid (phase 84) or an alternative bid (phase 85) is written: one German line per
// finding, in document order. An empty text means the bid is complete. The walk only adds the
// Totals (with Total 0), contractor, address and BoQInfo elements the export needs.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/ItemFunctions.h"
#include "gaeb/xml/GXML_Object.h"

// True when the export may go on: no findings, or the user chose "Export" in the protocol.
// A blocking finding (a number that is no allowed amount, an OZ that does not fit the bill's
// mask) hides the "Export": such a bid is never written.
bool RunExportChecks(int phase, const std::u16string& fileName, GXML_Object* root);
// `blocking`, when given, tells whether one of the findings is blocking.
std::u16string CheckBidData(int phase, GXML_Object* root, bool* blocking = nullptr);
// The same findings handed to `sink` in pieces as the check makes them, in the same order: a
// large bill's findings never stand as one text.
using FindingSink = std::function<void(std::u16string_view)>;
void CheckBidData(int phase, GXML_Object* root, const FindingSink& sink, bool* blocking = nullptr);

// The blocking findings of an item or markup item: amounts that are no allowed numbers, OZ parts
// longer than the breakdown allows.
std::u16string CheckItemValues(GXML_Object* item);

std::u16string CheckItem(GXML_Object* item, int phase);
std::u16string CheckMarkupItem(GXML_Object* markupItem);
std::u16string CheckRemark(GXML_Object* remark);
std::u16string CheckPerfDescr(GXML_Object* perfDescr);
void EnsureTotalsTotal(GXML_Object* node);
// One line, the format filled with the argument, per empty bidder text complement below the
// element.
std::u16string CollectEmptyBidderComplements(const std::u16string& format, const std::u16string& argument,
                                             GXML_Object* element);

// The message formats of the string table, each loaded on first use and kept: a large bill
// repeats the same finding per item.
class MessageFormats {
 public:
  const std::u16string& operator()(unsigned id);
  // The format filled as FormatMessage fills it, appended to `out`; where its conversions stand
  // is found once per format.
  void Append(std::u16string& out, unsigned id, std::initializer_list<std::u16string_view> arguments);

 private:
  struct Format {
    std::u16string text;
    std::vector<std::size_t> conversions;  // where each "%s", "%d" or "%%" starts
  };
  Format& Load(unsigned id);
  std::map<unsigned, Format> m_formats;
};

// Collects the findings of the walk in Text(), or, with a sink, hands them to it instead.
class checkCallBack final : public GXML_Callback {
 public:
  explicit checkCallBack(int phase, FindingSink sink = {}) : m_phase(phase), m_sink(std::move(sink)) {}
  int OnComment(GXML_Object*, const char16_t*) override { return 0; }
  int OnStart(GXML_Object* node, const char16_t* name) override;
  int OnEnd(GXML_Object*, const char16_t*) override { return 0; }
  // Walk's order (the node, then each child's subtree in turn) without the names, comments and
  // ends the check never reads.
  void Visit(GXML_Object* node);
  const std::u16string& Text() const { return m_text; }
  bool Blocking() const { return m_blocking; }

 private:
  void Add(const std::u16string& findings);
  void Check(GXML_Object* node, int type);  // what OnStart does, the node's type known
  void VisitChildren(GXML_Object* node);    // Visit of each child of a node with children

  int m_phase;
  FindingSink m_sink;
  std::u16string m_text;
  bool m_blocking = false;
  // Read at the first item: the document's breakdown for the OZ and the entries the OZ parts are
  // measured against (the item entry when one entry serves every item).
  bool m_breakdownRead = false;
  OZBreakdown m_breakdown;
  GXML_Object* m_itemEntry = nullptr;
  GXML_Object* m_indexEntry = nullptr;
  int m_itemEntryLength = 0;  // the entries' Length
  int m_indexEntryLength = 0;
  OZLevelParts m_levels;  // of the items' parent last met
  MessageFormats m_formats;
  std::u16string m_oz;     // the item's OZ
  std::u16string m_previousOz;  // of the item met before, empty before the first
  const GAEB_ObjectBase* m_partsCheckedParent = nullptr;  // whose categories' parts were checked
  bool m_categoryPartEmpty = false;
  std::u16string m_piece;  // an item's findings
};

// A message format of the string table filled with texts: each "%s" or "%d" takes the next
// argument as it stands, "%%" is '%'. Arguments are never read as formats themselves.
std::u16string FormatMessage(const std::u16string& format, std::initializer_list<std::u16string> arguments);
