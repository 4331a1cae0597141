/*
 * Lets the user check the payments of a bank statement against the partners and book the ticked
 * ones. Laden reads the file, Zeigen matches it into FA, and Fuellen draws one table row per entry
 * of FA->Zeilen in the same order, so a row number is also an index into that list; sorting the
 * table would break this. The user's choices live in the table cells, not in FA: ZeileAnpassen
 * keeps a row consistent after an edit, SummeZeigen counts the ticks, and BtnBuchenClick reads the
 * cells back for booking. FFuellen mutes the change handler while the form writes cells itself.
 */
#include "ui/KontoauszugForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "bank/Bankauszug.h"
#include "engine/Kontoabgleich.h"
#include "platform/TextFormen.h"
#include "ui/Programm.h"

namespace gem {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString Euro(Geld g) {
    return Q(WaehrungText(EuroAusGeld(g)));
}

// "2006-08-05" as «05.08.2006».
QString Tag(const std::string& iso) {
    if (iso.size() != 10) return Q(iso);
    return Q(iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4));
}

// The reverse of ZahlungsartText, needed because the table keeps the kind as its text. A text that
// matches none of the listed kinds becomes Unklar.
Zahlungsart ArtAusText(const QString& text) {
    for (Zahlungsart a :
         {Zahlungsart::Beitrag, Zahlungsart::Nachzahlung, Zahlungsart::Vorauszahlung,
          Zahlungsart::Storno, Zahlungsart::Auszahlung, Zahlungsart::Keine})
        if (text == QString::fromUtf8(ZahlungsartText(a))) return a;
    return Zahlungsart::Unklar;
}

// Holds the partner's stored name beside the shown text of the cell; it is empty when no partner
// is assigned.
constexpr int NameRolle = Qt::UserRole;

// A choice from a list, opened only while a cell is edited: a statement of thousands of
// rows must not carry a drop-down box of all partners in each of them.
class Auswahl : public QStyledItemDelegate {
  public:
    // (shown text, stored name) pairs; the name goes to NameRolle.
    Auswahl(QObject* parent, std::vector<std::pair<QString, QString>> eintraege)
        : QStyledItemDelegate(parent), FEintraege(std::move(eintraege)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("CBAuswahl"));
        for (const auto& [text, name] : FEintraege) box->addItem(text, name);
        // A choice made is the edit done, without leaving the cell first.
        auto* selbst = const_cast<Auswahl*>(this);
        // `activated` comes only from the user's choice, not from setCurrentIndex in
        // setEditorData, so opening the editor does not close it at once. The const_cast is needed
        // because createEditor is const while the signals are not.
        connect(box, &QComboBox::activated, selbst, [selbst, box] {
            emit selbst->commitData(box);
            emit selbst->closeEditor(box);
        });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // findData gives -1 for a name that is not in the list; the box then opens on its first
        // entry, in the partner column the dash.
        const int i = box->findData(index.data(NameRolle).toString());
        box->setCurrentIndex(std::max(0, i));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // The name goes first: the form's change handler runs on these writes and reads the
        // partner from NameRolle, so the new name is in place by the time the text changes.
        model->setData(index, box->currentData(), NameRolle);
        model->setData(index, box->currentText(), Qt::DisplayRole);
    }

  private:
    std::vector<std::pair<QString, QString>> FEintraege;
};

const QString KeinName = QString::fromUtf8("—");

}  // namespace

