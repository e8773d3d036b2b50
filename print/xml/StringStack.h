// The writer's stack of open element names. Internal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvoxmln {

class CStringStack {
 public:
  virtual ~CStringStack() = default;
  void Push(const char16_t* text) { m_entries.emplace_back(text ? text : u""); }
  // Takes the top name off into `text`; false when the stack is empty.
  bool Pop(std::u16string& text) {
    if (m_entries.empty()) return false;
    text = std::move(m_entries.back());
    m_entries.pop_back();
    return true;
  }
  int32_t Count() const { return static_cast<int32_t>(m_entries.size()); }

 private:
  std::vector<std::u16string> m_entries;
};

}  // namespace orvoxmln
