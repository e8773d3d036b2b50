// The entry points of our text converter kit (libgtcConverterV31.so). Each converter handle is
// one session: RTF texts staged with the "Add" calls, then converted by gtcRtf2gxml into the
// element form the callers expect; XML texts converted by gtcGxml2RtfL/K with the defaults set.
// Texts handed out stay valid until the next call on the same handle.
//
// What the markup keeps through RTF: words, paragraphs ("p"), line and page breaks, spans with
// bold, italic, underline, font family and size, tables of paragraphs, images of the types
// PNG, JPEG, EMF and WMF, and complements with label, kind, caption, body and tail. What RTF does
// not carry back: "div" returns as "p", "th" as "td", lists as indented paragraphs behind a
// bullet or number, nested tables as paragraphs of their cell, images of other types and an
// image's attributes but "Type", colours, alignment and attributes other than the span style; a
// complement's parts return as paragraphs, a numeric body ("ComplBodyDec"/"ComplBodyInt") as
// text in "ComplBody", and an empty caption or tail is left out.
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "gaeb/xml/GXML_ConverterKitApi.h"
#include "kits/gtc/GTC_RtfToXml.h"
#include "kits/gtc/GTC_XmlToRtf.h"

#define GTC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kVersion = 311;
constexpr char kBuildVersion[] = "3.1.1 Tendiro";
constexpr std::size_t kMaxSessions = 4096;

// A staged RTF text, or none. Its room stays from one text to the next: a session stages two
// texts for every conversion.
class Staged {
 public:
  Staged& operator=(const char* rtf) {
    m_text.assign(rtf);
    m_set = true;
    m_plain = false;
    return *this;
  }
  // A plain text whose document was built when it was staged.
  void SetPlain() {
    m_text.clear();
    m_set = true;
    m_plain = true;
  }
  void reset() {
    m_set = false;
    m_plain = false;
    // A rare long text's room is not kept for the short ones after it.
    constexpr std::size_t kKept = 1 << 16;
    if (m_text.capacity() > kKept)
      std::string().swap(m_text);
    else
      m_text.clear();
  }
  explicit operator bool() const { return m_set; }
  bool plain() const { return m_plain; }
  // Staged with a text to convert.
  bool filled() const { return m_set && (m_plain || !m_text.empty()); }
  const std::string& operator*() const { return m_text; }
  const std::string* operator->() const { return &m_text; }

 private:
  std::string m_text;
  bool m_set = false;
  bool m_plain = false;
};

struct Session {
  // Staged RTF texts of the next gtcRtf2gxml; unset parts are left out.
  Staged outline, detail, addOutline, addDetail, free;
  std::u16string freeElement;
  bool inner = false;
  gtc::RtfDefaults defaults;
  std::u16string defaultsXml;  // the text `defaults` was last read from
  std::string gaebVersion = "3.1";
  // Answers, kept until the next call.
  std::u16string xml, errors;
  std::string rtf;
  // The staged texts are read into this one after the other; it keeps its room between them.
  gtc::RtfDocument document;
  // The documents of plain texts staged by gtcPlainAdd as outline and long text.
  gtc::RtfDocument plainOutline, plainDetail;
};

// Never destroyed: a program frees its session from its own static objects at exit, which may
// run after this library's statics are gone.
std::map<int, std::unique_ptr<Session>>& Sessions() {
  static auto* sessions = new std::map<int, std::unique_ptr<Session>>;
  return *sessions;
}

Session* Find(int handle) {
  auto it = Sessions().find(handle);
  return it == Sessions().end() ? nullptr : it->second.get();
}

std::u16string ErrorsText(const std::u16string& message) {
  std::u16string out = u"<errors><error>";
  gtc::AppendXmlText(out, message);
  out += u"</error></errors>";
  return out;
}

int Stage(int handle, Staged Session::*part, const char* rtf) {
  Session* session = Find(handle);
  if (!session) return 0;
  session->*part = rtf ? rtf : "";
  return 1;
}

