// The zones of the lines of the bill: items with their sub-descriptions, markup items, remarks,
// text elements, descriptions kept under unknown objects and performance descriptions.
#include "app/core/ItemFunctions.h"
#include "app/core/LVPCallback.h"
#include "app/core/LVPCallbackText.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/ProductSettings.h"
#include "app/core/Totals.h"

using namespace core;
using namespace lvp;

namespace {

// An integer member written with "%ld" when it is present and not negative.
bool UsableInt(GXML_Object* member) { return Present(member) && IntegerOf(member) >= 0; }
std::u16string IntText(GXML_Object* member) { return FormatIntText(IntegerOf(member)); }

bool IsYes(GXML_Object* member) { return Is(member, u"Yes"); }

}  // namespace

// ---------------------------------------------------------------- text values

std::u16string LVPCallback::TextValues(GXML_Object* element, const std::u16string& zone, const std::u16string& fontKey,
                                       bool textVH, bool elementRtf) {
  // Short and long text are independent switches, so the result may hold both, either or neither.
  // The font is looked up only when long text is really written, because GetFontInfo has to name
  // the template's value holder in the zone the text will land in.
  std::u16string out;
  if (printShortText) out += MakeShortTextVH(GetOutlineText(element), u"");
  if (printLongText && element) {
    std::u16string fontName;
    double fontSize = 0;
    GetFontInfo(fontKey, zone, fontName, fontSize);
    // elementRtf renders the element itself. Otherwise the detail text found under it is rendered,
    // which is what the description callers in this file ask for.
    const std::u16string rtf =
        elementRtf ? GetElementRtf(fontName, fontSize, element) : GetDetailTextRtf(element, fontName, fontSize);
    out += textVH ? MakeTextVH(rtf) : MakeLongTextVH(rtf);
  }
  return out;
}

// Joins the texts of a whole sibling chain into the zone the caller has already opened. A null
// first description gives an empty string, so callers need no test of their own.
std::u16string LVPCallback::DescriptionTexts(GXML_Object* firstDescription) {
  std::u16string out;
  for (GXML_Object* node = firstDescription; node; node = node->NextSibling())
    out += TextValues(node, u"position", u"PL.Langtext", false, false);
  return out;
}

// The three numbers are tested separately, so one description can yield several value holders, and
// none at all when every number is missing or empty. A node that is not a description gives an
// empty string, which lets callers pass a null or foreign node.
std::u16string LVPCallback::MakeStandardNumberVHs(GXML_Object* node) {
  auto* description = As<GXML_Description>(node);
  if (!description) return {};
  std::u16string out;
  if (description->WICNo() && !description->WICNo()->IsEmpty()) out += VH(u"PL.TlkNr", Text(description->WICNo()));
  if (description->StLNo() && !description->StLNo()->IsEmpty())
    out += VH(u"PL.StlNr", FormatStlNo(Text(description->StLNo())));
  if (description->STLBBau() && description->STLBBau()->STLBBauCtlg())
    out += VH(u"PL.StlNrBau", FormatStlbCatalogue(description->STLBBau()->STLBBauCtlg()));
  return out;
}

// ---------------------------------------------------------------- remarks and texts

bool LVPCallback::WriteRemark(GXML_Object* node) {
  auto* remark = As<GXML_Remark>(node);
  if (!remark) return true;
  // Inside an item list a remark shares the fate of the items: it is dropped when items are off or
  // a filter narrows the print. A remark under any other parent is printed regardless of these
  // settings.
  if (IsType(Parent(remark), GXML_Itemlist::kTypeId) && (!printItems || filterPriceShares || filterSubcontractor))
    return true;
  BeginPage();
  if (!remark->Description()) return true;
  // Takes the remark's first description only, unlike items, whose descriptions are read along the
  // whole sibling chain.
  Append(mainTree, u"<ReportZone><InternalKey>position</InternalKey>" + Flag(u"PL.Hinweis") +
                       MakeStandardNumberVHs(remark->Description()) +
                       TextValues(remark->Description(), u"position", u"PL.Text", false, false) + u"\t</ReportZone>");
  categoryZoneWritten = true;
  return true;
}