TKontoauszugForm::TKontoauszugForm(Programm& programm, QWidget* parent)
    : QDialog(parent), FP(programm) {
    setObjectName(QStringLiteral("KontoauszugForm"));
    setWindowTitle(QString::fromUtf8("Kontoauszug einlesen"));
    auto* spalte = new QVBoxLayout(this);
    LabKopf = new QLabel;
    LabKopf->setObjectName(QStringLiteral("LabKopf"));
    LabKopf->setWordWrap(true);
    spalte->addWidget(LabKopf);
    TabZahlungen = new QTableWidget(0, SpAnzahl);
    TabZahlungen->setObjectName(QStringLiteral("TabZahlungen"));
    TabZahlungen->setHorizontalHeaderLabels(
        {QString::fromUtf8("buchen"), QStringLiteral("Datum"),
         QString::fromUtf8("Zahler/Empfänger"), QStringLiteral("Betrag"),
         QStringLiteral("Verwendungszweck"), QStringLiteral("Teilhaber"), QStringLiteral("Art"),
         QStringLiteral("Stand"), QStringLiteral("Hinweis")});
    TabZahlungen->verticalHeader()->setVisible(false);
    TabZahlungen->setSelectionBehavior(QAbstractItemView::SelectRows);
    TabZahlungen->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed);
    TabZahlungen->horizontalHeader()->setStretchLastSection(true);
    // Column widths from the first rows: measuring every row of a statement of thousands of
    // payments would take longer than reading and matching it.
    TabZahlungen->horizontalHeader()->setResizeContentsPrecision(200);
    spalte->addWidget(TabZahlungen, 1);
    LabSumme = new QLabel;
    LabSumme->setObjectName(QStringLiteral("LabSumme"));
    spalte->addWidget(LabSumme);
    auto* knoepfe = new QHBoxLayout;
    auto* hinweis = new QLabel(QString::fromUtf8(
        "Teilhaber und Art lassen sich per Doppelklick ändern. Nicht Gebuchtes kann später "
        "wieder eingelesen werden."));
    hinweis->setWordWrap(true);
    knoepfe->addWidget(hinweis, 1);
    BtnBuchen = new QPushButton(QStringLiteral("Buchen"));
    BtnBuchen->setObjectName(QStringLiteral("BtnBuchen"));
    BtnSchliessen = new QPushButton(QString::fromUtf8("Schließen"));
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    knoepfe->addWidget(BtnBuchen);
    knoepfe->addWidget(BtnSchliessen);
    spalte->addLayout(knoepfe);
    connect(BtnBuchen, &QPushButton::clicked, this, &TKontoauszugForm::BtnBuchenClick);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    // A new partner leads to a new proposal for the kind; a new kind is kept and only its
    // consequences are worked out; a tick changes just the totals.
    connect(TabZahlungen, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (FFuellen) return;
        if (item->column() == SpTeilhaber) ZeileAnpassen(item->row(), true);
        if (item->column() == SpArt) ZeileAnpassen(item->row(), false);
        if (item->column() == SpBuchen) SummeZeigen();
    });
    resize(1200, 640);
}

TKontoauszugForm::~TKontoauszugForm() = default;

bool TKontoauszugForm::Laden(const std::string& pfad) {
    std::optional<TBankauszug> auszug;
    if (!FP.Dlg.Sicher([&] { auszug = KontoauszugDateiLesen(pfad); })) return false;
    return Zeigen(std::move(*auszug));
}

bool TKontoauszugForm::Zeigen(TBankauszug auszug) {
    return FP.Dlg.Sicher([&] {
        if (!FP.Gemeinhort || FP.EngineBelegt)
            throw DateiFehler("Während eine Autobuchung läuft, wird kein Kontoauszug eingelesen.");
        // FA is replaced only once the matching has succeeded; after an exception the old match
        // and the old rows still belong together.
        FA = std::make_unique<Kontoabgleich>(
            KontoauszugAbgleichen(*FP.Gemeinhort, FP.Fs, std::move(auszug)));
        Fuellen();
    });
}