// Reads one staged RTF text into the session's document, valid until the next; a failure goes
// into the error list, the text read so far stays.
const gtc::RtfDocument& Read(Session& session, const std::string& rtf, bool complements,
                             std::u16string& failures) {
  gtc::RtfDocument& document = session.document;
  gtc::ReadRtf(rtf, complements, document);
  if (!document.error.empty()) {
    failures += u"<error>";
    gtc::AppendXmlText(failures, document.error);
    failures += u"</error>";
  }
  return document;
}

// A staged long or outline text's document: built when staged plain, else read.
const gtc::RtfDocument& ReadLongText(Session& session, const Staged& staged,
                                     const gtc::RtfDocument& plain, std::u16string& failures) {
  if (staged.plain()) return plain;
  return Read(session, *staged, true, failures);
}

int XmlToRtf(int handle, const char16_t* xml, const char** rtf, const char16_t** errors) {
  Session* session = Find(handle);
  if (rtf) *rtf = nullptr;
  if (errors) *errors = nullptr;
  if (!session) return 0;
  gtc::RtfResult result = gtc::WriteRtf(xml ? std::u16string_view(xml) : u"", session->defaults);
  session->rtf = std::move(result.rtf);
  session->errors = result.error.empty() ? u"" : ErrorsText(result.error);
  if (rtf) *rtf = session->rtf.c_str();
  if (errors && !result.error.empty()) *errors = session->errors.c_str();
  return 1;
}

}  // namespace

GTC_EXPORT int gtcConvCreate(int) {
  static int next = 0;
  if (Sessions().size() >= kMaxSessions) return 0;
  do {
    next = next == 0x7FFFFFFF ? 1 : next + 1;
  } while (Sessions().count(next));
  Sessions()[next] = std::make_unique<Session>();
  return next;
}

GTC_EXPORT int gtcConvCreateEx(int flags) { return gtcConvCreate(flags); }

GTC_EXPORT int gtcConvFree(int handle) { return Sessions().erase(handle) ? 1 : 0; }

GTC_EXPORT int gtcRtfAddK(int handle, const char* rtf) {
  return Stage(handle, &Session::outline, rtf);
}
GTC_EXPORT int gtcRtfAddL(int handle, const char* rtf) {
  return Stage(handle, &Session::detail, rtf);
}
GTC_EXPORT int gtcRtfAddA(int handle, const char* rtf) {
  return Stage(handle, &Session::addDetail, rtf);
}
GTC_EXPORT int gtcRtfAddAK(int handle, const char* rtf) {
  return Stage(handle, &Session::addOutline, rtf);
}
GTC_EXPORT int gtcRtfAddF(int handle, const char* rtf, const char16_t* element) {
  Session* session = Find(handle);
  if (!session) return 0;
  session->free = rtf ? rtf : "";
  session->freeElement = element ? element : u"";
  return 1;
}

GTC_EXPORT int gtcPlainAdd(int handle, int part, const gtcPlainPart* parts, int count) {
  Session* session = Find(handle);
  if (!session || (part != 0 && part != 1) || count < 0 || (count > 0 && !parts)) return 0;
  Staged& staged = part == 0 ? session->outline : session->detail;
  gtc::RtfDocument& document = part == 0 ? session->plainOutline : session->plainDetail;
  if (!gtc::BuildPlainText(parts, count, document)) return 0;
  staged.SetPlain();
  return 1;
}

GTC_EXPORT int gtcRtf2gxmlSetInner(int handle, int inner) {
  Session* session = Find(handle);
  if (!session) return 0;
  session->inner = inner != 0;
  return 1;
}

