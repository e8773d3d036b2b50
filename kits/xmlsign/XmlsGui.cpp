// libxmlsgui: the card object. The PKCS#12 file that stands in for the smart card is the profile
// value "SignaturZertifikat" of the section "Defaults"; its PIN is asked for in a password dialog
// at every signing and lives only in the signer's buffer, never in the profile or a log. Without
// a QApplication (runs without windows) nobody is asked and the signing is cancelled at once.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <cstring>
#include <new>

#include "kits/xmlsign/XmlsCard.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace {

constexpr char16_t kProfileKey[] = u"Software\\Orvo\\Tendiro_L\\Defaults";
constexpr char16_t kCertificateValue[] = u"SignaturZertifikat";

bool HasWindows() {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  return application && QThread::currentThread() == application->thread();
}

int CanAsk(XmlsCard*) { return HasWindows() ? XMLS_OK : XMLS_CANCELLED; }

int CertificatePath(XmlsCard*, char* path, std::size_t capacity) {
  if (!path || capacity == 0) return XMLS_INTERNAL;
  path[0] = 0;
  // The program may have changed the profile since the last signing.
  platform::RegistryReload();
  const auto value = platform::RegistryGetValue(platform::RegistryRoot::CurrentUser, kProfileKey, kCertificateValue);
  if (!value || value->type == platform::RegistryType::Integer || value->text.empty()) return XMLS_NO_CERTIFICATE;
  const std::string file = platform::ToUtf8(value->text);
  struct stat status {};
  if (file.size() >= capacity || ::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      ::access(file.c_str(), R_OK) != 0)
    return XMLS_NO_CERTIFICATE;
  std::memcpy(path, file.c_str(), file.size() + 1);
  return XMLS_OK;
}

// The modal password dialog; the typed PIN is cleared from the field when the dialog ends.
class PinDialog : public QDialog {
 public:
  PinDialog(QWidget* parent, const QString& certificate) : QDialog(parent) {
    setObjectName(QStringLiteral("PinDialog"));
    setWindowTitle(QStringLiteral("Signatur-PIN"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Bitte geben Sie die PIN des Signaturzertifikats ein:\n%1").arg(certificate));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_pin = new QLineEdit;
    m_pin->setObjectName(QStringLiteral("Pin"));
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setMaxLength(static_cast<int>(XMLS_PIN_MAX));
    label->setBuddy(m_pin);
    layout->addWidget(m_pin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
  }
  ~PinDialog() override { m_pin->clear(); }

  // Copies the PIN as UTF-8 with its zero into `pin`; false when it does not fit.
  bool TakePin(char* pin, std::size_t capacity) {
    QString text = m_pin->text();
    m_pin->clear();
    QByteArray bytes = text.toUtf8();
    text.fill(QChar(0));
    const bool fits = static_cast<std::size_t>(bytes.size()) < capacity;
    if (fits) std::memcpy(pin, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    bytes.fill(0);
    return fits;
  }

 private:
  QLineEdit* m_pin;
};

int AskPin(XmlsCard*, const char* certificate, char* pin, std::size_t capacity) {
  if (!pin || capacity == 0 || !HasWindows()) return XMLS_CANCELLED;
  pin[0] = 0;
  PinDialog dialog(QApplication::activeWindow(), QString::fromUtf8(certificate ? certificate : ""));
  if (dialog.exec() != QDialog::Accepted) return XMLS_CANCELLED;
  return dialog.TakePin(pin, capacity) ? XMLS_OK : XMLS_NO_PRIVATE_KEY;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* CreateSmartcardSignerObject() {
  auto* card = new (std::nothrow) XmlsCard{XMLS_CARD_MAGIC, CanAsk, CertificatePath, AskPin};
  return card;
}

__attribute__((visibility("default"))) void DestroySmartcardSignerObject(void* card) {
  auto* own = static_cast<XmlsCard*>(card);
  if (own && own->magic == XMLS_CARD_MAGIC) {
    own->magic = 0;
    delete own;
  }
}

}  // extern "C"
