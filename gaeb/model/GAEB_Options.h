// The option record shared by the roots of both GAEB models, switched by keyword texts.
#pragma once

#include "gaeb/model/GAEB_String.h"

class GAEB_GAEB_Root;

struct GAEB_Options {
  using SupplyHook = void* (*)(GAEB_GAEB_Root* root);
  using ReleaseHook = void (*)(void* supplied);

  GAEB_Options();
  GAEB_Options(const GAEB_Options& other) = default;
  GAEB_Options& operator=(const GAEB_Options& other) = default;

  bool targetOem = false;
  bool targetAnsi = false;
  bool targetUtf16 = false;
  bool gaeb2000 = false;
  bool decimalComma = true;
  bool anyElement = false;
  bool anyObject = false;
  bool decodeStlbBau = false;
  bool encodeStlbBau = false;
  bool modifyDate = true;
  bool lowerTaTb = false;
  int outputEncoding = 4;  // 3 UTF-16, 4 UTF-8
  bool gaeb90ReaderSwitch = false;
  SupplyHook modelSupply;
  ReleaseHook modelRelease;
  bool gaeb90 = false;
  bool gaeb90Totals = true;
  bool gaeb90Record12 = false;
  bool gaeb90Record77 = false;
  bool gaeb90Record75 = false;
  bool gaeb90SoftBreaks = false;
  bool gaeb90T2 = false;
  GAEB_String shortGaeb90;
  GAEB_String shortGaeb90Copy;
  bool gaebXml30 = false;
  bool gaebXml = false;
  bool rtfImagesWithWmf = false;
  bool xmlUnknownObjects = true;
  bool xmlPreserve = true;
  bool xmlPrettyPrint = false;
  GAEB_String converterFontName;
  float converterFontSize = 0.0f;
  bool xmlSchemaNameOutput = true;
  bool xmlAllSchemas = true;
  bool saveGaeb2000RtfTexts = false;
};

// The reader hook's switches that option keywords set.
struct GAEB_ReaderSwitches {
  bool version1999 = false;
  bool handleVorNachspann = false;
  bool initAdresse = false;
};

// Applies every keyword found in `text` (case-sensitive substrings, fixed table order, later
// keywords override earlier ones); true when at least one was found.
bool GAEB_ApplyOptions(const char16_t* text, GAEB_Options& options, GAEB_ReaderSwitches& switches);