namespace {

// The content of gtcRtf2gxml's answer, as markup text or as its events.
template <class Out>
void WriteContent(Session& session, int form, Out& out, std::u16string& failures) {
  if (session.free) {
    gtc::WriteFText(out, Read(session, *session.free, false, failures));
  } else if (form == 0) {
    const bool detail = session.detail.filled();
    const bool outline = session.outline.filled();
    if (detail || outline) out.Start(u"CompleteText");
    if (detail) {
      out.Start(u"DetailTxt");
      gtc::WriteDetailTxt(out,
                          ReadLongText(session, session.detail, session.plainDetail, failures));
      out.End(u"DetailTxt");
    }
    if (outline) {
      out.Start(u"OutlineText");
      out.Start(u"OutlTxt");
      gtc::WriteOutlTxt(out,
                        ReadLongText(session, session.outline, session.plainOutline, failures));
      out.End(u"OutlTxt");
      out.End(u"OutlineText");
    }
    if (detail || outline) out.End(u"CompleteText");
  } else {
    if (session.addOutline && !session.addOutline->empty()) {
      out.Start(u"OutlineAddText");
      gtc::WriteMLText(out, Read(session, *session.addOutline, false, failures));
      out.End(u"OutlineAddText");
    }
    if (session.addDetail && !session.addDetail->empty()) {
      out.Start(u"DetailAddText");
      gtc::WriteFText(out, Read(session, *session.addDetail, false, failures));
      out.End(u"DetailAddText");
    }
  }
}

// The staged texts are used up by a conversion; its failures are the answer's error list.
void Finish(Session& session, const std::u16string& failures, const char16_t** errors) {
  session.outline.reset();
  session.detail.reset();
  session.addOutline.reset();
  session.addDetail.reset();
  session.free.reset();
  if (!failures.empty()) {
    session.errors = u"<errors>" + failures + u"</errors>";
    if (errors) *errors = session.errors.c_str();
  }
}

}  // namespace

// The answer's outer element: the element staged with gtcRtfAddF, else "Description" (form 0:
// long text "L" and outline text "K") or "AddText" (form 1: "A" and "AK"). With the inner
// switch only its content is answered.
GTC_EXPORT int gtcRtf2gxml(int handle, const char16_t** xml, const char16_t** errors, int form) {
  if (xml) *xml = nullptr;
  if (errors) *errors = nullptr;
  Session* session = Find(handle);
  if (!session) return 0;
  std::u16string failures;
  // The answer is built in place: the text keeps its room from one call to the next.
  std::u16string& text = session->xml;
  text.clear();
  std::u16string_view outer = u"AddText";
  if (session->free)
    outer = session->freeElement.empty() ? u"FText" : std::u16string_view(session->freeElement);
  else if (form == 0)
    outer = u"Description";
  gtc::MarkupText out(text);
  if (!session->inner) out.Start(outer);
  WriteContent(*session, form, out, failures);
  if (!session->inner) out.End(outer);
  if (xml) *xml = text.c_str();
  Finish(*session, failures, errors);
  return 1;
}

// gtcRtf2gxml's content (as with the inner switch) handed to `events` instead of answered.
GTC_EXPORT int gtcRtf2gxmlEvents(int handle, const gtcMarkupEvents* events,
                                 const char16_t** errors, int form) {
  if (errors) *errors = nullptr;
  Session* session = Find(handle);
  if (!session || !events || !events->start || !events->end || !events->text) return 0;
  std::u16string failures;
  gtc::MarkupEvents out(*events, 0);
  WriteContent(*session, form, out, failures);
  Finish(*session, failures, errors);
  return 1;
}

// gtcGxml2RtfL of an element tree that `walk` reports to the kit instead of its markup text.
GTC_EXPORT int gtcGxml2RtfWalk(int handle, gtcElementWalk_t walk, void* walkContext,
                               const char** rtf, const char16_t** errors) {
  Session* session = Find(handle);
  if (rtf) *rtf = nullptr;
  if (errors) *errors = nullptr;
  if (!session || !walk) return 0;
  // The answer is written in place: the text keeps its room from one call to the next.
  const std::u16string_view error =
      gtc::WriteRtf(walk, walkContext, session->defaults, session->rtf);
  if (error.empty())
    session->errors.clear();
  else
    session->errors = ErrorsText(std::u16string(error));
  if (rtf) *rtf = session->rtf.c_str();
  if (errors && !error.empty()) *errors = session->errors.c_str();
  return 1;
}

