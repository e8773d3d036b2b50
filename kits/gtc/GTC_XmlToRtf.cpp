#include "kits/gtc/GTC_XmlToRtf.h"

#include <algorithm>
#include <vector>

#include "gaeb/model/GAEB_String.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Root.h"
#include "kits/gtc/GTC_Format.h"
#include "platform/codepage.h"

namespace gtc {

namespace {

constexpr int kTextNode = 20001;
constexpr int kCData = 20002;
constexpr int kComment = 20003;
constexpr int kTableWidth = 9000;  // twips shared by the cells of a row
constexpr int kListIndent = 360;

std::u16string NameOf(GAEB_ObjectBase* node) {
  GAEB_String name;
  node->GetName(name);
  std::u16string out(name.GetWide());
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

std::vector<GXML_Object*> Children(GXML_Object* node) {
  std::vector<GXML_Object*> out;
  const GAEB_ChildArray* children = node->GetChildArray();
  for (int i = 0; children && i < children->Count(); ++i) {
    GAEB_ObjectBase* child = children->GetAt(i);
    if (child && child->IsXmlNode()) out.push_back(static_cast<GXML_Object*>(child));
  }
  return out;
}

std::u16string_view OwnText(GXML_Object* node) {
  if (!node->HasText()) return {};
  const char16_t* text = node->GetText();
  return text ? std::u16string_view(text) : std::u16string_view();
}

// Elements whose content is text: the text classes, their wrappers on the way from a
// description or a text addition, and a complement's parts. Every other element (flags such as
// "OutlTSA", numbers, STLB-Bau references, attachments, images) carries no text of the markup.
constexpr std::u16string_view kTextWrappers[] = {
    u"description", u"completetext", u"detailtxt", u"outlinetext", u"outltxt", u"textoutltxt",
    u"text", u"ftext", u"mltext", u"addtext", u"detailaddtext", u"outlineaddtext",
    u"complcaption", u"complbody", u"complbodydec", u"complbodyint", u"compltail", u"lbltx",
    u"bidcomm", u"artoutline", u"descrip", u"coreas", u"tr", u"td", u"th", u"li"};

bool IsTextWrapper(const std::u16string& name) {
  return std::find(std::begin(kTextWrappers), std::end(kTextWrappers), name) !=
         std::end(kTextWrappers);
}

// Where block content stands: in the text flow, in a table cell, or in a complement's part.
enum class Mode { Flow, Cell, Part };

class Writer {
 public:
  explicit Writer(const RtfDefaults& defaults) : m_defaults(defaults) {
    m_fonts.push_back(defaults.fontName.empty() ? u"Arial" : defaults.fontName);
  }

  void Content(GXML_Object* node, const Format& format, Mode mode) {
    // The paragraphs of a cell or a part are separated, not ended, by "\par".
    std::vector<GXML_Object*> children = Children(node);
    GXML_Object* lastParagraph = nullptr;
    if (mode != Mode::Flow) {
      for (GXML_Object* child : children)
        if (IsParagraph(child)) lastParagraph = child;
    }
    TextRun(OwnText(node), format);
    for (GXML_Object* child : children) Node(child, format, mode, child == lastParagraph);
  }

  std::string Document() const {
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
      out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
      AppendText(out, m_fonts[i]);
      out += ";}";
    }
    out += "}\\pard\\plain\\f0\\fs" + std::to_string(DefaultHalfPoints()) + " ";
    out += m_body;
    out += "}";
    return out;
  }

 private:
  static bool IsParagraph(GXML_Object* node) {
    const std::u16string name = NameOf(node);
    return name == u"p" || name == u"div";
  }

  int DefaultHalfPoints() const {
    return m_defaults.halfPoints > 0 ? m_defaults.halfPoints : 24;
  }

  void Node(GXML_Object* node, const Format& inherited, Mode mode, bool lastParagraph) {
    const int type = node->GetTypeId();
    if (type == kComment) return;
    if (type == kTextNode || type == kCData) {
      TextRun(OwnText(node), inherited);
      return;
    }
    // Elements of other namespaces (kept raw texts, product data) are no part of the text.
    if (GXML_NamespaceKind(node) == 1) return;
    const std::u16string name = NameOf(node);
    Format format = inherited;
    ApplyStyle(node->GetAttribute(u"style"), format);
    if (name == u"br") {
      m_body += "\\line ";
    } else if (name == u"page") {
      m_body += mode == Mode::Flow ? "\\page " : "\\line ";
    } else if (name == u"p" || name == u"div") {
      Content(node, format, Mode::Flow == mode ? Mode::Flow : Mode::Part);
      if (mode == Mode::Flow || !lastParagraph) m_body += "\\par ";
    } else if (name == u"span") {
      Content(node, format, mode);
    } else if (name == u"textcomplement" && mode == Mode::Flow) {
      Complement(node, format);
    } else if (name == u"table" && mode == Mode::Flow) {
      Table(node, format);
    } else if (name == u"ul" || name == u"ol") {
      List(node, format, name == u"ol", 1);
    } else if (name == u"image") {
      Picture(node);
    } else if (IsTextWrapper(name) || (name == u"table" || name == u"textcomplement")) {
      // Wrappers: their text counts, their tags do not. A table or complement stands here
      // only where it cannot be one: its words stay.
      Content(node, format, mode);
    }
  }

  // An image of a type RTF takes becomes a picture; its pixel size comes from the data.
  void Picture(GXML_Object* node) {
    const char16_t* type = node->GetAttribute(u"Type");
    const PictureType* kind = nullptr;
    for (const PictureType& t : kPictureTypes)
      if (GAEB_StrEqualNoCase(type, std::u16string(t.type).c_str())) kind = &t;
    if (!kind) return;
    const std::string bytes = Base64Decode(OwnText(node));
    if (bytes.empty()) return;
    // As Word writes it: readers of rich text for printing take a picture only as a shape picture.
    m_body += "{\\*\\shppict{\\pict\\";
    for (char16_t c : kind->rtfWord) m_body += static_cast<char>(c);
    if (kind->rtfWord == u"wmetafile") m_body += "8";
    int width = 0, height = 0;
    if (PixelSize(bytes, width, height)) {
      m_body += "\\picw" + std::to_string(width) + "\\pich" + std::to_string(height) +
                "\\picwgoal" + std::to_string(width * 15) + "\\pichgoal" +
                std::to_string(height * 15);
    }
    m_body += " ";
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      m_body += kHex[byte >> 4];
      m_body += kHex[byte & 15];
      if (i % 64 == 63) m_body += "\r\n";
    }
    m_body += "}}";
  }

