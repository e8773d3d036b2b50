// STLB-Bau texts. A description whose long text comes from the STLB-Bau catalogue may carry its
// text complements not as marks in the long text but as extra STLBBauIdent records, one per
// complement, with a negative SmeId (minus the mark number), SmtSmi (start line from 1, plus
// 10000 for the bidder's) and AprId (body extra lines * 1000 + caption extra lines * 100 +
// column). The decode turns such records into complements of the long text, the encode turns
// complements into records and strips the marks (GAEB_GAEB_Root::DecodeStlbBau/EncodeStlbBau).
// Also the small item-text helpers the readers and writers share.
#pragma once

#include <cstddef>
#include <string_view>

class GAEB_Object;
class GAEB_KatZuord;
class GAEB_TextComplements;

// Offset in `text` of its n-th LF (the first one for n below 1): just behind it with `after`,
// else the LF itself or the CR in front of it; the text's length when it has fewer LFs.
std::size_t GAEB_LineOffset(std::u16string_view text, bool after, int n);

// Text-complement hook: when the list belongs to the long text ("Langtext") of a description
// whose first STLBBau holds an STLBBauIdent, and the root's decode option is on, the list's
// parts become the plain long text split around the complements its records describe; those
// records are removed and the description's LangtextTA/LangtextTB get "J". False when it does
// not apply (the list is then unchanged). Offsets read from the records are kept inside the
// text; a record whose start lies before the text already consumed stays as it is.
bool GAEB_DecodeStlbBau(GAEB_TextComplements& list);

// Text-complement hook: a description whose long text holds a bidder complement records it in
// LangtextTB ("J"). Any other object is left alone.
void GAEB_MarkBidderDescription(GAEB_Object& description);

// The narrow (ANSI) one-line plain text of a long-text value, RTF or not: line feeds become
// blanks, carriage returns go, both ends are trimmed. Valid until the next call on the thread.
const char* GAEB_PlainTextLine(const char* text);

// A catalogue assignment under an object of a class that holds them (address, bill header,
// range, item, quantity split, measurement, surcharge item, cost element, partial-service
// reference, locality), with each given, non-empty text set; null for other objects or when
// the add fails.
GAEB_KatZuord* GAEB_AddKatZuord(GAEB_Object* object, const char16_t* katNam,
                                const char16_t* katBez, const char16_t* katSchl);