// The parent decides the role of the text: directly under the GAEB root it belongs to the trailer,
// anywhere else to the preamble. Each role gets its header once per print run, put in front of the
// first text of that kind; the flags that remember this are members and last as long as the
// callback.
bool LVPCallback::WriteAddText(GXML_Object* node) {
  auto* text = As<GXML_AddText>(node);
  if (!text || !printPreambleTexts) return true;
  std::u16string fragment;
  if (IsType(Parent(text), GXML_GAEB::kTypeId)) {
    trailerSeen = true;
    // Has to run before the fragment below is appended: zones print in the order they are written,
    // so whatever the summary appends comes ahead of the trailer header and text.
    WriteSummaryOnce(text->GetXmlRoot(), title);
    if (!trailerHeaderWritten) {
      fragment = MakeTextElementHeader(title, u"nachspann");
      trailerHeaderWritten = true;
    }
  } else {
    preambleBreak = true;
    if (!preambleHeaderWritten) {
      fragment = MakeTextElementHeader(title, u"vorspann");
      preambleHeaderWritten = true;
    }
  }
  fragment += u"<ReportZone><InternalKey>textelement</InternalKey>";
  if (printShortText) fragment += MakeShortTextVH(GetOutlineText(text->OutlineAddText()), u"");
  if (printLongText && text->DetailAddText()) {
    std::u16string fontName;
    double fontSize = 0;
    GetFontInfo(u"PL.text", u"textelement", fontName, fontSize);
    fragment += MakeTextVH(GetElementRtf(fontName, fontSize, text->DetailAddText()));
  }
  fragment += u"\t</ReportZone>";
  Append(mainTree, std::move(fragment));
  categoryZoneWritten = true;
  return true;
}

// Each description under an unknown object is reached by the walk and writes its own zone only,
// so none is printed twice.
bool LVPCallback::WriteDescriptionTexts(GXML_Object* description) {
  if (!description) return true;
  Append(mainTree, u"<ReportZone><InternalKey>textelement</InternalKey>" + MakeStandardNumberVHs(description) +
                       TextValues(description, u"textelement", u"PL.Text", true, false) + u"\t</ReportZone>");
  return true;
}

// Writes one head zone with number and label, then one zone per description, each with its own
// standard numbers. All of them go into a single fragment, so nothing can come between head and
// descriptions.
bool LVPCallback::WritePerfDescr(GXML_Object* node) {
  auto* perf = As<GXML_PerfDescr>(node);
  if (!perf || !printItems || filterPriceShares || filterSubcontractor) return true;
  BeginPage();
  std::u16string fragment = u"<ReportZone><InternalKey>position</InternalKey>" + Flag(u"PL.AusfBe") +
                            VH(u"PL.AusfNr", Text(perf->PerfNo())) +
                            MakeShortTextVH(GetElementText(perf->PerfLbl()), u"") + u"\t</ReportZone>";
  for (GXML_Object* description = perf->Description(); description; description = description->NextSibling())
    fragment += u"<ReportZone><InternalKey>position</InternalKey>" + MakeStandardNumberVHs(description) +
                TextValues(description, u"position", u"PL.Langtext", false, false) + u"\t</ReportZone>";
  Append(mainTree, std::move(fragment));
  categoryZoneWritten = true;
  return true;
}

// ---------------------------------------------------------------- shared by items and markup items

std::u16string LVPCallback::ReferenceVHs(GXML_Object* element) {
  // Members are looked up by name because items and markup items both pass through here as plain
  // GXML_Object. The same holds for ItemKindVHs and ProvisVHs.
  GXML_Object* refRNo = element->FindChild(u"RefRNo", 0);
  GXML_Object* refPerfNo = element->FindChild(u"RefPerfNo", 0);
  std::u16string out;
  // A reference that is absent or cannot be resolved writes no value holder. The target's number
  // is requested with forceFull set, whereas a line's own number is requested without it.
  if (GXML_Object* target = FindReferenced(refRNo)) out += VH(u"PL.BzgOZ", GetOzText(target, true));
  if (auto* perf = As<GXML_PerfDescr>(FindReferenced(refPerfNo))) out += VH(u"PL.BzgAusfNr", Text(perf->PerfNo()));
  return out;
}

