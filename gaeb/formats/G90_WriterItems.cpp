// The GAEB 90 writer's records of items, surcharge items, sub-descriptions, execution
// descriptions and notes, with the texts of their descriptions.
#include "gaeb/formats/G90_Writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "gaeb/formats/G90_WriterSupport.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Numbers.h"
#include "gaeb/model/GAEB_PrefetchModel.h"

using namespace g90_writer;

namespace {

// The bid model's items lie all over the heap and have left the caches since they were made:
// each of an item's parts is reached only through the one before it (the item, its child array,
// the array's slots, the children, a field's text, a description's array and children). While
// one item is written the items behind it are asked for, one step of that chain further for
// each item nearer, so that the writer and the walk over the children find their lines loaded.
// Inlined as GAEB_PrefetchBytes is, else the compiler drops it.
[[gnu::always_inline]] inline void G90PrefetchItemsAhead(const GAEB_ObjectBase& item) {
  // Siblings come from the parent's child array, which also holds this item. Without a parent or
  // an array, or when the item is not found in it, nothing is asked for. The writer's output does
  // not depend on any of this.
  const GAEB_ObjectBase* parent = item.GetParentPointer();
  const GAEB_ChildArray* array = parent ? parent->GetChildArray() : nullptr;
  if (!array) return;
  const int at = array->IndexOf(&item);
  if (at < 0) return;
  const std::span<GAEB_ObjectBase* const> siblings = array->Items();
  // Null past the last sibling, so towards the end of a range the steps that reach furthest drop
  // out first.
  const auto ahead = [&](std::size_t k) -> const GAEB_ObjectBase* {
    const std::size_t i = static_cast<std::size_t>(at) + k;
    return i < siblings.size() ? siblings[i] : nullptr;
  };
  // All of an item's children and a description's fields; the first line of a field's text.
  const auto children = [](const GAEB_ObjectBase* node) { return GAEB_FirstChildren(node, SIZE_MAX); };
  const auto text = [](GAEB_ObjectBase* field) { GAEB_PrefetchFieldText(field, 1); };
  // The distances form a pipeline, and their order matters: each step dereferences what the step
  // before it asked for one item earlier. With the item at index 10 being written, index 17 has
  // its own bytes requested; at index 11 it is six ahead and its child array pointer is read, at
  // 12 the array's slots, and so on until its description's field texts at 16. Swapping two
  // distances would make the prefetch itself wait for memory.
  if (const GAEB_ObjectBase* node = ahead(7)) GAEB_PrefetchBytes(node, sizeof(GAEB_Position));
  if (const GAEB_ObjectBase* node = ahead(6)) __builtin_prefetch(node->GetChildArray());
  if (const GAEB_ObjectBase* node = ahead(5)) __builtin_prefetch(children(node).data());
  if (const GAEB_ObjectBase* node = ahead(4))
    for (const GAEB_ObjectBase* child : children(node)) GAEB_PrefetchBytes(child, 2 * kGAEB_CacheLine);
  if (const GAEB_ObjectBase* node = ahead(3))
    for (GAEB_ObjectBase* child : children(node)) {
      // A child with its own array, such as a description, needs two more steps (its children,
      // then their text). A plain field has only its text left to load.
      if (const GAEB_ChildArray* own = child->GetChildArray()) __builtin_prefetch(own);
      else text(child);
    }
  if (const GAEB_ObjectBase* node = ahead(2))
    for (const GAEB_ObjectBase* child : children(node))
      for (const GAEB_ObjectBase* grandchild : children(child)) GAEB_PrefetchBytes(grandchild, 2 * kGAEB_CacheLine);
  if (const GAEB_ObjectBase* node = ahead(1))
    for (const GAEB_ObjectBase* child : children(node))
      for (GAEB_ObjectBase* grandchild : children(child)) text(grandchild);
}

}  // namespace