void TKontoauszugForm::Fuellen() {
    FFuellen = true;
    const Kontoabgleich& a = *FA;
    LabKopf->setText(Q(a.Auszug.Datei) + QString::fromUtf8(" · ") + Q(a.Auszug.Format) +
                     QString::fromUtf8(" · Konto ") + Q(a.Auszug.Konto) +
                     QString::fromUtf8(" · Buchungsmonat ") + Q(a.Monat) +
                     QString::fromUtf8(" · %1 Zahlungen").arg(a.Zeilen.size()));
    // The dash carries the empty name, which lets the user take an assignment back.
    std::vector<std::pair<QString, QString>> namen = {{KeinName, QString()}};
    for (const AbgleichTeilhaber& t : a.Teilhaber) namen.push_back({Q(t.Anzeige), Q(t.Name)});
    TabZahlungen->setItemDelegateForColumn(SpTeilhaber, new Auswahl(TabZahlungen, namen));
    std::vector<std::pair<QString, QString>> arten;
    for (Zahlungsart art : Einzahlungsarten()) {
        const QString text = QString::fromUtf8(ZahlungsartText(art));
        arten.push_back({text, text});
    }
    TabZahlungen->setItemDelegateForColumn(SpArt, new Auswahl(TabZahlungen, arten));

    TabZahlungen->setUpdatesEnabled(false);
    TabZahlungen->clearContents();
    TabZahlungen->setRowCount(static_cast<int>(a.Zeilen.size()));
    for (int r = 0; r < static_cast<int>(a.Zeilen.size()); ++r) {
        const Abgleichzeile& z = a.Zeilen[r];
        const TBankzahlung& p = a.Auszug.Zahlungen[z.Zahlung];
        // Makes a cell that can be selected but not changed; the editable and checkable flags are
        // added below where the row allows it.
        const auto fest = [&](int sp, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            TabZahlungen->setItem(r, sp, item);
            return item;
        };
        auto* buchen = fest(SpBuchen, QString());
        // The state is set even where the user may not tick: the box is then visible but fixed.
        // Only a match that is both certain and new starts ticked here.
        buchen->setCheckState(z.Sicher && z.Stand == Abgleichstand::Neu ? Qt::Checked
                                                                        : Qt::Unchecked);
        fest(SpDatum, Tag(p.Buchungstag));
        fest(SpName, Q(p.Name));
        // The sign comes from Gutschrift: a payment that is not a credit is shown with its amount
        // negated.
        fest(SpBetrag, Euro(p.Gutschrift ? p.Betrag : -p.Betrag))
            ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fest(SpZweck, Q(p.Zweck))->setToolTip(Q(p.Zweck));
        auto* teilhaber =
            fest(SpTeilhaber, z.Teilhaber.empty() ? KeinName : Q(AbgleichAnzeige(a, z.Teilhaber)));
        teilhaber->setData(NameRolle, Q(z.Teilhaber));
        auto* art = fest(SpArt, QString::fromUtf8(ZahlungsartText(z.Art)));
        fest(SpStand, QString::fromUtf8(AbgleichstandText(z.Stand)));
        fest(SpHinweis, Q(a.Erklaerung(z)))->setToolTip(Q(a.Erklaerung(z)));
        // Partner and kind are the user's to decide for what is still to book.
        const bool offen = z.Stand != Abgleichstand::Bekannt &&
                           z.Stand != Abgleichstand::OhneBuchung &&
                           z.Art != Zahlungsart::Auszahlung && !(p.Gutschrift && p.Rueckgabe);
        // The kind stays fixed for a debit, even where the partner can be changed: for a returned
        // payment ZeileAnpassen derives it from the amount.
        if (offen) {
            teilhaber->setFlags(teilhaber->flags() | Qt::ItemIsEditable);
            if (p.Gutschrift) art->setFlags(art->flags() | Qt::ItemIsEditable);
        }
        const bool buchbar = z.Stand != Abgleichstand::Bekannt && !z.Teilhaber.empty() &&
                             z.Art != Zahlungsart::Unklar && z.Art != Zahlungsart::Keine;
        // A deposit needs a partner and a definite kind before it can be ticked; a payout can be
        // ticked without a partner.
        if (buchbar || z.Art == Zahlungsart::Auszahlung)
            buchen->setFlags(buchen->flags() | Qt::ItemIsUserCheckable);
        // A new payout starts ticked even if the match is not marked as certain.
        if (z.Art == Zahlungsart::Auszahlung && z.Stand == Abgleichstand::Neu)
            buchen->setCheckState(Qt::Checked);
    }
    TabZahlungen->resizeColumnsToContents();
    // A cap, not a fixed width: 900 becomes 260 and 150 stays 150. The full text remains in the
    // tooltip.
    TabZahlungen->setColumnWidth(SpZweck, std::min(TabZahlungen->columnWidth(SpZweck), 260));
    TabZahlungen->setColumnWidth(SpName, std::min(TabZahlungen->columnWidth(SpName), 200));
    TabZahlungen->setUpdatesEnabled(true);
    FFuellen = false;
    SummeZeigen();
}

std::string TKontoauszugForm::Teilhaber(int zeile) const {
    const QTableWidgetItem* item = TabZahlungen->item(zeile, SpTeilhaber);
    return item ? item->data(NameRolle).toString().toStdString() : std::string();
}