  // Width and height in pixels of a PNG (IHDR) or JPEG (first SOFn segment).
  static bool PixelSize(const std::string& data, int& width, int& height) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() >= 24 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
      width = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
      height = byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23);
      return width > 0 && height > 0;
    }
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return false;
    std::size_t i = 2;
    while (i + 9 < data.size() && byte(i) == 0xFF) {
      const unsigned marker = byte(i + 1);
      const std::size_t length = byte(i + 2) << 8 | byte(i + 3);
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
          marker != 0xCC) {
        height = byte(i + 5) << 8 | byte(i + 6);
        width = byte(i + 7) << 8 | byte(i + 8);
        return width > 0 && height > 0;
      }
      if (length < 2) return false;
      i += 2 + length;
    }
    return false;
  }

  void Complement(GXML_Object* node, const Format& format) {
    const bool bidder = GAEB_StrEqualNoCase(node->GetAttribute(u"Kind"), u"Bidder");
    std::string mark = bidder ? "TB" : "TA";
    AppendText(mark, node->GetAttribute(u"MarkLbl"));
    const std::string field = "Feld" + std::to_string(++m_complements);
    m_body += "{\\*\\bkmkstart " + mark + "}";
    Part(node, u"ComplCaption", format);
    m_body += "{\\*\\bkmkstart " + field + "}";
    bool body = Part(node, u"ComplBody", format);
    if (!body) body = Part(node, u"ComplBodyDec", format);
    if (!body) Part(node, u"ComplBodyInt", format);
    m_body += "{\\*\\bkmkend " + field + "}";
    Part(node, u"ComplTail", format);
    m_body += "{\\*\\bkmkend " + mark + "}";
  }

  bool Part(GXML_Object* complement, const char16_t* name, const Format& format) {
    GXML_Object* part = complement->FindChild(name, 0);
    if (!part) return false;
    Content(part, format, Mode::Part);
    return true;
  }

  void Table(GXML_Object* table, const Format& format) {
    for (GXML_Object* row : Children(table)) {
      if (NameOf(row) != u"tr") continue;
      std::vector<GXML_Object*> cells;
      for (GXML_Object* cell : Children(row)) {
        const std::u16string name = NameOf(cell);
        if ((name == u"td" || name == u"th") && cells.size() < kMaxCellsPerRow)
          cells.push_back(cell);
      }
      if (cells.empty()) continue;
      m_body += "\\trowd\\trgaph108";
      const int width = kTableWidth / static_cast<int>(cells.size());
      for (std::size_t i = 1; i <= cells.size(); ++i)
        m_body += "\\cellx" + std::to_string(width * static_cast<int>(i));
      for (GXML_Object* cell : cells) {
        m_body += "\\pard\\intbl ";
        Format cellFormat = format;
        ApplyStyle(row->GetAttribute(u"style"), cellFormat);
        ApplyStyle(cell->GetAttribute(u"style"), cellFormat);
        Content(cell, cellFormat, Mode::Cell);
        m_body += "\\cell ";
      }
      m_body += "\\row ";
    }
    m_body += "\\pard ";
  }

  // A list becomes indented paragraphs behind a bullet or a number.
  void List(GXML_Object* list, const Format& format, bool numbered, int level) {
    int number = 0;
    const std::string indent = "\\pard\\li" + std::to_string(kListIndent * level) + "\\fi-" +
                               std::to_string(kListIndent) + " ";
    for (GXML_Object* item : Children(list)) {
      const std::u16string name = NameOf(item);
      if (name == u"ul" || name == u"ol") {
        if (level < 8) List(item, format, name == u"ol", level + 1);
        continue;
      }
      if (name != u"li") continue;
      m_body += indent;
      m_body += numbered ? std::to_string(++number) + ".\\tab " : std::string("\\bullet\\tab ");
      Format itemFormat = format;
      ApplyStyle(item->GetAttribute(u"style"), itemFormat);
      Content(item, itemFormat, Mode::Part);
      m_body += "\\par ";
    }
    m_body += "\\pard ";
  }

  void TextRun(std::u16string_view text, const Format& format) {
    if (text.empty()) return;
    std::string controls;
    if (format.bold) controls += "\\b";
    if (format.italic) controls += "\\i";
    if (format.underline) controls += "\\ul";
    if (!format.font.empty()) controls += "\\f" + std::to_string(FontIndex(format.font));
    if (format.halfPoints > 0 && format.halfPoints != DefaultHalfPoints())
      controls += "\\fs" + std::to_string(format.halfPoints);
    if (controls == "\\f0") controls.clear();
    if (controls.empty()) {
      AppendText(m_body, text);
      return;
    }
    m_body += "{" + controls + " ";
    AppendText(m_body, text);
    m_body += "}";
  }

  std::size_t FontIndex(const std::u16string& name) {
    auto it = std::find(m_fonts.begin(), m_fonts.end(), name);
    if (it != m_fonts.end()) return static_cast<std::size_t>(it - m_fonts.begin());
    if (m_fonts.size() >= kMaxFonts) return 0;
    m_fonts.push_back(name);
    return m_fonts.size() - 1;
  }

  // Text into RTF: the three characters RTF reserves are escaped, the upper half of
  // Windows-1252 goes as "\'xx", everything else as "\uN?".
  static void AppendText(std::string& out, std::u16string_view text) {
    for (char16_t c : text) {
      if (c == u'\\' || c == u'{' || c == u'}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == u'\t') {
        out += "\\tab ";
      } else if (c == u'\r') {
      } else if (c == u'\n') {
        out += ' ';
      } else if (c < 0x80) {
        if (c >= 0x20) out += static_cast<char>(c);
      } else {
        unsigned char byte = 0;
        static const char kHex[] = "0123456789abcdef";
        if (platform::UnicodeToByte(platform::CodePage::Ansi, c, byte)) {
          out += "\\'";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
        }
      }
    }
  }

  const RtfDefaults& m_defaults;
  std::vector<std::u16string> m_fonts;
  std::string m_body;
  int m_complements = 0;
};