// The kind of an item or markup item (rows of base and alternative); clears `counts` where the
// line's total is not part of the sums.
std::u16string LVPCallback::ItemKindVHs(GXML_Object* element, bool markup, bool& counts) {
  GXML_Object* group = element->FindChild(u"ALNGroupNo", 0);
  GXML_Object* serial = element->FindChild(u"ALNSerNo", 0);
  GXML_Object* accepted = element->FindChild(u"Accepted", 0);
  // An item without a usable group number still gets a non-breaking space as its value, while a
  // markup item gets an empty one.
  const std::u16string noValue = markup ? u"" : kNbsp;
  std::u16string out;
  if (IsBaseItem(element)) {
    const std::u16string value = UsableInt(group) ? IntText(group) : noValue;
    out += VH(u"PL.grundposition", value) + VH(u"PL.GPos", value);
    // A rejected base line keeps its base value holders but loses its total. The extra flag is for
    // items only.
    if (Is(accepted, u"BasReject")) {
      if (!markup) out += Flag(u"PL.GPosZ");
      counts = false;
    }
  } else if (IsAlternativeItem(element)) {
    // For serial 1 and group 2 both kinds of line give "1", ZuText() and "2" joined by blanks.
    // They differ when the serial is unusable: an item puts a non-breaking space in its place and
    // still names the group, a markup item leaves the whole value empty.
    std::u16string value;
    if (markup) {
      if (UsableInt(serial)) value = IntText(serial) + u" " + ZuText() + u" " + IntText(group);
    } else {
      value = UsableInt(serial) ? IntText(serial) : kNbsp;
      if (UsableInt(group)) value += u" " + ZuText() + u" " + IntText(group);
    }
    out += VH(u"PL.alternativposition", value) + VH(u"PL.WPos", IntText(serial)) +
           VH(u"PL.WGPos", UsableInt(group) ? IntText(group) : u"");
    // An alternative item counts only with AltAccept; any other state of the member clears its
    // total.
    if (!markup) {
      if (Is(accepted, u"AltAccept"))
        out += Flag(u"PL.WPosB");
      else
        counts = false;
    }
  }
  // A markup item marks an accepted line of either kind; only a rejected base line or an
  // alternative not accepted loses its total, as in the sums.
  if (markup && (IsBaseItem(element) || IsAlternativeItem(element))) {
    if (Is(accepted, u"AltAccept"))
      out += Flag(u"PL.WPosB");
    else if (IsAlternativeItem(element))
      counts = false;
  }
  return out;
}

// Like ItemKindVHs, this only ever clears `counts` and never sets it back to true. The caller must
// therefore start with true, and one reason from either method is enough to drop the total.
std::u16string LVPCallback::ProvisVHs(GXML_Object* element, bool& counts) {
  GXML_Object* provis = element->FindChild(u"Provis", 0);
  std::u16string out;
  // Both kinds get the general flag and a flag of their own, but only WithoutTotal takes the line
  // out of the sums.
  if (Is(provis, u"WithoutTotal")) {
    out += VH(u"PL.bedarfsposition", LoadResString(21759, u"ohne GB")) + Flag(u"PL.BPos") + Flag(u"PL.BPosOGB");
    counts = false;
  } else if (Is(provis, u"WithTotal")) {
    out += VH(u"PL.bedarfsposition", LoadResString(21760, u"mit GB")) + Flag(u"PL.BPos") + Flag(u"PL.BPosMGB");
  }
  if (IsYes(element->FindChild(u"NotAppl", 0))) {
    out += Flag(u"PL.PosEntf");
    counts = false;
  }
  // Written for every line, as "1" or "0", so the value holder is present even when no
  // subcontractor is involved.
  out += VH(u"PL.NUKennz", IsSubContractor(element) ? u"1" : u"0");
  if (!IsInCountedCategories(element)) counts = false;
  return out;
}

std::u16string LVPCallback::CatalogueVHs(GXML_Object* firstAssignment) {
  std::u16string out;
  for (GXML_Object* node = firstAssignment; node; node = node->NextSibling()) {
    // The cast is unchecked: the chain passed in must consist of catalogue assignments only, as
    // CtlgAssign() of an item or markup item supplies it.
    auto* assignment = static_cast<GXML_CtlgAssign*>(node);
    out += VH(u"PL.KgrNr", Text(assignment->CtlgCode())) +
           VH(u"PL.TxtKgrNr", FindCatalogName(assignment, Text(assignment->CtlgID())));
  }
  return out;
}