void TKontoauszugForm::TeilhaberSetzen(int zeile, const std::string& name) {
    QTableWidgetItem* item = TabZahlungen->item(zeile, SpTeilhaber);
    if (!item || !(item->flags() & Qt::ItemIsEditable)) return;
    // The name is stored while the handler is muted; the changed text then runs it, so
    // ZeileAnpassen works once and with the new name in place.
    FFuellen = true;
    item->setData(NameRolle, Q(name));
    FFuellen = false;
    item->setText(name.empty() ? KeinName : Q(AbgleichAnzeige(*FA, name)));
}

void TKontoauszugForm::ArtSetzen(int zeile, const QString& art) {
    QTableWidgetItem* item = TabZahlungen->item(zeile, SpArt);
    // Setting the text runs the change handler. `art` has to be a text from ZahlungsartText,
    // because ArtAusText reads others as Unklar.
    if (item && (item->flags() & Qt::ItemIsEditable)) item->setText(art);
}

// Brings kind, tick, state and hint of a row into line after an edit. The writes here would call
// this method again through the change handler, so FFuellen stays set until they are done.
void TKontoauszugForm::ZeileAnpassen(int zeile, bool teilhaberNeu) {
    if (!FA || zeile < 0 || zeile >= static_cast<int>(FA->Zeilen.size())) return;
    const Abgleichzeile& z = FA->Zeilen[zeile];
    const TBankzahlung& p = FA->Auszug.Zahlungen[z.Zahlung];
    const std::string name = Teilhaber(zeile);
    const AbgleichTeilhaber* t = FA->TeilhaberVon(name);
    QTableWidgetItem* art = TabZahlungen->item(zeile, SpArt);
    FFuellen = true;
    Zahlungsart gewaehlt = ArtAusText(art->text());
    std::string hinweis;
    if (p.Rueckgabe) {
        // A return can only cancel a deposit of exactly its amount: with deposits of 30 and 50, a
        // return of 50 becomes Storno, while one of 40 becomes Keine and cannot be ticked. This
        // overrides the kind that stood in the cell.
        const bool einzahlung = t && std::find(t->Einzahlungen.begin(), t->Einzahlungen.end(),
                                               p.Betrag) != t->Einzahlungen.end();
        gewaehlt = einzahlung ? Zahlungsart::Storno : Zahlungsart::Keine;
        art->setText(QString::fromUtf8(ZahlungsartText(gewaehlt)));
    } else if (teilhaberNeu) {
        // The amount rule for the partner chosen, as the matching would have proposed him.
        bool eindeutig = false;
        // `eindeutig` is only received, not read, as the user's own choice takes the place of that
        // certainty.
        gewaehlt = t ? ArtNachBetrag(p.Betrag, FA->Rahmen.Beitrag, t->Bezahlt, t->Offen, eindeutig,
                                     hinweis)
                     : Zahlungsart::Unklar;
        art->setText(QString::fromUtf8(ZahlungsartText(gewaehlt)));
    }
    const bool buchbar = t && gewaehlt != Zahlungsart::Unklar && gewaehlt != Zahlungsart::Keine;
    QTableWidgetItem* buchen = TabZahlungen->item(zeile, SpBuchen);
    if (buchbar) {
        buchen->setFlags(buchen->flags() | Qt::ItemIsUserCheckable);
        // Choosing is confirming.
        buchen->setCheckState(Qt::Checked);
    } else {
        buchen->setCheckState(Qt::Unchecked);
        // Unticking and removing the flag go together; otherwise a row could stay ticked with no
        // way to untick it.
        buchen->setFlags(buchen->flags() & ~Qt::ItemIsUserCheckable);
    }
    const Abgleichstand stand = !t        ? Abgleichstand::KeinTeilhaber
                                : buchbar ? Abgleichstand::Neu
                                          : Abgleichstand::Unklar;
    TabZahlungen->item(zeile, SpStand)->setText(QString::fromUtf8(AbgleichstandText(stand)));
    // A change of kind alone keeps the earlier hint; for a returned payment `hinweis` is empty and
    // clears it.
    if (teilhaberNeu) TabZahlungen->item(zeile, SpHinweis)->setText(Q(hinweis));
    FFuellen = false;
    SummeZeigen();
}