GTC_EXPORT int gtcGxml2RtfL(int handle, const char16_t* xml, const char** rtf, unsigned char,
                            const char16_t** errors) {
  return XmlToRtf(handle, xml, rtf, errors);
}

GTC_EXPORT int gtcGxml2RtfK(int handle, const char16_t* xml, const char** rtf,
                            const char16_t** errors) {
  return XmlToRtf(handle, xml, rtf, errors);
}

GTC_EXPORT int gtcGxml2RtfF(int handle, const char16_t* xml, const char** rtf,
                            const char16_t** errors) {
  return XmlToRtf(handle, xml, rtf, errors);
}

GTC_EXPORT int gtcGxml2RtfSetDefaults(int handle, const char16_t* defaults) {
  Session* session = Find(handle);
  if (!session || !defaults) return 0;
  // Callers hand the same defaults before every text: read them once.
  if (!session->defaultsXml.empty() && session->defaultsXml == defaults) return 1;
  gtc::RtfDefaults read;
  if (!gtc::ReadDefaults(defaults, read)) return 0;
  session->defaults = read;
  session->defaultsXml = defaults;
  return 1;
}

GTC_EXPORT int gtcGetVersion() { return kVersion; }

GTC_EXPORT int gtcGetBuildVersion(int, const char** version) {
  if (version) *version = kBuildVersion;
  return 1;
}

GTC_EXPORT int gtcConvSetGaebDaXmlVersion(int handle, const char* version) {
  Session* session = Find(handle);
  if (!session) return 0;
  session->gaebVersion = version ? version : "";
  return 1;
}

// The entry points have exactly the types the binding resolves them with.
static_assert(std::is_same_v<decltype(&gtcConvCreate), gtcConvCreate_t>);
static_assert(std::is_same_v<decltype(&gtcConvCreateEx), gtcConvCreateEx_t>);
static_assert(std::is_same_v<decltype(&gtcConvFree), gtcConvFree_t>);
static_assert(std::is_same_v<decltype(&gtcRtfAddK), gtcRtfAdd_t>);
static_assert(std::is_same_v<decltype(&gtcRtfAddL), gtcRtfAdd_t>);
static_assert(std::is_same_v<decltype(&gtcRtfAddA), gtcRtfAdd_t>);
static_assert(std::is_same_v<decltype(&gtcRtfAddAK), gtcRtfAdd_t>);
static_assert(std::is_same_v<decltype(&gtcRtfAddF), gtcRtfAddF_t>);
static_assert(std::is_same_v<decltype(&gtcRtf2gxmlSetInner), gtcRtf2gxmlSetInner_t>);
static_assert(std::is_same_v<decltype(&gtcRtf2gxml), gtcRtf2gxml_t>);
static_assert(std::is_same_v<decltype(&gtcRtf2gxmlEvents), gtcRtf2gxmlEvents_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfWalk), gtcGxml2RtfWalk_t>);
static_assert(std::is_same_v<decltype(&gtcPlainAdd), gtcPlainAdd_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfL), gtcGxml2RtfL_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfK), gtcGxml2RtfK_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfF), gtcGxml2RtfF_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfSetDefaults), gtcGxml2RtfSetDefaults_t>);
static_assert(std::is_same_v<decltype(&gtcGetVersion), gtcGetVersion_t>);
static_assert(std::is_same_v<decltype(&gtcGetBuildVersion), gtcGetBuildVersion_t>);
static_assert(
    std::is_same_v<decltype(&gtcConvSetGaebDaXmlVersion), gtcConvSetGaebDaXmlVersion_t>);
