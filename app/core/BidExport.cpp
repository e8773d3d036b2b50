/*
 * Writes the model as a bid, or as GAEB DA XML of a chosen phase. The export commands share one
 * course: pending edits are committed, totals recalculated, path and format settled, and the file
 * written by a routine for that format, which reports a write error itself. The phase 84 and 85
 * commands run the export checks before writing and may offer the online submission afterwards.
 * Phase 84 and the any-phase export change DP on the application's own root and leave it at "81",
 * while phase 85 marks and writes a copy.
 */
#include "app/core/BidExport.h"

#include <memory>
#include <optional>

#include "app/core/Application.h"
#include "app/core/BatchModes.h"
#include "app/core/Document.h"
#include "app/core/ExportChecks.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/OnlineSubmission.h"
#include "app/core/ProductSettings.h"
#include "app/core/ResourceTexts.h"
#include "app/core/SignatureKit.h"
#include "app/core/TdxVisitor.h"
#include "app/core/Totals.h"
#include "app/core/UserInterface.h"
#include "gaeb/formats/GXML2GAEB_Converter.h"
#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/xml/GXML_Classes.h"

using namespace core;

namespace {

// The exchange phases of the any-phase export's filter entries.
constexpr const char16_t* kPhaseOfEntry[] = {u"81", u"82", u"83", u"84", u"85", u"86", u"88"};

// ---------------------------------------------------------------- document glue

void CommitPendingEdits(CAngebotsAbgabeApp& app) {
  // The export commands call this before Recalculate, so that values still held in a view enter
  // the totals. Without a document there is nothing to commit.
  if (CAngebotsAbgabeDoc* document = app.GetDocument()) document->Views().CommitPendingEdits();
}

void UpdateAllViews(CAngebotsAbgabeApp& app) {
  if (CAngebotsAbgabeDoc* document = app.GetDocument()) document->Views().UpdateAllViews();
}

std::u16string Setting(GXML_GAEB& root, const char16_t* key) { return GetProductSetting(&root, key, u""); }

int SettingInt(GXML_GAEB& root, const char16_t* key) { return GetProductSettingInt(&root, key, 0); }

// ---------------------------------------------------------------- helpers

void ReportWriteError(CoreUserInterface& ui, const std::u16string& path) {
  ui.MessageBox(FormatMessage(ResourceText(21551), {path}), ResourceText(57344), UiButtons::Ok, UiIcon::Error);
}

void Sign(CoreUserInterface& ui, const std::u16string& path) {
  SignatureKitBinding kit(ui);
  kit.SignFile(path);
  kit.Unload();
}

void SetDP(GXML_GAEB& root, const char16_t* phase) {
  // A root without Award is left as it is, so callers need no check of their own.
  if (root.Award()) CORE_ENSURE(root.Award(), DP)->SetText(phase);
}

void StampProgram(GXML_GAEB& root) {
  if (root.GAEBInfo()) CORE_ENSURE(root.GAEBInfo(), ProgName)->SetText(kProgramStamp);
}

// Writes the XML root with its progress sink, which is taken away again whatever the writer did.
bool WriteRoot(GXML_GAEB& root, const std::u16string& path, GAEB_Progress& progress) {
  // The sink is a local object of the calling function. A pointer left in the root would outlive
  // it, because the root is used again after the export.
  root.progress = &progress;
  const bool written = root.WriteFile(path.c_str());
  root.progress = nullptr;
  return written;
}

// GAEB DA XML of the bid's own schema only. GAEB 90 or GAEB 2000 output switched on by an
// earlier export of the same model would otherwise win over the file's format.
bool WriteXmlBid(GXML_GAEB& root, const std::u16string& path, GAEB_Progress& progress, CoreUserInterface& ui,
                 bool sign) {
  root.SetOptions(u"disableGaeb90");
  root.SetOptions(u"disableGaeb2000");
  root.SetOptions(u"enableGaebXml");
  root.SetOptions(u"xmlOnlyGaebSchemaOut");
  const bool written = WriteRoot(root, path, progress);
  if (!written) ReportWriteError(ui, path);
  // Signing works on the finished file, so it is tied to a successful write.
  if (written && sign) Sign(ui, path);
  // The root lives on after the export, so the schema restriction is lifted here, after a failed
  // write too. The format switches set above stay.
  root.SetOptions(u"xmlAllSchemaOut");
  return written;
}

bool WriteGaeb90Bid(GXML_GAEB& root, const std::u16string& path, GAEB_Progress& progress, CoreUserInterface& ui) {
  // These switches remain on the root after the call. WriteXmlBid therefore sets all three formats
  // itself instead of relying on what it finds.
  root.SetOptions(u"disableGaebXml");
  root.SetOptions(u"disableGaeb2000");
  root.SetOptions(u"enableGaeb90");
  const bool written = WriteRoot(root, path, progress);
  if (!written) ReportWriteError(ui, path);
  return written;
}

// The folder and file name of the path without extension; an empty name becomes "unbekannt".
std::u16string PathWithoutExtension(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  // The dot is looked for in the name alone, so a dot in a folder does no harm: "/a.b/Los.d83"
  // gives nameStart 5, the name "Los" and the result "/a.b/Los". Just the last extension goes, so
  // "Los.v2.d83" keeps "Los.v2". A name such as ".d83" becomes empty and takes the replacement
  // text.
  std::u16string name = path.substr(nameStart);
  const std::size_t dot = name.rfind(u'.');
  if (dot != std::u16string::npos) name.resize(dot);
  if (name.empty()) name = ResourceText(21525);
  return path.substr(0, nameStart) + name;
}

// The save dialog; the chosen path (empty when cancelled) and the chosen filter entry.
std::u16string ChooseBidFile(CoreUserInterface& ui, unsigned filterId, unsigned titleId, const std::u16string& base,
                             const char16_t* extension, int& entry) {
  UiFileChoice choice;
  choice.save = true;
  choice.title = ResourceText(titleId);
  choice.filter = ResourceText(filterId);
  choice.defaultExtension = extension;
  choice.initialPath = base + u"." + extension;
  // The entry goes in as the preselected filter and comes back as the user's choice. Callers use
  // it as the output format or phase.
  const std::optional<std::u16string> path = ui.ChooseFileWithFilter(choice, entry);
  return path ? *path : std::u16string();
}

// The dialog "Online Angebotsabgabe" after a written bid, when the document came with a
// submission id; on OK the service's page opens.
void OfferOnlineSubmission(CAngebotsAbgabeApp& app, GXML_GAEB& root, const std::u16string& path, int phase) {
  const std::u16string stored = Setting(root, u"online_submission");
  // A stored value of one character, such as "0", counts as no submission id, just like an empty
  // one.
  if (stored.size() <= 1 || path.empty()) return;
  OnlineSubmissionFields fields = PrepareOnlineSubmission(&root, stored, path, phase);
  if (app.Ui().RunOnlineSubmission(fields) != static_cast<int>(UiAnswer::Ok)) return;
  // Path and phase are set again after the dialog, so that the submission carries those of the
  // file just written.
  fields.file = path;
  fields.phase = phase;
  SubmitOnline(app.Ui(), Setting(root, u"online_service"), stored, fields);
}

void Recalculate(GXML_GAEB& root) {
  RecalcAllTotals(&root);
  UpdateBoQTotals(&root);
}

bool g_streamBids = true;
// Counts bids that went through the stream to its end, also when the write failed. A bid that fell
// back to the complete model is not counted.
int g_streamedBids = 0;

// Used for the streamed and the fully built P84 alike. Both ways must get the same options, or the
// file would depend on how it was written.
void SetBidOptions(GAEB_GAEB& output, bool ostrel81) {
  if (ostrel81) {
    output.SetOptions(u"noWriteRules");
    output.SetOptions(u"noWriteCheck");
  }
  output.SetOptions(u"disableGaebXml");
}

// A batch export's P84, the run's last output, written while it is made; nothing where the bid
// cannot be made so (the file is then as it was).
std::optional<bool> WriteStreamedBid(GXML_GAEB& root, const std::u16string& path, bool ostrel81,
                                     GAEB_Progress& progress, CoreUserInterface& ui) {
  // An empty result and false mean different things to WriteBidFile. Empty makes it build the
  // whole model and write that; false is a write error already shown, and no second attempt
  // follows.
  if (!g_streamBids) return std::nullopt;
  TdxBidStream stream(root, ostrel81);
  GAEB_GAEB& output = stream.Output();
  SetBidOptions(output, ostrel81);
  // The stream makes GAEB 2000 only. If another format is still switched on in the output, the
  // ordinary way has to write the file.
  if (output.GetOptions().gaeb90 || output.GetOptions().gaebXml) return std::nullopt;
  output.SetProgress(&progress);
  bool stopped = false;
  const bool written = G2K_WriteFileWithItems(output, path.c_str(), stream, stopped);
  // Tested before the error message, because a stopped stream is no failure for the user: the
  // caller goes on with the complete model.
  if (stopped) return std::nullopt;
  if (!written) ReportWriteError(ui, path);
  root.releaseTextsWhenConverted = false;
  ++g_streamedBids;
  KeepUntilProcessEnd(stream.TakeOutput());
  return written;
}

}  // namespace