// Column 12 (and 15-18) of record 21: basic ("G"), alternative ("A") or normal ("N") item.
template <class Item>
void GAEB90Export::ItemKind(Item& item) {
  // The columns come from the layout of the record just begun, so record 21 must be started before
  // this is called.
  const G90_FieldLayout& zz = Layout(G90_Field::ZzNr);
  const auto groupNumber = [&] {
    auto* groupNr = item.m_ZZGruppeNr.Peek();
    PutNumber(zz.first, zz.last, GAEB_ToDouble(groupNr ? groupNr->GetTextObject() : GAEB_String()));
  };
  // Without a running number the item kind can only come from the two key texts kept under
  // _GAEB90_ names. If neither is "1", the item is normal and its group number is not written.
  if (!IsSet(item.m_ZZLfdNr)) {
    if (GetKeyText(&item, u"_GAEB90_Grundposition") == "1") {
      Put(G90_Field::PosArt1, "G");
      groupNumber();
    } else if (GetKeyText(&item, u"_GAEB90_Alternativposition") == "1") {
      Put(G90_Field::PosArt1, "A");
      groupNumber();
    } else {
      Put(G90_Field::PosArt1, "N");
    }
    return;
  }
  groupNumber();
  // Running number 0 marks the basic item of a group, any other number an alternative. Group 3
  // with number 0 gives "G" and group 3; group 3 with number 2 gives "A", group 3 and running
  // number 2.
  if (item.m_ZZLfdNr.Peek()->GetInt() == 0) {
    Put(G90_Field::PosArt1, "G");
  } else {
    Put(G90_Field::PosArt1, "A");
    Put(G90_Field::ZzLfdNr, Narrow(item.m_ZZLfdNr));
  }
}

// Writes record 28 when the item names another item or an execution number, or when the caller
// says it refers by description. The caller passes the message to report, because items and
// surcharge items have different ones.
template <class Item>
void GAEB90Export::WriteReferenceRecord(Item& item, bool described, int shortExportMessage) {
  if (!Allowed(GAEB90_ROW_28) || !(described || IsSet(item.m_BezugOZ) || IsSet(item.m_BezugAusfNr))) return;
  Begin("28");
  Put(G90_Field::KurzAnsprache, GetKeyText(&item, u"_GAEB90_Kurzansprache"));
  Put(G90_Field::BezugOz, CutOz(Narrow(item.m_BezugOZ)));
  Put(G90_Field::BezugAusfNr, Narrow(item.m_BezugAusfNr));
  EmitRecord();
  // In a short export the item referred to may not be in the file, so the reference is reported
  // with both full numbers. The record has been written by then and stays.
  if (m_shortLevel > 1) ReportError(shortExportMessage, Wide(item.m_BezugOZ), Wide(item.m_OZ));
  if (m_maskRecords && IsSet(item.m_BezugOZ)) PutOzRecord77("BEZUGOZ", CutOz(Narrow(item.m_BezugOZ)));
}

// Fills columns of whichever record is current (20, 21, 24 or 42) and emits nothing. It therefore
// belongs between Begin and EmitRecord.
void GAEB90Export::PutDescriptionFlags(GAEB_Beschreibung& description) {
  if (IsYes(description.m_LangtextTA)) Put(G90_Field::TaFlag, "X");
  // The record types that share this method do not all have this column, so the layout is asked
  // first.
  if (HasField(G90_Field::TbFlag) && IsYes(description.m_LangtextTB)) Put(G90_Field::TbFlag, "X");
  if (IsSet(description.m_StLNr)) {
    const std::string number = Narrow(description.m_StLNr);
    // The third character of the number selects the kind: "012..." gives "2", "013..." gives "1".
    // A number of fewer than three characters also gives "1"; the size test keeps the index inside
    // the string.
    Put(G90_Field::StlbKind, number.size() > 2 && (number[2] == '1' || number[2] == '2') ? "2" : "1");
    PutZeroFilled(G90_Field::StlbNr, number);
  }
}

// With m_calculateGB on, price times quantity wins over a stored total, so the two can differ in
// the model without the file showing it. The stored total is the fallback. `has` tells a missing
// total from a total of 0.
double GAEB90Export::TotalPrice(GAEB_Position& position, bool& has) {
  has = true;
  if (m_calculateGB) {
    // A price of 12.50 and a quantity of 3 give 37.50, whatever GB holds.
    if (IsSet(position.m_EP) && IsSet(position.m_Menge))
      return RoundValue(NumberValue(position.EP()) * NumberValue(position.Menge()), 2);
    if (IsSet(position.m_NachlassProz)) {
      const double discount = NumberValue(position.NachlassProz());
      // The total before the discount.
      if (discount != 100.0 && discount != 0.0)
        return RoundValue(NumberValue(position.GB()) / ((100.0 - discount) * 0.01), 2);
    }
  }
  if (IsSet(position.m_GB)) return NumberValue(position.GB());
  has = false;
  return 0.0;
}

