// The binding of the XML signature kit that signs an exported file with the bidder's smart card
// (the kit writes the file name with ".sxml" appended). All five entry points or nothing: a kit
// that lacks one counts as absent.
#pragma once

#include <string>

#include "app/core/SignatureKitApi.h"

class CoreUserInterface;

class SignatureKitBinding {
 public:
  explicit SignatureKitBinding(CoreUserInterface& ui) : m_ui(ui) {}
  ~SignatureKitBinding() { Unload(); }
  SignatureKitBinding(const SignatureKitBinding&) = delete;
  SignatureKitBinding& operator=(const SignatureKitBinding&) = delete;

  // Loads both libraries and the entry points once; true when the binding is complete. An
  // incomplete kit is closed again, so each attempt starts afresh.
  bool Load();
  // True when the file was signed. Every failure is told to the user: a positive code of the
  // kit with its own message (in a batch run after the words that the file was not signed),
  // anything else as a message that the file was not signed.
  bool SignFile(const std::u16string& path);
  // Frees both libraries when the binding is complete.
  void Unload();

  bool IsLoaded() const { return m_loaded; }

  // The message of a positive result code of the kit.
  static std::u16string ResultCodeMessage(int code);

 private:
  void ReportNotSigned(const std::u16string& path, const std::u16string& reason);

  CoreUserInterface& m_ui;
  void* m_signer = nullptr;  // libxmlsign
  void* m_card = nullptr;    // libxmlsgui
  bool m_loaded = false;
  CreateXMLSigner_t m_createSigner = nullptr;
  CreateXMLSignature_t m_createSignature = nullptr;
  DestroyXMLSigner_t m_destroySigner = nullptr;
  CreateSmartcardSignerObject_t m_createCard = nullptr;
  DestroySmartcardSignerObject_t m_destroyCard = nullptr;
};