void StreamBatchBids(bool on) { g_streamBids = on; }

int StreamedBatchBids() { return g_streamedBids; }

// ---------------------------------------------------------------- phase 84

bool WriteBidFile(GXML_GAEB& root, const std::u16string& path, int format, CoreUserInterface& ui, bool sign) {
  // DP stays "84" on the root after the return. ExportBid puts it back to "81"; another caller has
  // to do so itself if it needs that.
  SetDP(root, u"84");
  StampProgram(root);
  MyProgress progress(ui, ResourceText(21528));
  if (format == kBid84Ostrel81 || format == kBid84Gaeb2000) {
    const bool ostrel81 = format == kBid84Ostrel81;
    // The stream is tried in batch runs only. A result, true or false, is final; without one the
    // code below builds the bid.
    if (IsBatchRun(TheApp()))
      if (const std::optional<bool> written = WriteStreamedBid(root, path, ostrel81, progress, ui)) return *written;
    std::unique_ptr<GAEB_GAEB> output = TdxBuildBidModel(root, ostrel81);
    output->SetProgress(&progress);
    SetBidOptions(*output, ostrel81);
    const bool written = output->WriteFile(path.c_str());
    if (!written) ReportWriteError(ui, path);
    // The bid is a batch export's last output.
    if (IsBatchRun(TheApp())) {
      // The model is kept beyond this function, but the progress sink is a local here, so the link
      // must be cut first.
      output->SetProgress(nullptr);
      KeepUntilProcessEnd(std::move(output));
    }
    return written;
  }
  if (format == kBid84Gaeb90) return WriteGaeb90Bid(root, path, progress, ui);
  // Takes any format value not handled above, not just kBid84Xml. This is also the one branch that
  // uses `sign`.
  return WriteXmlBid(root, path, progress, ui, sign);
}