// Record 30 takes the time in hours, while the model's unit is set once for the whole LV in its
// LVInfo. 2 "Tage" become 48, 90 "Minuten" 1.5 and 1800 "Sekunden" 0.5. Without an LVInfo, or with
// another unit, the value is taken as it stands.
double GAEB90Export::ZeitInHours(GAEB_Position& position) {
  const double time = NumberValue(position.Zeit());
  GAEB_LV* lv = m_root.Vergabe ? m_root.Vergabe->LV : nullptr;
  GAEB_LVInfo* info = lv ? lv->LVInfo : nullptr;
  if (!info) return time;
  if (Is(info->m_BezZeit, "Tage")) return time * 24.0;
  if (Is(info->m_BezZeit, "Minuten")) return time / 60.0;
  if (Is(info->m_BezZeit, "Sekunden")) return time / 3600.0;
  return time;
}

// Only fills columns of the current record 27; the caller begins and emits it. That lets a
// quantity split put its quantity and its assignment into one record.
void GAEB90Export::WriteCatalogueAssignment(GAEB_KatZuord& assignment) {
  Put(G90_Field::KatSchl, Narrow(assignment.m_KatSchl));
  Put(G90_Field::Lokalit, GetKeyText(&assignment, u"_GAEB90_LOKALIT"));
  Put(G90_Field::KatBez, Narrow(assignment.m_KatBez));
  Put(G90_Field::AssignDate, GetKeyText(&assignment, u"_GAEB90_DATUM"));
  Put(G90_Field::LbKey, GetKeyText(&assignment, u"_GAEB90_LBKE"));
}

// The texts of an element's description after its own records. A bid (phase 84) carries only
// the bidder's text complements of the long text.
void GAEB90Export::WriteDescriptionTexts(GAEB_Beschreibung* description, bool bidderOnly) {
  if (!description) return;
  if (m_dataPhase == 84) {
    // The mark first: asking for the long text makes its field, which a bid without bidder
    // complements does not need.
    if (!IsYes(description->m_LangtextTB)) return;
    GAEB_TextComplements& complements = description->Langtext().GetTextComplements();
    // The whole parse at once: asking for the flags alone first read the text twice (the flags,
    // then the parts), and the whole parse needs only the text from the first mark on.
    complements.EnsureParsed();
    if (!complements.HasBidderComplements()) return;
    for (int i = 0; i < complements.GetCount(); ++i) {
      // Plain text between the marks is passed over. With `bidderOnly`, complements that are not
      // the bidder's are passed over too; without it they are all written, but only if at least
      // one bidder complement exists.
      if (!complements.IsComplement(i) || (bidderOnly && !complements.IsBidder(i))) continue;
      WriteComplementRecords(Narrow(complements.GetMarkLabel(i)), QuotedBody(complements.GetText(i)));
    }
    complements.Clear();
    return;
  }
  WriteStructureTexts(*description);
}

// STLB records, the short text and (with long texts) the long text; an empty text is written as
// one blank line, since every item outside a bid needs its "25" and "26" records.
void GAEB90Export::WriteStructureTexts(GAEB_Beschreibung& description) {
  // The order is that of the records in the file: STLB records, then short text, then long text.
  WriteStlbRecords(description.STLBBau);
  // The blank goes into the model's own field, so the description still holds it after the write.
  // The same is true of the long text below.
  if (description.m_Kurztext.IsEmpty()) description.Kurztext() = u" ";
  WriteTextRecords('K', description.Kurztext().GetTextComplements());
  if (!m_longTexts) return;
  if (description.m_Langtext.IsEmpty()) description.Langtext() = u" ";
  WriteTextRecords('L', description.Langtext().GetTextComplements());
}