// The XML text without its declaration; the kit's callers send one before an "FText".
std::u16string_view WithoutDeclaration(std::u16string_view xml) {
  std::size_t start = xml.find_first_not_of(u" \t\r\n\uFEFF");
  if (start == std::u16string_view::npos) return {};
  xml.remove_prefix(start);
  if (xml.substr(0, 5) == u"<?xml") {
    const std::size_t end = xml.find(u"?>");
    xml.remove_prefix(end == std::u16string_view::npos ? xml.size() : end + 2);
  }
  return xml;
}

}  // namespace

bool ReadDefaults(std::u16string_view xml, RtfDefaults& defaults) {
  GXML_GAEB scratch;
  GXML_Object* holder = scratch.CreateChildByName(u"gtcdefaults-input", nullptr);
  if (!holder->ParseInnerXml(GAEB_String(std::u16string(WithoutDeclaration(xml)).c_str())))
    return false;
  GXML_Object* settings = holder->FindChild(u"gtcdefaults", 0);
  if (settings) settings = settings->FindChild(u"gxml2rtf", 0);
  if (!settings) return false;
  if (GXML_Object* name = settings->FindChild(u"fontname", 0))
    defaults.fontName.assign(OwnText(name).substr(0, kMaxFontName));
  if (GXML_Object* size = settings->FindChild(u"fontsize", 0)) {
    const double points = GAEB_ToDouble(std::u16string(OwnText(size)).c_str());
    const int halfPoints = static_cast<int>(points * 2 + 0.5);
    defaults.halfPoints = halfPoints > 0 ? std::min(halfPoints, kMaxHalfPoints) : 0;
  }
  return true;
}

RtfResult WriteRtf(std::u16string_view xml, const RtfDefaults& defaults) {
  RtfResult result;
  GXML_GAEB scratch;
  GXML_Object* holder = scratch.CreateChildByName(u"gtc-input", nullptr);
  // Read as a C string: up to a NUL, the end of the text then.
  std::u16string input(WithoutDeclaration(xml));
  input.erase(std::min(input.find(u'\0'), input.size()));
  if (!holder->ParseInnerXml(std::move(input)))
    result.error = u"Der XML-Text ist nicht vollst\u00E4ndig oder zu tief geschachtelt.";
  Writer writer(defaults);
  writer.Content(holder, Format{}, Mode::Flow);
  result.rtf = writer.Document();
  return result;
}

}  // namespace gtc