bool CAngebotsAbgabeApp::WriteBid(const std::u16string& path, int format) {
  GXML_GAEB* root = GetModelRoot();
  // Without a model root this is false, whereas ExportBid treats a missing model as nothing to do
  // and returns true.
  return root && WriteBidFile(*root, path, format, Ui(), signExports);
}

bool CAngebotsAbgabeApp::ExportBid(const std::u16string& path) {
  GXML_GAEB* root = GetModelRoot();
  if (!root) return true;
  CommitPendingEdits(*this);
  Recalculate(*root);
  // A batch run answers the check protocol as pressing "Export" would, unless that button is
  // hidden.
  if (batch.exportBid) BatchUi().Policy().exportFromProtocol = !batch.noExportButton;
  // Starts as true because refused checks or a cancelled dialog are no write errors. Only a failed
  // WriteBid makes the result false.
  bool written = true;
  std::u16string chosen;
  if (RunExportChecks(84, path, root)) {
    const bool gaeb90 = SettingInt(*root, u"GAEB90") == 1;
    const bool gaeb2000 = SettingInt(*root, u"GAEB2000") == 1;
    // GAEB 90 wins when both settings are 1; with neither, the bid is XML.
    const int preselected = gaeb90 ? kBid84Gaeb90 : gaeb2000 ? kBid84Gaeb2000 : kBid84Xml;
    if (batch.exportBid) {
      // The batch run writes to the given path without a dialog. `chosen` stays empty, which also
      // keeps the online submission from being offered below.
      written = WriteBid(path, preselected);
    } else {
      const std::u16string base = PathWithoutExtension(path);
      int entry = kBid84Xml;
      if (onlyOstrelExchange) {
        chosen = ChooseBidFile(Ui(), 21798, 21799, base, u"x84", entry);
        // Whatever filter entry the dialog returned, this exchange is written as XML.
        entry = kBid84Xml;
      } else {
        entry = preselected;
        chosen = ChooseBidFile(Ui(), 21548, 21549, base, gaeb90 ? u"d84" : gaeb2000 ? u"p84" : u"x84", entry);
      }
      if (!chosen.empty()) {
        written = WriteBid(chosen, entry);
        UpdateAllViews(*this);
      }
    }
  }
  // Only a bid that exists is handed in.
  if (written && !chosen.empty()) OfferOnlineSubmission(*this, *root, chosen, 84);
  // Reached after refused checks and cancelled dialogs too. The earlier DP is not remembered; it
  // becomes "81" in each case.
  SetDP(*root, u"81");
  return written;
}

