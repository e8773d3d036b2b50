// A catcher for tests: records every report it is handed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gaeb/model/GAEB_CatchError.h"

struct RecordingCatcher : GAEB_CatchError {
  struct Call {
    int context, error;
    std::u16string text;
  };
  std::vector<Call> calls;
  int Catch(int context, int error, std::u16string_view text) override {
    calls.push_back({context, error, std::u16string(text)});
    return error;
  }
};