// Writes the records of one item in a fixed order: 21, then 22 or 23, 27, 28, 30, 75 and last the
// texts. The phase table decides on most of them; record 75 depends on m_useZA75 instead.
int GAEB90Export::EnterPosition(GAEB_Position* position) {
  // Skipped items return before the count, so ItemCount covers only items that were written.
  if (m_skip) return 1;
  GAEB_Position& p = *position;
  G90PrefetchItemsAhead(p);
  ++m_itemCount;
  const std::string oz = CutOz(Narrow(p.m_OZ));
  const bool phase84 = m_dataPhase == 84;
  const bool freeQuantity = IsYes(p.m_FrMenge);

  // In a bid (phase 84) an item has a record 21 only if its quantity is free; otherwise its
  // records start with 23.
  if (!phase84 || freeQuantity) {
    Begin("21");
    Put(G90_Field::Oz, oz);
    ItemKind(p);
    // Must come after ItemKind, since "S" replaces the letter put in the same column. The group
    // and running numbers ItemKind wrote stay.
    if (IsYes(p.m_StPos)) Put(G90_Field::PosArt1, "S");
    // Only "E" and "M" are passed on; an empty or other value becomes "N".
    Put(G90_Field::PosArt2, Is(p.m_Bedarf, "E") || Is(p.m_Bedarf, "M") ? Narrow(p.m_Bedarf) : "N");
    Put(G90_Field::LeadFlag, IsYes(p.m_LeitBeschr) ? "L" : "N");
    if (IsYes(p.m_EPAufgl)) Put(G90_Field::EpAufglFlag, "X");
    if (IsYes(p.m_Bezuschl)) Put(G90_Field::ItemKind, "E");
    const bool reference = Is(p.m_BezugBeschr, "B") || Is(p.m_BezugBeschr, "W");
    if (reference) Put(G90_Field::WieVor, Narrow(p.m_BezugBeschr));
    // The column holds one letter, and a reference to an execution number takes precedence. With
    // "W" and an execution number both set, "A" overwrites "W", and the warning tells the user
    // that the description reference was dropped.
    if (IsSet(p.m_BezugAusfNr)) {
      if (reference) ReportWarning(GAEB_MSG_G90_REFERENCE_DESCRIPTION_IGNORED, Wide(p.m_OZ));
      Put(G90_Field::WieVor, "A");
    }
    if (freeQuantity) Put(G90_Field::FrMengeFlag, "X");
    if (IsSet(p.m_Menge)) {
      const double quantity = NumberValue(p.Menge());
      // Sign and amount have separate columns: -2.5 puts "-" in the one and 2.5 in the other.
      // PutValue drops the sign, so the two calls belong together here and wherever a value can be
      // negative.
      PutSign(G90_Field::MengeSign, quantity < 0);
      PutValue(G90_Field::Menge, quantity);
    }
    Put(G90_Field::Unit, Narrow(p.m_ME));
    if (IsSet(p.m_NachtrNr)) Put(G90_Field::NachtrNr, Narrow(p.m_NachtrNr));
    if (p.Beschreibung) PutDescriptionFlags(*p.Beschreibung);
    if (IsYes(p.m_Entf)) Put(G90_Field::OmitFlag, "R");
    EmitRecord();
    if (m_maskRecords) PutOzRecord77("OZ", oz);
  }

  // Records 22 (estimate, phase 82) and 23 (offer): price, total, free quantity, discount.
  const auto priceRecord = [&](const char* type, bool offer) {
    Begin(type);
    Put(G90_Field::Oz, oz);
    // Records whether anything besides the OZ was put in, which decides below whether the record
    // is emitted.
    bool written = false;
    if (IsSet(p.m_EP)) {
      const double price = NumberValue(p.EP());
      PutSign(G90_Field::EpSign, price < 0);
      PutValue(G90_Field::Ep, price);
      const G90_FieldLayout& third = Layout(G90_Field::EpThirdDecimal);
      // The price field's own decimals do not cover the third one, which has a separate column. It
      // gets the absolute value because the sign already stands in EpSign.
      PutThirdDecimal(third.first, third.last, std::fabs(price));
      written = true;
    }
    bool hasTotal = false;
    const double total = TotalPrice(p, hasTotal);
    if (hasTotal) {
      PutSign(G90_Field::GbSign, total < 0);
      PutValue(G90_Field::Gb, total);
      written = true;
    }
    // A fixed quantity is already in record 21. It is repeated here if it is free, and in a bid,
    // where an item with a fixed quantity has no record 21 to hold it.
    if ((freeQuantity || phase84) && IsSet(p.m_Menge)) {
      const double quantity = NumberValue(p.Menge());
      PutSign(G90_Field::MengeSign, quantity < 0);
      PutValue(G90_Field::Menge, quantity);
      written = true;
    }
    const bool discount = IsSet(p.m_NachlassProz);
    if (discount) {
      const double percentage = NumberValue(p.NachlassProz());
      // Record 23 holds the discount as a factor. Record 22 holds a signed percentage in which a
      // discount counts as a deduction, so a discount of 5 is written as "-" and 5. This is why
      // the test is `> 0` here but `< 0` for the percentage of a surcharge item.
      if (offer) {
        PutFactor(G90_Field::DiscountFactor, percentage);
      } else {
        PutSign(G90_Field::PercentSign, percentage > 0);
        PutValue(G90_Field::Percent, percentage);
      }
    }
    // Where the table requires record 23 (phases 84 to 86) it is written even with nothing but the
    // OZ. In phase 83, and for record 22, an empty one is dropped.
    if (discount || written || (offer && Required(GAEB90_ROW_23))) {
      EmitRecord();
      if (m_maskRecords) PutOzRecord77("OZ", oz);
    } else {
      ClearRecord();
    }
  };
  // Within phases 81 to 86 at most one of the two calls runs: 82 takes record 22, 83 to 86 take
  // record 23, and 81 takes neither.
  if (Allowed(GAEB90_ROW_22)) priceRecord("22", false);
  if (Allowed(GAEB90_ROW_23)) priceRecord("23", true);

  if (Allowed(GAEB90_ROW_27)) {
    // Quantity splits come first, each as a record 27 with a quantity. The item's own assignments
    // follow as records 27 without one.
    for (GAEB_ObjectBase* o = p.Mengensplit; o; o = o->GetNextSameType()) {
      auto* split = dynamic_cast<GAEB_Mengensplit*>(o);
      if (!split) continue;
      Begin("27");
      PutSign(G90_Field::MengeSign, NumberValue(split->Menge()) < 0);
      PutValue(G90_Field::Menge, NumberValue(split->Menge()));
      // Takes the first assignment of the split. A split without one still gets its record, with
      // the quantity alone.
      if (auto* assignment = dynamic_cast<GAEB_KatZuord*>(split->KatZuord)) WriteCatalogueAssignment(*assignment);
      EmitRecord();
    }
    WriteAssignmentRecords(p.KatZuord);
  }
  // "W" alone is enough for a record 28. "B" leads to one only if a reference OZ or an execution
  // number is set.
  WriteReferenceRecord(p, Is(p.m_BezugBeschr, "W"), GAEB_MSG_PARTIAL_EXPORT_ITEM_REFERENCE);

  // The table allows record 30 from phase 84 on. An item marked for a price breakdown gets the
  // record even if time and shares are all missing.
  if (Allowed(GAEB90_ROW_30) && (IsYes(p.m_EPAufgl) || IsSet(p.m_Zeit) || IsSet(p.m_EPAnteil1) ||
                                 IsSet(p.m_EPAnteil2) || IsSet(p.m_EPAnteil3) || IsSet(p.m_EPAnteil4))) {
    Begin("30");
    if (IsSet(p.m_Zeit)) PutValue(G90_Field::Zeit, ZeitInHours(p));
    // These accessors make fields that are missing, so they are called only once the record is
    // certain to be written. IsSet below still leaves the columns of empty shares blank.
    GAEB_NumAlphanum* shares[] = {&p.EPAnteil1(), &p.EPAnteil2(), &p.EPAnteil3(), &p.EPAnteil4()};
    const G90_Field fields[] = {G90_Field::Share1, G90_Field::Share2, G90_Field::Share3, G90_Field::Share4};
    for (int k = 0; k < 4; ++k)
      if (IsSet(*shares[k])) PutValue(fields[k], shares[k]->GetDouble());
    EmitRecord();
  }

  if (m_useZA75 && (IsSet(p.m_EPVon) || IsSet(p.m_EPMittel) || IsSet(p.m_EPBis))) {
    Begin("75");
    Put(G90_Field::Oz, oz);
    const struct {
      GAEB_NumAlphanum& value;
      G90_Field sign, field;
    } prices[] = {{p.EPVon(), G90_Field::EpVonSign, G90_Field::EpVon},
                  {p.EPMittel(), G90_Field::EpMittelSign, G90_Field::EpMittel},
                  {p.EPBis(), G90_Field::EpBisSign, G90_Field::EpBis}};
    // Each of the three prices is optional; a missing one leaves its sign and value columns blank.
    for (const auto& price : prices) {
      if (!IsSet(price.value)) continue;
      PutSign(price.sign, price.value.GetDouble() < 0);
      PutValue(price.field, price.value.GetDouble());
    }
    EmitRecord();
    if (m_maskRecords) PutOzRecord77("OZ", oz);
  }

  WriteDescriptionTexts(p.Beschreibung, true);
  return 1;
}

