// The converter's binding to the text converter kit (GXML_TextConverter).
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_TextConverter.h"

namespace {

// Adapts the text converter to the interface the GAEB converter calls, so that each call goes
// straight on to the one converter held here and its result comes back unchanged.
class KitConverter final : public GXML2GAEB_TextKit {
 public:
  explicit KitConverter(unsigned char rtfImages) : m_converter(rtfImages) {}
  // Not part of the interface: the factory below calls it while it still has the concrete type,
  // before the kit is handed out.
  bool Open(GXML_GAEB& root, const char16_t* version) { return m_converter.Open(&root, version); }

  // The converter dispatches by type id: a Description reaches here with its Beschreibung, an
  // AddText with its ZusText.
  bool DescriptionXmlToRtf(GXML_Object* description, GAEB_Object* beschreibung,
                           bool shortText) override {
    // The casts are unchecked, so the caller must pass exactly these classes. ConvertDescription
    // passes false for shortText when it found the short text need not be converted.
    return m_converter.DescriptionXmlToRtf(static_cast<GXML_Description*>(description),
                                           static_cast<GAEB_Beschreibung*>(beschreibung), shortText);
  }
  bool AddTextXmlToRtf(GXML_Object* addText, GAEB_Object* zusText) override {
    return m_converter.AddTextXmlToRtf(static_cast<GXML_AddText*>(addText),
                                       static_cast<GAEB_ZusText*>(zusText));
  }
  void SetDefaults(const GAEB_String& fontName, double fontSize) override {
    m_converter.SetDefaults(fontName, fontSize);
  }

 private:
  GXML_TextConverter m_converter;
};

}  // namespace

std::unique_ptr<GXML2GAEB_TextKit> GXML2GAEB_OpenTextKit(GXML_GAEB& root,
                                                         const char16_t* version) {
  auto kit = std::make_unique<KitConverter>(root.GetOptions().rtfImagesWithWmf ? 1 : 0);
  // A kit that fails to open is destroyed here. Without a kit, ConvertDescription rebuilds the
  // texts as plain text.
  if (!kit->Open(root, version)) return nullptr;
  return kit;
}