// The number of shares comes from the bill's info, not from the item. It is cut to 6 because there
// are six label and six value members; without the cut the loops would read past both arrays. No
// info, zero or a negative number yields an empty string.
std::u16string LVPCallback::PriceShareVHs(GXML_Item* item) {
  GXML_BoQInfo* info = FirstBoQInfo(item);
  int shares = info ? IntegerOf(info->NoUPComps()) : 0;
  if (shares > 6) shares = 6;
  if (shares <= 0) return {};
  GXML_Object* labels[6] = {info->LblUPComp1(), info->LblUPComp2(), info->LblUPComp3(),
                            info->LblUPComp4(), info->LblUPComp5(), info->LblUPComp6()};
  GXML_Object* values[6] = {item->UPComp1(), item->UPComp2(), item->UPComp3(), item->UPComp4(), item->UPComp5(), item->UPComp6()};
  std::u16string out;
  // Keys count from 1 while the arrays count from 0: with 2 shares the labels go to PL.BezEPAnt1
  // and PL.BezEPAnt2, the values to PL.EPAnt1 and PL.EPAnt2. Labels are written even when prices
  // are not.
  for (int k = 0; k < shares; ++k)
    out += u"<VH ID=\"PL.BezEPAnt" + FormatIntText(k + 1) + u"\" >" + PrintValueText(Text(labels[k])) + u"</VH>";
  for (int k = 0; k < shares; ++k) {
    const std::u16string key = u"PL.EPAnt" + FormatIntText(k + 1);
    out += printPrices ? u"<VH ID=\"" + key + u"\" Num=\"D\" Rd=\"" + UnitPriceDecimals(Text(values[k])) + u"\">" +
                             FormatXmlDecimal(Number(values[k])) + u"</VH>"
                       : Placeholder(key);
  }
  return out;
}

// ---------------------------------------------------------------- items

bool LVPCallback::WriteItem(GXML_Object* node) {
  // A line that is skipped returns true just as a printed one does, so the result does not tell
  // whether a zone was written. With both filters on, an item must pass both.
  auto* item = As<GXML_Item>(node);
  if (!item || !printItems) return true;
  if (filterPriceShares && !IsYes(item->UPBkdn())) return true;
  if (filterSubcontractor && !IsSubContractor(item)) return true;
  // Placed after the filters so that a skipped item does not begin a page.
  BeginPage();
  // Collects whether the line's total belongs to the sums. The helpers below clear it, so the
  // total can only be decided once both have run.
  bool counts = true;
  std::u16string fragment = u"<ReportZone><InternalKey>position</InternalKey>" + VH(u"PL.OZ", GetOzText(item, false));
  if (IsYes(item->SumDescr())) fragment += Flag(u"PL.leitbeschreibung");
  fragment += ReferenceVHs(item);
  fragment += ItemKindVHs(item, false, counts);
  fragment += ProvisVHs(item, counts);
  fragment += MakeStandardNumberVHs(item->Description());
  fragment += DescriptionTexts(item->Description());
  if (Present(item->TimeQu()) && Number(item->TimeQu()) != 0) fragment += MakeHoursVHs(item);
  if (IsYes(item->QtyTBD())) fragment += Flag(u"PL.Frm_Flag");
  if (IsYes(item->UPBkdn())) fragment += PriceShareVHs(item);
  fragment += u"<VH ID=\"PL.Menge\" Num=\"D\" Rd=\"3\">" + PrintValueText(Text(item->Qty())) + u"</VH>" +
              VH(u"PL.ME", Text(item->QU()));
  const std::u16string up = Text(item->UP());
  // The tail of a value holder whose opening tag is still unfinished: users put the tag start with
  // the ID in front of it. EP and EFB2 share it and so show the same number with the same
  // decimals.
  const std::u16string price = u" Num=\"D\" Rd=\"" + UnitPriceDecimals(up) + u"\">" + PrintValueText(up) + u"</VH>";
  // An included price replaces only PL.EP by a text, and does so even when prices are not printed.
  // PL.EFB2 still carries the number or its placeholder.
  if (IsUpIncluded(item))
    fragment += VH(u"PL.EP", LoadResString(21803, u"Enthalten"));
  else
    fragment += printPrices ? u"<VH ID=\"PL.EP\"" + price : Placeholder(u"PL.EP");
  fragment += printPrices ? u"<VH ID=\"PL.EFB2\"" + price : Placeholder(u"PL.EFB2");
  // A discount of 0 is treated like a missing one. Exactly one of PL.MitNl and PL.OhneNl is set
  // for each item.
  if (Present(item->DiscountPcnt()) && Number(item->DiscountPcnt()) != 0) {
    fragment += printPrices ? u"<VH ID=\"PL.NlProz\" Num=\"D\" Rd=\"2\">" + PrintValueText(Text(item->DiscountPcnt())) +
                                  u"</VH>"
                            : Placeholder(u"PL.NlProz");
    fragment += Flag(u"PL.NlProz_Flag") + Flag(u"PL.MitNl");
  } else {
    fragment += Flag(u"PL.OhneNl");
  }
  // An item with Provis "WithoutTotal", for example, arrives here with `counts` false and gets
  // PL.nurEP in place of a total.
  if (counts)
    fragment += printPrices ? u"<VH ID=\"PL.GB\" Num=\"D\" Rd=\"2\">" + PrintValueText(Text(item->IT())) + u"</VH>"
                            : Placeholder(u"PL.GB");
  else
    fragment += Flag(u"PL.nurEP");
  fragment += CatalogueVHs(item->CtlgAssign());
  fragment += u"</ReportZone>";
  // Sub-descriptions follow in zones of their own, after the item's zone has been closed. They
  // travel in the same fragment, so they stay directly behind their item.
  for (GXML_Object* sub = item->SubDescr(); sub; sub = sub->NextSibling()) {
    auto* subDescr = static_cast<GXML_SubDescr*>(sub);
    fragment += u"<ReportZone><InternalKey>position</InternalKey>" + Flag(u"PL.UB") +
                VH(u"PL.UbNr", Text(subDescr->SubDNo())) + DescriptionTexts(subDescr->Description());
    // A quantity and unit appear only when the sub-description says its quantity is open or
    // specified; otherwise the zone holds number and texts alone.
    if (IsYes(subDescr->QtyTBD()) || IsYes(subDescr->QtySpec()))
      fragment += Flag(u"PL.UBEP") + u"<VH ID=\"PL.Menge\" Num=\"D\" Rd=\"3\">" + PrintValueText(Text(subDescr->Qty())) +
                  u"</VH>" + VH(u"PL.ME", Text(subDescr->QU()));
    fragment += u"</ReportZone>";
  }
  Append(mainTree, std::move(fragment));
  categoryZoneWritten = true;
  return true;
}