// Follows EnterPosition but with fewer records: no quantity in 21, and no splits, 30 or 75. Record
// 29 is added for the partial quantities the surcharge applies to.
int GAEB90Export::EnterZuschlPosition(GAEB_ZuschlPosition* item) {
  if (m_skip) return 1;
  GAEB_ZuschlPosition& z = *item;
  ++m_itemCount;
  const std::string oz = CutOz(Narrow(z.m_OZ));

  // A surcharge item has no free quantity, so in a bid it never has a record 21.
  if (m_dataPhase != 84) {
    Begin("21");
    Put(G90_Field::Oz, oz);
    ItemKind(z);
    Put(G90_Field::PosArt2, Is(z.m_Bedarf, "E") || Is(z.m_Bedarf, "M") ? Narrow(z.m_Bedarf) : "N");
    Put(G90_Field::LeadFlag, "N");
    // "P" is written as "Y"; the other kinds go into the column unchanged.
    Put(G90_Field::ItemKind, Is(z.m_ZuschlArt, "P") ? "Y" : Narrow(z.m_ZuschlArt));
    if (IsSet(z.m_NachtrNr)) Put(G90_Field::NachtrNr, Narrow(z.m_NachtrNr));
    if (z.Beschreibung) PutDescriptionFlags(*z.Beschreibung);
    if (IsYes(z.m_Entf)) Put(G90_Field::OmitFlag, "R");
    EmitRecord();
    if (m_maskRecords) PutOzRecord77("OZ", oz);
  }

  const auto priceRecord = [&](const char* type, bool offer) {
    Begin(type);
    Put(G90_Field::Oz, oz);
    bool written = false;
    if (IsSet(z.m_GB)) {
      PutSign(G90_Field::GbSign, NumberValue(z.GB()) < 0);
      PutValue(G90_Field::Gb, NumberValue(z.GB()));
      written = true;
    }
    if (IsSet(z.m_Zuschlag)) {
      // A surcharge adds to the price, so here "-" stands for a negative percentage, the reverse
      // of an item's discount in record 22.
      PutSign(G90_Field::PercentSign, NumberValue(z.Zuschlag()) < 0);
      PutValue(G90_Field::Percent, NumberValue(z.Zuschlag()));
      written = true;
    }
    // The surcharged amount is put only into record 23. It counts as content there, so it is
    // enough to have the record emitted.
    const bool surcharged = offer && IsSet(z.m_GBZuschl);
    if (surcharged) {
      PutSign(G90_Field::GbZuschlSign, NumberValue(z.GBZuschl()) < 0);
      PutValue(G90_Field::GbZuschl, NumberValue(z.GBZuschl()));
    }
    if (written || surcharged || (offer && Required(GAEB90_ROW_23))) {
      EmitRecord();
      if (m_maskRecords) PutOzRecord77("OZ", oz);
    } else {
      ClearRecord();
    }
  };
  if (Allowed(GAEB90_ROW_22)) priceRecord("22", false);
  if (Allowed(GAEB90_ROW_23)) priceRecord("23", true);

  if (Allowed(GAEB90_ROW_27)) WriteAssignmentRecords(z.KatZuord);
  // Surcharge items have no reference by description, so only a set reference OZ or execution
  // number leads to a record 28.
  WriteReferenceRecord(z, false, GAEB_MSG_PARTIAL_EXPORT_MARKUP_REFERENCE);

  if (Allowed(GAEB90_ROW_29)) {
    for (GAEB_ObjectBase* o = z.ZuschlTMenge; o; o = o->GetNextSameType()) {
      auto* part = dynamic_cast<GAEB_ZuschlTMenge*>(o);
      if (!part) continue;
      // The OZ of the item that the partial quantity belongs to, cut like the surcharge item's own
      // so that both match the numbers elsewhere in the file.
      const std::string partOz = CutOz(Narrow(part->m_OZ));
      Begin("29");
      Put(G90_Field::Oz, partOz);
      PutSign(G90_Field::MengeSign, NumberValue(part->TMenge()) < 0);
      PutValue(G90_Field::Menge, NumberValue(part->TMenge()));
      EmitRecord();
      if (m_maskRecords) PutOzRecord77("ZTMOZ", partOz);
    }
  }

  WriteDescriptionTexts(z.Beschreibung, false);
  return 1;
}

