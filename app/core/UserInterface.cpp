#include "app/core/UserInterface.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace {

// Text of any length, written as one printf of the whole would write it: up to a first NUL.
// It goes out in pieces, as its UTF-8 copy in one would stand beside the text itself at the
// export's peak; the pieces are cut where a whole text would be cut, whatever arrives when.
class Utf8Out {
 public:
  explicit Utf8Out(std::FILE* out) : m_out(out) {}
  void Add(std::u16string_view text) {
    while (!m_stopped && !text.empty()) {
      if (m_pending.size() == kPiece) Emit(false);  // only now is it known that more follows
      const std::size_t take = std::min(text.size(), kPiece - m_pending.size());
      m_pending.append(text.substr(0, take));
      text.remove_prefix(take);
    }
  }
  // The rest, then the line end.
  void EndLine() {
    if (!m_stopped && !m_pending.empty()) Emit(true);
    std::fputc('\n', m_out);
  }

 private:
  static constexpr std::size_t kPiece = 16384;
  void Emit(bool last) {
    std::size_t cut = m_pending.size();
    // A surrogate pair stays in one piece.
    if (!last && cut > 1 && m_pending[cut - 1] >= 0xD800 && m_pending[cut - 1] <= 0xDBFF) --cut;
    const std::string_view piece = Encode(std::u16string_view(m_pending).substr(0, cut));
    const std::size_t end = piece.find('\0');
    std::fwrite(piece.data(), 1, end == std::string_view::npos ? piece.size() : end, m_out);
    m_stopped = end != std::string_view::npos;
    m_pending.erase(0, cut);
  }
  // The piece's UTF-8 as platform::ToUtf8 makes it, in a buffer kept for the next piece.
  std::string_view Encode(std::u16string_view text) {
    if (!m_bytes) m_bytes = std::make_unique<char[]>(3 * kPiece);
    return std::string_view(m_bytes.get(),
                            static_cast<std::size_t>(platform::EncodeUtf8(text, m_bytes.get()) - m_bytes.get()));
  }
  std::FILE* m_out;
  std::u16string m_pending;
  std::unique_ptr<char[]> m_bytes;  // three bytes per unit of a piece
  bool m_stopped = false;
};

void PutLine(std::FILE* out, std::u16string_view text) {
  Utf8Out line(out);
  line.Add(text);
  line.EndLine();
}

// A batch run shows no bar; a message goes to the error stream.
class NoProgress : public UiProgress {
 public:
  explicit NoProgress(std::FILE* out) : m_out(out) {}
  void SetRange(int, int) override {}
  void SetPos(int) override {}
  bool ShowsPositions() const override { return false; }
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
    PutLine(m_out, text);
  }
  return Answer(offerExport);
}

int BatchUserInterface::ShowProtocolPieces(const std::u16string& title, const std::u16string& fileName,
                                           const UiProtocolPieces& pieces) {
  std::optional<Utf8Out> text;
  const bool offerExport = pieces([&](std::u16string_view piece) {
    if (piece.empty()) return;
    if (!text) {
      text.emplace(m_out);
      if (m_out) std::fprintf(m_out, "%s %s\n", platform::ToUtf8(title).c_str(), platform::ToUtf8(fileName).c_str());
    }
    if (m_out) text->Add(piece);
  });
  if (!text) return 0;
  if (m_out) text->EndLine();
  return Answer(offerExport);
}

int BatchUserInterface::Answer(bool offerExport) const {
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

void UiProgress::WaitFor(UiBackgroundWork& work) {
  while (!work.WaitFinished(100))
    if (const int percent = work.Percent(); percent >= 0) SetPos(percent);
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