void TKontoauszugForm::SummeZeigen() {
    if (!FA) return;
    int einzahlungen = 0, stornos = 0, auszahlungen = 0;
    Geld summe = 0;
    for (int r = 0; r < TabZahlungen->rowCount(); ++r) {
        if (TabZahlungen->item(r, SpBuchen)->checkState() != Qt::Checked) continue;
        const TBankzahlung& p = FA->Auszug.Zahlungen[FA->Zeilen[r].Zahlung];
        const Zahlungsart art = ArtAusText(TabZahlungen->item(r, SpArt)->text());
        if (art == Zahlungsart::Storno) {
            ++stornos;
        } else if (art == Zahlungsart::Auszahlung) {
            ++auszahlungen;
        } else {
            ++einzahlungen;
            // Only deposits add to the amount: deposits of 50 and 30 with a cancelled 50 show 2
            // deposits over 80 and 1 Storno.
            summe += p.Betrag;
        }
    }
    QString text =
        QString::fromUtf8("Zu buchen: %1 Einzahlungen über %2").arg(einzahlungen).arg(Euro(summe));
    if (stornos > 0) text += QString::fromUtf8(", %1 Stornos").arg(stornos);
    if (auszahlungen > 0)
        text += QString::fromUtf8(", %1 Überweisungen als ausgeführt").arg(auszahlungen);
    // These three counts come from the matching in FA, not from the text of the cells.
    text += QString::fromUtf8(" · bereits eingelesen: %1 · unklar: %2 · kein Teilhaber: %3")
                .arg(FA->Anzahl(Abgleichstand::Bekannt))
                .arg(FA->Anzahl(Abgleichstand::Unklar))
                .arg(FA->Anzahl(Abgleichstand::KeinTeilhaber));
    LabSumme->setText(text);
    BtnBuchen->setEnabled(einzahlungen + stornos + auszahlungen > 0);
}

void TKontoauszugForm::BtnBuchenClick() {
    if (!FA) return;
    FP.Dlg.Sicher([&] {
        if (!FP.Gemeinhort || FP.EngineBelegt) return;
        std::vector<TGemeinhort::Bankbuchung> wahl;
        for (int r = 0; r < TabZahlungen->rowCount(); ++r) {
            if (TabZahlungen->item(r, SpBuchen)->checkState() != Qt::Checked) continue;
            // The booking gets the payment's index in the statement, which need not equal the row
            // number; partner and kind come from the cells, so the user's edits count.
            wahl.push_back({FA->Zeilen[r].Zahlung, Teilhaber(r),
                            ArtAusText(TabZahlungen->item(r, SpArt)->text())});
        }
        std::string meldung;
        const TGemeinhort::Bankimportergebnis e =
            FP.Gemeinhort->KontoauszugBuchen(FA->Auszug, wahl, meldung);
        // With a message the lambda ends here: no result is shown, and the table keeps its ticks
        // and edits.
        if (!meldung.empty()) {
            FP.Dlg.Nachricht(meldung);
            return;
        }
        std::string text = "Gebucht: " + std::to_string(e.Gebucht) +
                           (e.Gebucht == 1 ? " Einzahlung über " : " Einzahlungen über ") +
                           WaehrungText(EuroAusGeld(e.Summe));
        if (e.Storniert > 0) text += ", " + std::to_string(e.Storniert) + " storniert";
        if (e.Ausgefuehrt > 0)
            text += ", " + std::to_string(e.Ausgefuehrt) + " Überweisungen als ausgeführt vermerkt";
        if (e.Bekannt > 0) text += "; " + std::to_string(e.Bekannt) + " waren bereits eingelesen";
        text += ".";
        // Sent before the message, so that receivers hear of the booking without waiting for the
        // user to dismiss it.
        emit Gebucht();
        FP.Dlg.Nachricht(text);
        // A copy, not a move out of FA: if the new matching throws, FA must still hold the
        // statement its rows point into. Matching again takes the states from the changed books;
        // edits in rows that were not booked are lost.
        TBankauszug auszug = FA->Auszug;
        FA = std::make_unique<Kontoabgleich>(
            KontoauszugAbgleichen(*FP.Gemeinhort, FP.Fs, std::move(auszug)));
        Fuellen();
    });
}

}  // namespace gem