// Sub-descriptions are not added to m_itemCount. Their record 24 has no OZ column filled; only the
// two-digit number identifies them.
int GAEB90Export::EnterUnterBeschr(GAEB_UnterBeschr* sub) {
  if (m_skip) return 1;
  Begin("24");
  Put(G90_Field::UbNr, FormatTwoDigits(sub->UbNr().GetInt()));
  if (IsSet(sub->m_Menge)) {
    PutSign(G90_Field::MengeSign, NumberValue(sub->Menge()) < 0);
    PutValue(G90_Field::Menge, NumberValue(sub->Menge()));
  }
  Put(G90_Field::Unit, Narrow(sub->m_ME));
  if (sub->Beschreibung) PutDescriptionFlags(*sub->Beschreibung);
  // Either mark sets the same column, so the file does not tell the two apart.
  if (IsYes(sub->m_FrMenge) || IsYes(sub->m_MeAng)) Put(G90_Field::FrMengeFlag, "X");
  EmitRecord();
  WriteDescriptionTexts(sub->Beschreibung, false);
  return 1;
}

int GAEB90Export::EnterAusfBeschr(GAEB_AusfBeschr* execution) {
  if (m_skip) return 1;
  Begin("41");
  char number[32];
  // Zero-filled to four digits: 7 becomes "0007".
  std::snprintf(number, sizeof number, "%04d", execution->AusfNr().GetInt());
  Put(G90_Field::AusfNr, number);
  Put(G90_Field::AusfBez, Narrow(execution->m_AusfBez));
  EmitRecord();
  for (GAEB_ObjectBase* o = execution->Beschreibung; o; o = o->GetNextSameType()) {
    auto* block = dynamic_cast<GAEB_Beschreibung*>(o);
    // One execution description may have several blocks, each with its own record 42. In a bid,
    // blocks without bidder complements are left out; a block that stays is written through
    // WriteStructureTexts with its full texts, not cut down to its complements.
    if (!block || (m_dataPhase == 84 && !IsYes(block->m_LangtextTB))) continue;
    Begin("42");
    PutDescriptionFlags(*block);
    EmitRecord();
    WriteStructureTexts(*block);
  }
  return 1;
}

