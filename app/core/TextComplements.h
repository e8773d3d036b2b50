// The bidder's text additions inside a long text and the write-back of an edited long text: which
// text complements of a Description the bidder fills in, how a typed addition becomes the
// complement's ComplBody, and how a long text from the editor replaces a Description's DetailTxt.
#pragma once

#include <string>
#include <vector>

class GXML_Object;

// The bidder complements (Kind "Bidder", any case) of the subtree in document order; formatted
// texts (FText) are not searched and nothing inside a complement counts.
std::vector<GXML_Object*> CollectBidderComplements(GXML_Object* description);

// The plain text of a complement's part ("ComplCaption", "ComplBody", "ComplTail"); empty when
// the part is missing.
std::u16string ComplementPartText(GXML_Object* complement, const char16_t* part);

// Replaces the complement's ComplBody by the typed text: line feeds become line breaks, carriage
// returns are dropped, "&", "<" and ">" are kept as character references, and a text that is not
// empty gets one blank at each end unless it has one there already.
void StoreComplementBody(GXML_Object* complement, const std::u16string& text);

// Puts the long text (a DetailTxt element) into the description's CompleteText in place of its
// DetailTxt; every other member of the CompleteText (outline text, complement flags) stays as it
// is. False when the element is no Description.
bool ReplaceDetailText(GXML_Object* description, const std::u16string& longText);