// ---------------------------------------------------------------- markup items

bool LVPCallback::WriteMarkupItem(GXML_Object* node) {
  auto* markup = As<GXML_MarkupItem>(node);
  // The price share filter drops every markup item outright, while items are tested for their own
  // breakdown.
  if (!markup || !printItems || filterPriceShares) return true;
  if (filterSubcontractor && !IsSubContractor(markup)) return true;
  BeginPage();
  bool counts = true;
  std::u16string fragment =
      u"<ReportZone><InternalKey>position</InternalKey>" + VH(u"PL.OZ", GetOzText(markup, false));
  // A type other than these three gets no specific flag, only the general PL.ZusPos that follows.
  if (Is(markup->MarkupType(), u"AllInCat"))
    fragment += Flag(u"PL.ZuschlagA");
  else if (Is(markup->MarkupType(), u"ListInSubQty"))
    fragment += Flag(u"PL.ZuschlagP");
  else if (Is(markup->MarkupType(), u"IdentAsMark"))
    fragment += Flag(u"PL.ZuschlagY");
  fragment += Flag(u"PL.ZusPos");
  fragment += ReferenceVHs(markup);
  fragment += ItemKindVHs(markup, true, counts);
  fragment += ProvisVHs(markup, counts);
  fragment += MakeStandardNumberVHs(markup->Description());
  fragment += DescriptionTexts(markup->Description());
  if (GXML_Object* parent = Parent(markup)) {
    // The list arrives with a comma after each entry, so "1.1,1.2," is trimmed to "1.1,1.2" before
    // it is written.
    std::u16string refs = FindMarkupItemRefs(parent, markup);
    while (!refs.empty() && refs.back() == u',') refs.pop_back();
    fragment += VH(u"PL.ZOZListe", refs);
    fragment += printPrices ? u"<VH ID=\"PL.ZSum\" Num=\"D\" Rd=\"2\">" + PrintValueText(Text(markup->ITMarkup())) +
                                  u"</VH>"
                            : Placeholder(u"PL.ZSum");
  }
  if (printPrices) {
    // Markup holds a percentage, hence the factor 0.01: a base of 2000 with a markup of 7.5 gives
    // 2000 * 0.075 = 150, rounded to two decimals.
    const double amount = RoundValue(Number(markup->ITMarkup()) * (Number(markup->Markup()) * 0.01), 2);
    fragment += u"<VH ID=\"PL.ZProz\" Num=\"D\" Rd=\"2\">" + PrintValueText(Text(markup->Markup())) + u"</VH>" +
                u"<VH ID=\"PL.ZSum\" Num=\"D\" Rd=\"2\">" + FormatXmlDecimal(amount) + u"</VH>";
  } else {
    fragment += Placeholder(u"PL.ZProz") + Placeholder(u"PL.ZSum");
  }
  fragment += VH(u"PL.WEKurs", GetCurrencyText(markup->GetXmlRoot(), false));
  // The total and its flag always go together: PL.MitGB with the amount or a placeholder, or
  // PL.OhneGB with PL.nurEP and no amount.
  if (counts)
    fragment += Flag(u"PL.MitGB") + (printPrices ? u"<VH ID=\"PL.GB\" Num=\"D\" Rd=\"2\">" +
                                                       PrintValueText(Text(markup->IT())) + u"</VH>"
                                                 : Placeholder(u"PL.GB"));
  else
    fragment += Flag(u"PL.OhneGB") + Flag(u"PL.nurEP");
  fragment += CatalogueVHs(markup->CtlgAssign());
  fragment += u"</ReportZone>";
  Append(mainTree, std::move(fragment));
  categoryZoneWritten = true;
  return true;
}

