// The main window's way into a bank statement: the button, the "Datei" menu entry, and a
// statement file dropped on the window all end in the import dialog.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "ui/GemBuchungForm.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/KontoauszugForm.h"
#include "ui/Programm.h"

namespace gem {

using ui::S;

namespace {

// The one local file of a drop, empty for anything else (several files, a link, text).
QString EineDatei(const QMimeData* daten) {
    if (!daten || !daten->hasUrls() || daten->urls().size() != 1) return {};
    const QUrl url = daten->urls().front();
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) return {};
    return url.toLocalFile();
}

}  // namespace

void TGemBuchungForm::BtnKontoauszugClick() {
    Dlg().Sicher([&] {
        const std::string pfad = Dlg().DateiOeffnen(
            "Kontoauszug camt/MT940|*.xml;*.XML;*.sta;*.STA;*.mt940;*.txt;*.TXT|Alle Dateien|*",
            FP.Fs.Arbeitsverzeichnis());
        if (!pfad.empty()) KontoauszugOeffnen(pfad);
    });
}

void TGemBuchungForm::KontoauszugOeffnen(const std::string& pfad) {
    if (FAutobuchungLaeuft || !Engine()) return;
    if (!Engine()->KasseOffen()) {
        Dlg().Nachricht(
            "Ein Kontoauszug wird in den offenen Buchungsmonat gebucht; bitte erst "
            "einen Pakt anlegen.");
        return;
    }
    if (!FKontoForm) {
        FKontoForm = new TKontoauszugForm(FP, this);
        connect(FKontoForm, &TKontoauszugForm::Gebucht, this, [this] {
            Anzeige();
            Melden(QString::fromUtf8("Kontoauszug gebucht."));
        });
    }
    if (FKontoForm->Laden(pfad)) FKontoForm->open();
}

void TGemBuchungForm::dragEnterEvent(QDragEnterEvent* ereignis) {
    if (!FAutobuchungLaeuft && !EineDatei(ereignis->mimeData()).isEmpty())
        ereignis->acceptProposedAction();
}

void TGemBuchungForm::dropEvent(QDropEvent* ereignis) {
    const QString datei = EineDatei(ereignis->mimeData());
    if (datei.isEmpty()) return;
    ereignis->acceptProposedAction();
    KontoauszugOeffnen(S(datei));
}

}  // namespace gem
