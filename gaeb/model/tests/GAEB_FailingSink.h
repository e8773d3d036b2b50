// The writers' sink made to fail, for the tests of a failed write: the old file must stay and
// the failure must be reported.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "gaeb/model/GAEB_Output.h"

// Passes the first `budget` bytes on (a write that crosses it is cut there) and then fails;
// with `failClose` the close fails too.
class GAEB_FailingSink : public GAEB_ByteSink {
 public:
  GAEB_FailingSink(std::unique_ptr<GAEB_ByteSink> inner, std::size_t budget, bool failClose)
      : m_inner(std::move(inner)), m_budget(budget), m_failClose(failClose) {}
  bool Write(const void* data, std::size_t size) override {
    if (size > m_budget) {
      m_inner->Write(data, m_budget);
      m_budget = 0;
      return false;
    }
    m_budget -= size;
    return m_inner->Write(data, size);
  }
  bool Close() override { return m_inner->Close() && !m_failClose; }

 private:
  std::unique_ptr<GAEB_ByteSink> m_inner;
  std::size_t m_budget;
  bool m_failClose;
};

// While it lives, every writer's file sink fails as GAEB_FailingSink says.
class GAEB_FailingWrites {
 public:
  explicit GAEB_FailingWrites(std::size_t budget, bool failClose = false) {
    GAEB_GetWriterHooks().wrapSink = [budget, failClose](std::unique_ptr<GAEB_ByteSink> inner) {
      return std::unique_ptr<GAEB_ByteSink>(
          std::make_unique<GAEB_FailingSink>(std::move(inner), budget, failClose));
    };
  }
  ~GAEB_FailingWrites() { GAEB_ResetWriterHooks(); }
  GAEB_FailingWrites(const GAEB_FailingWrites&) = delete;
  GAEB_FailingWrites& operator=(const GAEB_FailingWrites&) = delete;
};
