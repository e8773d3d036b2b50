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
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gaeb/xml/GXML_ConverterKitApi.h"
#include "kits/gtc/GTC_RtfToXml.h"
#include "kits/gtc/GTC_XmlToRtf.h"
#include "platform/codepage.h"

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
  // The documents of plain texts staged by gtcPlainAdd as outline and long text, made when
  // the first is staged.
  struct PlainDocuments {
    gtc::RtfDocument outline, detail;
  };
  std::unique_ptr<PlainDocuments> plain;
};

// Never destroyed: a program frees its session from its own static objects at exit, which may
// run after this library's statics are gone.
std::map<int, std::unique_ptr<Session>>& Sessions() {
  static auto* sessions = new std::map<int, std::unique_ptr<Session>>;
  return *sessions;
}

// The session found last: a caller converts text after text on one handle.
struct LastSession {
  int handle = 0;
  Session* session = nullptr;
};
LastSession& Last() {
  static LastSession last;
  return last;
}

Session* Find(int handle) {
  LastSession& last = Last();
  if (last.session && last.handle == handle) return last.session;
  auto it = Sessions().find(handle);
  if (it == Sessions().end()) return nullptr;
  last = {handle, it->second.get()};
  return last.session;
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

// ---------------------------------------------------------------- plain texts
//
// A plain text staged as its parts (gtcPlainAdd) is built into the document that ReadRtf with
// complements makes of the RTF the program writes of it: "{\rtf1\ansi ", a group per text with
// its line feeds as "\line", carriage returns left out, the RTF reserves escaped, units beyond
// Latin-1 as "\uN;", each complement as "{\bkmkstart TA<label>}" (TB for the bidder), its
// caption's group, "{\bkmkstart Feld<n>}", its body's group, "{\bkmkend Feld<n>}", its tail's
// group and "{\bkmkend TA<label>}". The reader keeps all of it in its default format, a group's
// line feeds as breaks, each flow in at most one paragraph, left open.

// Plain texts pass here once per text on import: their stretches are searched eight units at a
// time. An aligned load never crosses a page, so reading beyond the NUL within the block is
// safe; address-checked builds take the plain loop, which reads no further.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GTC_PLAIN_SCALAR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__SSE2__)
#define GTC_PLAIN_SCALAR 1
#endif

// What the reader makes of a unit up to 0xFF of plain text in that RTF: the byte through the
// code page, the three RTF reserves escaped and read back as themselves; 0 where the byte would
// read as markup or nothing. Line ends are taken apart.
struct PlainByteTable {
  char16_t chars[256] = {};
  // Units that are not read back as themselves: the NUL, line ends and the bytes the code page
  // reads as other characters.
  bool other[256] = {};
  bool candidatesCover = true;  // every unit of `other` is a Candidate

  PlainByteTable() {
    for (unsigned b = 1; b < 256; ++b) {
      const char16_t c =
          platform::ByteToUnicode(platform::CodePage::Ansi, static_cast<unsigned char>(b));
      const bool markup =
          c == 0 || c == u'\r' || c == u'\n' || c == u'\\' || c == u'{' || c == u'}';
      chars[b] = markup ? 0 : c;
    }
    chars[static_cast<unsigned char>('\\')] = u'\\';
    chars[static_cast<unsigned char>('{')] = u'{';
    chars[static_cast<unsigned char>('}')] = u'}';
    for (unsigned b = 0; b < 256; ++b) {
      other[b] = b == 0 || chars[b] != b;
      if (other[b] && !Candidate(b)) candidatesCover = false;
    }
  }
  // Whether a unit may be one of `other`: up to CR, or 0x80 to 0x9F, where the code page puts
  // its own characters. Stretches are searched for these eight units at once.
  static constexpr bool Candidate(unsigned unit) {
    return unit <= 13 || (unit >= 0x80 && unit <= 0x9F);
  }
};

const PlainByteTable& PlainBytes() {
  static const PlainByteTable table;
  return table;
}

class PlainBuilder {
 public:
  explicit PlainBuilder(gtc::RtfDocument& document) : m_document(document), m_bytes(PlainBytes()) {}

  // False when the RTF would not carry the parts as they are (a line feed in a label, a byte
  // read as markup); the document is of no use then.
  bool Build(const gtcPlainPart* parts, int count) {
    Empty();
    m_document.pieces.emplace_back();
    for (int i = 0; i < count; ++i) {
      const gtcPlainPart& part = parts[i];
      if (!part.complement) {
        if (!Group(part.text)) return false;
        continue;
      }
      // The bookmark's name as the reader keeps it: up to 64 characters.
      constexpr std::size_t kMaxName = 64;
      m_name.assign(part.bidder ? u"TB" : u"TA");
      for (const char16_t* p = part.label; p && *p; ++p) {
        if (*p == u'\r') continue;
        if (*p == u'\n') return false;  // it would end the bookmark's group
        const char16_t ch = Char(*p);
        if (ch == 0) return false;
        if (m_name.size() < kMaxName) m_name += ch;
      }
      Flush(m_document.pieces.back().flow);
      {
        gtc::Piece& piece = m_document.pieces.emplace_back();
        piece.complement = true;
        piece.bidder = part.bidder != 0;
        piece.label.assign(m_name, 2);
      }
      if (!Group(part.caption)) return false;
      Flush(m_document.pieces.back().caption);
      if (!Group(part.text)) return false;
      Flush(m_document.pieces.back().body);
      if (!Group(part.tail)) return false;
      Flush(m_document.pieces.back().tail);
      m_document.pieces.emplace_back();
    }
    Flush(m_document.pieces.back().flow);
    // Text pieces that stayed empty carry nothing.
    auto& pieces = m_document.pieces;
    pieces.erase(
        std::remove_if(pieces.begin(), pieces.end(),
                       [](const gtc::Piece& p) { return !p.complement && p.flow.empty(); }),
        pieces.end());
    return true;
  }

 private:
  // Empties the document for the next text, keeping the room of its paragraphs and flows. Its
  // one format, the default, stays.
  void Empty() {
    constexpr std::size_t kMaxSpare = 256;
    gtc::RtfDocument::Spare& spare = m_document.spare;
    for (gtc::Piece& piece : m_document.pieces) {
      for (gtc::Flow* flow : {&piece.flow, &piece.caption, &piece.body, &piece.tail}) {
        for (gtc::Block& block : *flow) {
          std::vector<gtc::Inline>& inlines = block.paragraph.inlines;
          if (inlines.capacity() == 0 || spare.inlines.size() >= kMaxSpare) continue;
          inlines.clear();
          spare.inlines.push_back(std::move(inlines));
        }
        if (flow->capacity() == 0 || spare.flows.size() >= kMaxSpare) continue;
        flow->clear();
        spare.flows.push_back(std::move(*flow));
      }
    }
    m_document.pieces.clear();
    m_document.chars.clear();
    m_document.error.clear();
    if (m_document.formats.empty()) {
      m_document.formats.emplace_back();
      m_document.styles.push_back(gtc::StyleText(m_document.formats.back()));
    }
  }

  template <class T>
  static void Reuse(std::vector<T>& spare, T& into) {
    if (spare.empty()) return;
    into = std::move(spare.back());
    spare.pop_back();
  }

  char16_t Char(char16_t unit) const { return unit <= 0xFF ? m_bytes.chars[unit] : unit; }
  bool Other(char16_t unit) const { return unit <= 0xFF && m_bytes.other[unit]; }

  // The end of the stretch from `p` that is read back as it is: the first unit of `other`.
  const char16_t* StretchEnd(const char16_t* p) const {
#if !defined(GTC_PLAIN_SCALAR)
    if (m_bytes.candidatesCover) {
      for (; reinterpret_cast<std::uintptr_t>(p) & 15; ++p)
        if (Other(*p)) return p;
      const __m128i zero = _mm_setzero_si128();
      for (;; p += 8) {
        const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(units, _mm_set1_epi16(13)), zero);
        const __m128i high = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(units, _mm_set1_epi16(0x80)), _mm_set1_epi16(0x1F)), zero);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, high)));
        while (mask != 0) {
          const unsigned at = static_cast<unsigned>(__builtin_ctz(mask)) / 2;
          if (Other(p[at])) return p + at;
          mask &= ~(3u << (2 * at));  // both bytes of the unit
        }
      }
    }
