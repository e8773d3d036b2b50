// Helpers for the converter tests: a GAEB 2000 text read into a model and converted, a fixed
// clock for the document information, and progress recording.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"

struct G2X_Converted {
  std::unique_ptr<GAEB_GAEB> source = std::make_unique<GAEB_GAEB>();
  std::unique_ptr<GXML_GAEB> target = std::make_unique<GXML_GAEB>();
  bool read = false;
};

// Reads the GAEB 2000 text (after the root options) and converts the model into a new document.
G2X_Converted G2X_Convert(const std::string& p83, const char16_t* options = nullptr);
// Only reads: for tests that change the source or convert it in their own way.
G2X_Converted G2X_Read(const std::string& p83, const char16_t* options = nullptr);

// A P83 text: the exchange header, then `award` inside #begin[Vergabe] (DP 83), then `rest`
// (further top objects).
std::string G2X_Tender(const std::string& award, const std::string& rest = "");

// A bill with breakdown LVStufe 2, Position 4, Index 1 around `body` (the LV's children).
std::string G2X_Bill(const std::string& body);

// Fixes the local time at 2024-03-01 10:20:30 while it lives.
struct G2X_FixedClock {
  G2X_FixedClock();
  ~G2X_FixedClock();
};

// The node's own text in UTF-8; "<none>" for null.
std::string G2X_Text(GXML_Object* node);
// The attribute's value in UTF-8; "<none>" for a null node.
std::string G2X_Attr(GXML_Object* node, const char16_t* name);

class G2X_RecordingProgress : public GAEB_Progress {
 public:
  int SetRange(int, int) override { return 1; }
  int SetPos(int position) override {
    positions.push_back(position);
    return 1;
  }
  std::vector<int> positions;
};