// ---------------------------------------------------------------- phase 85

void MarkCategoryNotOffered(GXML_Object* body) {
  // Marks one level only and overwrites states already set. Deeper levels follow when
  // MarkAlternativeBidStatus descends: if category A is "N/A" and holds B, A's visit marks B, B's
  // visit marks its items, and each item's visit removes its prices.
  for (int i = 0; i < ChildCount(body); ++i) {
    GXML_Object* child = ChildAt(body, i);
    if (auto* category = As<GXML_BoQCtgy>(child)) {
      CORE_ENSURE(category, AlterBidStatus)->SetText(u"N/A");
    } else if (auto* list = As<GXML_Itemlist>(child)) {
      for (GXML_Object* n = list->Item(); n; n = n->NextSibling())
        CORE_ENSURE(static_cast<GXML_Item*>(n), AlterBidStatus)->SetText(u"N/A");
    }
  }
}

void MarkAlternativeBidStatus(GXML_Object* node) {
  if (!node) return;
  // The parent's type decides whether a node is marked. The top node has no parent and gets 0, so
  // it counts as neither in a body nor in a list.
  const int parent = Parent(node) ? Parent(node)->GetTypeId() : 0;
  const bool inBody = parent == GXML_BoQBody::kTypeId;
  const bool inList = parent == GXML_Itemlist::kTypeId;
  switch (node->GetTypeId()) {
    case GXML_GAEBInfo::kTypeId:
      if (!ProductChild(node, u"orvo:OrvoVersion")) SetProductChild(node, u"orvo:OrvoVersion", u"1.0");
      break;
    case GXML_Remark::kTypeId:
    case GXML_PerfDescr::kTypeId:
    case GXML_MarkupItem::kTypeId:
      // Inside the bill these nodes are left alone with everything below them; elsewhere the walk
      // goes on into their children.
      if (inBody || inList) return;
      break;
    case GXML_BoQCtgy::kTypeId:
      if (inBody) {
        auto* category = static_cast<GXML_BoQCtgy*>(node);
        // This has to happen before the loop below visits the children, since they must already
        // carry "N/A" by then. A state other than "N/A" that is present is kept.
        if (Is(category->AlterBidStatus(), u"N/A"))
          MarkCategoryNotOffered(category->BoQBody());
        else if (!Present(category->AlterBidStatus()))
          CORE_ENSURE(category, AlterBidStatus)->SetText(u"Identical");
      }
      break;
    case GXML_Item::kTypeId:
      if (inList) {
        auto* item = static_cast<GXML_Item*>(node);
        if (Is(item->AlterBidStatus(), u"N/A")) {
          while (item->UP()) Remove(item->UP());
          while (item->IT()) Remove(item->IT());
        } else if (!Present(item->AlterBidStatus())) {
          CORE_ENSURE(item, AlterBidStatus)->SetText(u"Identical");
        }
        while (GXML_Object* undo = ProductChild(item, u"orvo:ItemUndo")) Remove(undo);
        // The walk ends at a listed item; its children are not visited.
        return;
      }
      break;
    default: break;
  }
  for (int i = 0; i < ChildCount(node); ++i) {
    GXML_Object* child = ChildAt(node, i);
    if (child && child->IsCompound()) MarkAlternativeBidStatus(child);
  }
}

void PrepareAlternativeBid(GXML_GAEB& root, GXML_GAEB& copy) {
  // The copy comes first, as DP and marks set earlier would belong to the old content. The root
  // keeps its own DP and states.
  copy.CopyFrom(&root);
  SetDP(copy, u"85");
  MarkAlternativeBidStatus(&copy);
}

