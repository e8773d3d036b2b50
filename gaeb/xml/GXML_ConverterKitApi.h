// The C interface of the text converter kit: the 17 entry points that the binding resolves by
// name and that our own kit in kits/ exports, and four of our own kit's. Texts handed out through
// out-parameters belong to the kit and stay valid until the next call on the same handle.
#pragma once

extern "C" {
using gtcConvCreate_t = int (*)(int flags);
using gtcConvCreateEx_t = int (*)(int flags);
using gtcConvFree_t = int (*)(int handle);
using gtcRtfAdd_t = int (*)(int handle, const char* rtf);
using gtcRtfAddF_t = int (*)(int handle, const char* rtf, const char16_t* element);
using gtcRtf2gxmlSetInner_t = int (*)(int handle, int inner);
using gtcRtf2gxml_t = int (*)(int handle, const char16_t** xml, const char16_t** errors,
                              int form);
using gtcGxml2RtfL_t = int (*)(int handle, const char16_t* xml, const char** rtf,
                               unsigned char images, const char16_t** errors);
using gtcGxml2RtfK_t = int (*)(int handle, const char16_t* xml, const char** rtf,
                               const char16_t** errors);
using gtcGxml2RtfSetDefaults_t = int (*)(int handle, const char16_t* defaults);
using gtcGxml2RtfF_t = int (*)(int handle, const char16_t* xml, const char** rtf,
                               const char16_t** errors);
using gtcGetVersion_t = int (*)();
using gtcGetBuildVersion_t = int (*)(int handle, const char** version);
using gtcConvSetGaebDaXmlVersion_t = int (*)(int handle, const char* version);

// An entry point of our own kit beyond the 17: gtcRtf2gxml with the inner switch, its answer
// handed over as the events of its markup instead of the text, so that the caller builds its
// nodes without writing and reading the text. Positions are columns of the markup text (one
// line) counted from the start of the content; texts and values are what the markup carries,
// decoded. A kit without it is called the common way.
struct gtcMarkupAttribute {
  const char16_t* name;
  const char16_t* value;
  int valueLength;
};
struct gtcMarkupEvents {
  void* context;
  // A start tag at `column`, its ">" at `tagEnd`; `empty` for "<name/>", which has no end.
  void (*start)(void* context, const char16_t* name, const gtcMarkupAttribute* attributes,
                int count, int column, int tagEnd, int empty);
  void (*end)(void* context);
  // Text from `column`; `references` when the markup writes it as character references.
  void (*text)(void* context, const char16_t* text, int length, int column, int references);
  // Told by a kit, before its first event, whose element and attribute names stand at
  // addresses that hold the same characters for the rest of the process: the caller may know
  // such a name by its address alone. Null where the caller does not care.
  void (*constantNames)(void* context);
};
using gtcRtf2gxmlEvents_t = int (*)(int handle, const gtcMarkupEvents* events,
                                    const char16_t** errors, int form);

// A second one: gtcGxml2RtfL with the element tree walked instead of written as markup text.
// The kit hands `walk` its sink and the caller reports the tree to it in document order, each
// part as the markup text would carry it and its reader would read it back: names as written
// (prefix apart), attribute values and texts with their references resolved, characters XML
// does not allow left out, carriage returns kept (the kit treats them as its reader does).
// `tagLength` is the length of the tag as written between "<" and ">" (start tags: with the
// attributes, and the "/" of an empty element), which the reader limits.
struct gtcElementSink {
  void* context;
  void (*start)(void* context, const char16_t* prefix, int prefixLength, const char16_t* name,
                int nameLength, const gtcMarkupAttribute* attributes, int count, int empty,
                long tagLength);
  void (*end)(void* context, long tagLength);
  // Text between the tags; consecutive calls are one text.
  void (*text)(void* context, const char16_t* text, int length);
  // A CDATA section's text.
  void (*section)(void* context, const char16_t* text, int length);
  // Markup that carries nothing (a comment): it only separates the texts around it.
  void (*other)(void* context);
  // The same as `text` for a text of the characters 0x20 to 0x7F only, one byte each: a text
  // held narrow goes without a wide copy. Null where the kit takes `text` alone.
  void (*asciiText)(void* context, const char* text, int length);
  // Told by a walk, before its first part, whose element names stand at addresses that hold
  // the same characters for the rest of the process: the kit may know such a name by its
  // address alone. Null where the kit does not care.
  void (*constantNames)(void* context);
};
using gtcElementWalk_t = void (*)(void* walkContext, const gtcElementSink* sink);
using gtcGxml2RtfWalk_t = int (*)(int handle, gtcElementWalk_t walk, void* walkContext,
                                  const char** rtf, const char16_t** errors);

// A fourth one: gtcGxml2RtfWalk of a plain text tree handed over whole as an array instead of
// walked part by part. The caller hands over only trees of these elements, without namespace
// prefixes, with no attribute but a "style" (a complement: "Kind", "MarkLbl" and "style"),
// texts without characters XML does not allow and no two texts in a row, a complement's parts
// right below it and no complement inside one; it names each element's kind. An element's end
// follows its content; a line or page break is a start alone; a complement's start is followed
// by the values of its "Kind" and "MarkLbl". Texts are read as a walk's texts are read.
enum gtcTextItemKind { gtcItemStart, gtcItemEnd, gtcItemText, gtcItemAsciiText, gtcItemValue };
enum gtcTextItemElement {
  gtcItemWrapper,  // an element that only holds text ("Text", "DetailTxt", ..)
  gtcItemP,
  gtcItemDiv,
  gtcItemSpan,
  gtcItemBr,
  gtcItemPage,
  gtcItemComplement,
  gtcItemCaption,  // the parts of a complement
  gtcItemBody,
  gtcItemBodyDec,
  gtcItemBodyInt,
  gtcItemTail
};
struct gtcTextItem {
  int kind;     // gtcTextItemKind
  int element;  // of a start: gtcTextItemElement
  // A start: its style (char16_t), null without one. gtcItemText, gtcItemValue: char16_t, null
  // for a value not given; gtcItemAsciiText: bytes of the characters 0x20 to 0x7F.
  const void* text;
  int length;
};
using gtcGxml2RtfItems_t = int (*)(int handle, const gtcTextItem* items, int count,
                                   const char** rtf, const char16_t** errors);

// A third one: a plain long text staged as its parts instead of as the RTF the program writes of
// them (GXML_TextComplementsToRtf: "{\rtf1\ansi ", a group per text, each complement between
// the bookmarks "TA"/"TB" + label, its body between "Feld" + number). The conversion gives what
// that RTF gives. `part` 0 stages the outline text (as gtcRtfAddK), 1 the long text (gtcRtfAddL);
// the texts are read during the call. Answers 0 and stages nothing when that RTF would not read
// back as the parts' characters (a line feed in a label, a byte the code page reads as markup):
// the caller stages the RTF then. Null texts are empty.
struct gtcPlainPart {
  int complement;  // 0: text; else a complement, `text` its body
  int bidder;      // a complement for the bidder ("TB"), else one for the owner ("TA")
  const char16_t* text;
  const char16_t* label;
  const char16_t* caption;
  const char16_t* tail;
};
using gtcPlainAdd_t = int (*)(int handle, int part, const gtcPlainPart* parts, int count);
}

// The library names in the order they are tried, without "lib" and ".so".
inline constexpr const char* GXML_CONVERTER_KIT_NAMES[] = {"gtcConverterV31", "gtcConverter"};