#endif
    while (!Other(*p)) ++p;
    return p;
  }

  std::vector<gtc::Inline>& Inlines() {
    if (!m_open) {
      m_paragraph = gtc::Paragraph{};
      Reuse(m_document.spare.inlines, m_paragraph.inlines);
      m_open = true;
    }
    return m_paragraph.inlines;
  }

  // One group's text: runs of the default format between breaks.
  bool Group(const char16_t* text) {
    if (!text) return true;
    std::u16string& chars = m_document.chars;
    for (const char16_t* p = text; *p;) {
      if (*p == u'\r') {
        ++p;
        continue;
      }
      std::vector<gtc::Inline>& inlines = Inlines();
      if (*p == u'\n') {
        inlines.push_back(gtc::Inline{gtc::Inline::Break, 0, 0, 0, {}});
        ++p;
        continue;
      }
      if (inlines.empty() || inlines.back().kind != gtc::Inline::Run) {
        if (inlines.empty()) inlines.reserve(4);
        inlines.push_back(gtc::Inline{gtc::Inline::Run, 0, chars.size(), 0, {}});
      }
      const std::size_t before = chars.size();
      for (;;) {
        // Most units are read back as they are: taken a stretch at a time.
        const char16_t* const from = p;
        p = StretchEnd(p);
        chars.append(from, static_cast<std::size_t>(p - from));
        if (*p == 0 || *p == u'\n') break;
        if (*p != u'\r') {
          const char16_t ch = Char(*p);
          if (ch == 0) return false;
          chars.push_back(ch);
        }
        ++p;
      }
      inlines.back().length += chars.size() - before;
    }
    return true;
  }

  // The open paragraph ends its flow when it holds anything.
  void Flush(gtc::Flow& flow) {
    if (!m_open) return;
    m_open = false;
    if (m_paragraph.inlines.empty()) return;
    m_paragraph.closed = false;
    if (flow.capacity() == 0) Reuse(m_document.spare.flows, flow);
    flow.emplace_back().paragraph = std::move(m_paragraph);
  }

  gtc::RtfDocument& m_document;
  const PlainByteTable& m_bytes;
  gtc::Paragraph m_paragraph;
  bool m_open = false;
  std::u16string m_name;
};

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

