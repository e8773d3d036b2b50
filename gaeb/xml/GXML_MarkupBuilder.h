// Builds the nodes of a converted text straight from the converter kit's markup events: the
// nodes, texts, positions and messages that reading the kit's markup text into the node would
// give (GXML_Object::ParseInnerXml), without the text. The kit's markup is well-formed, on one
// line, and its texts hold no control character but the tab; the builder relies on that.
#pragma once

#include <string>
#include <vector>

#include "gaeb/model/GAEB_Error.h"
#include "gaeb/xml/GXML_ConverterKitApi.h"

class GXML_Object;

class GXML_MarkupBuilder {
 public:
  // The events fill `target` as further content of it.
  explicit GXML_MarkupBuilder(GXML_Object* target);
  GXML_MarkupBuilder(const GXML_MarkupBuilder&) = delete;
  GXML_MarkupBuilder& operator=(const GXML_MarkupBuilder&) = delete;

  const gtcMarkupEvents& Events() const { return m_events; }

 private:
  struct Frame {
    GXML_Object* node;
    int depth;
    bool elementSeen;  // a text behind an element child is a text node of its own
  };

  static void OnStart(void* self, const char16_t* name, const gtcMarkupAttribute* attributes,
                      int count, int column, int tagEnd, int empty);
  static void OnEnd(void* self);
  static void OnText(void* self, const char16_t* text, int length, int column, int references);

  void Start(const char16_t* name, const gtcMarkupAttribute* attributes, int count, int column,
             int tagEnd, bool empty);
  void Text(std::u16string_view text, int column, bool references);
  bool SetAttributes(GXML_Object* node, const gtcMarkupAttribute* attributes, int count,
                     int tagEnd);
  bool TakeReport(GXML_Object* node, int column);
  void ReportLiteral(GXML_Object* node, int severity, int column, const char16_t* templ,
                     std::initializer_list<GAEB_String> args);

  gtcMarkupEvents m_events;
  bool m_preserve;
  std::vector<Frame> m_frames;
  long m_skipping = 0;  // open elements of one skipped for its depth
  GAEB_MessageCap m_cap;
  std::u16string m_value;
  std::string m_narrow;
};
