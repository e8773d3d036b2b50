// After a written X84 bid: the signature kit signs it (its PIN asked for in the kit's password
// dialog), and the dialog "Online Angebotsabgabe" hands the bid to the online service.
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/core/ModelAccess.h"
#include "app/core/OnlineSubmission.h"
#include "app/core/ProductSettings.h"
#include "app/ui/OnlineService.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/tests/ModalScript.h"
#include "app/ui/tests/UiTestSupport.h"
#include "gaeb/xml/GXML_Classes.h"
#include "platform/codepage.h"
#include "platform/kits.h"
#include "platform/shell.h"

namespace {

namespace fs = std::filesystem;
using namespace core;

// Scripted everywhere but in the online dialog, which is the program's own.
class ExportUserInterface : public ScriptedUserInterface {
 public:
  // Opens the real modal dialog and blocks in it, so a test that gets here needs a ModalScript
  // step that closes it.
  int RunOnlineSubmission(OnlineSubmissionFields& fields) override { return m_qt.RunOnlineSubmission(fields); }
  // Picks the messages out of the recorded calls, in the order they were made. File and protocol
  // questions are recorded as other kinds and do not count.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const Call& call : Calls())
      if (call.kind == Call::Kind::Message) texts.push_back(Utf8(call.text));
    return texts;
  }

 private:
  QtUserInterface m_qt;
};

// Prepares a tender that can be exported as a bid: import, prices, bidder and discount. Derived
// fixtures add their settings after this SetUp, because it loads the model they write to and saves
// the kit path they replace.
class BidExportInWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The search path is shared by the whole process, so it is saved before a derived fixture
    // changes it and restored in TearDown.
    m_savedKitPath = platform::KitSearchPath();
    App().SetDocument(m_document.get());
    ASSERT_TRUE(App().ImportTender(Example("x83"), false));
    GXML_GAEB& root = *App().GetModelRoot();
    // Every item priced, the bidder named and a discount granted.
    std::vector<GXML_Object*> stack = {&root};
    // Walks the tree with an explicit stack instead of recursion. The visiting order does not
    // matter, as every item gets the same price.
    while (!stack.empty()) {
      GXML_Object* node = stack.back();
      stack.pop_back();
      if (auto* item = As<GXML_Item>(node)) CORE_ENSURE(item, UP)->SetText(u"100.25");
      for (int i = 0; i < ChildCount(node); ++i) stack.push_back(ChildAt(node, i));
    }
    // Each inner call supplies the parent for the next, down to Name1. The space, the ampersand
    // and the umlaut in the name are what the URL check of the online test relies on.
    CORE_ENSURE(CORE_ENSURE(CORE_ENSURE(root.Award(), CTR), Address), Name1)->SetText(u"Bau & Söhne");
    CORE_ENSURE(CORE_ENSURE(FirstBoQInfo(&root), Totals), DiscountPcnt)->SetText(u"2.5");
  }
  void TearDown() override {
    platform::SetKitSearchPath(m_savedKitPath);
    // The application was given a plain pointer to m_document, so it is detached before the base
    // class tears down.
    App().SetDocument(nullptr);
    WindowTest::TearDown();
  }

  // The phase-84 export into `bid` through `ui`, whose checks protocol answers "Export".
  void Export(ExportUserInterface& ui, const fs::path& bid) {
    // `ui` belongs to the calling test, so it is installed just for the export and m_ui put back
    // afterwards. The answers are queued first because ExportBid asks for them while it runs. The
    // bid lands in the queued file; the ".tdx" path is a separate argument.
    App().SetUserInterface(&ui);
    ui.QueueProtocolResult(UI_PROTOCOL_EXPORT);
    ui.QueueFile(Wide(bid.string()));
    App().ExportBid(Wide(Path("Einfamilienhaus.tdx").string()));
    App().SetUserInterface(&m_ui);
  }

  std::string m_savedKitPath;
};

// ---------------------------------------------------------------- signing