GTC_EXPORT int gtcConvFree(int handle) {
  if (Last().handle == handle) Last() = {};
  return Sessions().erase(handle) ? 1 : 0;
}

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
  if (!session->plain) session->plain = std::make_unique<Session::PlainDocuments>();
  gtc::RtfDocument& document = part == 0 ? session->plain->outline : session->plain->detail;
  if (!PlainBuilder(document).Build(parts, count)) return 0;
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
      // A plain text's document was built when it was staged.
      gtc::WriteDetailTxt(out, session.detail.plain()
                                   ? session.plain->detail
                                   : Read(session, *session.detail, true, failures));
      out.End(u"DetailTxt");
    }
    if (outline) {
      out.Start(u"OutlineText");
      out.Start(u"OutlTxt");
      gtc::WriteOutlTxt(out, session.outline.plain()
                                 ? session.plain->outline
                                 : Read(session, *session.outline, true, failures));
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
  // The names of the events are the kit's own constant texts, mapped for good (-z nodelete).
  if (events->constantNames) events->constantNames(events->context);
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

// gtcGxml2RtfWalk of a plain text tree handed over as one array.
GTC_EXPORT int gtcGxml2RtfItems(int handle, const gtcTextItem* items, int count,
                                const char** rtf, const char16_t** errors) {
  Session* session = Find(handle);
  if (rtf) *rtf = nullptr;
  if (errors) *errors = nullptr;
  if (!session || (!items && count > 0) || count < 0) return 0;
  gtc::WriteRtf(items, static_cast<std::size_t>(count), session->defaults, session->rtf);
  session->errors.clear();
  if (rtf) *rtf = session->rtf.c_str();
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
static_assert(std::is_same_v<decltype(&gtcGxml2RtfItems), gtcGxml2RtfItems_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfL), gtcGxml2RtfL_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfK), gtcGxml2RtfK_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfF), gtcGxml2RtfF_t>);
static_assert(std::is_same_v<decltype(&gtcGxml2RtfSetDefaults), gtcGxml2RtfSetDefaults_t>);
static_assert(std::is_same_v<decltype(&gtcGetVersion), gtcGetVersion_t>);
static_assert(std::is_same_v<decltype(&gtcGetBuildVersion), gtcGetBuildVersion_t>);
static_assert(
    std::is_same_v<decltype(&gtcConvSetGaebDaXmlVersion), gtcConvSetGaebDaXmlVersion_t>);
