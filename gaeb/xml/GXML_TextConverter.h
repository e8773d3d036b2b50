// The binding of the text converter kit ("gtcConverterV31", else "gtcConverter"), loaded by name
// at run time, and the converter object around it that turns RTF of the GAEB 90/2000 model into
// GAEB DA XML text markup and back. Without the kit every conversion answers "not done" and the
// callers keep their plain-text fallbacks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_ConverterKitApi.h"

class GXML_Object;
class GXML_GAEB;
class GXML_Description;
class GXML_AddText;
class GAEB_Object;
class GAEB_Beschreibung;
class GAEB_ZusText;
struct gtcMarkupEvents;
class GAEB_LVText;

// One loaded kit: the module and its entry points. Every guarded call passes its arguments
// unchanged and answers the entry point's result, or 0 when the call throws.
class GXML_ConverterKit {
 public:
  GXML_ConverterKit();
  ~GXML_ConverterKit();
  GXML_ConverterKit(const GXML_ConverterKit&) = delete;
  GXML_ConverterKit& operator=(const GXML_ConverterKit&) = delete;

  // Whether the kit is usable; tried once per binding.
  bool Load();
  void Unload();

  int ConvCreate(int flags);
  int ConvFree(int handle);
  int RtfAddK(int handle, const char* rtf);
  int RtfAddL(int handle, const char* rtf);
  int RtfAddA(int handle, const char* rtf);
  int RtfAddAK(int handle, const char* rtf);
  int RtfAddF(int handle, const char* rtf, const char16_t* element);
  int Rtf2gxmlSetInner(int handle, int inner);
  int Rtf2gxml(int handle, const char16_t** xml, const char16_t** errors, int inner);
  int Gxml2RtfL(int handle, const char16_t* xml, const char** rtf, unsigned char images,
                const char16_t** errors);
  int Gxml2RtfK(int handle, const char16_t* xml, const char** rtf, const char16_t** errors);
  int Gxml2RtfSetDefaults(int handle, const char16_t* defaults);
  int GetVersion();
  int GetBuildVersion(int handle, const char** version);
  int ConvSetGaebDaXmlVersion(int handle, const char* version);
  bool HasBuildVersion() const;
  // Our own kit hands converted text over as markup events (GXML_ConverterKitApi.h).
  int Rtf2gxmlEvents(int handle, const gtcMarkupEvents* events, const char16_t** errors, int form);
  bool HasRtf2gxmlEvents() const;
  // Our own kit takes the element tree to convert into RTF walked instead of as markup text.
  int Gxml2RtfWalk(int handle, gtcElementWalk_t walk, void* walkContext, const char** rtf,
                   const char16_t** errors);
  bool HasGxml2RtfWalk() const;
  // Our own kit takes a plain text tree as one array (gtcTextItem) instead of walked.
  int Gxml2RtfItems(int handle, const gtcTextItem* items, int count, const char** rtf,
                    const char16_t** errors);
  bool HasGxml2RtfItems() const;
  // Our own kit takes a plain text as its parts instead of as RTF.
  int PlainAdd(int handle, int part, const gtcPlainPart* parts, int count);
  bool HasPlainAdd() const;

  // The kit's version for the writer's banner; one text for the whole process.
  static GAEB_String VersionText;

 private:
  struct Entries;
  bool m_tried = false;
  void* m_module = nullptr;
  std::unique_ptr<Entries> m_entries;
};

// Where the loader looks for the kit's shared library ("libgtcConverterV31.so", then
// "libgtcConverter.so"): folders separated by ":", first match wins; only absolute folders are
// searched. Empty means beside the program and in its library folder ("../lib"). Tests point it
// at fake kits.
void GXML_SetConverterKitSearchPath(const std::string& folders);
std::string GXML_ConverterKitSearchPath();
// Whether converted text is built from the kit's markup events where the kit offers them (the
// default), or always read from its markup text. Tests compare both.
void GXML_UseConverterKitEvents(bool use);
// Whether a plain text tree goes to a kit that takes it as one array instead of walked (on
// unless switched off; the walk takes every tree).
void GXML_UseConverterKitItems(bool use);
// Whether the text tree below `node` is one that goes to such a kit as one array.
bool GXML_IsPlainTextTree(GXML_Object* node);
// Whether a plain long text goes to the kit as its parts where the kit takes them (the default),
// or always as the RTF written of it. Tests compare both.
void GXML_UseConverterKitPlainTexts(bool use);

struct GXML_MemberInfo;

// What the names in the kit's markup events stand for in the model, remembered by the name's
// address: the kit names its elements and attributes with a few constant texts, so a tag costs
// a comparison with the characters an answer was found for instead of a search by name. A kit
// that hands every name in one reused buffer gets the same answers, only without the saving.
class GXML_MarkupNames {
 public:
  struct AttributeFacts {
    const char16_t* pooled = nullptr;  // GAEB_NamePool::Intern of the name
    bool declared = false;             // the node's class declares it (LookupAttribute)
    bool xmlns = false;                // "xmlns", ignoring case
    bool mentionsXmlns = false;        // "xmlns" occurs in it
  };
  // The member that CreateMemberByName makes on `parent` for `name`; null when none. With
  // `constant` the name's address holds the same characters for good (a kit's own texts): an
  // answer kept for the address under the same promise is taken without reading them.
  const GXML_MemberInfo* Member(GXML_Object* parent, const char16_t* name, bool constant);
  // What setting attribute `name` (not null) on `node` involves.
  AttributeFacts Attribute(GXML_Object* node, const char16_t* name, bool constant);