// Notes are left out in phases 82 and 84, where the table does not allow record 20, and so are
// notes without a description or with the element that marks contract regulations.
int GAEB90Export::EnterHinweis(GAEB_Hinweis* note) {
  if (m_skip || !Allowed(GAEB90_ROW_20) || !note->Beschreibung ||
      note->GetUnknownElement(u"_GAEB90_Vertragliche_Regelungen", 0))
    return 1;
  GAEB_Beschreibung& description = *note->Beschreibung;
  Begin("20");
  PutDescriptionFlags(description);
  EmitRecord();
  WriteStlbRecords(description.STLBBau);
  if (m_longTexts) {
    // A note has no short text record, so its short text stands in when the long text is empty,
    // and is stored there in the model. If both are empty, no text record follows; unlike items,
    // notes get no blank line.
    if (description.m_Langtext.IsEmpty()) description.Langtext() = GAEB_String(description.Kurztext().GetTextObject()).GetWide();
    if (!description.m_Langtext.IsEmpty()) WriteTextRecords('L', description.Langtext().GetTextComplements());
  }
  return 1;
}

// ---------------------------------------------------------------- records 27 and 28

void GAEB90Export::WriteAssignmentRecords(GAEB_ObjectBase* first) {
  // Walks the chain of siblings of the same type from `first`; a null `first` writes nothing.
  // Callers check that the phase allows record 27, as this method does not.
  for (GAEB_ObjectBase* o = first; o; o = o->GetNextSameType()) {
    auto* assignment = dynamic_cast<GAEB_KatZuord*>(o);
    if (!assignment) continue;
    Begin("27");
    WriteCatalogueAssignment(*assignment);
    EmitRecord();
  }
}

// The reference OZ stands in record 28 and in its record 77 in the same form as every other OZ
// of the file: cut by a Los or short export, which the reader puts back in front of both.
