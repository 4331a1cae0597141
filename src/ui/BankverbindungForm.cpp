/*
 * Builds one line edit per field name the engine reports, fills them from the engine on each show
 * and hands them back together on saving. FNamen and Felder run in parallel: the edit at an index
 * belongs to the name at that index, in both directions. Engine calls run inside Dlg.Sicher, whose
 * result decides whether the dialog closes.
 */
#include "ui/BankverbindungForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "ui/Programm.h"

namespace gem {

namespace {

// Makes a plain widget name from a field name: "Gläubiger-ID" becomes "EdGlaeubigerID", with the
// hyphen dropped.
QString ObjektName(const std::string& feld) {
    QString name = QStringLiteral("Ed");
    for (QChar c : QString::fromStdString(feld)) {
        // Tested first, because "ä" is itself a letter and would otherwise be taken over as it is.
        if (c == QChar(0xE4)) name += QStringLiteral("ae");
        else if (c.isLetterOrNumber()) name += c;
    }
    return name;
}

}  // namespace

TBankverbindungForm::TBankverbindungForm(Programm& programm, QWidget* parent)
    : QDialog(parent), FProgramm(programm), FNamen(TGemeinhort::BankverbindungFelder()) {
    setObjectName(QStringLiteral("BankverbindungForm"));
    setWindowTitle(QStringLiteral("Bankverbindung"));
    auto* spalte = new QVBoxLayout(this);
    auto* hinweis = new QLabel(QString::fromUtf8(
        "Konto des Pakts (Auftraggeber der Überweisungen, Empfänger der Lastschriften)\n"
        "und Konto des Anwalts für die Honorare. Die IBAN wird beim Speichern geprüft."));
    spalte->addWidget(hinweis);
    auto* formular = new QFormLayout;
    for (const std::string& feld : FNamen) {
        // Created without a parent; the dialog becomes its owner once formular is added to spalte.
        auto* ed = new QLineEdit;
        ed->setObjectName(ObjektName(feld));
        ed->setMinimumWidth(320);
        formular->addRow(QString::fromStdString(feld), ed);
        Felder.push_back(ed);
    }
    spalte->addLayout(formular);
    auto* knoepfe = new QHBoxLayout;
    BtnBankSpeichern = new QPushButton(QStringLiteral("speichern"));
    BtnBankSpeichern->setObjectName(QStringLiteral("BtnBankSpeichern"));
    // Enter in a field therefore saves.
    BtnBankSpeichern->setDefault(true);
    BtnBankAbbrechen = new QPushButton(QStringLiteral("abbrechen"));
    BtnBankAbbrechen->setObjectName(QStringLiteral("BtnBankAbbrechen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnBankSpeichern);
    knoepfe->addWidget(BtnBankAbbrechen);
    spalte->addLayout(knoepfe);
    connect(BtnBankSpeichern, &QPushButton::clicked, this,
            &TBankverbindungForm::BtnBankSpeichernClick);
    connect(BtnBankAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TBankverbindungForm::showEvent(QShowEvent* e) {
    // Filled before the dialog appears, so text left over from a cancelled visit is replaced by
    // the stored values.
    FelderFuellen();
    QDialog::showEvent(e);
}

void TBankverbindungForm::FelderFuellen() {
    FProgramm.Dlg.Sicher([&] {
        if (!FProgramm.Gemeinhort) return;
        for (std::size_t i = 0; i < FNamen.size(); ++i)
            Felder[i]->setText(
                QString::fromStdString(FProgramm.Gemeinhort->GetBankverbindung(FNamen[i])));
    });
}

void TBankverbindungForm::BtnBankSpeichernClick() {
    const bool ok = FProgramm.Dlg.Sicher([&] {
        std::vector<std::pair<std::string, std::string>> werte;
        // Blanks around a pasted value are removed here, before the engine checks it.
        for (std::size_t i = 0; i < FNamen.size(); ++i)
            werte.emplace_back(FNamen[i], Felder[i]->text().trimmed().toStdString());
        if (FProgramm.Gemeinhort) FProgramm.Gemeinhort->SetBankverbindung(werte);
    });
    // After a failure the dialog stays open with the typed text, ready to be corrected.
    if (!ok) return;
    accept();
    FProgramm.Dlg.Nachricht("Die Bankverbindung des Pakts ist gespeichert.");
}

}  // namespace gem