class SigningInWindow : public BidExportInWindow {
 protected:
  void SetUp() override {
    BidExportInWindow::SetUp();
    App().signExports = true;
    platform::SetKitSearchPath(SIGN_KIT_DIR);
  }
  // Leaves the judgement to the external xmlsec1 program, with the test signer's certificate as
  // trust anchor. Any exit status but 0 counts as not verified, including that of a shell that
  // cannot find the program. The paths stand in single quotes, so they may contain spaces but no
  // single quote.
  static bool Verified(const fs::path& signedFile) {
    const std::string command = std::string("xmlsec1 --verify --trusted-pem '") + SIGN_TEST_DATA +
                                "/signer.pem' '" + signedFile.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
};

TEST_F(SigningInWindow, TheKitAsksForThePinAndWritesAVerifiableSxmlOrSaysWhyNot) {
  const std::string certificate = std::string(SIGN_TEST_DATA) + "/signer.p12";
  struct Case {
    const char* name;
    std::string certificate;  // the profile's "SignaturZertifikat"
    const char* kitFolder;    // null: the kit beside the program
    const char* pin;          // typed into the PIN dialog; null: cancelled
    bool asked;               // the PIN dialog opens
    bool signs;
    const char* message;      // the one message shown; null for none
  };
  // In the last two rows the export must fail before any PIN is requested, so their "4711" is not
  // typed. In the first three the dialog opens and the PIN alone decides the outcome.
  const Case cases[] = {
      {"signed", certificate, nullptr, "4711", true, true, nullptr},
      {"wrong PIN", certificate, nullptr, "1234", true, false, "Der private Schlüssel konnte nicht hinzugefügt werden.\n"},
      {"cancelled", certificate, nullptr, nullptr, true, false, "Abbruch durch Benutzer.\n"},
      {"no certificate file", certificate + ".fehlt", nullptr, "4711", false, false,
       "Das Zertifikat konnte nicht hinzugefügt werden.\n"},
      {"no kit", certificate, "no-kit", "4711", false, false, "wurde ohne Signatur geschrieben"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(App().WriteProfileString(u"Defaults", u"SignaturZertifikat", Wide(c.certificate)));
    platform::SetKitSearchPath(c.kitFolder ? Path(c.kitFolder).string() : std::string(SIGN_KIT_DIR));
    bool echoHidden = false;
    // The script must exist before Export, which blocks while the PIN dialog is open; the script's
    // timer fires inside that dialog's event loop. The step writes to locals of this round, which
    // are declared earlier and so outlive it.
    ModalScript script({{QStringLiteral("PinDialog"), [&](QWidget* dialog) {
                           auto* pin = dialog->findChild<QLineEdit*>(QStringLiteral("Pin"));
                           echoHidden = pin && pin->echoMode() == QLineEdit::Password;
                           if (!c.pin) {
                             static_cast<QDialog*>(dialog)->reject();
                             return;
                           }
                           if (pin) pin->setText(QString::fromUtf8(c.pin));
                           static_cast<QDialog*>(dialog)->accept();
                         }}});
    ExportUserInterface ui;
    // The pointer difference is the row's index, giving "Angebot-0.x84" to "Angebot-4.x84"; it
    // needs `c` to be a reference into the array. With separate names, a signature from one round
    // cannot be mistaken for the result of another.
    const fs::path bid = Path(std::string("Angebot-") + std::to_string(&c - cases) + ".x84");
    // Capturing ends before the first assertion below, as an early return would otherwise leave
    // standard error redirected.
    testing::internal::CaptureStderr();
    Export(ui, bid);
    const std::string errors = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(fs::exists(bid));  // the bid stays written whatever the signing did
    // The script holds a single step, so it is done exactly when the PIN dialog appeared; in rows
    // without a question the step stays queued.
    EXPECT_EQ(script.Done(), c.asked);
    if (c.asked) {
      EXPECT_TRUE(echoHidden);
    }
    EXPECT_EQ(fs::exists(bid.string() + ".sxml"), c.signs);
    if (c.signs) {
      EXPECT_TRUE(Verified(bid.string() + ".sxml"));
    }
    const std::vector<std::string> messages = ui.Messages();
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    } else {
      // The streamed part is evaluated only on failure, when there is at least one message, so the
      // index is valid.
      EXPECT_TRUE(messages.empty()) << messages[0];
    }
    // The PIN is kept nowhere: not in the profile, not on standard error.
    EXPECT_EQ(errors.find("4711"), std::string::npos) << errors;
    for (const auto& entry : fs::directory_iterator(m_folder / "config"))
      EXPECT_EQ(ReadAll(entry.path()).find("4711"), std::string::npos) << entry.path();
  }
}

// ---------------------------------------------------------------- online submission

class OnlineInWindow : public BidExportInWindow {
 protected:
  void SetUp() override {
    BidExportInWindow::SetUp();
    GXML_GAEB* root = App().GetModelRoot();
    // The space in the id makes its encoding visible in the URL: "AB 12" must arrive as "AB+12".
    SetProductSetting(root, u"online_submission", u"AB 12");
    SetProductSetting(root, u"online_service", u"https://angebote.example/abgabe");
  }
};

TEST_F(OnlineInWindow, TheDialogShowsTheBidAndOkOpensTheServiceWithTheStoredId) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Abbrechen");
    // A new recorder for each round, so the count of opened addresses does not include the
    // previous round.
    platform::ScopedShellRecorder shell;
    // The dialog's fields can be read only while it is open, so the step copies them into locals
    // that are checked after the export.
    std::map<int, QString> shown;
    bool fileEditable = true;
    bool pictureSaved = false;
    QString title;
    ModalScript script({{QStringLiteral("COnlineService"), [&](QWidget* dialog) {
                           auto* service = static_cast<COnlineService*>(dialog);
                           title = service->windowTitle();
                           for (const auto control : {COnlineService::kSubmission, COnlineService::kTenderer,
                                                      COnlineService::kGrossTotal, COnlineService::kDiscount,
                                                      COnlineService::kFile})
                             shown[control] = service->Field(control)->text();
                           fileEditable = service->Field(COnlineService::kFile)->isEnabled();
                           if (ok) {
                             // QPixmap::save does not create missing folders.
                             QDir().mkpath(QStringLiteral(TENDIRO_UI_TEST_OUTPUT));
                             pictureSaved = service->grab().save(
                                 QStringLiteral(TENDIRO_UI_TEST_OUTPUT "/online-service.png"), "PNG");
                             // An id changed here does not reach the URL: the stored one does.
                             service->Field(COnlineService::kSubmission)->setText(QStringLiteral("GEÄNDERT"));
                             service->findChild<QPushButton*>(QStringLiteral("1"))->click();
                           } else {
                             service->findChild<QPushButton*>(QStringLiteral("2"))->click();
                           }
                         }}});
    ExportUserInterface ui;
    const fs::path bid = Path(ok ? "Angebot.x84" : "Abgebrochen.x84");
    Export(ui, bid);
    ASSERT_TRUE(script.Done());
    ASSERT_TRUE(fs::exists(bid));

