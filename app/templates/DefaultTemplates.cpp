#include "app/templates/DefaultTemplates.h"

#include <initializer_list>
#include <utility>

#include "print/report/Condition.h"
#include "print/report/Geometry.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportLayout.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"

namespace templates {
namespace {

// A4 portrait in millimetres; the body lies inside the border rectangle.
constexpr float kPaperWidth = 210;
constexpr float kPaperHeight = 297;
constexpr float kLeft = 20;
constexpr float kRight = 195;
constexpr float kTop = 285;
// The body ends a little above the foot line, whose rule stands 12.5 mm above the paper's edge.
constexpr float kBottom = 18;
constexpr float kBodyWidth = kRight - kLeft;

// Columns of the list, from the body's left edge: OZ, text, quantity, unit, unit price, total.
constexpr float kOzX = 0, kOzWidth = 22;
constexpr float kTextX = 22, kTextWidth = kBodyWidth - kTextX;
constexpr float kQtyX = 78, kQtyWidth = 24;
constexpr float kUnitX = 104, kUnitWidth = 14;
constexpr float kPriceX = 118, kPriceWidth = 26;
constexpr float kTotalX = 144, kTotalWidth = kBodyWidth - kTotalX;
// The labels of totals stand right-aligned left of the total column.
constexpr float kLabelX = kQtyX, kLabelWidth = kTotalX - kLabelX;
// Category headings and sum lines move right by this much per level.
constexpr float kLevelIndent = 3;
// Elements side by side hang a hair below the row's first element: at the very same height an
// empty first element would be pushed down by each of them in turn.
constexpr float kSameLine = 0.01f;

// Only the standard PDF fonts; WinAnsi carries the German letters.
constexpr const char16_t* kFont = u"Helvetica";
constexpr const char16_t* kEncoding = u"winansi1252";
constexpr int kNormal = 400;
constexpr int kBold = 700;

struct Style {
  float size = 9;
  int weight = kNormal;
  bool italic = false;
  DOMOrientation orientation = DOMOrientationLeft;
};
constexpr Style kBody{};
constexpr Style kBodyBold{9, kBold};
constexpr Style kAmount{9, kNormal, false, DOMOrientationRight};
constexpr Style kAmountBold{9, kBold, false, DOMOrientationRight};
constexpr Style kNote{8, kNormal, true};
constexpr Style kSmall{8};

// The height of one line of the style in millimetres: what the element stands for in the template.
float LineHeight(const Style& style) { return style.size * 1.2f * 25.4f / 72; }

template <class T>
T* Styled(T* text, float width, const Style& style) {
  text->SetWidth(width);
  text->SetHeight(LineHeight(style));
  text->SetFontName(kFont);
  text->SetTextEncoding(kEncoding);
  text->SetFontSize(style.size);
  text->SetBold(style.weight);
  text->SetItalic(style.italic);
  text->SetOrientation(style.orientation);
  return text;
}

// A value holder of text; a label before or after is printed only around a value.
CValueHolder* Value(const char16_t* key, float width, const Style& style,
                    const char16_t* before = u"", const char16_t* after = u"") {
  auto* holder = Styled(new CValueHolder, width, style);
  holder->SetInternalKey(key);
  holder->SetAlternativeTextBeforeVH(before);
  holder->SetAlternativeTextAfterVH(after);
  return holder;
}

CValueHolder* Amount(const char16_t* key, float width, const Style& style = kAmount,
                     const char16_t* before = u"", const char16_t* after = u"") {
  CValueHolder* holder = Value(key, width, style, before, after);
  holder->SetValueHolderType(CValueHolder::Number);
  return holder;
}

// A mark of the print data ("1" when set) printed as the text; unset prints nothing.
CValueHolder* Mark(const char16_t* key, const char16_t* text, float width = kTextWidth) {
  CValueHolder* holder = Value(key, width, kNote, text);
  holder->SetValueHolderType(CValueHolder::YesNo);
  return holder;
}

// A value the data carries for other uses (a second copy of a number, a kind flag already shown
// in words): the zone defines it, its condition never lets it print.
CValueHolder* Unprinted(const char16_t* key, const Style& style = kNote) {
  CValueHolder* holder = Value(key, 0, style);
  auto* never = new CCondition;
  never->SetFormula(u"0");
  holder->SetCondition(never);
  return holder;
}

// A print condition: the element prints when the zone's data gives the key a text.
CCondition* WhenGiven(const char16_t* key) {
  auto* condition = new CCondition;
  condition->SetFormula((u"strcmp([" + std::u16string(key) + u"];\"\")").c_str());
  condition->InsertKeyAndType(key, CCondition::Text);
  return condition;
}

CText* Label(const char16_t* content, float width, const Style& style) {
  auto* text = Styled(new CText, width, style);
  text->SetTextContent(content);
  return text;
}

// A rule across `width`, `thickness` mm strong.
CLine* Rule(float width, float thickness) {
  auto* line = new CLine;
  line->SetWidth(width);
  line->SetHeight(0);
  auto* border = new CBorder;
  border->SetLeftBorderWidth(thickness);
  line->SetBorder(border);
  return line;
}

void Relate(CPlaceable* element, RelationPoint source, RelationPoint dest, float x, float y,
            CPlaceable* reference) {
  element->SetPlaceableRelation(
      CPlaceableRelation::CreatePlRel(source, dest, x, y, reference).release());
}

// Places a zone's elements. An offset moves an element's point left (x) and down (y) of the
// reference point, so a column to the right has a negative x offset. The first element of a
// zone hangs at the zone's upper left; rows hang below an element of the row above, so that a
// text of several lines pushes what follows down, and an empty value takes no room.
class ZoneWriter {
 public:
  ZoneWriter(CReportDocument& document, const char16_t* name, bool canBreak = false)
      : m_zone(new CReportZone) {
    m_zone->SetInternalReportZoneName(name);
    m_zone->SetZoneCanBreak(canBreak);
    document.AddReportZone(m_zone);
  }

