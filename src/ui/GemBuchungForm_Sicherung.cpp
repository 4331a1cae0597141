// The main window's backups: "Sicherung jetzt…", "Sicherung zurückspielen…" and the choice
// of the folder the automatic backups go to. The work is the engine's TSicherung; the
// window chooses, asks and shows.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/Buchpruefung.h"
#include "engine/Sicherung.h"
#include "ui/GemBuchungForm.h"
#include "ui/GemBuchungForm_internal.h"
#include "ui/Programm.h"

namespace gem {

using ui::Q;

namespace {

// Brings two spellings of a folder to one form for comparison. lexically_normal() keeps a trailing
// slash, so slashes are removed first, while a lone "/" stays: "/daten/./sich//" becomes
// "/daten/sich". This works on the text alone; the disk is not consulted and links are not
// resolved.
std::string Ohne(std::string pfad) {
    while (pfad.size() > 1 && pfad.back() == '/') pfad.pop_back();
    return std::filesystem::path(pfad).lexically_normal().string();
}

// Builds a phrase that fits into the middle of a sentence, for the question before a restore and
// the message after it. Without a booking month that part is left out, leaving for instance "(12
// Dateien)".
std::string Beschreibung(const Sicherungsinhalt& inhalt) {
    std::string text = "die Sicherung vom " + inhalt.Erstellt + " (";
    if (!inhalt.Buchungsmonat.empty()) text += "Buchungsmonat " + inhalt.Buchungsmonat + ", ";
    return text + std::to_string(inhalt.Dateien.size()) + " Dateien)";
}

QPushButton* Knopf(const char* text, const char* name) {
    auto* k = new QPushButton(QString::fromUtf8(text));
    k->setObjectName(QString::fromUtf8(name));
    return k;
}

}  // namespace

// The group is returned without a parent, so the caller has to place it in a layout or window that
// takes it over. The buttons are likewise created without one and get the group as parent when
// their row is added to its layout.
QWidget* TGemBuchungForm::SicherungsGruppe() {
    auto* gruppe = new QGroupBox(QStringLiteral("Sicherung"));
    gruppe->setObjectName(QStringLiteral("GrpSicherung"));
    auto* spalte = new QVBoxLayout(gruppe);
    LabSicherungsordner = new QLabel;
    LabSicherungsordner->setObjectName(QStringLiteral("LabSicherungsordner"));
    LabSicherungsordner->setWordWrap(true);
    LabSicherungsordner->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gruppe->setToolTip(
        QStringLiteral("Automatisch gesichert wird nach jedem Monatsabschluss und vor jedem "
                       "Verwerfen und Austritt."));
    BtnSicherungJetzt = Knopf("Sicherung jetzt…", "BtnSicherungJetzt");
    BtnSicherungZurueck = Knopf("Sicherung zurückspielen…", "BtnSicherungZurueck");
    BtnSicherungsordner = Knopf("Sicherungsordner…", "BtnSicherungsordner");
    auto* knoepfe = new QHBoxLayout;
    for (QPushButton* k : {BtnSicherungJetzt, BtnSicherungZurueck, BtnSicherungsordner})
        knoepfe->addWidget(k);
    spalte->addWidget(LabSicherungsordner);
    spalte->addLayout(knoepfe);
    connect(BtnSicherungJetzt, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnSicherungJetztClick);
    connect(BtnSicherungZurueck, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnSicherungZurueckClick);
    connect(BtnSicherungsordner, &QPushButton::clicked, this,
            &TGemBuchungForm::BtnSicherungsordnerClick);
    // This writes to LabSicherungsordner, so the label must exist by now.
    SicherungsordnerZeigen();
    return gruppe;
}

// An exception becomes the label's text instead of leaving the function, because the group is also
// built through this call and would otherwise not be finished.
void TGemBuchungForm::SicherungsordnerZeigen() {
    QString text;
    try {
        const TSicherung s(FP.Fs, FP.Zeit);
        text =
            QStringLiteral("Sicherungsordner: %1%2")
                .arg(Q(s.Ordner()), s.OrdnerGewaehlt() ? QString() : QStringLiteral(" (Standard)"));
        // A count of 0 means that no backup is removed; with 10 the label says that the newest 10
        // stay.
        text += s.Anzahl() == 0 ? QStringLiteral("; alle Sicherungen bleiben.")
                                : QStringLiteral("; die neuesten %1 bleiben.").arg(s.Anzahl());
    } catch (const std::exception& e) {
        text = Q(e.what());
    }
    LabSicherungsordner->setText(text);
}

void TGemBuchungForm::BtnSicherungJetztClick() {
    Dlg().Sicher([&] {
        if (FP.EngineBelegt)
            throw std::runtime_error("Während die Autobuchung läuft, wird nicht gesichert.");
        TSicherung s(FP.Fs, FP.Zeit);
        // The folder serves as the dialog's starting point and for the comparison below, where
        // Ohne() makes a choice that differs only by a trailing slash count as the backup folder
        // itself.
        const std::string ordner = s.Ordner();
        const std::string ziel =
            Dlg().OrdnerWaehlen("Sicherung jetzt – in welchen Ordner?", ordner);
        if (ziel.empty()) return;
        // Only the backup folder itself is kept to its number of backups.
        const std::string archiv = s.Sichern("von Hand", Ohne(ziel) == Ohne(ordner) ? "" : ziel);
        Melden(QStringLiteral("Gesichert: %1").arg(Q(archiv)));
        Dlg().Nachricht("Die Bücher sind gesichert, und die Sicherung ist geprüft:\n" + archiv);
    });
}

void TGemBuchungForm::BtnSicherungsordnerClick() {
    Dlg().Sicher([&] {
        TSicherung s(FP.Fs, FP.Zeit);
        // A folder on the same disk as the books is lost with them: suggest one that is not.
        const char* heim = std::getenv("HOME");
        const char* benutzer = std::getenv("USER");
        // getenv() returns null for an unset variable, and a std::string must not be built from
        // null, hence the fallbacks.
        const std::vector<std::string> vorschlaege =
            s.OrdnerVorschlaege(heim ? heim : "", benutzer ? benutzer : "");
        // A folder already chosen wins over the suggestions. Only without one is the first
        // suggestion taken, and the test for an empty list keeps front() from being called on
        // nothing.
        const std::string vorschlag =
            s.OrdnerGewaehlt() || vorschlaege.empty() ? s.Ordner() : vorschlaege.front();
        const std::string ziel = Dlg().OrdnerWaehlen(
            "Sicherungsordner wählen – am besten auf einem USB-Stick, einer externen Festplatte "
            "oder in einem Cloud-Ordner",
            vorschlag);
        if (ziel.empty()) return;
        // The present number of backups is handed back unchanged, since only the folder is being
        // chosen here.
        s.OrdnerSetzen(ziel, s.Anzahl());
        SicherungsordnerZeigen();
        Melden(QStringLiteral("Sicherungsordner: %1").arg(Q(s.Ordner())));
    });
}

// The order is: choose, check, ask, release the engine, restore, start the engine again, check the
// books. Each way of backing out lies before the release, so a cancelled restore leaves the
// running engine alone.
void TGemBuchungForm::BtnSicherungZurueckClick() {
    Dlg().Sicher([&] {
        if (FP.EngineBelegt)
            throw std::runtime_error(
                "Während die Autobuchung läuft, kann keine Sicherung zurückgespielt werden.");
        TSicherung s(FP.Fs, FP.Zeit);
        std::string start;
        try {
            start = s.Ordner();
        } catch (const std::exception&) {
            // No folder to start in: the dialog opens where it likes.
        }
        const std::string archiv = Dlg().DateiOeffnen("Sicherung|*.tar.gz", start);
        if (archiv.empty()) return;
        // The archive is examined before the question and before the engine is released: an
        // exception here ends the restore with the books untouched, and the question can say what
        // the archive holds.
        const std::string was = Beschreibung(s.Pruefen(archiv));
        // With no books in the folder there is nothing to replace, so the question is skipped and
        // the restore is told so.
        const bool ersetzen = !s.Buecherdateien().empty();
        if (ersetzen && !Dlg().Frage("Die Bücher im Arbeitsverzeichnis werden durch " + was +
                                         " ersetzt. Die jetzigen Bücher werden vorher gesichert."
                                         "\n\nSicherung zurückspielen?",
                                     "Sicherung zurückspielen"))
            return;

        // The engine holds the open month's files; it lets go of them for the restore and
        // reads the books again afterwards, whatever the restore did.
        auto neuStarten = [&] {
            // The engine is created again in any case but started only if the books now in the
            // folder contain a pact.
            FP.EngineErzeugen();
            if (Engine() && Engine()->PaktExistiert()) Engine()->Starten();
        };
        // From here on, each way out of the block has to pass through neuStarten, or the window is
        // left without its engine.
        FP.EngineFreigeben();
        TSicherung::Rueckspielung r;
        try {
            r = s.Zurueckspielen(archiv, ersetzen);
        } catch (...) {
            // The restart gets its own Sicher so that a failure in it does not displace the
            // restore's exception, which throw then passes on to the outer block.
            Dlg().Sicher(neuStarten);
            throw;
        }
        // This stands outside the try block; inside it, a failing restart would be caught there
        // and attempted a second time.
        neuStarten();
        std::string text = "Zurückgespielt: " + was + ".";
        if (!r.VorherGesichert.empty())
            text += "\nDie bisherigen Bücher sind gesichert in " + r.VorherGesichert + ".";
        Melden(QStringLiteral("Sicherung zurückgespielt."));
        Dlg().Nachricht(text + "\n\n" + ui::PruefungsText(BuecherPruefen(FP.Fs)));
    });
    // The restored books may name other partners, so the boxes are refilled along with the
    // display. This also runs after a cancelled restore, because the returns above leave only the
    // lambda.
    TeilhaberBoxenFuellen();
    Anzeige();
    SicherungsordnerZeigen();
    if (Engine() && Engine()->PaktExistiert() && AktiveSeite() == TabShAuto)
        SeiteWaehlen(TabShEinzahlungen);
}

}  // namespace gem