 private:
  static constexpr std::size_t kMaxName = 23;  // longer names are looked up each time
  struct Key {
    const void* info = nullptr;  // the class (GXML_ClassInfo) asked about
    const char16_t* address = nullptr;
    std::size_t length = 0;
    bool constant = false;  // remembered under the promise of a constant name
    char16_t text[kMaxName + 1] = {};
  };
  static bool Holds(const Key& key, const void* info, const char16_t* name, bool constant);
  // False when the name is too long to remember.
  static bool Remember(Key& key, const void* info, const char16_t* name, bool constant);
  // The slot that holds the answer (`found`), else the one to take it: a few slots per place,
  // so that names whose places meet do not push each other out text after text.
  template <class Slot, std::size_t N>
  Slot& Find(Slot (&slots)[N], const void* info, const char16_t* name, bool constant, bool& found);

  struct MemberSlot {
    Key key;
    const GXML_MemberInfo* member = nullptr;
  };
  struct AttributeSlot {
    Key key;
    AttributeFacts facts;
  };
  MemberSlot m_members[128];
  AttributeSlot m_attributes[32];
  unsigned m_turn = 0;  // which of a place's slots gives way next
};

class GXML_TextConverter {
 public:
  explicit GXML_TextConverter(unsigned char rtfImages);
  ~GXML_TextConverter();
  GXML_TextConverter(const GXML_TextConverter&) = delete;
  GXML_TextConverter& operator=(const GXML_TextConverter&) = delete;

  // Loads the kit and creates the converter handle for the GAEB DA XML version ("3.1").
  // False (message 156 on `reportNode` when given) leaves the converter without binding for good.
  bool Open(GXML_Object* reportNode, const char16_t* version);

  GXML_Object* DescriptionRtfToXml(GXML_Object* target, GAEB_Beschreibung* source);
  bool AddTextRtfToXml(GXML_Object* target, GAEB_ZusText* source);
  bool DetailAddTextRtfToXml(GXML_Object* target, const GAEB_String& text);
  // Without `shortText` the short text is left alone (a caller that never reads it).
  bool DescriptionXmlToRtf(GXML_Description* source, GAEB_Beschreibung* target,
                           bool shortText = true);
  bool AddTextXmlToRtf(GXML_AddText* source, GAEB_ZusText* target);
  GAEB_String XmlToRtf(const GAEB_String& xml);
  GAEB_String RtfToXml(const GAEB_String& rtf, const char16_t* element);
  void SetDefaults(const GAEB_String& fontName, double fontSize);

  bool HasErrors(const char16_t* errors);
  void ReportRtfToXmlError(GXML_Object* node);
  void ReportXmlToRtfError(GAEB_Object* object);

 private:
  // Hands the defaults XML to the kit before an XML to RTF conversion, once they are set.
  void ApplyDefaults();
  // Converts the staged texts into `target` from the kit's markup events; false when the kit
  // has none to give, and nothing is converted then.
  bool BuildFromEvents(GXML_Object* target, int form, const char16_t** errors);
  // Stages `field` as outline (`part` 0) or long text (1): a plain text as its parts where the
  // kit takes them, else as RTF, written into `buffer` where it is not held so.
  void StageLongText(int part, GAEB_LVText& field, std::string& buffer);
  // Converts the nodes (inside an "FText" with `inFText`) of the document `root` by walking
  // them for the kit; false when the kit takes no walk or GXML_UseConverterKitEvents(false)
  // switched it off, and nothing is converted then.
  bool WalkToRtf(GXML_GAEB* root, GXML_Object* const* nodes, std::size_t count, bool inFText,
                 const char** rtf, const char16_t** errors);

  int m_handle = 0;
  unsigned char m_rtfImages;
  GAEB_String m_fontName;
  GAEB_String m_fontSize;
  GAEB_String m_defaultsXml;
  bool m_defaultsSet = false;
  std::unique_ptr<GXML_ConverterKit> m_kit;  // null once loading failed
  GXML_Object* m_lastRtfToXmlNode = nullptr;
  bool m_rtfToXmlReported = false;
  GAEB_Object* m_lastXmlToRtfObject = nullptr;
  bool m_xmlToRtfReported = false;
};

bool GXML_IsRtfText(const char16_t* text);
// The same answer from the text's first characters alone, without measuring the whole text.
bool GXML_IsRtfStart(const char16_t* text);
// The same for narrow text, as GAEB_IsRtfText answers it for the bytes up to the first NUL.
bool GXML_IsNarrowRtfStart(const char* text);
GAEB_String GXML_PlainTextToRtf(const GAEB_String& text);
GAEB_String GXML_PlainTextToRtfGroup(const GAEB_String& text);
GAEB_String GXML_TextComplementsToRtf(GAEB_LVText& field);