bool WriteAlternativeBidFile(GXML_GAEB& copy, const std::u16string& path, int format, CoreUserInterface& ui,
                             bool sign) {
  StampProgram(copy);
  MyProgress progress(ui, ResourceText(21528));
  if (format == kBid85Gaeb90) return WriteGaeb90Bid(copy, path, progress, ui);
  if (format == kBid85Gaeb2000) {
    // The converted model is declared after the progress sink and so is destroyed before it, which
    // keeps the sink valid for the model's whole life.
    GAEB_GAEB model;
    GXML2GAEB_Convert(model, copy);
    model.SetProgress(&progress);
    model.SetOptions(u"disableGaebXml");
    const bool written = model.WriteFile(path.c_str());
    if (!written) ReportWriteError(ui, path);
    return written;
  }
  return WriteXmlBid(copy, path, progress, ui, sign);
}

void ExportAlternativeBid(CAngebotsAbgabeApp& app, const std::u16string& documentPath) {
  GXML_GAEB* root = app.GetModelRoot();
  if (!root) return;
  CommitPendingEdits(app);
  Recalculate(*root);
  // Copied after the commit and the recalculation, so that the alternative bid holds the current
  // values and totals.
  auto copy = std::make_unique<GXML_GAEB>();
  PrepareAlternativeBid(*root, *copy);
  // Starts as false, unlike in ExportBid, because it only decides about the submission: refused
  // checks or a cancelled dialog must not lead to one.
  bool written = false;
  std::u16string chosen;
  if (RunExportChecks(85, documentPath, copy.get())) {
    const bool gaeb90 = SettingInt(*root, u"GAEB90") == 1;
    const std::u16string base = PathWithoutExtension(documentPath);
    int entry = kBid85Xml;
    if (app.onlyOstrelExchange) {
      chosen = ChooseBidFile(app.Ui(), 21800, 21801, base, u"x85", entry);
      entry = kBid85Xml;
    } else {
      entry = gaeb90 ? kBid85Gaeb90 : kBid85Xml;
      chosen = ChooseBidFile(app.Ui(), 21761, 21762, base, gaeb90 ? u"d85" : u"x85", entry);
    }
    if (!chosen.empty()) {
      UpdateAllViews(app);
      written = WriteAlternativeBidFile(*copy, chosen, entry, app.Ui(), app.signExports);
      UpdateAllViews(app);
    }
  }
  if (written) OfferOnlineSubmission(app, *root, chosen, 85);
}

// ---------------------------------------------------------------- any phase

void ExportGaebXml(CAngebotsAbgabeApp& app, const std::u16string& documentPath) {
  // Unlike the bid commands, this export runs no checks, sets no program stamp, signs nothing and
  // offers no submission.
  GXML_GAEB* root = app.GetModelRoot();
  if (!root) return;
  CommitPendingEdits(app);
  Recalculate(*root);
  int entry = 3;
  const std::u16string chosen = ChooseBidFile(app.Ui(), 21756, 21754, PathWithoutExtension(documentPath), u"x83", entry);
  if (!chosen.empty()) {
    UpdateAllViews(app);
    // Entries are one-based: the preselected 3 reads index 2, "83", and 7 reads "88". An entry
    // outside 1 to 7 leaves DP unchanged.
    if (entry >= 1 && entry <= static_cast<int>(std::size(kPhaseOfEntry))) SetDP(*root, kPhaseOfEntry[entry - 1]);
    MyProgress progress(app.Ui(), ResourceText(21528));
    root->SetOptions(u"disableGaeb90");
    root->SetOptions(u"disableGaeb2000");
    root->SetOptions(u"xmlOnlyGaebSchemaOut");
    if (!WriteRoot(*root, chosen, progress)) ReportWriteError(app.Ui(), chosen);
    root->SetOptions(u"xmlAllSchemaOut");
    UpdateAllViews(app);
  }
  SetDP(*root, u"81");
}

// ---------------------------------------------------------------- document commands

void CAngebotsAbgabeDoc::OnExportBid() { TheApp().ExportBid(GetPathName()); }

void CAngebotsAbgabeDoc::OnExportAlternativeBid() { ExportAlternativeBid(TheApp(), GetPathName()); }

void CAngebotsAbgabeDoc::OnExportGaebXml() { ExportGaebXml(TheApp(), GetPathName()); }