  // The first element, `x` from the zone's left edge and `gap` below its top.
  template <class T>
  T* Top(T* element, float x, float gap = 0) {
    Add(element);
    Relate(element, UpperLeft, UpperLeft, -x, gap, nullptr);
    return element;
  }
  // An element `x` from the zone's left edge whose top is `gap` below the anchor's lower edge;
  // `anchorX` is the anchor's own distance from the zone's left edge.
  template <class T>
  T* Below(T* element, float x, CPlaceable* anchor, float anchorX, float gap = 0) {
    Add(element);
    Relate(element, UpperLeft, LowerLeft, anchorX - x, gap, anchor);
    return element;
  }
  // An element `x` from the zone's left edge whose top is the anchor's top.
  template <class T>
  T* Beside(T* element, float x, CPlaceable* anchor, float anchorX) {
    Add(element);
    Relate(element, UpperLeft, UpperLeft, anchorX - x, kSameLine, anchor);
    return element;
  }
  // Elements that print nothing: they stand at the zone's upper left and take no room.
  void Unprinted(std::initializer_list<const char16_t*> keys, const Style& style = kNote) {
    for (const char16_t* key : keys) {
      CValueHolder* holder = templates::Unprinted(key, style);
      Add(holder);
      Relate(holder, UpperLeft, UpperLeft, 0, 0, nullptr);
    }
  }
  // A column of elements under the anchor, each below the one before; an empty one takes no
  // room. Answers the last.
  CPlaceable* Column(CPlaceable* anchor, float x, std::initializer_list<CPlaceable*> elements) {
    float anchorX = x;
    for (CPlaceable* element : elements) {
      Below(element, x, anchor, anchorX);
      anchor = element;
      anchorX = x;
    }
    return anchor;
  }

  CReportZone& Zone() { return *m_zone; }

 private:
  void Add(CPlaceable* element) {
    if (auto* holder = dynamic_cast<CValueHolder*>(element))
      m_zone->AddValueHolder(holder);
    else if (auto* text = dynamic_cast<CText*>(element))
      m_zone->AddTextElement(text);
    else if (auto* line = dynamic_cast<CLine*>(element))
      m_zone->AddLineElement(line);
  }

