#include "app/core/UserInterface.h"

#include "platform/codepage.h"

namespace {

// A batch run shows no bar; a message goes to the error stream.
class NoProgress : public UiProgress {
 public:
  explicit NoProgress(std::FILE* out) : m_out(out) {}
  void SetRange(int, int) override {}
  void SetPos(int) override {}
  void ShowMessage(const std::u16string& text) override {
    if (m_out) std::fprintf(m_out, "%s\n", platform::ToUtf8(text).c_str());
  }

 private:
  std::FILE* m_out;
};

}  // namespace

UiAnswer BatchUserInterface::MessageBox(const std::u16string& text, const std::u16string& caption,
                                        UiButtons buttons, UiIcon) {
  if (m_out) std::fprintf(m_out, "%s: %s\n", platform::ToUtf8(caption).c_str(), platform::ToUtf8(text).c_str());
  switch (buttons) {
    case UiButtons::Ok: return UiAnswer::Ok;
    case UiButtons::OkCancel: return m_policy.confirm == UiAnswer::Ok ? UiAnswer::Ok : UiAnswer::Cancel;
    case UiButtons::YesNo: return m_policy.question == UiAnswer::Yes ? UiAnswer::Yes : UiAnswer::No;
    case UiButtons::YesNoCancel: return m_policy.question;
  }
  return UiAnswer::Cancel;
}

std::optional<std::u16string> BatchUserInterface::ChooseFile(const UiFileChoice&) { return std::nullopt; }

int BatchUserInterface::ShowProtocol(const std::u16string& title, const std::u16string& heading,
                                     const std::u16string& text, const std::u16string& fileName, bool offerExport) {
  if (m_out) {
    std::fprintf(m_out, "%s %s\n", platform::ToUtf8(title).c_str(), platform::ToUtf8(fileName).c_str());
    if (!heading.empty()) std::fprintf(m_out, "%s\n", platform::ToUtf8(heading).c_str());
    std::fprintf(m_out, "%s\n", platform::ToUtf8(text).c_str());
  }
  return offerExport && m_policy.exportFromProtocol ? UI_PROTOCOL_EXPORT : static_cast<int>(UiAnswer::Ok);
}

std::unique_ptr<UiProgress> BatchUserInterface::OpenProgress(const std::u16string&) {
  return std::make_unique<NoProgress>(m_out);
}

int BatchUserInterface::AskChoice(const UiChoice& choice) {
  const int answer = m_policy.choice == 1 ? 1 : 2;
  if (m_out)
    std::fprintf(m_out, "%s: %s -> %s\n", platform::ToUtf8(choice.title).c_str(), platform::ToUtf8(choice.text).c_str(),
                 platform::ToUtf8(answer == 1 ? choice.first : choice.second).c_str());
  return answer;
}

MyProgress::MyProgress(CoreUserInterface& ui, const std::u16string& title) : m_dialog(ui.OpenProgress(title)) {
  m_dialog->SetRange(0, 100);
  m_dialog->SetPos(0);
}

int MyProgress::SetRange(int low, int high) {
  m_dialog->SetRange(low, high);
  return 100;
}

int MyProgress::SetPos(int position) {
  m_dialog->SetPos(position);
  return 1;
}