// Returns the numbers of the lines the markup applies to, each followed by a comma. ListInSubQty
// names them explicitly; AllInCat and IdentAsMark derive them from the lines standing before the
// markup item under the same parent.
std::u16string LVPCallback::GetMarkupItemRefs(GXML_Object* node) {
  auto* markup = As<GXML_MarkupItem>(node);
  GXML_Object* parent = Parent(markup);
  if (!markup) return {};
  std::u16string out;
  if (Is(markup->MarkupType(), u"ListInSubQty")) {
    GXML_GAEB* root = markup->GetXmlRoot();
    // Created for the first markup item that lists its lines and then held by the callback, so
    // later ones do not create it again.
    if (!m_references) m_references = std::make_unique<ReferenceIndexScope>(root);
    for (GXML_Object* entry = markup->MarkupSubQty(); entry; entry = entry->NextSibling()) {
      GXML_Object* item = FindReferencedItem(root, static_cast<GXML_MarkupSubQty*>(entry)->RefItem());
      // A reference that finds no item still takes its place in the list, as a "not found" text,
      // so the gap shows in print.
      out += item ? GetOzText(item, false)
                  : LoadResString(21588, u"OZ") + u":" + LoadResString(21609, u"nicht gefunden!");
      out += u",";
    }
    return out;
  }
  const bool allInCat = Is(markup->MarkupType(), u"AllInCat");
  // Only the explicit list above works without a parent, since the other two types depend on
  // position.
  if (!parent || (!allInCat && !Is(markup->MarkupType(), u"IdentAsMark"))) return {};
  bool itemSeen = false;
  // Walks backwards from the line just before the markup item, so the nearest comes first: items
  // 1, 2, 3 give "3,2,1,". AllInCat runs to the start of the parent, passing over other markup
  // items, and takes every item; IdentAsMark takes only items flagged MarkupIt.
  for (int i = markup->GetIndexInParent() - 1; i >= 0; --i) {
    GXML_Object* line = ChildAt(parent, i);
    if (auto* item = As<GXML_Item>(line)) {
      if (allInCat || IsYes(item->MarkupIt())) out += GetOzText(item, false) + u",";
      // Set for any item passed, flagged or not. Markup items standing directly behind one another
      // thus refer to the same block: in A, B, M1, M2 the walk from M2 steps over M1 and reaches B
      // and A.
      itemSeen = true;
    } else if (!allInCat && IsType(line, GXML_MarkupItem::kTypeId) && itemSeen) {
      // An earlier markup item beyond at least one item closes the block. In A, M1, B, M2 the walk
      // from M2 sees B and stops at M1, so A is left to M1.
      break;
    }
  }
  return out;
}

// Gives an empty list when the node is no markup item or does not belong to the given parent,
// since the position used by GetMarkupItemRefs is only valid among its own siblings.
std::u16string LVPCallback::FindMarkupItemRefs(GXML_Object* parent, GXML_Object* markupItem) {
  // The markup item knows its place among the parent's children: no search of the list.
  if (!parent || !IsType(markupItem, GXML_MarkupItem::kTypeId) || Parent(markupItem) != parent) return {};
  return GetMarkupItemRefs(markupItem);
}