  CReportZone* m_zone;
};

// ---------------------------------------------------------------- list headers and contents

// The title line and the lowest element of a header's identification.
struct Identified {
  CValueHolder* title;
  CPlaceable* last;
};

// Title, project and bill of a header.
Identified Identification(ZoneWriter& zone, bool currency) {
  CValueHolder* title = zone.Top(Value(u"PL.ListenBez1", 110, {11, kBold}), 0);
  CPlaceable* last = zone.Column(
      title, 0,
      {Value(u"PL.PrjName", kBodyWidth, kSmall, u"Projekt: "),
       Value(u"PL.PrjBez", kBodyWidth, kSmall), Value(u"PL.LVName", kBodyWidth, kSmall, u"LV: "),
       Value(u"PL.LVBez", kBodyWidth, kSmall)});
  if (currency)
    last = zone.Below(Value(u"PL.Waehrung", kBodyWidth, kSmall, u"Währung: "), 0, last, 0);
  return {title, last};
}

// Keys numbered 1 to 6 after a stem.
std::u16string Numbered(const char16_t* stem, int k) {
  return stem + std::u16string(1, static_cast<char16_t>(u'0' + k));
}

// The item columns' headings with a rule below; under `anchor`.
void ColumnHeadings(ZoneWriter& zone, CPlaceable* anchor) {
  CText* oz = zone.Below(Label(u"OZ", kOzWidth, kBodyBold), kOzX, anchor, 0, 2);
  zone.Beside(Label(u"Leistungsbeschreibung", kQtyX - kTextX, kBodyBold), kTextX, oz, kOzX);
  zone.Beside(Label(u"Menge", kQtyWidth, kAmountBold), kQtyX, oz, kOzX);
  zone.Beside(Label(u"ME", kUnitWidth, {9, kBold, false, DOMOrientationCentered}), kUnitX, oz,
              kOzX);
  zone.Beside(Label(u"EP", kPriceWidth, kAmountBold), kPriceX, oz, kOzX);
  zone.Beside(Label(u"GB", kTotalWidth, kAmountBold), kTotalX, oz, kOzX);
  zone.Below(Rule(kBodyWidth, 0.3f), 0, oz, kOzX, 1);
}

void ListHeader(CReportDocument& document) {
  ZoneWriter zone(document, u"lvKopf");
  const Identified header = Identification(zone, true);
  // The bidder at the right of the title line.
  zone.Beside(
      Value(u"PL.G.AN.AdresseFirma1", kBodyWidth - 110, {8, kNormal, false, DOMOrientationRight}),
      110, header.title, 0);
  // The names of the unit-price shares, when the bill has them, side by side.
  constexpr float kShareWidth = kBodyWidth / 6;
  CValueHolder* share = zone.Below(Value(u"PL.BezEPAnt1", kShareWidth, kNote), 0, header.last, 0);
  for (int k = 2; k <= 6; ++k)
    zone.Beside(Value(Numbered(u"PL.BezEPAnt", k).c_str(), kShareWidth, kNote),
                kShareWidth * (k - 1), share, 0);
  ColumnHeadings(zone, share);
}

// A header of identification and a rule; the caption, when given, names the pages' part.
void TextHeader(CReportDocument& document, const char16_t* name, const char16_t* caption) {
  ZoneWriter zone(document, name);
  CPlaceable* last = Identification(zone, true).last;
  if (caption) last = zone.Below(Label(caption, kBodyWidth, kBodyBold), 0, last, 0, 2);
  zone.Below(Rule(kBodyWidth, 0.3f), 0, last, 0, 1);
}

void Contents(CReportDocument& document) {
  {
    ZoneWriter zone(document, u"inhaltKopf");
    CPlaceable* last = Identification(zone, false).last;
    CText* heading =
        zone.Below(Label(u"Inhaltsverzeichnis", kBodyWidth, {12, kBold}), 0, last, 0, 3);
    CText* oz = zone.Below(Label(u"OZ", 25, kBodyBold), 0, heading, 0, 2);
    zone.Beside(Label(u"Bezeichnung", 125, kBodyBold), 25, oz, 0);
    zone.Beside(Label(u"Seite", kBodyWidth - 150, kAmountBold), 150, oz, 0);
    zone.Below(Rule(kBodyWidth, 0.3f), 0, oz, 0, 1);
  }
  ZoneWriter zone(document, u"inhaltsverzeichnis1");
  CValueHolder* oz = zone.Top(Value(u"PL.OZ", 25, kBody), 0);
  zone.Beside(Value(u"PL.Kurztext", 125, kBody), 25, oz, 0);
  zone.Beside(Value(u"PL.Seite", kBodyWidth - 150, kAmount), 150, oz, 0);
}

// ---------------------------------------------------------------- the walk's zones

// The marks of a line's kind (base or alternative row, omitted line), under `anchor`.
CPlaceable* LineKindMarks(ZoneWriter& zone, CPlaceable* anchor, float x, float width) {
  CPlaceable* last = zone.Column(anchor, x,
                                 {Value(u"PL.grundposition", width, kNote, u"Grundposition "),
                                  Value(u"PL.alternativposition", width, kNote, u"Wahlposition "),
                                  Mark(u"PL.WPosB", u"Wahlposition beauftragt", width),
                                  Mark(u"PL.GPosZ", u"Grundposition nicht beauftragt", width),
                                  Mark(u"PL.PosEntf", u"entfällt", width)});
  // The group numbers again, for those who print them apart.
  zone.Unprinted({u"PL.GPos", u"PL.WGPos", u"PL.WPos"});
  return last;
}

void CategoryHeading(CReportDocument& document, const char16_t* name, int level) {
  ZoneWriter zone(document, name);
  const float x = kLevelIndent * static_cast<float>(level - 1);
  const Style style{level <= 1 ? 11.0f : 10.0f, kBold};
  CValueHolder* oz = zone.Top(Value(u"PL.OZ", kOzWidth, style), x);
  CValueHolder* text =
      zone.Beside(Value(u"PL.Kurztext", kBodyWidth - kOzWidth - x, style), x + kOzWidth, oz, x);
  text->SetMultiline(true);
  LineKindMarks(zone, text, x + kOzWidth, kBodyWidth - kOzWidth - x);
}

// The label of an amount in the total column, right-aligned on its left; printed only when the
// data gives the amount.
void LabelOf(ZoneWriter& zone, const char16_t* key, const char16_t* text, const Style& style,
             CPlaceable* amount) {
  CText* label = zone.Beside(Label(text, kLabelWidth, {style.size, style.weight, style.italic,
                                                       DOMOrientationRight}),
                             kLabelX, amount, kTotalX);
  label->SetCondition(WhenGiven(key));
}

// The totals in the total column, each labelled on its left: the sum beside `head`, the
// discount and the sum after it below. A label prints only with its amount. Answers the lowest
// amount, which stands at kTotalX.
CPlaceable* TotalLines(ZoneWriter& zone, CPlaceable* head, float headX, const Style& style,
                       const char16_t* netLabel) {
  const Style label{8, kNormal, true, DOMOrientationRight};
  CValueHolder* sum = zone.Beside(Amount(u"PL.Summe", kTotalWidth, style), kTotalX, head, headX);
  zone.Beside(Mark(u"PL.PauschalGB", u"pauschal ", kLabelWidth), kLabelX, sum, kTotalX)
      ->SetOrientation(DOMOrientationRight);
  CValueHolder* discount =
      zone.Below(Amount(u"PL.NlAbs", kTotalWidth, kAmount, u"- "), kTotalX, sum, kTotalX);
  // A discount in per cent or as an amount: one of the two labels is set.
  zone.Beside(Amount(u"PL.NlProz", kLabelWidth, label, u"Nachlass ", u" % "), kLabelX, discount,
              kTotalX);
  zone.Beside(Mark(u"PL.NlAbs_Flag", u"Nachlass ", kLabelWidth), kLabelX, discount, kTotalX)
      ->SetOrientation(DOMOrientationRight);
  CValueHolder* net = zone.Below(Amount(u"PL.SumNl", kTotalWidth, style), kTotalX, discount, kTotalX);
  LabelOf(zone, u"PL.SumNl", netLabel, style, net);
  zone.Unprinted({u"PL.NlProz_Flag"});
  return net;
}

void CategorySumLine(CReportDocument& document, const char16_t* name, int level) {
  ZoneWriter zone(document, name);
  const float x = kLevelIndent * static_cast<float>(level - 1);
  // The rule under the item totals, then the sum below it, clear of the last total's letters. A
  // category that does not count has no sum: no rule either.
  CLine* rule = zone.Top(Rule(kTotalWidth, 0.2f), kTotalX, 0.5f);
  rule->SetCondition(WhenGiven(u"PL.Summe"));
  CText* label = zone.Below(Label(u"Summe", 12, kBodyBold), x, rule, kTotalX, 0.5f);
  zone.Beside(Value(u"PL.OZ", kOzWidth, kBodyBold), x + 12, label, x);
  CValueHolder* text = zone.Beside(Value(u"PL.Kurztext", kLabelX - kOzWidth - x - 12, kBodyBold),
                                   x + 12 + kOzWidth, label, x);
  text->SetMultiline(true);
  TotalLines(zone, label, x, kAmountBold, u"Summe nach Nachlass ");
}

void TextElement(CReportDocument& document) {
  ZoneWriter zone(document, u"textelement", true);
  CValueHolder* outline = zone.Top(Value(u"PL.Kurztext", kBodyWidth, kBodyBold), 0, 2);
  outline->SetMultiline(true);
  CValueHolder* text = zone.Below(Value(u"PL.text", kBodyWidth, kBody), 0, outline, 0, 1);
  text->SetMultiline(true);
  text->SetHasRTFContent(true);
  text->SetPageBreakNrLinesKeep(2);
  text->SetPageBreakNrLinesMin(2);
  // The font of the long texts of descriptions the bill keeps under unknown objects.
  zone.Unprinted({u"PL.Text"}, kBody);
  zone.Column(
      text, 0,
      {Value(u"PL.TlkNr", kBodyWidth, kNote, u"TLK-Nr. "), Value(u"PL.StlNr", kBodyWidth, kNote),
       Value(u"PL.StlNrBau", kBodyWidth, kNote, u"STLB-Bau ")});
}

// Items, markup items, sub-descriptions, remarks and performance descriptions share the zone
// "position": OZ and short text, the long text, the marks of the line, then quantity, unit,
// unit price and total.
void Position(CReportDocument& document) {
  ZoneWriter zone(document, u"position", true);
  zone.Zone().SetPageBreakNrLinesKeep(2);
  CValueHolder* oz = zone.Top(Value(u"PL.OZ", kOzWidth, kBody), kOzX);
  CValueHolder* outline =
      zone.Beside(Value(u"PL.Kurztext", kTextWidth, kBodyBold), kTextX, oz, kOzX);
  outline->SetMultiline(true);
  CValueHolder* longText =
      zone.Below(Value(u"PL.Langtext", kTextWidth, kBody), kTextX, outline, kTextX, 1);
  longText->SetMultiline(true);
  longText->SetHasRTFContent(true);
  longText->SetPageBreakNrLinesKeep(2);
  longText->SetPageBreakNrLinesMin(2);
  // The font of a remark's long text.
  zone.Unprinted({u"PL.Text"}, kBody);

  constexpr float w = kTextWidth;
  CPlaceable* last = zone.Column(
      longText, kTextX,
      {Mark(u"PL.leitbeschreibung", u"Leitbeschreibung"), Mark(u"PL.Hinweis", u"Hinweis"),
       Mark(u"PL.AusfBe", u"Ausführungsbeschreibung"), Value(u"PL.AusfNr", w, kNote, u"Nr. "),
       Mark(u"PL.UB", u"Unterbeschreibung"), Value(u"PL.UbNr", w, kNote, u"Nr. "),
       Mark(u"PL.UBEP", u"Unterbeschreibung mit Menge"), Mark(u"PL.ZusPos", u"Zuschlagsposition"),
       Mark(u"PL.ZuschlagA", u"Zuschlag auf alle Positionen des Bereichs"),
       Mark(u"PL.ZuschlagP", u"Zuschlag auf die aufgeführten Positionen"),
       Mark(u"PL.ZuschlagY", u"Zuschlag auf die gekennzeichneten Positionen"),
       Value(u"PL.ZOZListe", w, kNote, u"Bezugspositionen: "),
       Value(u"PL.BzgOZ", w, kNote, u"Bezug auf OZ "),
       Value(u"PL.BzgAusfNr", w, kNote, u"Bezug auf Ausführungsbeschreibung ")});
  last = LineKindMarks(zone, last, kTextX, w);
  last = zone.Column(
      last, kTextX,
      {Value(u"PL.bedarfsposition", w, kNote, u"Bedarfsposition "),
       Mark(u"PL.NUKennz", u"Nachunternehmerleistung"),
       Mark(u"PL.Frm_Flag", u"Menge vom Bieter anzugeben"), Mark(u"PL.nurEP", u"nur Einheitspreis"),
       Value(u"PL.TlkNr", w, kNote, u"TLK-Nr. "), Value(u"PL.StlNr", w, kNote),
       Value(u"PL.StlNrBau", w, kNote, u"STLB-Bau "),
       Value(u"PL.KgrNr", w, kNote, u"Kostengruppe "), Value(u"PL.TxtKgrNr", w, kNote),
       Value(u"PL.StdEinheit", w, kNote, u"Zeitansatz je Einheit: ", u" h"),
       Value(u"PL.Stunden", w, kNote, u"Stunden gesamt: ", u" h"),
       Amount(u"PL.NlProz", w, kNote, u"Nachlass ", u" %"),
       Value(u"PL.WEKurs", w, kNote, u"Währung: "), Mark(u"PL.MitGB", u"mit Gesamtbetrag"),
       Mark(u"PL.OhneGB", u"ohne Gesamtbetrag")});
  zone.Unprinted({u"PL.BPos", u"PL.BPosOGB", u"PL.BPosMGB", u"PL.NlProz_Flag", u"PL.MitNl",
                  u"PL.OhneNl", u"PL.EFB2"});

  // The unit-price shares: amounts in the price column, each named on its left.
  float lastX = kTextX;
  for (int k = 1; k <= 6; ++k) {
    CValueHolder* share = zone.Below(Amount(Numbered(u"PL.EPAnt", k).c_str(), kPriceWidth,
                                            {8, kNormal, true, DOMOrientationRight}),
                                     kPriceX, last, lastX);
    zone.Beside(Value(Numbered(u"PL.BezEPAnt", k).c_str(), kPriceX - kTextX, kNote), kTextX, share,
                kPriceX);
    last = share;
    lastX = kPriceX;
  }
  // The markup: the sum it is taken of in the price column, the rate on its left.
  CValueHolder* base = zone.Below(Amount(u"PL.ZSum", kPriceWidth, kAmount), kPriceX, last, lastX);
  zone.Beside(Amount(u"PL.ZProz", kPriceX - kTextX, kNote, u"Zuschlag ", u" %"), kTextX, base,
              kPriceX);

  CValueHolder* quantity =
      zone.Below(Amount(u"PL.Menge", kQtyWidth, kAmount), kQtyX, base, kPriceX, 1);
  zone.Beside(Value(u"PL.ME", kUnitWidth, {9, kNormal, false, DOMOrientationCentered}), kUnitX,
              quantity, kQtyX);
  zone.Beside(Amount(u"PL.EP", kPriceWidth), kPriceX, quantity, kQtyX);
  zone.Beside(Amount(u"PL.GB", kTotalWidth), kTotalX, quantity, kQtyX);
}

// ---------------------------------------------------------------- summary and closing zones

void Summary(CReportDocument& document) {
  {
    ZoneWriter zone(document, u"zusammenstellungTitel");
    zone.Top(Label(u"Zusammenstellung", kBodyWidth, {12, kBold}), 0);
  }
  {
    ZoneWriter zone(document, u"zusammenstellungBeginn1");
    CText* oz = zone.Top(Label(u"OZ", kOzWidth, kBodyBold), 0, 3);
    zone.Beside(Label(u"Bezeichnung", kTotalX - kTextX, kBodyBold), kTextX, oz, 0);
    zone.Beside(Label(u"Betrag", kTotalWidth, kAmountBold), kTotalX, oz, 0);
    zone.Below(Rule(kBodyWidth, 0.3f), 0, oz, 0, 1);
  }
  {
    ZoneWriter zone(document, u"zusammenstellungZeile_1");
    CValueHolder* oz = zone.Top(Value(u"PL.OZ", kOzWidth, kBody), 0);
    CValueHolder* text = zone.Beside(Value(u"PL.Kurztext", kTotalX - kTextX, kBody), kTextX, oz, 0);
    text->SetMultiline(true);
    zone.Beside(Amount(u"PL.Summe", kTotalWidth), kTotalX, oz, 0);
    zone.Below(Mark(u"PL.PauschalGB", u"Pauschal", kTotalX - kTextX), kTextX, text, kTextX);
  }
  {
    ZoneWriter zone(document, u"zusammenstellungEnde_LV");
    CLine* rule = zone.Top(Rule(kBodyWidth, 0.3f), 0, 1);
    CText* label = zone.Below(Label(u"Summe", kOzWidth, kBodyBold), 0, rule, 0, 1);
    CValueHolder* text =
        zone.Beside(Value(u"PL.Kurztext", kLabelX - kTextX, kBodyBold), kTextX, label, 0);
    text->SetMultiline(true);
    // The tax and the gross sum below the net sum.
    CPlaceable* net = TotalLines(zone, label, 0, kAmountBold, u"Summe netto ");
    CValueHolder* tax = zone.Below(Amount(u"PL.MwstAbs", kTotalWidth), kTotalX, net, kTotalX);
    zone.Beside(Amount(u"PL.Mwst", kLabelWidth, {9, kNormal, false, DOMOrientationRight},
                       u"zuzüglich Mehrwertsteuer ", u" % "),
                kLabelX, tax, kTotalX);
    CValueHolder* gross =
        zone.Below(Amount(u"PL.BruttoBetrag", kTotalWidth, kAmountBold), kTotalX, tax, kTotalX, 1);
    LabelOf(zone, u"PL.BruttoBetrag", u"Gesamtbetrag brutto ", kAmountBold, gross);
  }
  ZoneWriter zone(document, u"summe");
  CText* net = zone.Top(Label(u"Angebotssumme netto", kTotalX - kTextX, kBodyBold), kTextX, 3);
  zone.Beside(Amount(u"PL.LVSumNl", kTotalWidth, kAmountBold), kTotalX, net, kTextX);
  CValueHolder* rate =
      zone.Below(Amount(u"PL.Mwst", kTotalX - kTextX, kBody, u"zuzüglich Mehrwertsteuer ", u" %"),
                 kTextX, net, kTextX);
  zone.Beside(Amount(u"PL.MwstAbs", kTotalWidth), kTotalX, rate, kTextX);
  CText* gross = zone.Below(Label(u"Angebotssumme brutto", kTotalX - kTextX, kBodyBold), kTextX,
                            rate, kTextX, 1);
  CValueHolder* amount =
      zone.Beside(Amount(u"PL.LVSumBrutto", kTotalWidth, kAmountBold), kTotalX, gross, kTextX);
  zone.Below(
      Value(u"PL.Waehrung", kTotalWidth, {8, kNormal, false, DOMOrientationRight}, u"Währung: "),
      kTotalX, amount, kTotalX);
}

// The closing text stands apart from the summary or the last text above it.
constexpr float kClosingGap = 5;

void ClosingZones(CReportDocument& document) {
  {
    ZoneWriter zone(document, u"schlusstextLang");
    zone.Top(
        Label(
            u"Der Bieter erklärt, dass er die Leistungen zu den eingesetzten Preisen und nach den "
            u"Bestimmungen der Vergabeunterlagen ausführt. Die Preise gelten für die "
            u"vollständige Leistung einschließlich aller Nebenleistungen, wie sie die "
            u"Leistungsbeschreibung verlangt.",
            kBodyWidth, kBody),
        0, kClosingGap);
  }
  {
    ZoneWriter zone(document, u"schlusstextKurz");
    zone.Top(
        Label(u"Der Bieter erklärt, dass er die Leistungen zu den eingesetzten Preisen ausführt.",
              kBodyWidth, kBody),
        0, kClosingGap);
  }
  ZoneWriter zone(document, u"unterschriftzeile");
  CLine* left = zone.Top(Rule(70, 0.2f), 0, 20);
  zone.Beside(Rule(70, 0.2f), 105, left, 0);
  CText* caption = zone.Below(Label(u"Ort, Datum", 70, kSmall), 0, left, 0, 1);
  zone.Beside(Label(u"Unterschrift und Stempel des Bieters", 70, kSmall), 105, caption, 0);
}

// ---------------------------------------------------------------- the title page

void TitlePage(CReportDocument& document) {
  {
    ZoneWriter zone(document, u"Deckblatt");
    CValueHolder* title = zone.Top(Value(u"PL.ListenBez1", kBodyWidth, {20, kBold}), 0);
    CPlaceable* last = zone.Column(title, 0,
                                   {Value(u"PL.PrjName", kBodyWidth, {14, kBold}),
                                    Value(u"PL.PrjBez", kBodyWidth, {11, kNormal})});
    auto address = [&](const char16_t* caption, const std::u16string& prefix, CPlaceable* anchor) {
      CText* heading = zone.Below(Label(caption, 80, kBodyBold), 0, anchor, 0, 10);
      CPlaceable* end = heading;
      for (const char16_t* part : {u"AdresseFirma1", u"AdresseFirma2", u"AdresseFirma3",
                                   u"AdresseFirma4", u"AdresseStrasse"})
        end = zone.Below(Value((prefix + part).c_str(), 80, kBody), 0, end, 0);
      CValueHolder* code =
          zone.Below(Value((prefix + u"AdressePLZ").c_str(), 15, kBody), 0, end, 0);
      zone.Beside(Value((prefix + u"AdresseOrt").c_str(), 65, kBody), 15, code, 0);
      return static_cast<CPlaceable*>(code);
    };
    last = address(u"Auftraggeber", u"PL.G.AG.", last);
    last = address(u"Bieter", u"PL.G.AN.", last);
    CValueHolder* kind =
        zone.Below(Value(u"PL.VergArt", kBodyWidth, kBody, u"Vergabeart: "), 0, last, 0, 10);
    CValueHolder* opening =
        zone.Below(Value(u"PL.ErDatum", 60, kBody, u"Eröffnungstermin: "), 0, kind, 0);
    zone.Beside(Value(u"PL.ErUhrzeit", 30, kBody, u"", u" Uhr"), 60, opening, 0);
    CPlaceable* dates = zone.Column(opening, 0,
                                    {Value(u"PL.AbgabeOrt", kBodyWidth, kBody, u"Ort der Abgabe: "),
                                     Value(u"PL.ZusEnde", kBodyWidth, kBody, u"Zuschlagsfrist: ")});
    CValueHolder* start =
        zone.Below(Value(u"PL.AusfBeginn", 60, kBody, u"Ausführung: "), 0, dates, 0);
    zone.Beside(Value(u"PL.AusfEnde", 40, kBody, u"bis "), 60, start, 0);
  }
  {
    ZoneWriter zone(document, u"DeckblattPos");
    // The bill and its sums stand apart from the award's dates.
    CValueHolder* name = zone.Top(Value(u"PL.LVBez", kTotalX, kBodyBold), 0, 10);
    zone.Beside(Amount(u"PL.LVSumNl", kTotalWidth), kTotalX, name, 0);
    CValueHolder* label = zone.Below(Value(u"PL.LVName", kTotalX, kBody), 0, name, 0);
    zone.Beside(Value(u"PL.Waehrung", kTotalWidth, kSmall, u"Währung: "), kTotalX, label, 0);
  }
  ZoneWriter zone(document, u"DeckblattSum");
  CLine* rule = zone.Top(Rule(kTotalWidth, 0.3f), kTotalX, 2);
  CText* net = zone.Below(Label(u"Angebotssumme netto", kTotalX, kBodyBold), 0, rule, kTotalX, 1);
  zone.Beside(Amount(u"PL.LVSumNl", kTotalWidth, kAmountBold), kTotalX, net, 0);
  CValueHolder* rate = zone.Below(
      Amount(u"PL.Mwst", kTotalX, kBody, u"zuzüglich Mehrwertsteuer ", u" %"), 0, net, 0);
  zone.Beside(Amount(u"PL.MwstAbs", kTotalWidth), kTotalX, rate, 0);
  // The rule above the gross sum is drawn always; the data's mark for it prints nothing.
  zone.Unprinted({u"PL.SumStrich_Flag"});
  CLine* sumRule = zone.Below(Rule(kTotalWidth, 0.3f), kTotalX, rate, 0, 1);
  CText* gross =
      zone.Below(Label(u"Angebotssumme brutto", kTotalX, kBodyBold), 0, sumRule, kTotalX, 1);
  CValueHolder* amount =
      zone.Beside(Amount(u"PL.LVSumBrutto", kTotalWidth, kAmountBold), kTotalX, gross, 0);
  zone.Below(Value(u"PL.Waehrung", kTotalWidth, kSmall, u"Währung: "), kTotalX, amount, kTotalX);
}

std::unique_ptr<CReportRootElement> NewTemplate() {
  auto root = std::make_unique<CReportRootElement>();
  auto* document = new CReportDocument;
  document->SetReportLayoutName(kLayoutFile);
  root->SetReportDocument(document);
  return root;
}

// The foot line: the date at the left, "Seite n von N" at the right. The page text hangs at the
// paper and the numbers hang one after the other behind it, so the whole chain reaches the page
// count and is formatted when the count is known.
void FootLine(CLayoutPage& page) {
  CPlaceable* paper = page.GetPaperObject();
  constexpr float kFootY = 8;
  CLine* rule = Rule(kBodyWidth, 0.2f);
  page.AddLayoutContent(rule);
  Relate(rule, LowerLeft, LowerLeft, -kLeft, -(kFootY + 4.5f), paper);

  CValueHolder* date = Value(kDateKey, 40, kSmall);
  page.AddLayoutContent(date);
  Relate(date, LowerLeft, LowerLeft, -kLeft, -kFootY, paper);

  // "Seite" ends where the number's box begins, the numbers stand centred in boxes wide enough
  // for four digits, so the chain reads as one text.
  const float widths[] = {9, 8, 5, 8};
  float chainWidth = 0;
  for (float width : widths) chainWidth += width;
  CText* pageText = Label(u"Seite", widths[0], {8, kNormal, false, DOMOrientationRight});
  page.AddLayoutContent(pageText);
  Relate(pageText, LowerLeft, LowerRight, kPaperWidth - kRight + chainWidth, -kFootY, paper);
  CPlaceable* previous = pageText;
  for (CPlaceable* next : std::initializer_list<CPlaceable*>{
           Value(kPageNumberKey, widths[1], {8, kNormal, false, DOMOrientationCentered}),
           Label(u"von", widths[2], {8, kNormal, false, DOMOrientationCentered}),
           Value(kPageCountKey, widths[3], {8, kNormal, false, DOMOrientationCentered})}) {
    page.AddLayoutContent(next);
    Relate(next, UpperLeft, UpperRight, 0, 0, previous);
    previous = next;
  }
}

}  // namespace

std::unique_ptr<CReportRootElement> MakeTitlePageTemplate() {
  auto root = NewTemplate();
  root->SetReportType(u"Deckblatt");
  TitlePage(*root->GetReportDocument());
  return root;
}

std::unique_ptr<CReportRootElement> MakeListTemplate() {
  auto root = NewTemplate();
  root->SetReportType(u"Leistungsverzeichnis");
  CReportDocument& document = *root->GetReportDocument();
  ListHeader(document);
  TextHeader(document, u"textelementKopf", u"Vor- und Nachbemerkungen");
  // The summary's own title zone names it.
  TextHeader(document, u"zusammenstellungKopf", nullptr);
  Contents(document);
  TextElement(document);
  for (int level = 1; level <= 5; ++level) {
    CategoryHeading(document, Numbered(u"hierarchie", level).c_str(), level);
    CategorySumLine(document, Numbered(u"summenzeile", level).c_str(), level);
  }
  // Deeper categories than five levels print like the fifth.
  CategoryHeading(document, u"hierarchie", 5);
  CategorySumLine(document, u"summenzeile", 5);
  Position(document);
  Summary(document);
  ClosingZones(document);
  return root;
}

CReportLayout* MakeLayout() {
  auto* layout = new CReportLayout;
  CLayoutPage* page = layout->GetPageAt(0);
  if (!page) return layout;
  page->SetPaperRect(new LayoutRect(0, kPaperHeight, kPaperWidth, 0));
  page->SetBorderRect(new LayoutRect(kLeft, kTop, kRight, kBottom));
  page->AssignRectsToObjects();
  FootLine(*page);
  return layout;
}

void SaveDefaultTemplates(const std::u16string& folder) {
  std::u16string base = folder;
  if (!base.empty() && base.back() != u'/') base += u'/';
  const std::u16string layoutPath = base + kLayoutFile;
  auto title = MakeTitlePageTemplate();
  title->SetReportLayout(MakeLayout());
  title->SaveReport((base + kTitlePageFile).c_str(), layoutPath.c_str());
  auto list = MakeListTemplate();
  list->SaveReport((base + kListFile).c_str(), nullptr);
}

}  // namespace templates