    EXPECT_EQ(title, QStringLiteral("Online Angebotsabgabe"));
    EXPECT_EQ(shown[COnlineService::kSubmission], QStringLiteral("AB 12"));
    EXPECT_EQ(shown[COnlineService::kTenderer], QStringLiteral("Bau & Söhne"));
    EXPECT_EQ(shown[COnlineService::kDiscount], QStringLiteral("2,5"));
    EXPECT_EQ(shown[COnlineService::kFile], QString::fromStdString(bid.string()));
    EXPECT_FALSE(fileEditable);
    // The picture is taken in the OK round alone, so the flag must equal `ok`.
    EXPECT_EQ(pictureSaved, ok);
    // The bid's gross total as the service reads it: no grouping, a decimal comma.
    const QString gross = shown[COnlineService::kGrossTotal];
    // Accepts "1234,56" but not "1.234,56" or "0,00": the total must have reached at least 1,
    // which also shows that the prices were summed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]*,[0-9]+$")).match(gross).hasMatch()) << gross.toStdString();
    GXML_BoQInfo* info = FirstBoQInfo(App().GetModelRoot());
    EXPECT_EQ(gross.toStdString(), Utf8(ServiceNumberText(Text(info->Totals()->TotalGross()))));

    if (ok) {
      ASSERT_EQ(shell.opened.size(), 1u);
      // The comma is the one character of the number that needs encoding: "1234,56" becomes
      // "1234%2C56".
      std::string grossInUrl = gross.toStdString();
      grossInUrl.replace(grossInUrl.find(','), 1, "%2C");
      // The umlaut is expected as the single byte %F6, not as the UTF-8 pair %C3%B6; a space
      // becomes "+" and the ampersand %26, so that it does not start a new parameter. The id is
      // still "AB+12" although the step overwrote the field.
      EXPECT_EQ(shell.opened[0], "https://angebote.example/abgabe?submission=AB+12&grosssum=" + grossInUrl +
                                     "&deduction=2%2C5&tenderer=Bau+%26+S%F6hne&d84=" +
                                     Utf8(URLEncode(Wide(bid.string()))));
    } else {
      // Cancelling affects the submission alone: the bid file exists, as asserted above, but no
      // address is opened.
      EXPECT_TRUE(shell.opened.empty());
    }
  }
}

}  // namespace
