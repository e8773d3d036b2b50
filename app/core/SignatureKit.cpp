#include "app/core/SignatureKit.h"

#include <algorithm>
#include <array>

#include "app/core/ExportChecks.h"
#include "app/core/NumberTexts.h"
#include "app/core/ResourceTexts.h"
#include "app/core/UserInterface.h"
#include "platform/kits.h"

namespace {

// The string ids of the kit's result codes 1 to 15; codes above the table share the last entry.
constexpr unsigned kCodeMessageIds[] = {32837, 32838, 32839, 32841, 32842, 32843, 32844, 32837,
                                        32840, 32845, 32846, 32847, 32848, 32849, 32850};

// The bid is written before it is signed: a failed signing leaves it written, unsigned.
constexpr char16_t kNotSigned[] = u"Die Datei \"%s\" wurde ohne Signatur geschrieben; die Signierung ist fehlgeschlagen.\n%s";
constexpr char16_t kKitSays[] = u"Die Signaturkomponente meldet: %s";
constexpr char16_t kKitMissing[] =
    u"Die Signaturkomponente (libxmlsign, libxmlsgui) ist nicht vorhanden oder unvollständig.\n";
constexpr char16_t kNoSigner[] = u"Der Signierer der Signaturkomponente konnte nicht erzeugt werden.\n";
constexpr char16_t kNoCard[] = u"Die Chipkarte konnte nicht angesprochen werden.\n";
constexpr char16_t kKitError[] = u"Die Signaturkomponente meldet den Fehler %d.\n";
constexpr char16_t kPathTooLong[] = u"Der Dateiname hat 260 oder mehr Zeichen.\n";
constexpr char16_t kInternal[] = u"Die Signierung ist wegen eines internen Fehlers fehlgeschlagen.\n";

std::u16string Caption() { return ResourceText(57344); }

template <class T>
bool Resolve(void* kit, const char* name, T& entry) {
  entry = reinterpret_cast<T>(platform::KitSymbol(kit, name));
  return entry != nullptr;
}

}  // namespace

std::u16string SignatureKitBinding::ResultCodeMessage(int code) {
  return ResourceText(kCodeMessageIds[std::clamp(code, 1, 15) - 1]);
}

bool SignatureKitBinding::Load() {
  if (m_loaded) return m_signer != nullptr;
  m_signer = platform::OpenKit(SIGNATURE_KIT_SIGNER);
  bool signerComplete = false;
  if (m_signer) {
    // Each entry is looked up, also after a missing one.
    signerComplete = Resolve(m_signer, "CreateXMLSigner", m_createSigner);
    signerComplete = Resolve(m_signer, "CreateXMLSignature", m_createSignature) && signerComplete;
    signerComplete = Resolve(m_signer, "DestroyXMLSigner", m_destroySigner) && signerComplete;
  }
  m_card = platform::OpenKit(SIGNATURE_KIT_CARD);
  bool cardComplete = false;
  if (m_card) {
    cardComplete = Resolve(m_card, "CreateSmartcardSignerObject", m_createCard);
    cardComplete = Resolve(m_card, "DestroySmartcardSignerObject", m_destroyCard) && cardComplete;
  }
  m_loaded = signerComplete && cardComplete;
  if (!m_loaded) {
    // A part of a kit is no kit: close what was opened, so a later attempt starts afresh.
    platform::CloseKit(m_signer);
    platform::CloseKit(m_card);
    m_signer = m_card = nullptr;
    m_createSigner = nullptr;
    m_createSignature = nullptr;
    m_destroySigner = nullptr;
    m_createCard = nullptr;
    m_destroyCard = nullptr;
  }
  return m_loaded;
}

void SignatureKitBinding::Unload() {
  if (!m_loaded) return;
  platform::CloseKit(m_signer);
  m_signer = nullptr;
  platform::CloseKit(m_card);
  m_card = nullptr;
  m_loaded = false;
}

void SignatureKitBinding::ReportNotSigned(const std::u16string& path, const std::u16string& reason) {
  m_ui.MessageBox(FormatMessage(kNotSigned, {path, reason}), Caption(), UiButtons::Ok, UiIcon::Error);
}

bool SignatureKitBinding::SignFile(const std::u16string& path) {
  if (!Load()) {
    ReportNotSigned(path, kKitMissing);
    return false;
  }
  // The kit's buffer holds 259 units and the zero; a longer path is refused, never cut.
  if (path.size() >= static_cast<std::size_t>(SIGNATURE_KIT_PATH_UNITS)) {
    ReportNotSigned(path, kPathTooLong);
    return false;
  }
  int code = 0;
  try {
    void* signer = m_createSigner();
    if (!signer) {
      ReportNotSigned(path, kNoSigner);
      return false;
    }
    void* card = m_createCard();
    if (!card) {
      m_destroySigner(signer);
      ReportNotSigned(path, kNoCard);
      return false;
    }
    std::array<char16_t, SIGNATURE_KIT_PATH_UNITS> pathBuffer{};
    std::array<char16_t, SIGNATURE_KIT_PATH_UNITS + 1> output{};
    path.copy(pathBuffer.data(), path.size());
    try {
      code = m_createSignature(signer, pathBuffer.data(), card, output.data());
    } catch (...) {
      m_destroyCard(card);
      m_destroySigner(signer);
      throw;
    }
    m_destroyCard(card);
    m_destroySigner(signer);
  } catch (...) {
    ReportNotSigned(path, kInternal);
    return false;
  }
  if (code == 0) return true;
  if (code > 0) {
    // The kit's text alone ("Die Datei konnte nicht geschrieben werden.") would read as if the bid
    // were lost: say first that it went out unsigned, then what the kit says.
    ReportNotSigned(path, FormatMessage(kKitSays, {ResultCodeMessage(code)}));
  } else {
    ReportNotSigned(path, FormatMessage(kKitError, {FormatIntText(code)}));
  }
  return false;
}
